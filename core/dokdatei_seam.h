// Services that opening, saving and closing a work area call and that no module
// in the tree gives yet, in the least form they need (stand-ins in
// dokdatei_seam.cpp): the file-send command. Declarations only: the reader and
// writer cores, the remote file access and the other services come from their
// modules' headers.
#pragma once

class CKalDoc;

// Sends a command over the area's connection (modus 2: at once) and, for
// "$CLOSEPORT$", closes its socket.
void Fsend_Kommando(CKalDoc* doc, const char16_t* kdo, int modus);
