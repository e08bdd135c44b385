// The program's version texts. The version and build number come from the build
// (KALW_VERSION, KALW_BUILDNR on this source alone), the build time from the compiler.
#include "shell/programminfo.h"

#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "platform/format.h"
#include "platform/ustring.h"
#include "shell/kalapp.h"

#ifndef KALW_VERSION
#define KALW_VERSION "0"
#endif
#ifndef KALW_BUILDNR
#define KALW_BUILDNR "0"
#endif

std::u16string pluginversion;

std::u16string Programm_Version() {
    // The word size is the one the program was built for.
    return kalw::Str_Format(u"Version %s (%s) - %d-Bit", kalw::AsciiToU16(KALW_VERSION),
                            kalw::AsciiToU16(KALW_BUILDNR), static_cast<int>(sizeof(void*) * 8));
}

std::u16string Programm_Build() {
    return kalw::AsciiToU16(__DATE__ " " __TIME__) + u" Unicode";
}

std::u16string Programm_InfoVersion() {
    if (!embeddingmodus) return Programm_Version();
    return u"KALW " + Programm_Version() + u"\nPLUGIN Version " + pluginversion;
}

std::u16string Programm_Benutzer() {
    return Get_ResString(MELD_3268) + benutzername;
}

std::u16string Programm_Rechner() {
    return Get_ResString(MELD_3267) + rechnername;
}

std::u16string Programm_Gruppe() {
    return kalw::Str_Format(Get_ResString(MELD_3269), instanzname, static_cast<int32_t>(prozessnr));
}

int splashein = 0;
short splashzeit = 2;

void Splash_Ein(int flag) {
    splashein = flag;
}
