// Least forms of the services in dokdatei_seam.h until their owners' code is in
// the tree.
#include "core/dokdatei_seam.h"

#include "core/dokdatei.h"


void Run_ProfileAfterWrite(CKalDoc*) {}

bool Frage_FernPasswort(CKalDoc*, std::u16string&) {
    return false;
}

void Fsend_Kommando(CKalDoc*, const char16_t*, int) {}
