// Services that opening, saving and closing a work area call and that no module
// in the tree gives yet, in the least form they need (stand-ins in
// dokdatei_seam.cpp): the remote write's profile follow-up. Declarations only: the reader and writer cores
// and the other services come from their modules' headers.
#pragma once

class CKalDoc;

// The MY-profile follow-up after a menu save.
void Run_ProfileAfterWrite(CKalDoc* doc);
