// Services of other modules that the output protocol and the trace call,
// declared in the least form they need until their owners' headers are in the
// tree (stand-ins in prot_seam.cpp).
#pragma once

#include <string_view>

class CKalDoc;

// Interpreter: Zeige_ArbFenster.
#include "interp/arbfenster.h"

// Remote file access: the transfer dump file (Ft_Dump; mode 1 appends the text
// and a line feed).
#include "transfer/ftmeldung.h"
