#include "openft/ftsitzung.h"

#include "openft/ftelement.h"
#include "openft/ftsicherheit.h"

int32_t MaxElementLen = 0;
int32_t MaxWert = 0;
FtNeuSitzung ftsitzung;

void FtNeu_SitzungReset() {
    if (ftsitzung.elemente) {
        FtNeu_ElemFree(ftsitzung.elemente);
        delete ftsitzung.elemente;
    }
    ftsitzung = FtNeuSitzung{};
    // The key material of the session goes with it.
    FtSicherheit_Loeschen(ftsicherheit);
    MaxElementLen = 0;
    MaxWert = 0;
}
