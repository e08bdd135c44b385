// Stand-in storage of the variable sign until the command language's globals are in place.
#include "core/kalglobals.h"

static char16_t variablesignpuf[2] = u"#";
char16_t* variablesign = variablesignpuf;
