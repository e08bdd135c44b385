// Stand-in storage of the command record until the dispatcher is built.
#include "interp/kdokontext.h"

static KdoKontext kdokontextsatz;
KdoKontext* kdokontext = &kdokontextsatz;
