// Every test of this executable runs with the shipped code-page file.
#include "codepage_env.h"
