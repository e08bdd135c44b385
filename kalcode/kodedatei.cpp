// The coded-file format shared by kalw and kalcode.
#include "kalcode/kodedatei.h"
