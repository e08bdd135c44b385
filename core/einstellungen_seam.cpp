// Stand-in storage of settings the message service reads, until the settings are built.
#include "core/kalglobals.h"

unsigned char beep = 0;
