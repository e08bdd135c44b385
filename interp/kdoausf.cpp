// The execution entry, the executor and the dispatcher of command lines. They
// run on a command target (interp/kdoziel.h) because each view carries the
// buffers of the command running in it; the keyword, the command record and the follow-up line are
// shared and describe the innermost command of a nested run. The executor
// splits from a copy of its line, so a nested run that reuses this view's
// buffers cannot disturb the commands still to come.
#include "interp/kdoausf.h"

#include "core/anfangswert.h"
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/modulreset.h"
#include "core/optionen.h"
#include "core/protokoll.h"
#include "core/undo.h"
#include "interp/kdokontext.h"
#include "interp/kdomem.h"
#include "interp/kdotab.h"
#include "interp/kdotext.h"
#include "interp/kdoziel.h"
#include "interp/numerierung.h"
#include "interp/satzhilf.h"
#include "core/outlinehaken.h"
#include "platform/format.h"
#include "platform/uihost.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

char16_t kdowort[KDOWORT_LEN + 1] = {};
char16_t folgekdo[KDOTEXT_LEN] = {};
unsigned char folgekdoflag = 0;
unsigned char kdorestaus = 0;
KdoFunktion (*kdohandlerwahl)(const KdoTabEintrag* zeile) = nullptr;

namespace {
// Start values of this file's globals, taken right after their definitions above.
const auto anfangswerte_kdoausf =
    std::make_tuple(Anfangswert(kdowort), Anfangswert(folgekdo), Anfangswert(folgekdoflag),
                    Anfangswert(kdorestaus), Anfangswert(kdohandlerwahl));
} // namespace

void Reset_KdoAusf() {
    Anfangswerte_Zurueck(anfangswerte_kdoausf);
}
KALW_MODULRESET(RESET_KDOAUSF, Reset_KdoAusf)

static KdoKontext kdokontextsatz;
KdoKontext* kdokontext = &kdokontextsatz;

const char16_t* Kdo_ParamPuffer(const KdoKontext& k) {
    static_assert(sizeof(KdoPuffer::param) / sizeof(char16_t) == KDOPARAM_LEN);
    return k.view ? k.view->m_kdo.param : nullptr;
}

namespace {

constexpr int TRACE_TASTATUR = 4; // command lines typed by the user
constexpr int TRACE_INTERN = 5;   // command lines from other sources
constexpr int LETZTKDO_MIN = 4;   // keyboard lines this long are kept for recall

bool Blank(char16_t c) {
    return c == u' ' || c == 0;
}

// The keyword of a raw row: its argument reaches the handler as typed.
bool Rohe_Zeile(const KdoTabEintrag* zeile) {
    if (kdowort[0] == doscmd[0]) return true;
    const std::u16string_view wort(zeile->wort);
    return wort == u"ON" || wort == u"PROC" || wort == u"SYSTEM" || wort == u"DIALOG";
}

// The whole line is one PARAMS command: a prefix character, blanks, "PARAMS".
bool Ist_ParamsZeile(const char16_t* zeile, int n) {
    int i = 0;
    while (i < n && zeile[i] == u' ')
        ++i;
    if (i >= n || !Is_KdoPrefix(zeile[i])) return false;
    ++i;
    while (i < n && zeile[i] == u' ')
        ++i;
    if (n - i < 6) return false;
    char16_t wort[6];
    Conv_UpperUni(wort, zeile + i, 6);
    return std::u16string_view(wort, 6) == u"PARAMS";
}

// End of a line: an area whose numbers ran past 9999.9999 is renumbered.
void Pruef_Neunumer(CKalDoc* doc) {
    if (!doc) return;
    if (doc->m_liste.satzanz > 0 && doc->m_neunumer == 0) {
        const SatzKopf* k = Get_Satz(Get_LetzterSatz(doc), doc);
        if (k && static_cast<uint32_t>(k->zeilnum) > static_cast<uint32_t>(ZEILNUM_MAX)) doc->m_neunumer = 2;
    }
    if (doc->m_neunumer != 1 && doc->m_neunumer != 2) return;
    if (Arb_NeuNumerieren(doc, 1, doc->m_neunumer == 2) && !embeddingmodus) Outline_Neubau(doc, 0);
}

} // namespace

short Ausf_KdoZeile(KdoZiel& z, const char16_t* text, int modus, short* anzahl) {
    // An autosave copy is being written: a command now would change the area under
    // the copy. Said in the status line, since a box would pump every event.
    if (eingabesperre > 0) {
        if (anzahl) *anzahl = 0;
        kalw::Ui().Beep(kalw::BeepKind::Warning);
        kalw::Ui().SetStatusText(Get_ResString(MELD_3024));
        return 1;
    }
    folgekdoflag = 0;
    const short rc = Ausf_KdoIntern(z, text, modus, anzahl);
    if (folgekdoflag != 1) return rc;
    // The follow-up runs once; a nested line must not find the request again.
    folgekdoflag = 0;
    std::array<char16_t, KDOTEXT_LEN> folge{};
    std::copy_n(folgekdo, KDOTEXT_LEN - 1, folge.begin());
    const short rc2 = Ausf_KdoIntern(z, folge.data(), KDOMODUS_INTERN, nullptr);
    folgekdoflag = 0;
    return rc2;
}

short Ausf_KdoIntern(KdoZiel& z, const char16_t* text, int modus, short* anzahl) {
    Reset_CodeFehler();
    short zaehler = 0;
    if (anzahl) *anzahl = 0;
    const bool tastatur = modus == KDOMODUS_TASTATUR;
    CKalDoc* doc = z.Dok();
    // The line as it is split; the command field stays the user's text.
    std::array<char16_t, KDOTEXT_LEN> zeile{};
    int n = 0;
    if (tastatur) {
        if (text != z.m_kdofeld) {
            std::fill_n(z.m_kdofeld, KDOFELD_LEN, u' ');
            for (int i = 0; text && i < KDOFELD_LEN && text[i]; ++i)
                z.m_kdofeld[i] = text[i];
        }
        int blanks = 0;
        while (blanks < KDOFELD_LEN && Blank(z.m_kdofeld[blanks]))
            ++blanks;
        if (blanks == KDOFELD_LEN) {
            Pruef_Neunumer(doc);
            return 0;
        }
        if (blanks) {
            std::copy(z.m_kdofeld + blanks, z.m_kdofeld + KDOFELD_LEN, z.m_kdofeld);
            std::fill(z.m_kdofeld + KDOFELD_LEN - blanks, z.m_kdofeld + KDOFELD_LEN, u' ');
        }
        kalw::Ui().WaitCursor(true);
        for (int i = 0; i < KDOFELD_LEN; ++i)
            zeile[static_cast<size_t>(i)] = z.m_kdofeld[i] ? z.m_kdofeld[i] : u' ';
        n = Kopie_OhneEndBlanks(zeile.data(), zeile.data(), KDOFELD_LEN, u' ');
    } else {
        if (!text || text[0] == u' ') return 0;
        while (n < KDOFELD_LEN && text[n])
            ++n;
        std::copy_n(text, n, zeile.begin());
    }
    zeile[static_cast<size_t>(n)] = 0;

    if (tastatur || modus == KDOMODUS_MERKEN) CmdMem_Eintragen(n, zeile.data());
    const int doknum = doc ? doc->m_doknum : -1;
    Trace_Schreib(kalw::Str_Format(tastatur ? u"(%2d) Keybrd-Cmdo:" : u"(%2d) Intern-Cmdo:", doknum).c_str(),
                  zeile.data(), tastatur ? TRACE_TASTATUR : TRACE_INTERN);

    std::fill_n(z.m_kdo.text, KDOTEXT_LEN, u' ');
    if (tastatur) Prot_Leeren(1);

    KdoZiel* ziel = &z;
    int fehlerstart = -1; // where in the line the failing command began
    // A NOTE in a nested line (a procedure line) ends that line only: the flag of
    // the line that called it comes back when this line ends.
    const unsigned char restausvorher = kdorestaus;
    kdorestaus = 0;
    // Step 8: the command stands in z.m_kdo.text; it runs in the view that has the focus.
    auto verteilen = [&](int laenge) -> short {
        if (!prozstufe && !batchmodus && Fokus_Ziel()) ziel = Fokus_Ziel();
        if (ziel != &z) std::copy_n(z.m_kdo.text, KDOTEXT_LEN, ziel->m_kdo.text);
        ++zaehler;
        return kdorestaus ? 0 : Ausf_Kdo(*ziel, laenge, modus);
    };

    if (Ist_ParamsZeile(zeile.data(), n)) {
        std::copy_n(zeile.data(), n + 1, z.m_kdo.text);
        if (verteilen(n)) fehlerstart = 0;
    } else {
        const char16_t quote = quotezeichen[0];
        const char16_t trenner = cmdsplit[0];
        bool inquote = false;
        int start = 0, k = 0;
        bool leer = true; // the command so far holds blanks only
        for (int i = 0; i <= n; ++i) {
            const char16_t c = zeile[static_cast<size_t>(i)];
            if (i < n && (inquote || c != trenner)) {
                if (c == quote) inquote = !inquote;
                if (c != u' ') leer = false;
                z.m_kdo.text[k++] = c;
                continue;
            }
            z.m_kdo.text[k] = 0;
            if (!leer && verteilen(k)) {
                fehlerstart = start;
                break;
            }
            std::fill_n(z.m_kdo.text, KDOTEXT_LEN, u' ');
            k = 0;
            leer = true;
            start = i + 1;
        }
    }

    kdorestaus = restausvorher;
    if (tastatur) Prot_Abschluss(1);
    Pruef_Neunumer(doc);
    if (tastatur) kalw::Ui().WaitCursor(false);
    if (anzahl) *anzahl = zaehler;
    if (fehlerstart < 0) {
        if (tastatur) {
            if (n >= LETZTKDO_MIN) {
                std::copy_n(z.m_kdofeld, KDOFELD_LEN, z.m_kdo.letzt);
                if (n < KDOFELD_LEN) z.m_kdo.letzt[n] = u' ';
            }
            std::fill_n(z.m_kdofeld, KDOFELD_LEN, u' ');
        }
        Show_CodeFehler();
        return 0;
    }
    if (tastatur && fehlerstart > 0) {
        // The failing command and the ones behind it stay for correction, as the
        // handler left the field (a recall may have replaced it).
        std::copy(z.m_kdofeld + fehlerstart, z.m_kdofeld + KDOFELD_LEN, z.m_kdofeld);
        std::fill(z.m_kdofeld + KDOFELD_LEN - fehlerstart, z.m_kdofeld + KDOFELD_LEN, u' ');
    }
    Show_CodeFehler();
    return 1;
}

short Ausf_Kdo(KdoZiel& z, int laenge, int modus) {
    // A command dispatched while another one runs (a procedure line, DO, a
    // follow-up of IF) gives the enclosing command its record and keyword back
    // when it ends, so that command goes on reading its own. The outermost
    // command's record stays after it, for what is reported after the line.
    static int laufend = 0; // commands being dispatched, nested ones included
    struct Stufe {
        bool verschachtelt = laufend > 0;
        KdoKontext kontext = *kdokontext;
        std::array<char16_t, KDOWORT_LEN + 1> wort;
        Stufe() {
            std::copy_n(kdowort, KDOWORT_LEN + 1, wort.begin());
            ++laufend;
        }
        ~Stufe() {
            --laufend;
            if (!verschachtelt) return;
            *kdokontext = kontext;
            std::copy_n(wort.begin(), KDOWORT_LEN + 1, kdowort);
        }
        Stufe(const Stufe&) = delete;
        Stufe& operator=(const Stufe&) = delete;
    } const stufe;

    laenge = std::clamp(laenge, 0, KDOTEXT_LEN - 1);
    z.m_kdo.text[laenge] = 0;
    char16_t* p = z.m_kdo.text;
    while (*p == u' ')
        ++p;
    if (!prozstufe && modus == KDOMODUS_TASTATUR)
        CmdMem_Eintragen(static_cast<int>(z.m_kdo.text + laenge - p), p);
    z.m_kdo.prefix = Is_KdoPrefix(*p) ? 1 : 0;
    if (z.m_kdo.prefix) ++p;
    while (*p == u' ')
        ++p;
    // The undo entry names the command without its prefix character.
    const char16_t* kdoanfang = p;
    const int kdolaenge = static_cast<int>(z.m_kdo.text + laenge - p);

    const int wortlaenge = std::min(KDOWORT_LEN, kdolaenge);
    Conv_UpperUni(kdowort, p, wortlaenge);
    kdowort[wortlaenge] = 0;
    const KdoTabEintrag* zeile = nullptr;
    const short treffer = KdoTab_Suchen(kdowort, &zeile);
    if (treffer <= 0 || !zeile) {
        Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3007), std::u16string_view(kdowort)));
        return 1;
    }
    z.m_kdo.zeile = zeile;
    kdowort[treffer] = 0;

    char16_t* roh = p + treffer;
    while (*roh == u' ')
        ++roh;
    z.m_kdo.roh = roh;
    const int rohlaenge = static_cast<int>(z.m_kdo.text + laenge - roh);
    int paramlaenge = 0;
    if (Rohe_Zeile(zeile)) {
        std::copy_n(roh, rohlaenge + 1, z.m_kdo.param);
        paramlaenge = rohlaenge;
    } else {
        const std::u16string_view wort(zeile->wort);
        if (wort == u"PARAMS" || wort == u"EDIT") {
            char16_t* strich = std::find(roh, roh + rohlaenge, u'-');
            if (strich != roh + rohlaenge) *strich = u' ';
        }
        paramlaenge = Param_OhneBlanks(z.m_kdo.norm, roh, rohlaenge, u' ', z.m_kdo.pos, 0);
        if (zeile->optionen)
            paramlaenge = Kuerze_Optionen(z.m_kdo.norm, static_cast<short>(paramlaenge), z.m_kdo.param,
                                          zeile->optionen, z.m_kdo.pos, 0);
        else
            std::copy_n(z.m_kdo.norm, paramlaenge + 1, z.m_kdo.param);
    }

    CKalDoc* doc = z.Dok();
    if (doc) {
        doc->m_undo.undovorher = doc->m_undo.undoanz;
        Open_UndoText(kdolaenge, kdoanfang, doc);
    }
    *kdokontext = KdoKontext{doc,
                             &z,
                             kdowort,
                             kdokontext->prozzeile,
                             kdokontext->prozzeilnum,
                             paramlaenge,
                             kdokontext->datadoc,
                             kdokontext->prozdoc};
    KdoFunktion funktion = zeile->funktion;
    if (kdohandlerwahl)
        if (KdoFunktion ersatz = kdohandlerwahl(zeile)) funktion = ersatz;
    const int ergebnis = funktion ? funktion(z, kdowort, z.m_kdo.param, paramlaenge) : 1;
    if (doc) {
        Close_Undo(doc, 0);
        doc->m_undo.undonachher = doc->m_undo.undoanz;
        // A command that ran past the maximum record length and left exactly one
        // entry is taken back at once, so no record is left cut.
        if (doc->m_formstand.satzueberlauf && doc->m_undo.undonachher > 0 &&
            doc->m_undo.undovorher == doc->m_undo.undonachher - 1 &&
            Exec_Undo(doc, dynamic_cast<kalw::CViewBase*>(&z), 0) == 0) {
            doc->m_undo.undonachrueck = doc->m_undo.undoanz;
            if (doc->m_undo.undoanz == doc->m_undo.undovorher) doc->m_formstand.satzueberlauf = 0;
        }
    }
    return ergebnis == 0 ? 0 : 1;
}
