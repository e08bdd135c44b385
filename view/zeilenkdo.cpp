// The mark-column line commands of the edit view. Enter first tidies the records
// shown (CKalView::Check_WinSaetze 1), then the pass (ZeilenKdo) checks every
// mark of the range and runs the commands in a fixed order of phases inside one
// undo entry, then the placeholders that carried marks go (Check_WinSaetze 4).
// Each phase first collects the records that carry its letters and then works on
// that list, so records it inserts or deletes do not disturb its walk. Records
// are created and deleted only through the store's edits (core/textschreiber.h);
// the copy buffer of C, M, R, A, B and O is view/kopierpuffer.h.
#include "view/zeilenkdo.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/protokoll.h"
#include "core/textschreiber.h"
#include "core/undo.h"
#include "commands/positionierung.h"
#include "interp/kdotext.h"
#include "interp/numerierung.h"
#include "interp/satzhilf.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "view/ansicht_intern.h"
#include "fileio/dateiliste.h"
#include "view/kalview.h"
#include "view/kopierpuffer.h"

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The blank is found in these lists too, so an empty mark passes. The digit 0 is accepted in a
// listing but not in a normal area.
constexpr std::u16string_view MARKEN_LISTE = u" D*+-  K FN   A E   X 0123456789";
constexpr std::u16string_view MARKEN_NORMAL = u" D*+-HLKUFNCMRABEOIJXS 123456789";
// Every character a mark may hold in either kind of area, for the undo text.
constexpr std::u16string_view MARKEN_ALLE = u"D*+-HLKUFNCMRABEOIJXS0123456789";
constexpr int16_t LAENGE_MARKIERT = -4; // a placeholder that carried a mark when the window was tidied
constexpr int32_t ZEILNUM_TEMP = 100;   // line number of a new record until the insertion is numbered
constexpr int EINF_ZEILEN = 9;          // lines I inserts
constexpr int UNDOTEXT_MAX = 1024;

using Marke = ZeilMarke;

// A length of 0 is a real, empty record; only negative lengths stand for lines without one.
bool Ist_Platzhalter(const SatzKopf* k) {
    return k->laenge < 0;
}

void Marke_Weg(CKalDoc* doc, const FarRef& r) {
    if (SatzKopf* k = Get_Satz(r, doc)) k->markzeichen = u' ';
}

// The position of the record zeile rows below the top, or 0 when the top's
// position is not known.
int Top_Plus(const CKalView& v, CKalDoc* doc, int zeile) {
    // A top number of 0 is ambiguous, so it counts as known only when the top is the area's first
    // record. Top number 40 and row 3 give 43; a sum below 0, possible when the new top lies above
    // the window, gives 0.
    const bool bekannt = v.m_topnummer > 0 || v.m_topsatz == doc->m_liste.erstsatz;
    return bekannt && v.m_topnummer + zeile >= 0 ? v.m_topnummer + zeile : 0;
}

} // namespace

// ---- the check and the order of the phases --------------------------------

std::u16string_view Mark_Zeichen(const CKalDoc* doc) {
    return Is_Dateiliste(doc) ? MARKEN_LISTE : MARKEN_NORMAL;
}

bool Mark_Erlaubt(const CKalDoc* doc, char16_t c) {
    // A listing refuses the digit of its own area: with m_doknum 2 the mark 2 is not allowed.
    if (Is_Dateiliste(doc) && c == u'0' + doc->m_doknum) return false;
    return Mark_Zeichen(doc).find(c) != std::u16string_view::npos;
}

ZeilenKdo::ZeilenKdo(CKalView& view) : m_view(view), m_doc(view.GetDocument()) {}

std::vector<ZeilMarke> ZeilenKdo::Marken(std::u16string_view zeichen, bool aufschirm) {
    return Mark_Saetze(m_view, m_doc, zeichen, aufschirm);
}

int CKalView::Mark_Pruefen(short* lief) {
    return ZeilenKdo(*this).Pruefen(lief);
}

int CKalView::Mark_SatzModus(int flags) {
    return ZeilenKdo(*this).SatzModus(flags);
}

// Checks the whole range before anything changes, so a refused mark leaves all records and marks
// as they were. The result is 92 for a mark that is not allowed, 93 for mixed copy letters, 94 for
// a command line that does not position, and otherwise that of the phases. lief becomes 1 only
// when the phases ran.
int ZeilenKdo::Pruefen(short* lief) {
    if (lief) *lief = 0;
    Reset_CodeFehler();
    CKalDoc* doc = m_doc;
    if (!doc) return 0;
    bool marken = false, gemischt = false;
    char16_t cmr = 0;
    auto [r, n] = Mark_Bereich(m_view, doc, false);
    SatzGang g(doc, r);
    for (int i = 0; i < n && g.Weiter(); ++i) {
        const char16_t c = g.Kopf().markzeichen;
        if (c == u' ' || c == 0) continue;
        marken = true;
        if (!Mark_Erlaubt(doc, c)) {
            Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3006), Format_Zeilennummer(g.Kopf().zeilnum, 4)));
            return 92;
        }
        // C, M and R may each occur several times, but not together. The mixture is reported after
        // the loop, so a forbidden mark further down still takes precedence with 92.
        if (c == u'C' || c == u'M' || c == u'R') {
            if (cmr && cmr != c) gemischt = true;
            cmr = c;
        }
    }
    if (gemischt) return 93;
    if (!marken) return 0;
    // A command line may follow line commands only when it positions (+5, -3 ...).
    for (int i = 0; i < KDOFELD_LEN; ++i)
        if (m_view.m_kdofeld[i] != u' ' && m_view.m_kdofeld[i] != 0) {
            // The first column is tested, not the first filled one: "+5" passes, but " +5" gives
            // 94.
            if (m_view.m_kdofeld[0] != u'+' && m_view.m_kdofeld[0] != u'-') return 94;
            break;
        }
    kalw::Ui().WaitCursor(true);
    m_view.Reset_SeleDok(3, 0);
    std::u16string text;
    // The text must be built before the phases run, because they clear the marks it lists.
    UndoText(text);
    Open_UndoText(0, text.c_str(), doc);
    const int rc = Ausfuehren();
    Close_Undo(doc, 0);
    kalw::Ui().WaitCursor(false);
    if (lief) *lief = 1;
    Show_CodeFehler();
    return rc;
}

void ZeilenKdo::UndoText(std::u16string& text) {
    CKalDoc* doc = m_doc;
    text = Get_ResString(MELD_3038);
    if (!doc) return;
    for (const Marke& m : Marken(MARKEN_ALLE, false)) {
        if (text.size() >= UNDOTEXT_MAX) break;
        const SatzKopf* k = Get_Satz(m.satz, doc);
        if (!k) continue;
        text += m.zeichen;
        // Line numbers carry four decimal places, which are dropped here: a D on 120000 adds "D12
        // ", and so does one on 125000.
        text += kalw::Str_Format(u"%d ", static_cast<int>(static_cast<uint32_t>(k->zeilnum) / 10000));
    }
    // The loop tests the size before it appends, so the last mark can run past the limit: 1022
    // characters plus "D120 " make 1027 and are cut to 1024.
    if (text.size() > UNDOTEXT_MAX) text.resize(UNDOTEXT_MAX);
    if (debugwrite) Trace_Text(kalw::Str_Format(u"(%2d) ", doc->m_doknum) + text, 6);
}

// The order matters: records marked D are gone before anything is copied, * empties the buffer
// before C, M or R fill it, and these fill it before A, B or O read it. The first phase that
// returns a code other than 0 ends the pass.
int ZeilenKdo::Ausfuehren() {
    CKalDoc* doc = m_doc;
    if (!doc) return 0;
    int rc = Loeschen();
    if (!rc) rc = PufferLeeren();
    if (!rc) rc = Kopierpuffer();
    if (rc) return rc;
    if (HatZiel()) {
        rc = Ziele();
        // A listing's A lists a folder: the copy buffer is none of its business.
        // Copies that failed half-way keep their moved sources and the buffer.
        if (rc == 0 && !Is_Dateiliste(doc)) {
            // Moved records are deleted only after all targets have been served, and while the
            // buffer still holds its entries. The C and M entries go afterwards; those of R stay
            // for further targets.
            Copy_QuellenLoeschen(doc);
            Copy_PufferLeeren(true, true, false);
        }
        return rc;
    }
    rc = Verbinden();
    if (!rc) rc = Einfuegen(0);
    if (!rc) rc = KleinGross();
    // 5 is X and H, 7 adds S. With eingabemodus 1 an S mark is therefore left standing.
    if (!rc) rc = SatzModus(m_view.m_schalter.eingabemodus == 1 ? 5 : 7);
    if (!rc) rc = Datei();
    if (!rc) rc = Fensterpos();
    return rc;
}

// ---- the phases ------------------------------------------------------------

int ZeilenKdo::Loeschen() {
    CKalDoc* doc = m_doc;
    for (const Marke& m : Marken(u"D", false)) {
        SatzKopf* k = Get_Satz(m.satz, doc);
        if (!k) continue;
        // The mark goes in either case, but a placeholder is not deleted here; Check_WinSaetze 4
        // removes it after the pass.
        k->markzeichen = u' ';
        if (!Ist_Platzhalter(k)) Satz_Loeschen(doc, m.satz, SCHREIB_MODIF);
    }
    return 0;
}

int ZeilenKdo::PufferLeeren() {
    CKalDoc* doc = m_doc;
    const std::vector<Marke> m = Marken(u"*", false);
    if (m.empty()) return 0;
    Marke_Weg(doc, m.front().satz);
    // The three flags stand for the entries of C, M and R, so this empties the buffer completely.
    Copy_PufferLeeren(true, true, true);
    Meld_ERRNr(MELD_3020);
    return 0;
}

int ZeilenKdo::Kopierpuffer() {
    CKalDoc* doc = m_doc;
    if (Is_Dateiliste(doc)) return 0;
    int entfernt = 0;
    for (const Marke& m : Marken(u"CMR", false)) {
        SatzKopf* k = Get_Satz(m.satz, doc);
        if (!k) continue;
        k->markzeichen = u' ';
        if (Ist_Platzhalter(k)) continue;
        // Entries of the other two letters give way, those of the same letter stay. An M passes
        // true, false, true: C and R entries go, and the record joins the M entries collected
        // before.
        entfernt += Copy_PufferLeeren(m.zeichen != u'C', m.zeichen != u'M', m.zeichen != u'R');
        if (Copy_PufferMerken(doc, m.satz, m.zeichen)) return 3014;
    }
    if (entfernt) Meld_MSGNr(MELD_3019);
    return 0;
}

int ZeilenKdo::HatZiel() {
    CKalDoc* doc = m_doc;
    return Marken(Is_Dateiliste(doc) ? u"A" : u"ABO", false).empty() ? 0 : 1;
}

int ZeilenKdo::Ziele() {
    CKalDoc* doc = m_doc;
    if (Is_Dateiliste(doc)) return Dateiliste_Anhaengen(&m_view, doc);
    bool leer = false;
    int fehlend = 0;
    // Asked once before the loop. With an empty buffer each target still loses its mark, and the
    // message comes once at the end.
    const bool ohnepuffer = Copy_PufferAnzahl() == 0; // the targets only read the buffer
    for (const Marke& m : Marken(u"ABO", false)) {
        SatzKopf* k = Get_Satz(m.satz, doc);
        if (!k) continue;
        k->markzeichen = u' ';
        if (ohnepuffer) {
            leer = true;
            continue;
        }
        int f = 0, rc = 0;
        if (m.zeichen == u'O') {
            rc = Copy_PufferUeberschreib(&m_view, m.satz, &f);
        } else if (!Ist_Platzhalter(k)) {
            // Taken before the insertion, which changes the links. B is handled as an insertion
            // after the predecessor, A as one after the record itself.
            const FarRef vor = k->vorher;
            const bool oben = m.satz == m_view.m_topsatz;
            const int topalt = m_view.m_topnummer;
            FarRef erster = nullref;
            rc = Copy_PufferEinf(doc, m.zeichen == u'A' ? m.satz : vor, &erster, &f);
            // Records inserted before the top record would stand above the window. The first of
            // them becomes the new top and takes over the old top's position number.
            if (m.zeichen == u'B' && oben && !Ref_Null(erster)) {
                m_view.Set_TopSatz(erster, topalt);
                m_view.Invalidate_View(true);
            }
        }
        // Missing lines are added up over all targets, so that one message gives the total.
        fehlend += f;
        if (rc) return 3014;
    }
    if (leer) Meld_ERRNr(MELD_3018);
    if (fehlend) Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3036), static_cast<long>(fehlend)));
    return 0;
}

// Each J record is appended to its predecessor and then deleted. The predecessor is looked up anew
// for each mark, because the J before may have removed the record that stood there.
int ZeilenKdo::Verbinden() {
    CKalDoc* doc = m_doc;
    char16_t* puf = nullptr;
    FarRef ziel = nullref; // the record the J directly before joined into
    for (const Marke& m : Marken(u"J", false)) {
        SatzKopf* k = Get_Satz(m.satz, doc);
        if (!k) continue;
        k->markzeichen = u' ';
        const FarRef vor = k->vorher;
        const SatzKopf* v = Get_Satz(vor, doc);
        if (Ist_Platzhalter(k) || !v || Ist_Platzhalter(v)) continue;
        const int la = v->laenge, lb = k->laenge;
        // The lengths are compared before any text is read. A pair that is too long stays
        // separate, its J is gone, and the remaining marks are still worked on.
        if (la + lb > maxsatzlen) {
            std::u16string a = Format_Zeilennummer(v->zeilnum, 4);
            Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3016), a, Format_Zeilennummer(k->zeilnum, 4)));
            continue;
        }
        if (!puf && !(puf = Satzpuffer_Holen())) return 3014;
        // Both texts go into one buffer, the second directly behind the first: with la = 5 and lb
        // = 3 it fills positions 5 to 7, and 8 characters are stored.
        if ((la > 0 && Get_SatzText(vor, doc, puf)) || (lb > 0 && Get_SatzText(m.satz, doc, puf + la)))
            continue;
        // A run of J marks joins into one record with one modify item: the
        // joined record is not booked again.
        const unsigned char undovorher = undoaus;
        // With J on records 2 and 3, record 2 goes into 1; record 3 then finds 1 as its
        // predecessor, equal to ziel, and the second store is not booked. The switch is restored
        // before the deletion, which must be booked for each joined record.
        if (ziel == vor) undoaus = 1;
        const int rc = Satztext_Ersetzen(doc, vor, puf, la + lb, SCHREIB_MODIF);
        undoaus = undovorher;
        if (rc) {
            Mem_FreeTab(puf);
            return 3014;
        }
        Satz_Loeschen(doc, m.satz, SCHREIB_MODIF);
        ziel = vor;
    }
    if (puf) Mem_FreeTab(puf);
    return 0;
}

int ZeilenKdo::Einfuegen(int modus3) {
    CKalDoc* doc = m_doc;
    if (!modus3 && Is_Dateiliste(doc)) return Dateiliste_Lesen(&m_view, doc);
    std::vector<Marke> ziele;
    if (modus3) {
        FarRef r = m_view.m_topsatz;
        for (int i = 0; i < m_view.m_raster.bildsaetze && !Ref_Null(r); ++i) {
            const SatzKopf* k = Get_Satz(r, doc);
            if (!k) break;
            if (k->anzeige == SATZMODUS_I) ziele.push_back({r, i, u'I'});
            r = k->naechster;
        }
    } else {
        ziele = Marken(u"0123456789I", true);
    }
    int erstzeile = -1, eingefuegt = 0, einfuegungen = 0, zeilenplus = 0;
    for (const Marke& m : ziele) {
        SatzKopf* k = Get_Satz(m.satz, doc);
        if (!k) continue;
        k->markzeichen = u' ';
        // The digit is the number of lines: 3 gives 3. A 0 only loses its mark.
        const int n = m.zeichen == u'I' ? EINF_ZEILEN : m.zeichen - u'0';
        if (n <= 0) continue;
        // The mode stays on the record behind the new lines. At the next Enter, Check_WinSaetze 1
        // looks at the line before it to decide whether the insertion goes on.
        if (m.zeichen == u'I') k->anzeige = SATZMODUS_I;
        const bool oben = m.satz == m_view.m_topsatz;
        const int topalt = m_view.m_topnummer;
        Init_EinfNumer(doc, k->vorher);
        FarRef erster = nullref;
        for (int j = 0; j < n; ++j) {
            // The new lines are placeholders in mode X. Those still without text and mark at the
            // next Enter are removed by Check_WinSaetze 1.
            const SatzAenderung a = Satz_Einfuegen(
                doc, {nullptr, LAENGE_OHNETEXT, ZEILNUM_TEMP, SATZEND_AREA, SATZMODUS_X}, 3, m.satz, 0);
            if (a.rc) return 3014;
            if (Ref_Null(erster)) erster = a.satz;
        }
        Numer_EingefSaetze(doc, m.satz, 0);
        // The new lines would stand above the window if the marked record stayed its top.
        if (oben) m_view.Set_TopSatz(erster, topalt);
        if (erstzeile < 0) erstzeile = m.zeile + zeilenplus;
        zeilenplus += n;
        eingefuegt += n;
        ++einfuegungen;
    }
    // Lines inserted far down would open below the window: it follows them.
    if (eingefuegt && erstzeile > 0 && m_view.m_raster.bildsaetze - erstzeile < eingefuegt + einfuegungen)
        m_view.Scroll_Win(4, erstzeile - 1, 0);
    return 0;
}

int ZeilenKdo::KleinGross() {
    CKalDoc* doc = m_doc;
    char16_t* puf = nullptr;
    for (const Marke& m : Marken(u"LU", false)) {
        SatzKopf* k = Get_Satz(m.satz, doc);
        if (!k) continue;
        k->markzeichen = u' ';
        const int n = k->laenge;
        // Leaves out empty records as well as placeholders; their mark is gone already.
        if (n <= 0) continue;
        if (!puf && !(puf = Satzpuffer_Holen())) return 3014;
        if (Get_SatzText(m.satz, doc, puf)) continue;
        if (m.zeichen == u'L')
            Conv_LowerCode(puf, puf, n, doc->m_format.code);
        else
            Conv_UpperCode(puf, puf, n, doc->m_format.code);
        if (Satztext_Ersetzen(doc, m.satz, puf, n, SCHREIB_MODIF)) {
            Mem_FreeTab(puf);
            return 3014;
        }
    }
    if (puf) Mem_FreeTab(puf);
    return 0;
}

int ZeilenKdo::SatzModus(int flags) {
    CKalDoc* doc = m_doc;
    if (!doc) return 0;
    // Must run before the loop, which clears the H marks it looks for.
    if ((flags & 4) && !m_view.m_schalter.hexa) HexaOben();
    for (const Marke& m : Marken(u"XSH", false)) {
        const int bit = m.zeichen == u'X' ? 1 : m.zeichen == u'S' ? 2 : 4;
        // A mark whose bit is not asked for keeps its letter.
        if (!(flags & bit)) continue;
        SatzKopf* k = Get_Satz(m.satz, doc);
        if (!k) continue;
        k->markzeichen = u' ';
        if (!Ist_Platzhalter(k)) k->anzeige = bit == 1 ? SATZMODUS_X : bit == 2 ? SATZMODUS_S : SATZMODUS_H;
    }
    return 0;
}

void ZeilenKdo::HexaOben() {
    CKalDoc* doc = m_doc;
    const std::vector<Marke> h = Marken(u"H", true);
    if (h.empty()) return;
    // The display rows reckoned for one record in hexadecimal: 5 in Unicode, 3 in other codes.
    const int hoehe = doc->m_format.code == codeunicode ? 5 : 3;
    const int letzte = h.back().zeile;
    // With two H marks of 3 rows each, the last in row 25 of 30, 6 is at least 30 - 25 = 5, so the
    // first marked record moves to the top.
    if (static_cast<int>(h.size()) * hoehe >= m_view.m_raster.bildsaetze - letzte)
        m_view.Set_TopSatz(h.front().satz, Top_Plus(m_view, doc, h.front().zeile));
}

int ZeilenKdo::Datei() {
    CKalDoc* doc = m_doc;
    if (Is_Dateiliste(doc)) return Dateiliste_Datei(&m_view, doc);
    for (const Marke& m : Marken(u"FNEK", false)) {
        SatzKopf* k = Get_Satz(m.satz, doc);
        if (!k) continue;
        k->markzeichen = u' ';
        switch (m.zeichen) {
        case u'F':
            // F sets and N clears only the bit of this view; the other bits of the record stay.
            k->markbits = static_cast<uint8_t>(k->markbits | m_view.m_viewbit);
            break;
        case u'N':
            k->markbits = static_cast<uint8_t>(k->markbits & ~m_view.m_viewbit);
            break;
        case u'E': {
            if (Ist_Platzhalter(k)) break;
            // E toggles: SATZEND_CONT becomes SATZEND_AREA, and every other record end becomes
            // SATZEND_CONT.
            const int ende = k->satzende == SATZEND_CONT ? SATZEND_AREA : SATZEND_CONT;
            const int n = k->laenge;
            char16_t* puf = Satzpuffer_Holen();
            if (!puf) return 3014;
            // Stored anew so that the undo entry of the pass keeps the old record end.
            const int rc = (n > 0 && Get_SatzText(m.satz, doc, puf))
                               ? 0
                               : Satztext_Ersetzen(doc, m.satz, puf, n, SCHREIB_MODIF, ende);
            Mem_FreeTab(puf);
            if (rc) return 3014;
            break;
        }
        case u'K': {
            if (k->laenge <= 0) break;
            const int n = std::min<int>(k->laenge, KDOFELD_LEN);
            char16_t* puf = Satzpuffer_Holen();
            if (!puf) return 3014;
            Get_SatzText(m.satz, doc, puf);
            // The whole field is blanked first, since a short record would otherwise leave the
            // tail of the old command behind it.
            std::fill(std::begin(m_view.m_kdofeld), std::end(m_view.m_kdofeld), u' ');
            std::copy_n(puf, n, m_view.m_kdofeld);
            Mem_FreeTab(puf);
            Conv_Code(m_view.m_kdofeld, n, codeunicode, doc->m_format.code);
            doc->UpdateViews();
            // Ends the pass at the first K that has text: later marks of this phase and the window
            // marks + and - are not worked on. Pruefen hands the 200 to its caller.
            return 200;
        }
        default:
            break;
        }
    }
    return 0;
}

// The first + or - on a real record decides, and the marks after it stay. + puts its record at the
// top, - puts it at the bottom of the window.
int ZeilenKdo::Fensterpos() {
    CKalDoc* doc = m_doc;
    for (const Marke& m : Marken(u"+-", true)) {
        SatzKopf* k = Get_Satz(m.satz, doc);
        if (!k) continue;
        k->markzeichen = u' ';
        if (Ist_Platzhalter(k)) continue;
        if (m.zeichen == u'+') {
            m_view.Set_TopSatz(m.satz, Top_Plus(m_view, doc, m.zeile));
            return 0;
        }
        m_view.m_langversatz = 0;
        const int zeilen = m_view.m_raster.datenzeilen - (m_view.m_schalter.skala ? 1 : 0);
        int summe = Get_SatzZeilen(m.satz, &m_view, doc);
        FarRef top = m.satz;
        int zurueck = 0;
        // Walks back while whole records still fit. With 20 rows and one-row records, 19
        // predecessors are added. A marked record that fills the window by itself becomes the top.
        for (FarRef r = k->vorher; !Ref_Null(r);) {
            const int z = Get_SatzZeilen(r, &m_view, doc);
            if (summe + z > zeilen) break;
            summe += z;
            top = r;
            ++zurueck;
            r = Get_PrevSatz(r, doc, nullptr);
        }
        // With top number 40, the mark in row 5 and 19 records walked back, the new top has
        // position 40 + 5 - 19 = 26.
        m_view.Set_TopSatz(top, Top_Plus(m_view, doc, m.zeile - zurueck));
        return 0;
    }
    return 0;
}

// ---- tidying the records shown -----------------------------------------------

int CKalView::Check_WinSaetze(int modus) {
    CKalDoc* doc = GetDocument();
    if (!doc || !Get_Satz(m_topsatz, doc)) return 0;
    // Looks at nine windows' worth of records from the top. They are collected first, so the
    // deletions below do not break the walk.
    const int anzahl = 9 * m_raster.bildsaetze;
    std::vector<FarRef> saetze;
    saetze.reserve(static_cast<size_t>(std::max(anzahl, 0)));
    FarRef r = m_topsatz;
    for (int i = 0; i < anzahl && !Ref_Null(r); ++i) {
        saetze.push_back(r);
        r = Get_NextSatz(r, doc, nullptr);
    }
    int geaendert = 0;
    // A placeholder is no record: it goes without an undo item or a mark, and an
    // area left without records stays what it was.
    auto platz_weg = [&](const FarRef& x) {
        Satz_Loeschen(doc, x, 0);
        geaendert = 1;
    };
    if (modus == 2 || modus == 3) {
        for (const FarRef& x : saetze) {
            SatzKopf* k = Get_Satz(x, doc);
            if (!k) continue;
            // A free line below the end that stays keeps its mode X: cleared, it
            // showed and acted as a record that takes no input, and the next free
            // line the paint appends came after all of them.
            if (modus == 2 && k->laenge == LAENGE_BILDPLATZ) continue;
            if (k->anzeige) {
                k->anzeige = 0;
                geaendert = 1;
            }
            if (k->laenge == LAENGE_OHNETEXT || (modus == 3 && k->laenge == LAENGE_BILDPLATZ)) platz_weg(x);
        }
        return geaendert;
    }
    if (modus == 4) {
        for (const FarRef& x : saetze) {
            const SatzKopf* k = Get_Satz(x, doc);
            // Only placeholders that mode 1 relabelled because of their mark are removed; lines
            // the pass has just inserted have another length and stay.
            if (k && k->laenge == LAENGE_MARKIERT) platz_weg(x);
        }
        return geaendert;
    }
    if (modus != 1) return 0;
    // An insertion goes on only when its last line got text.
    bool weiter = false;
    for (const FarRef& x : saetze) {
        SatzKopf* k = Get_Satz(x, doc);
        if (!k || k->anzeige != SATZMODUS_I) continue;
        const SatzKopf* v = Get_Satz(k->vorher, doc);
        if (v && v->laenge >= 0)
            weiter = true;
        else if ((k = Get_Satz(x, doc)) != nullptr)
            k->anzeige = 0;
    }
    int zeile = 0;
    for (const FarRef& x : saetze) {
        SatzKopf* k = Get_Satz(x, doc);
        // Counts the removed placeholders too, because the cursor row refers to the window as it
        // was before the tidying.
        const int hier = zeile++;
        if (!k) continue;
        if (k->laenge == LAENGE_OHNETEXT || k->laenge == LAENGE_BILDPLATZ) {
            if (k->markzeichen == u' ' || k->markzeichen == 0)
                platz_weg(x);
            else
                k->laenge = LAENGE_MARKIERT;
            continue;
        }
        // X and H last only until the next Enter.
        if (k->anzeige == SATZMODUS_X || k->anzeige == SATZMODUS_H) k->anzeige = 0;
        if (k->anzeige != SATZMODUS_S) continue;
        k->anzeige = 0;
        if (ZeilenKdo(*this).Teilen(x, hier)) return 3014;
    }
    if (weiter && ZeilenKdo(*this).Einfuegen(1)) return 3014;
    return 0;
}

// Splits the record of screen position zeile at the cursor column when the
// cursor stands in its data. 0, or 1 when storing failed.
int ZeilenKdo::Teilen(const FarRef& satz, int zeile) {
    CKalDoc* doc = m_doc;
    if (zeile != m_view.m_cursor.zeile || m_view.m_cursor.imkdofeld || m_view.m_cursor.inmarkspalte) return 0;
    const SatzKopf* k = Get_Satz(satz, doc);
    if (!k || k->laenge <= 0) return 0;
    const int n = k->laenge;
    const uint8_t satzende = k->satzende;
    // The cursor column is a display column, so it is compared with the displayed length while the
    // row still shows this record, and with the text length otherwise.
    const int anzlaenge = zeile < static_cast<int>(m_view.m_zeiltab.size()) &&
                                  m_view.m_zeiltab[static_cast<size_t>(zeile)].satz == satz
                              ? m_view.m_zeiltab[static_cast<size_t>(zeile)].laenge
                              : n;
    const int spalte = m_view.m_cursor.spalte;
    // In column 0 or behind the end one part would be empty, so nothing is split.
    if (spalte <= 0 || spalte >= anzlaenge) return 0;
    std::vector<char16_t> text(static_cast<size_t>(satzpuflen) + 1), anz(static_cast<size_t>(satzpuflen) + 1);
    std::vector<char> arten(static_cast<size_t>(satzpuflen) + 2);
    if (Get_SatzText(satz, doc, text.data())) return 0;
    // In hexadecimal display the column is used as the text position; otherwise the expanded tabs
    // have to be counted back.
    int pos = spalte;
    if (!m_view.m_schalter.hexa) {
        Expand_Tabs(anz.data(), text.data(), arten.data(), nullptr, n, satzpuflen, m_view.m_schalter.tabweite,
                    doc->m_format.fuellzeichen, &m_view, doc);
        pos = Get_TextPosAusAnzPos(spalte, arten.data());
    }
    if (pos <= 0 || pos >= n) return 0;
    const FarRef folge = Get_NextSatz(satz, doc, nullptr);
    Init_EinfNumer(doc, satz);
    // The rest is inserted before the old record is shortened, so a failed insertion leaves the
    // full text in place. With 10 characters and pos 4, the new record gets 6 and the old one
    // keeps 4.
    if (Satz_Einfuegen(doc, {text.data() + pos, n - pos, ZEILNUM_TEMP, satzende}, 4, satz, SCHREIB_MODIF).rc)
        return 1;
    if (Satztext_Ersetzen(doc, satz, text.data(), pos, SCHREIB_MODIF)) return 1;
    Numer_EingefSaetze(doc, folge, 0);
    return 0;
}
