// Placeholder of the listing entries until their owner lands.
#include "openft/ftsitzung.h"

int FtNeu_ListEintrag(const unsigned char*, int, FtNeuElementBereich*, const FtNeuElementBereich*, std::FILE*) {
    return 1;
}
void FtNeu_HostDatum(int ergebnis[6], const unsigned char[7]) {
    for (int i = 0; i < 6; ++i) ergebnis[i] = 0;
}
