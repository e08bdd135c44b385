// SHL: the highlighting of a view, the switches TSOS and Autodetect, and the
// language of a work area.
#include "core/kaldoc.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "interp/kdohandler.h"
#include "interp/kdoziel.h"
#include "lang/outline.h"
#include "lang/syhili.h"
#include "lang/syhilidaten.h"

#include <algorithm>
#include <string>

// Looks up the short name of a language and carries out the SHL command. The command trims its
// argument and tries it in a fixed order: ON or OFF changes a switch of the view, four fixed words
// set the global switches shltsos and shlautodetect, and whatever is left is read as a language
// number or short name. A new language is stored in the area first; then colours, outline and
// comments are brought up to date and the views redrawn.
const char16_t* Syhili_SprachName(int n) {
    if (n < 1 || n > SHL_SPRACHEN || Syhili_SprachTab[n - 1].namelong.empty()) return u"";
    return Syhili_SprachTab[n - 1].nameshort.c_str();
}

int Kdo_Shl(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    std::u16string_view arg(text, static_cast<size_t>(std::max(laenge, 0)));
    while (!arg.empty() && arg.front() == u' ')
        arg.remove_prefix(1);
    // A NUL counted in laenge would otherwise stay in arg and make the comparisons below fail.
    while (!arg.empty() && (arg.back() == u' ' || arg.back() == u'\0'))
        arg.remove_suffix(1);
    if (arg.empty() || !doc) return Meld_Fehler(MELD_3021);
    if (Syhili_GleichOhneFall(arg, u"OFF") || Syhili_GleichOhneFall(arg, u"ON")) {
        if (view) {
            ViewSchalter schalter = view->m_schalter;
            schalter.syhili = Syhili_GleichOhneFall(arg, u"ON") ? 1 : 0;
            view->Set_Schalter(schalter);
            doc->UpdateViews();
        }
        return 0;
    }
    static constexpr struct {
        std::u16string_view wort;
        int16_t* schalter;
        int16_t wert;
    } SCHALTER[] = {{u"TSOSOFF", &shltsos, 0},
                    {u"TSOSON", &shltsos, 1},
                    {u"ADOFF", &shlautodetect, 0},
                    {u"ADON", &shlautodetect, 1}};
    for (const auto& s : SCHALTER)
        if (Syhili_GleichOhneFall(arg, s.wort)) {
            *s.schalter = s.wert;
            return 0;
        }
    int sprache = -1;
    if (arg[0] >= u'0' && arg[0] <= u'9') {
        const std::u16string zahl(arg);
        const char16_t* ende = nullptr;
        int fehler = 0;
        const int64_t n = Get_ZahlInt(zahl.c_str(), &ende, &fehler);
        // 0 is accepted and stands for no language. A blank may end the number, so "3 x" selects
        // 3.
        if (fehler || n < 0 || n > SHL_SPRACHEN || (ende && *ende && *ende != u' '))
            return Meld_Fehler(MELD_3021);
        sprache = static_cast<int>(n);
    } else {
        for (int n = 1; n <= SHL_SPRACHEN && sprache < 0; ++n) {
            const Syhili_Sprache& s = Syhili_SprachTab[n - 1];
            // Entries without a long name are passed over; the loop ends at the first match.
            if (!s.namelong.empty() && Syhili_GleichOhneFall(s.nameshort, arg)) sprache = n;
        }
        if (sprache < 0) return Meld_Fehler(MELD_3021);
    }
    // Must come before Outline_Aufbau, which picks its parser by m_sprache.
    doc->m_sprache = static_cast<unsigned char>(sprache);
    Syhili_HandleFile(0, sprache);
    Syhili_LadeFarben(doc);
    Outline_Aufbau(doc, 0);
    Syhili_CppKommentare(doc);
    doc->UpdateViews();
    return 0;
}
