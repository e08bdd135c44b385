// Placeholder of the data phase until its owner lands.
#include "openft/ftsitzung.h"

int FtNeu_Sende() { return 1; }
int FtNeu_Empfange(FtNeuElementBereich*) { return 1; }
int FtNeu_PruefHash(const unsigned char[4], const unsigned char[20], const unsigned char*, int, int) { return 99; }
