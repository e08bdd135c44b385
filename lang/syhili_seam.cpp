// Stand-in until the highlighting is built: no language is defined or chosen.
#include "lang/syhili.h"
#include "lang/syhili_sdfparam.h"
#include "lang/syhilidaten.h"

const char16_t* Syhili_SprachName(int) { return u""; }
void Syhili_AutoDetect(CKalDoc*) {}
int Syhili_Einstellungen(int) { return 0; }
void Syhili_LadeAlleArb() {}
int Syhili_HandleFile(unsigned char, int) { return 0; }

// Until the parameter files and statement lists are read: no program is ever
// detected and parameter records keep what they hold.
unsigned char sdfprogstatus = 0;
Syhili_WortPuffer* sdfstmtliste = nullptr;
int Syhili_ErmProgramm(std::u16string_view, int, Syhili_Sprache&, int*) { return 0; }
int Syhili_LeseKdoParamFile(Syhili_Sprache&, Syhili_ParamSatz*, int) { return 0; }
int Syhili_SucheProgramm(CKalDoc*, Syhili_Sprache&) { return 1; }
