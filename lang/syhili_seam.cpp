// Stand-in until the highlighting is built: no language is defined or chosen.
#include "lang/syhili.h"
#include "lang/syhilidaten.h"

const char16_t* Syhili_SprachName(int) { return u""; }
void Syhili_AutoDetect(CKalDoc*) {}
int Syhili_Einstellungen(int) { return 0; }
void Syhili_LadeAlleArb() {}
int Syhili_HandleFile(unsigned char, int) { return 0; }
