// Stand-ins for settings of the main options at their defaults.
#include "core/optionen_seam.h"

static char16_t commentarpuf[2] = u";";
char16_t* commentar = commentarpuf;
unsigned char markcolumnall = 0;
