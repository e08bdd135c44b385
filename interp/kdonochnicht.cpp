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

KDO_NOCHNICHT(Ads)
KDO_NOCHNICHT(Beep)
KDO_NOCHNICHT(Cat)
KDO_NOCHNICHT(Column)
KDO_NOCHNICHT(Compare)
KDO_NOCHNICHT(Dialog)
KDO_NOCHNICHT(DialogBox)
KDO_NOCHNICHT(Edit)
KDO_NOCHNICHT(Ef)
KDO_NOCHNICHT(Ei)
KDO_NOCHNICHT(El)
KDO_NOCHNICHT(Erpr)
KDO_NOCHNICHT(Es)
KDO_NOCHNICHT(Ew)
KDO_NOCHNICHT(FtProfile)
KDO_NOCHNICHT(Hexa)
KDO_NOCHNICHT(Index)
KDO_NOCHNICHT(Limits)
KDO_NOCHNICHT(Links)
KDO_NOCHNICHT(LinksMax)
KDO_NOCHNICHT(List)
KDO_NOCHNICHT(LowerUpper)
KDO_NOCHNICHT(On)
KDO_NOCHNICHT(PrefixSuffix)
KDO_NOCHNICHT(Rechts)
KDO_NOCHNICHT(RechtsMax)
KDO_NOCHNICHT(Renumber)
KDO_NOCHNICHT(Resins)
KDO_NOCHNICHT(Rewrite)
KDO_NOCHNICHT(Run)
KDO_NOCHNICHT(Scale)
KDO_NOCHNICHT(SdfTest)
KDO_NOCHNICHT(SearchOption)
KDO_NOCHNICHT(Sequence)
KDO_NOCHNICHT(Set)
KDO_NOCHNICHT(Shl)
KDO_NOCHNICHT(ShowLow)
KDO_NOCHNICHT(Sort)
KDO_NOCHNICHT(Split)
KDO_NOCHNICHT(Strip)
KDO_NOCHNICHT(Struct)
KDO_NOCHNICHT(SttTts)
KDO_NOCHNICHT(System)
KDO_NOCHNICHT(Test)
KDO_NOCHNICHT(Trace)
KDO_NOCHNICHT(Update)
KDO_NOCHNICHT(WinDef)
KDO_NOCHNICHT(WinGen)
KDO_NOCHNICHT(WinOut)
