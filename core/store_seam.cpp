// Least forms of the services of other modules that the record store calls
// (declared in core/store_seam.h and the class headers). Each does what the
// store relies on and nothing more; the owners' code replaces them.
#include "core/store_seam.h"

#include "core/kaldoc.h"
#include "core/satz.h"
#include "core/satzintern.h"
#include "platform/ustring.h"

#include <string>

// ---- identity and application services ------------------------------------

