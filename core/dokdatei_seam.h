// Services that opening, saving and closing a work area call and that no module
// in the tree gives yet, in the least form they need (stand-ins in
// dokdatei_seam.cpp): the remote write's profile follow-up and the file-send
// command. Declarations only: the reader and writer cores and the other
// services come from their modules' headers.
#pragma once

class CKalDoc;

// The MY-profile follow-up after a menu save.
void Run_ProfileAfterWrite(CKalDoc* doc);
// Sends a command over the area's connection (modus 2: at once) and, for
// "$CLOSEPORT$", closes its socket.
void Fsend_Kommando(CKalDoc* doc, const char16_t* kdo, int modus);
