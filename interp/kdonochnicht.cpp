// Handlers whose commands are not built yet. Each answers with an error that
// names the command and fails, so procedures stop instead of skipping work
// silently. Whoever builds a command deletes its line here.
#include "interp/kdohandler.h"

#include "core/meldung.h"

#include <string>

static int Kdo_NichtVerfuegbar(const char16_t* wort, std::u16string_view name) {
    std::u16string text = u"Kommando\n";
    if (wort && *wort)
        text.append(wort).append(u" (").append(name).append(u")");
    else
        text.append(name);
    text.append(u"\nist noch nicht verfügbar");
    Meld_ERR(text);
    return 1;
}

#define KDO_NOCHNICHT(name)                                                                                  \
    int Kdo_##name(CKalDoc*, CKalView*, const char16_t* kdowort, char16_t*, int) {                           \
        return Kdo_NichtVerfuegbar(kdowort, u"" #name);                                                      \
    }

KDO_NOCHNICHT(Dialog)
KDO_NOCHNICHT(DialogBox)
KDO_NOCHNICHT(FtProfile)
KDO_NOCHNICHT(List)
KDO_NOCHNICHT(SdfTest)
KDO_NOCHNICHT(Shl)
KDO_NOCHNICHT(Struct)
KDO_NOCHNICHT(Test)
KDO_NOCHNICHT(Update)
KDO_NOCHNICHT(WinDef)
KDO_NOCHNICHT(WinGen)
KDO_NOCHNICHT(WinOut)
