// Key-down handling of the edit view: cursor keys in the command field, the
// data area and the mark column, paging and line scrolling, Insert and Delete,
// the function keys bound to the search commands and the command memory, F2,
// and the keyboard selection with Shift.
//
// Cursor moves read the segment table of the last paint: the cell above or
// below the cursor says what the cursor meets there, so hexadecimal rows,
// wrapped records and rulers need no arithmetic of their own.
#include "view/kalview.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/codetab.h"
#include "interp/kdohandler.h"
#include "interp/kdomem.h"
#include "interp/kdotext.h"
#include "view/zeileneditor.h"

#include <algorithm>
#include <vector>

namespace {

// The modifier bits lie above the key codes and above 444, so a single int holds key and
// modifiers: Shift+F3 is 0x4000 + 0x72 = 0x4072, and masking with 0xFF gives the key back.
constexpr int T_UMSCHALT = 0x4000, T_STRG = 0x2000, T_ALT = 0x1000;
constexpr int VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_F2 = 0x71, VK_F3 = 0x72, VK_F4 = 0x73, VK_F5 = 0x74, VK_F6 = 0x75, VK_F9 = 0x78;
constexpr int TASTE_POS1INTERN = 444; // Home after Ctrl+Delete, also at column 0

// While protectpositioning is set the cursor may also stand on protected cells; the cell tests and
// Hexschritt below ask this, so one switch governs them together.
bool Streng() {
    return protectpositioning != 0;
}
// Data kinds the cursor may stand on.
bool Datenzelle(int art) {
    switch (art) {
    case SEG_DATEN:
    case SEG_HEXTEXT:
    case SEG_HEX12:
    case SEG_HEX8:
    case SEG_HEX4:
    case SEG_HEX0:
        return true;
    case SEG_DATEN_NUE:
    case SEG_HEXTEXT_NUE:
    case SEG_HEX12_NUE:
    case SEG_HEX8_NUE:
    case SEG_HEX4_NUE:
    case SEG_HEX0_NUE:
        return Streng();
    default:
        return false;
    }
}
// Narrower than Datenzelle: the rows of hexadecimal digits do not count. Left and Right use it to
// pair a text row with its mark cell.
bool Textzelle(int art) {
    return art == SEG_DATEN || art == SEG_HEXTEXT ||
           (Streng() && (art == SEG_DATEN_NUE || art == SEG_HEXTEXT_NUE));
}
bool Markzelle(int art) {
    return art == SEG_MARKE || (Streng() && art == SEG_MARKE_UE);
}

// The hexadecimal row above (hoch) or below within one record; 0 when none.
int Hexschritt(int art, bool hoch, bool uni) {
    // Each pair is a row and the row above it. Up looks for the kind in the first place and
    // returns the second, Down the reverse: from SEG_HEX0, Up gives SEG_HEX4, and three more steps
    // reach SEG_HEXTEXT.
    static const int unicode[][2] = {{SEG_HEX12, SEG_HEXTEXT},
                                     {SEG_HEX8, SEG_HEX12},
                                     {SEG_HEX4, SEG_HEX8},
                                     {SEG_HEX0, SEG_HEX4},
                                     {SEG_HEX12_NUE, SEG_HEXTEXT_NUE},
                                     {SEG_HEX8_NUE, SEG_HEX12_NUE},
                                     {SEG_HEX4_NUE, SEG_HEX8_NUE},
                                     {SEG_HEX0_NUE, SEG_HEX4_NUE}};
    // Outside Unicode a character has two hexadecimal digits, so SEG_HEX4 lies directly below the
    // text and the rows 12 and 8 do not occur.
    static const int bytes[][2] = {{SEG_HEX4, SEG_HEXTEXT},
                                   {SEG_HEX0, SEG_HEX4},
                                   {SEG_HEX4_NUE, SEG_HEXTEXT_NUE},
                                   {SEG_HEX0_NUE, SEG_HEX4_NUE}};
    const auto suche = [&](const int(*tab)[2], int n) {
        for (int i = 0; i < n; ++i) {
            // This rests on the numeric values of the SEG_ constants: renumbering them would
            // change which rows are skipped.
            const bool geschuetzt = tab[i][0] % 2 == 0; // the protected rows have even kinds
            if (geschuetzt && !Streng()) continue;
            if (hoch && tab[i][0] == art) return tab[i][1];
            if (!hoch && tab[i][1] == art) return tab[i][0];
        }
        return 0;
    };
    // The tables arrive as bare pointers, so these counts must follow when a pair is added or
    // removed.
    return uni ? suche(unicode, 8) : suche(bytes, 4);
}

} // namespace

// A display column moved off the fill positions of an expanded tab.
static int Korr_TabSpalte(CKalView& v, const FarRef& satz, int spalte, bool vorwaerts) {
    // Expands the record's tabs as for display and walks from a fill cell in the direction of
    // travel to the next cell that is none. With fill cells at 3 to 7 of a longer line, a move
    // right onto 3 ends at 8, and a move left onto 7 ends at 2.
    CKalDoc* doc = v.GetDocument();
    const SatzKopf* k = Get_Satz(satz, doc);
    // Without a record of usable length there are no tabs to correct; the column is only kept from
    // going below 0.
    if (!k || k->laenge <= 0 || k->laenge > maxsatzlen || spalte <= 0) return std::max(spalte, 0);
    const int n = k->laenge;
    std::vector<char16_t> text(static_cast<size_t>(n)), anz(static_cast<size_t>(maxsatzlen) + 5);
    // Preset to TABART_NORMAL, so a position the expansion does not write is not taken for fill.
    std::vector<char> arten(static_cast<size_t>(maxsatzlen) + 6, TABART_NORMAL);
    if (Get_SatzText(satz, doc, text.data())) return spalte;
    const int anzlaenge = Expand_Tabs(anz.data(), text.data(), arten.data(), nullptr, n, maxsatzlen,
                                      v.m_schalter.tabweite, doc->m_format.fuellzeichen, &v, doc);
    // A column at or behind the end of the expanded text passes unchanged, so the cursor can stand
    // behind the text.
    while (spalte > 0 && spalte < anzlaenge && arten[static_cast<size_t>(spalte)] == TABART_FUELL)
        spalte += vorwaerts ? 1 : -1;
    return std::max(spalte, 0);
}

// Counterpart of the modifier cases in On_KeyDown: a flag set there holds until its key-up arrives
// here. Releasing Shift also closes the keyboard selection.
void CKalView::On_KeyUp(unsigned taste, unsigned) {
    if (taste == VK_SHIFT) {
        m_umschalt = 0;
        Ende_Sele();
    }
    if (taste == VK_CONTROL) m_strg = 0;
    if (taste == VK_MENU) m_alt = 0;
}

// Joins the key and the held modifiers into one code and dispatches on it. A combination without a
// case of its own does nothing: Shift+PageUp is 0x4021 and matches neither VK_PRIOR nor another
// label.
void CKalView::On_KeyDown(unsigned vk, unsigned flags) {
    CKalDoc* doc = GetDocument();
    if (!doc) return;
    int taste = static_cast<int>(vk);
    // The internal Home is sent while Ctrl is still down; with T_STRG added it would miss its
    // case.
    if (taste != TASTE_POS1INTERN)
        taste += (m_umschalt ? T_UMSCHALT : 0) + (m_strg ? T_STRG : 0) + (m_alt ? T_ALT : 0);
    // A modifier key counts without modifiers. Otherwise a repeated key-down of a held Shift would
    // arrive as VK_SHIFT plus T_UMSCHALT and match no case.
    if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) taste = static_cast<int>(vk);
    letztetaste = taste;
    char16_t leer[2] = {0, 0};
    char16_t p[2] = {u'P', 0};
    // The search keys run their commands directly, without a command line.
    auto suche = [&](auto handler, const char16_t* wort, char16_t* text, int laenge) {
        Reset_MarkSpalte();
        handler(*this, wort, text, laenge);
        Invalidate_View(false);
    };
    switch (taste) {
    case VK_DELETE:
        // In the command field Delete takes the character path even if data is selected, so a
        // selection in the data area is not removed from there.
        if (m_cursor.imkdofeld || !Test_SeleAlle()) {
            On_Char(TASTE_ENTF, flags);
        } else {
            Loesch_Sele(doc, 0);
            doc->UpdateViews(nullptr, 0, nullptr);
        }
        break;
    case VK_DELETE | T_UMSCHALT:
        OnEditAusschneiden();
        break;
    case VK_INSERT | T_UMSCHALT:
        OnEditEinfuegen(1);
        break;
    case VK_DELETE | T_STRG:
        On_Char(TASTE_ENTF, flags); // Ctrl held: the line is cleared
        // Runs after the line is cleared and brings the cursor to column 0. The nested call also
        // leaves TASTE_POS1INTERN in letztetaste.
        On_KeyDown(TASTE_POS1INTERN, flags);
        break;
    case VK_F4 | T_UMSCHALT:
        suche(Kdo_MinusMinus, u"--", leer, 0);
        break;
    case VK_F3 | T_UMSCHALT:
        suche(Kdo_PlusPlus, u"++", leer, 0);
        break;
    case VK_F3:
        suche(Kdo_Plus, u"+", leer, 0);
        break;
    case VK_F4:
        suche(Kdo_Minus, u"-", leer, 0);
        break;
    case VK_F9:
        suche(Kdo_Plus, u"+", p, 1);
        break;
    case VK_F9 | T_UMSCHALT:
        suche(Kdo_Minus, u"-", p, 1);
        break;
    case VK_F5:
    case VK_F6:
        CmdMem_Holen(taste, m_kdofeld);
        // Column and first shown column go back to 0 together, so the fetched command is shown
        // from its start.
        m_cursor.kdospalte = m_cursor.kdoerstespalte = 0;
        Show_FilePos(u"Kdo.Mem.");
        Invalidate_View(false);
        break;
    case VK_F2:
        m_schalter.eingabeanz = 3;
        Invalidate_View(false);
        break;
    case VK_INSERT:
        einfmodus = einfmodus ? 0 : 1;
        Check_CursPos(1);
        Show_StatusZeile();
        break;
    case VK_SHIFT: {
        // The anchor must be taken at the press of Shift, before a cursor key moves anything:
        // Shift at column 10 and Right twice gives a selection from 10 to 12, tabs aside.
        // Sele_TastBeginn picks it up later.
        m_umschalt = 1;
        if (m_cursor.imkdofeld) break;
        int zeile = 0, zelle = 0, index = -1;
        const SegmentTab* seg = nullptr;
        if (Get_CursSegment(zeile, zelle) == 0) GetSegFromPos(zeile, zelle, &seg, &index);
        if (!seg) break;
        const FarRef satz = GetSatzFromBildzeile(m_cursor.zeile, 1);
        // The data anchor is replaced at each press, the mark anchor only when none is set. An
        // existing mark anchor therefore survives releasing Shift and pressing it again, until a
        // move without Shift clears it.
        if (Datenzelle(seg->art)) {
            m_sele.zeichanker = satz;
            m_sele.zeichankerspalte = m_cursor.spalte;
        } else if (Markzelle(seg->art) && Ref_Null(m_sele.anker)) {
            m_sele.anker = satz;
        }
        break;
    }
    case VK_CONTROL:
        m_strg = 1;
        break;
    case VK_MENU:
        m_alt = 1;
        break;
    case VK_PRIOR:
        Scroll_VKdo(SB_SEITEHOCH, 0, 1);
        break;
    case VK_NEXT:
        Scroll_VKdo(SB_SEITERUNTER, 0, 1);
        break;
    case VK_HOME | T_STRG:
    case VK_END | T_STRG:
        // The cursor moves to the start of the command field first; the search command then runs
        // with the cursor there, not in the data.
        m_cursor.imkdofeld = 1;
        m_cursor.inmarkspalte = 0;
        m_cursor.kdospalte = m_cursor.kdoerstespalte = 0;
        if (taste == (VK_HOME | T_STRG))
            suche(Kdo_MinusMinus, u"--", leer, 0);
        else
            suche(Kdo_PlusPlus, u"++", leer, 0);
        break;
    case VK_HOME:
    case VK_HOME | T_UMSCHALT:
    case TASTE_POS1INTERN:
        Taste_Pos1(taste);
        break;
    case VK_END:
    case VK_END | T_UMSCHALT:
        Taste_Ende();
        break;
    case VK_LEFT | T_STRG:
        Scroll_HKdo(SB_ZEILEHOCH, 0, 1);
        break;
    case VK_RIGHT | T_STRG:
        Scroll_HKdo(SB_ZEILERUNTER, 0, 1);
        break;
    case VK_LEFT:
    case VK_LEFT | T_UMSCHALT:
    case VK_RIGHT:
    case VK_RIGHT | T_UMSCHALT:
        Taste_LinksRechts(taste);
        break;
    case VK_UP | T_STRG:
        Scroll_VKdo(SB_ZEILEHOCH, 0, 1);
        break;
    case VK_DOWN | T_STRG:
        Scroll_VKdo(SB_ZEILERUNTER, 0, 1);
        break;
    case VK_UP:
    case VK_UP | T_UMSCHALT:
    case VK_DOWN:
    case VK_DOWN | T_UMSCHALT:
        if (m_cursor.imkdofeld)
            Next_Feld((taste & 0xFF) == VK_UP ? 2 : 1);
        else
            Taste_HochRunter(taste);
        break;
    default:
        break;
    }
    // Reached after keys without a case as well, so in this mode each key-down repaints the view.
    if (embeddingmodus) Invalidate_View(false);
}

// Works in two stages: away from the start, Home goes to the start of the line or field; already
// there, it goes on to another field through Next_Feld.
void CKalView::Taste_Pos1(int taste) {
    if (m_cursor.imkdofeld) {
        if (m_cursor.kdospalte || m_cursor.kdoerstespalte) {
            // Sele_TastBeginn has to see the old column, since it may become the fixed end of a
            // selection, and Sele_TastErweitern the new one. The other cursor moves keep the same
            // order.
            Sele_TastBeginn(2);
            m_cursor.kdospalte = m_cursor.kdoerstespalte = 0;
            Posit_Caret(1, u"On_KeyDown2a");
            Show_Position();
            Show_FilePos(u"On_KeyDown2a");
            Sele_TastErweitern(2);
        } else {
            Next_Feld(1);
        }
        return;
    }
    m_cursor.satz = GetSatzFromBildzeile(m_cursor.zeile, 1);
    if (Ref_Null(m_cursor.satz)) {
        Beep_Warn();
        return;
    }
    // Only the record on the top row can begin part way in, with m_langversatz columns hidden
    // above the window. At column 0 such an offset still gives Home something to do.
    const int umbruch = (m_schalter.lang && !m_schalter.hexa && m_cursor.zeile == 0) ? m_langversatz : 0;
    // The internal Home takes this branch even at column 0, so Ctrl+Delete does not throw the
    // cursor out of the data area.
    if (!m_cursor.inmarkspalte &&
        (m_cursor.spalte || umbruch || m_erstespalte || taste == TASTE_POS1INTERN)) {
        Sele_TastBeginn(1);
        m_cursor.spalte = 0;
        if (umbruch) {
            m_langversatz = 0;
            Set_Caretsperre();
        }
        if (m_erstespalte) Scroll_Win(1, m_erstespalte, 0);
        Posit_Caret(1, u"On_KeyDown2b");
        Sele_TastErweitern(1);
    } else {
        // The step to the next field is made from column 0 of the command field, whatever data or
        // mark position the cursor had.
        m_cursor.imkdofeld = 1;
        m_cursor.inmarkspalte = 0;
        m_cursor.kdospalte = m_cursor.kdoerstespalte = 0;
        Next_Feld(1);
    }
}

// In the command field End goes behind the last character that is neither blank nor NUL, in the
// data behind the last column of the record. An empty command field gives column 0.
void CKalView::Taste_Ende() {
    if (m_cursor.imkdofeld) {
        Sele_TastBeginn(2);
        int i = KDOFELD_LEN - 1;
        while (i >= 0 && (m_kdofeld[i] == u' ' || m_kdofeld[i] == 0))
            --i;
        m_cursor.kdospalte = std::min(i + 1, KDOFELD_LEN - 1);
        // Keeps the cursor inside the visible part: with a width of 40 and column 50 the first
        // shown column becomes 50 - 40 + 1 = 11, which puts the cursor on the last visible place.
        m_cursor.kdoerstespalte =
            m_cursor.kdospalte < m_raster.kdobreite ? 0 : m_cursor.kdospalte - m_raster.kdobreite + 1;
        Posit_Caret(1, u"On_KeyDown2c");
        Show_FilePos(u"On_KeyDown2c");
        Sele_TastErweitern(2);
        return;
    }
    m_cursor.satz = GetSatzFromBildzeile(m_cursor.zeile, 1);
    if (Ref_Null(m_cursor.satz)) {
        Beep_Warn();
        return;
    }
    if (m_cursor.inmarkspalte) {
        m_cursor.inmarkspalte = 0;
        Next_Feld(1);
    }
    Sele_TastBeginn(1);
    int ziel = 0, zeilen = 1;
    // Hexadecimal rows count the positions of the record itself, so its stored length is the end;
    // otherwise the length noted in the row table applies.
    if (m_schalter.hexa) {
        const SatzKopf* k = Get_Satz(m_cursor.satz, GetDocument());
        ziel = k ? k->laenge : 0;
    } else if (m_cursor.zeile >= 0 && m_cursor.zeile < static_cast<int>(m_zeiltab.size())) {
        ziel = m_zeiltab[static_cast<size_t>(m_cursor.zeile)].laenge;
        zeilen = std::max<int>(m_zeiltab[static_cast<size_t>(m_cursor.zeile)].zeilen, 1);
    }
    ziel = std::max(ziel, 0);
    if (m_schalter.lang && !m_schalter.hexa && m_cursor.zeile == 0 && m_langversatz) {
        m_langversatz = 0;
        Set_Caretsperre();
    }
    // First column behind the visible part. A wrapped record on 3 screen lines of 80 columns shows
    // 240 columns, any other just 80.
    const int bis =
        m_erstespalte + (m_schalter.lang && !m_schalter.hexa ? zeilen : 1) * m_raster.datenspalten;
    // Leaves a little room behind the end: for column 100 with 80 visible columns, Scroll_Win gets
    // 100 - 80 + 5 = 25.
    if (ziel < m_erstespalte || ziel >= bis) Scroll_Win(5, std::max(ziel - m_raster.datenspalten + 5, 0), 0);
    // A record of full length would put the cursor at maxsatzlen, one past the last permitted
    // column.
    m_cursor.spalte = std::min(ziel, maxsatzlen - 1);
    Posit_Caret(1, u"On_KeyDown2d");
    Sele_TastErweitern(1);
}

void CKalView::Taste_LinksRechts(int taste) {
    const bool links = (taste & 0xFF) == VK_LEFT;
    if (m_cursor.imkdofeld) {
        if ((taste & T_UMSCHALT) && Test_Sele()) Reset_SeleDok(1, 0);
        if (links && m_cursor.kdospalte > 0) {
            Sele_TastBeginn(2);
            // At the left edge the visible part moves along with the cursor. On the right the same
            // happens one column late: with width 40, going from 39 to 40 makes column 1 the first
            // one shown.
            if (m_cursor.kdoerstespalte == m_cursor.kdospalte) --m_cursor.kdoerstespalte;
            --m_cursor.kdospalte;
            Posit_Caret(1, u"On_KeyDown2e");
            Show_FilePos(u"On_KeyDown2e");
            Sele_TastErweitern(2);
        } else if (!links && m_cursor.kdospalte < KDOFELD_LEN - 1) {
            Sele_TastBeginn(2);
            ++m_cursor.kdospalte;
            if (m_cursor.kdospalte >= m_cursor.kdoerstespalte + m_raster.kdobreite) ++m_cursor.kdoerstespalte;
            Posit_Caret(1, u"On_KeyDown2f");
            Show_FilePos(u"On_KeyDown2f");
            Sele_TastErweitern(2);
        }
        return;
    }
    m_cursor.satz = GetSatzFromBildzeile(m_cursor.zeile, 1);
    int zeile = 0, zelle = 0, index = -1;
    const SegmentTab* seg = nullptr;
    if (!Ref_Null(m_cursor.satz) && Get_CursSegment(zeile, zelle) == 0)
        GetSegFromPos(zeile, zelle, &seg, &index);
    // Covers both a row without a record and a cursor position for which the segment table has no
    // cell.
    if (!seg) {
        Beep_Warn();
        return;
    }
    const int n = static_cast<int>(m_segtab.size());
    int spalte = m_cursor.spalte;
    if (links) {
        if (m_cursor.inmarkspalte) return;
        if (Textzelle(seg->art) && m_cursor.spalte == 0) {
            // Looks at most two segments back, so the mark cell is found directly before the text
            // or with one segment between. If there is none the cursor stays.
            for (int j = index - 1; j >= 0 && j >= index - 2; --j)
                if (Markzelle(m_segtab[static_cast<size_t>(j)].art)) {
                    m_cursor.inmarkspalte = 1;
                    m_cursor.art = m_segtab[static_cast<size_t>(j)].art;
                    Posit_Caret(1, u"On_KeyDown Links");
                    return;
                }
            return;
        }
        --spalte;
    } else {
        // The way back from the mark column: the cursor enters the text at its stored column,
        // without a step to the right.
        if (m_cursor.inmarkspalte || Markzelle(seg->art)) {
            for (int j = index + 1; j < n && j <= index + 2; ++j)
                if (Textzelle(m_segtab[static_cast<size_t>(j)].art)) {
                    m_cursor.inmarkspalte = 0;
                    m_cursor.art = m_segtab[static_cast<size_t>(j)].art;
                    Posit_Caret(1, u"On_KeyDown Rechts");
                    return;
                }
            return;
        }
        ++spalte;
    }
    Sele_TastBeginn(1);
    // The correction follows the direction of the key; otherwise Left would be pushed back to the
    // end of the tab it came from. Hexadecimal columns are record positions and contain no fill.
    if (!m_schalter.hexa) spalte = Korr_TabSpalte(*this, m_cursor.satz, spalte, !links);
    Check_WinPos(m_cursor.zeile, spalte, 1, 0);
    Sele_TastErweitern(1);
}

// Tries the nearest target first: another hexadecimal row of the record, another screen line of a
// wrapped record, the cell directly above or below, the nearest usable row. If none is found, the
// view scrolls when the cursor is at the edge.
void CKalView::Taste_HochRunter(int taste) {
    CKalDoc* doc = GetDocument();
    const bool hoch = (taste & 0xFF) == VK_UP;
    m_cursor.satz = GetSatzFromBildzeile(m_cursor.zeile, 1);
    int zeile = 0, zelle = 0, index = -1;
    const SegmentTab* seg = nullptr;
    if (!Ref_Null(m_cursor.satz) && Get_CursSegment(zeile, zelle) == 0) {
        // The lookup works on copies, so zelle keeps the cursor's own cell for the search further
        // down.
        int z = zeile, s = zelle;
        GetSegFromPos(z, s, &seg, &index);
    }
    if (!seg) {
        Beep_Warn();
        return;
    }
    // A copy, because seg points into m_segtab and would dangle if the table were refilled.
    const SegmentTab akt = *seg;
    // Done before the move, so the range runs from the anchor to the record the cursor is about to
    // leave.
    if ((taste & T_UMSCHALT) && m_cursor.inmarkspalte && !Ref_Null(m_sele.anker)) {
        Sele_SatzBereich(m_sele.anker, m_cursor.satz, 1);
        FarRef hinweis = m_cursor.satz;
        doc->UpdateViews(nullptr, HINT_OHNELOESCHEN, &hinweis);
    }
    Sele_TastBeginn(1);
    // Hexadecimal rows of the same record first.
    if (!m_cursor.inmarkspalte) {
        // Only the kind of cell changes here, row and column stay. At the outermost row the result
        // is 0 and the search goes on to the neighbouring record.
        if (const int neu = Hexschritt(m_cursor.art, hoch, doc->m_format.code == codeunicode)) {
            m_cursor.art = static_cast<unsigned char>(neu);
            Check_WinPos(m_cursor.zeile, m_cursor.spalte, 1, 0);
            Sele_TastErweitern(1);
            return;
        }
    }
    // A wrapped record in long-record mode: one screen line within it.
    const int dsp = std::max(m_raster.datenspalten, 1);
    if (m_schalter.lang && !m_schalter.hexa &&
        (akt.art == SEG_DATEN || (Streng() && akt.art == SEG_DATEN_NUE)) &&
        m_cursor.zeile < static_cast<int>(m_zeiltab.size())) {
        // With 80 columns a line, m_langversatz 160 and cursor column 250 on the top row, the
        // start is 160, rel 90 and linie 1. Up is then possible within the record and leads to
        // column 170.
        const int start = m_erstespalte + (m_cursor.zeile == 0 ? m_langversatz : 0);
        const int rel = std::max(m_cursor.spalte - start, 0);
        const int zeilen = std::max<int>(m_zeiltab[static_cast<size_t>(m_cursor.zeile)].zeilen, 1);
        const int linie = rel / dsp;
        if (hoch ? linie > 0 : linie < zeilen - 1) {
            const int spalte =
                Korr_TabSpalte(*this, m_cursor.satz, m_cursor.spalte + (hoch ? -dsp : dsp), !hoch);
            Check_WinPos(m_cursor.zeile, spalte, 1, 1);
            Sele_TastErweitern(1);
            return;
        }
    }
    // The cell above or below; else the nearest field row in that direction.
    auto passend = [&](int art) {
        // SEG_RECHTS is accepted only going up. A protected mark cell needs strict positioning or
        // a cursor already in the mark column, so moving through data does not slip into it.
        return Datenzelle(art) || (hoch && art == SEG_RECHTS) || art == SEG_MARKE ||
               (art == SEG_MARKE_UE && (Streng() || m_cursor.inmarkspalte));
    };
    const int n = static_cast<int>(m_segtab.size());
    const SegmentTab* ziel = nullptr;
    {
        int z = akt.zeile + (hoch ? -1 : 1), s = zelle;
        const SegmentTab* t = nullptr;
        if (z >= 0 && z < m_raster.datenzeilen && GetSegFromPos(z, s, &t, nullptr) && t && passend(t->art))
            ziel = t;
    }
    if (!ziel) {
        int reihe = -1;
        // Relies on the segments being stored row by row: the first suitable one on another row in
        // this direction decides the row.
        for (int j = hoch ? index - 1 : index + 1; j >= 0 && j < n; j += hoch ? -1 : 1) {
            const SegmentTab& s = m_segtab[static_cast<size_t>(j)];
            if (s.zeile != akt.zeile && s.zeile < m_raster.datenzeilen && passend(s.art)) {
                reihe = s.zeile;
                ziel = &s;
                break;
            }
        }
        // On that row: the cell under the cursor, else a piece of the cursor's own
        // kind (mark or data), else the first piece found.
        const SegmentTab* eigen = nullptr;
        const auto markart = [](int art) { return art == SEG_MARKE || art == SEG_MARKE_UE; };
        for (const SegmentTab& s : m_segtab) {
            // With no row found, reihe stays -1, all segments are skipped and ziel stays null.
            if (reihe < 0 || s.zeile != reihe || !passend(s.art)) continue;
            if (zelle >= s.spalte && zelle < s.spalte + s.breite) {
                eigen = &s;
                break;
            }
            if (!eigen && markart(s.art) == (m_cursor.inmarkspalte != 0) && s.art != SEG_RECHTS) eigen = &s;
        }
        if (eigen) ziel = eigen;
    }
    if (!ziel || ziel->zeilindex < 0) {
        const int letzte = std::max(m_raster.bildsaetze - 1, 0);
        // Scrolls only at the edge: Up on row 0, Down on the last row with a record. Elsewhere a
        // missing target leaves the cursor where it is.
        if (hoch ? m_cursor.zeile == 0 : m_cursor.zeile >= letzte) {
            // Scroll one line; the cursor keeps its row and column.
            const int bleibt = m_cursor.zeile;
            Scroll_VKdo(hoch ? SB_ZEILEHOCH : SB_ZEILERUNTER, 0, 1);
            // The row is put back in case scrolling changed it, and the record is read again
            // because another one now stands on that row.
            m_cursor.zeile = bleibt;
            m_cursor.satz = GetSatzFromBildzeile(m_cursor.zeile, 1);
            Set_Caretsperre();
        }
        Sele_TastErweitern(1);
        return;
    }
    const SegmentTab z = *ziel;
    int spalte = m_cursor.spalte;
    // The second test matters without strict positioning: Markzelle then refuses a protected mark
    // cell that passend let through for a cursor in the mark column.
    if (Markzelle(z.art) || z.art == SEG_MARKE_UE) {
        m_cursor.inmarkspalte = 1;
        m_cursor.art = z.art;
    } else {
        m_cursor.inmarkspalte = 0;
        // SEG_RECHTS supplies no text column, so the cursor keeps its own; a kind belonging to a
        // digit row is replaced by plain data.
        if (z.art != SEG_RECHTS) {
            m_cursor.art = z.art;
            // Turns the screen cell into a record column: a piece starting at cell 10 with text
            // column 100 gives 115 for cell 25. A cell beside the piece is clamped to its first or
            // last column.
            spalte = z.textspalte + std::clamp(zelle - z.spalte, 0, std::max(z.breite - 1, 0));
        } else if (!Textzelle(m_cursor.art)) {
            m_cursor.art = SEG_DATEN;
        }
        if (m_cursor.zeile == 0 && z.zeilindex != 0 && m_schalter.lang && !m_schalter.hexa)
            spalte -= m_langversatz;
        // Tabs lie differently in each record, so the column is checked against the target record,
        // not the one just left.
        if (!m_schalter.hexa)
            spalte = Korr_TabSpalte(*this, GetSatzFromBildzeile(z.zeilindex, 1), spalte, !hoch);
    }
    m_cursor.zeile = z.zeilindex;
    Check_WinPos(z.zeilindex, spalte, 1, 1);
    Sele_TastErweitern(1);
}

// ---- Keyboard selection ----------------------------------------------------------

void CKalView::Sele_TastBeginn(int bereich) {
    // Must run before the cursor moves. In the command field (2) Shift fixes the start only when
    // no selection exists, so further steps extend it; a move without Shift drops it.
    if (bereich == 2) {
        if (m_umschalt && !m_sele.kdosel) m_sele.kdoanf = m_cursor.kdospalte;
        if (!m_umschalt) m_sele.kdosel = 0;
        return;
    }
    int zeile = 0, zelle = 0;
    const SegmentTab* seg = nullptr;
    if (Get_CursSegment(zeile, zelle) == 0) GetSegFromPos(zeile, zelle, &seg, nullptr);
    if (!seg) {
        m_sele.anf = nullref;
        m_sele.anfspalte = -1;
        Beep_Warn();
        return;
    }
    if (m_umschalt) {
        // The start is taken over only while no selection is open; later steps keep it.
        if (Datenzelle(seg->art) && m_sele.art == 0) {
            m_sele.anf = m_sele.zeichanker;
            m_sele.anfspalte = m_sele.zeichankerspalte;
        }
        return;
    }
    // A move without Shift ends the selection. Clearing the mark anchor lets the next Shift in the
    // mark column set a new one.
    Reset_SeleDok(3, 0);
    m_sele.anker = nullref;
}

void CKalView::Sele_TastErweitern(int bereich) {
    if (bereich == 2) {
        if (m_umschalt) {
            m_sele.kdoend = m_cursor.kdospalte;
            // Coming back to the start column cancels the selection: start 5 and end 5 select
            // nothing.
            m_sele.kdosel = m_sele.kdoend != m_sele.kdoanf ? 1 : 0;
        }
        return;
    }
    // While the caret is locked the end is not taken from the cursor; the flag records that the
    // extension is still open.
    if (m_cursor.caretsperre) {
        m_sele.weiter = 1;
        return;
    }
    if (!m_umschalt || m_cursor.inmarkspalte || !Datenzelle(m_cursor.art)) return;
    const FarRef satz = GetSatzFromBildzeile(m_cursor.zeile, 1);
    if (Ref_Null(satz)) {
        Beep_Warn();
        return;
    }
    m_sele.end = satz;
    m_sele.endspalte = m_cursor.spalte;
    // A rectangle is empty when its columns are equal, whatever the records; running text only
    // when record and column both match. From column 4 of one record to column 4 of the next gives
    // 0 as a rectangle and 2 as text.
    if (m_altkontext || m_sele.rechteck)
        m_sele.art = m_sele.endspalte != m_sele.anfspalte ? 1 : 0;
    else
        m_sele.art = (FarRef(m_sele.anf) == satz && m_sele.anfspalte == m_sele.endspalte) ? 0 : 2;
    Invalidate_View(false);
}
