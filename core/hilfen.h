// Shared string, number, path and question helpers.
#pragma once

#include "platform/uihost.h"

// Asks a question box. Inside a procedure or batch run (prozstufe or batchmodus)
// the text goes to the output protocol and the answer is Yes (ID_YES) without a box.
int Frage_Box(const kalw::BoxRequest& frage);
