// Stand-in values of the settings in core/optionen_seam.h: their defaults.
#include "core/optionen_seam.h"

static char16_t cmdsplitpuf[2] = u";";
static char16_t doscmdpuf[2] = u"!";
static char16_t wholeareapuf[2] = u"&";
static char16_t markareapuf[2] = u"|";
char16_t* cmdsplit = cmdsplitpuf;
char16_t* doscmd = doscmdpuf;
char16_t* wholearea = wholeareapuf;
char16_t* markarea = markareapuf;
unsigned char columnsalllines = 1;
int uwintyp = 1;
