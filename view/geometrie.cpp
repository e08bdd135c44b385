// The grid of a view (cells from the font and the client size), records and
// segments at screen positions, the cursor cell and the caret, keeping the
// cursor visible, the status-line panes, the command field and the position
// display.
//
// Everything here reads the segment and line tables of the last paint rather
// than measuring text; m_cursor.caretsperre keeps the caret from reading them while a
// change waits for the paint that rebuilds them.
#include "view/kalview.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "interp/kdotext.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "view/ansicht_intern.h"
#include "view/schrift.h"
#include "view/viewfenster.h"

#include <algorithm>

namespace {

// Calc_WinSize takes these cells from the width of the command field and Show_Position repaints
// the same number, so the display fills the line exactly behind the field.
constexpr int KDOFELD_REST = 15;     // cells of the position display behind the command field
constexpr int KDOFELD_REST_EMB = 19; // the same in embedded mode

// Kinds that count as the same for the cursor (either way round).
bool Gepaart(int a, int b, bool streng) {
    // Compares without regard to order, so each pair needs listing just once.
    auto paar = [&](int x, int y) { return (a == x && b == y) || (a == y && b == x); };
    if (paar(SEG_DATEN, SEG_HEXTEXT)) return true;
    if (!streng) return false;
    // These pairs count only in strict mode. Otherwise Get_CursSegment changes the cursor's kind
    // itself when it meets SEG_DATEN_NUE or SEG_MARKE_UE.
    return paar(SEG_DATEN, SEG_DATEN_NUE) || paar(SEG_HEXTEXT, SEG_HEXTEXT_NUE) ||
           paar(SEG_HEX12, SEG_HEX12_NUE) || paar(SEG_HEX8, SEG_HEX8_NUE) || paar(SEG_HEX4, SEG_HEX4_NUE) ||
           paar(SEG_HEX0, SEG_HEX0_NUE) || paar(SEG_MARKE, SEG_MARKE_UE);
}

} // namespace

// Derives the whole grid from cell size and client area. A client area of 800 x 480 with cells of
// 8 x 16 gives 100 columns and 30 lines, of which 29 hold data and the last holds the command
// field. Returns 1 only if the font was measured and stored anew.
unsigned char CKalView::Calc_WinSize(unsigned char messen) {
    // A view without a window, or a run that cannot measure, keeps its grid.
    if (!m_fenster || !schriftquelle) return 0;
    unsigned char erg = 0;
    const SchriftWahl wahl = Get_BildSchriftWahl();
    // The cell size is kept in bildschrift between calls; a zero in either value makes the font be
    // measured again.
    int zellb = bildschrift.zellbreite, zellh = bildschrift.zellhoehe;
    if (!zellb || !zellh) {
        int h = 0, b = 0;
        if (!schriftquelle->Metrik(wahl, &h, &b)) h = 16, b = 8;
        int fh = 0, fb = 0;
        if (schriftquelle->Metrik(Get_FettSchriftWahl(), &fh, &fb)) bildschrift.fettmittelbreite = fb;
        bildschrift.fettbreiter = fb && fb != b ? 1 : 0;
        zellh = h;
        zellb = b;
        // Without messen the measured size serves this call alone. The stored values stay zero, so
        // a later call measures again.
        if (messen) {
            Get_CharWidths(schriftquelle, wahl, &propschrift, bildschrift.breiten, nullptr, &zellb,
                           fensterschrift.bildzusatzbreite, &bildschrift.ueberhang);
            bildschrift.zellbreite = zellb;
            bildschrift.zellhoehe = zellh;
            erg = 1;
        }
    }
    Init_GlyphTab(schriftquelle, wahl);
    // Both values are divisors below, so a font that reports 0 must not get through.
    zellb = std::max(zellb, 1);
    zellh = std::max(zellh, 1);
    const int breite = m_fenster->ClientBreite(), hoehe = m_fenster->ClientHoehe();
    m_raster.zellbreite = zellb;
    m_raster.zellhoehe = zellh;
    m_raster.datenx = zellb;
    m_raster.zeilen = std::max(hoehe / zellh, 0);
    m_raster.datenzeilen = std::max(m_raster.zeilen - 1, 0);
    m_raster.spalten = std::max(breite / zellb, 0);
    // One cell at the left is kept before the data. In the example of 100 columns that leaves 99
    // for data, 91 with zeilnrmodus 1 and 89 with 2, while the data starts at pixel 8, 72 or 88.
    m_raster.datenspalten = m_raster.spalten - 1;
    if (m_schalter.zeilnrmodus == 1) {
        m_raster.datenspalten -= 8;
        m_raster.datenx = 9 * zellb;
    } else if (m_schalter.zeilnrmodus == 2) {
        m_raster.datenspalten -= 10;
        m_raster.datenx = 11 * zellb;
    }
    m_raster.datenspalten = std::max(m_raster.datenspalten, 0);
    m_raster.kdobreite = std::max(m_raster.spalten - (embeddingmodus ? KDOFELD_REST_EMB : KDOFELD_REST), 0);
    // An eighth of the data width; the added 1 keeps the step from becoming 0 in a narrow window.
    m_raster.hschritt = m_raster.datenspalten / 8 + 1;
    m_raster.kdox = 0;
    m_raster.kdoy = m_raster.posy = m_raster.datenzeilen * zellh;
    m_raster.posx = m_raster.kdobreite * zellb;
    m_raster.neugemessen = erg;
    return erg;
}

// Walks the list from the top record, so n counts records and not screen lines. Behind the end of
// the list the result is null, except in mode 2, which creates the records that are lacking.
FarRef CKalView::GetSatzFromBildzeile(int n, int modus) {
    CKalDoc* doc = GetDocument();
    if (!doc || Ref_Null(m_topsatz) || n < 0 || n > m_raster.bildsaetze - 1) return nullref;
    FarRef r = m_topsatz;
    FarRef letzter = nullref;
    int i = 0;
    while (!Ref_Null(r)) {
        if (i == n) return r;
        letzter = r;
        r = Get_NextSatz(r, doc, nullptr);
        ++i;
    }
    if (modus != 2 || Ref_Null(letzter)) return nullref;
    FarRef neu = nullref;
    // With three records from the top and n 4, i stands at 3, so two placeholders are appended and
    // the second is returned. Callers using mode 2 must expect the list to grow.
    for (; i <= n; ++i) {
        neu = Platzhalter_Anhaengen(doc);
        if (Ref_Null(neu)) return nullref;
    }
    return neu;
}

// Finds the segment under a screen cell and returns its kind, 'Y' if there is no table yet and 'X'
// if nothing lies there. seg is cleared on a miss, but index keeps its old value, so the result
// has to be checked first.
int CKalView::GetSegFromPos(int& zeile, int& spalte, const SegmentTab** seg, int* index) {
    if (seg) *seg = nullptr;
    if (m_segtab.empty()) return 'Y';
    const int n = static_cast<int>(m_segtab.size());
    for (int i = 0; i < n; ++i) {
        const SegmentTab& s = m_segtab[static_cast<size_t>(i)];
        if (s.zeile != zeile || spalte < s.spalte || spalte >= s.spalte + s.breite) continue;
        int j = i;
        // The neighbours in the table are taken to be the neighbours on the screen, and the column
        // moves to the start of the one that answers. For a number at column 1 with width 8, cell
        // 1 answers with the segment before and cell 8 with the one after.
        if (s.art == SEG_ZEILNR && spalte == s.spalte && i > 0) {
            // The first cell of a line number answers with the mark column before it.
            j = i - 1;
            spalte = m_segtab[static_cast<size_t>(j)].spalte;
        } else if (s.art == SEG_ZEILNR && spalte == s.spalte + s.breite - 1 && i + 1 < n) {
            // Its last cell answers with the data after it.
            j = i + 1;
            spalte = m_segtab[static_cast<size_t>(j)].spalte;
        }
        if (seg) *seg = &m_segtab[static_cast<size_t>(j)];
        if (index) *index = j;
        return m_segtab[static_cast<size_t>(j)].art;
    }
    return 'X';
}

// Turns the cursor's record line and text column into a screen line and cell. Returns 1 if no
// segment fits the cursor and leaves zeile and zelle unset. It can also change the cursor's kind,
// so it is more than a query.
int CKalView::Get_CursSegment(int& zeile, int& zelle) {
    const bool streng = protectpositioning != 0;
    auto rel_start = [&]() {
        int rel = m_cursor.spalte - m_erstespalte;
        if (m_cursor.zeile == 0 && m_schalter.lang && !m_schalter.hexa) rel -= m_langversatz;
        return std::max(rel, 0);
    };
    int rel = rel_start();
    const int n = static_cast<int>(m_segtab.size());
    for (int i = 0; i < n; ++i) {
        const SegmentTab& s = m_segtab[static_cast<size_t>(i)];
        const bool eigener = s.zeilindex == m_cursor.zeile;
        if (!streng && eigener) {
            // Without ProtectPositioning the cursor follows the kind of the mark column it meets.
            if (s.art == SEG_MARKE_UE && m_cursor.art == SEG_MARKE) {
                m_cursor.art = SEG_DATEN;
                m_cursor.inmarkspalte = 0;
                // The kind looked for has changed, so the search starts over from the first
                // segment; the loop's increment turns -1 into 0.
                i = -1;
                rel = rel_start();
                continue;
            }
            if (s.art == SEG_DATEN_NUE && m_cursor.art == SEG_DATEN) {
                m_cursor.art = SEG_MARKE;
                m_cursor.inmarkspalte = 1;
                i = -1;
                rel = rel_start();
                continue;
            }
        }
        const bool gleich = s.art == m_cursor.art;
        if (!gleich && !Gepaart(s.art, m_cursor.art, streng)) continue;
        if (!eigener) {
            // Segments of other records must not use up columns, so the distance is set back to
            // its full value.
            rel = rel_start();
            continue;
        }
        int z;
        if (m_cursor.art == SEG_MARKE || (streng && m_cursor.art == SEG_MARKE_UE)) {
            z = 0;
        } else if (rel < s.breite) {
            z = s.spalte + rel;
        } else {
            // A wrapped record has several segments. With the cursor at column 100 and segments of
            // width 80, the first takes off 80 and the second is hit at its cell 20.
            rel -= s.breite;
            continue;
        }
        zeile = s.zeile;
        zelle = z;
        // The cursor takes on the kind of the paired segment it was found in, so the next search
        // matches directly.
        if (!gleich) m_cursor.art = s.art;
        return 0;
    }
    return 1;
}

// Works out the caret's pixel position and shape and hands them to the window. Returns 1 if the
// cursor had to flee to the command field because its segment was not found.
int CKalView::Posit_Caret(unsigned char zeigen, const char16_t*) {
    if (embeddingmodus) zeigen = 1;
    m_cursor.caretan = zeigen;
    // The wish to show the caret is noted above even under the lock, but nothing further happens:
    // the tables may be out of date, and a failed search would throw the cursor into the command
    // field.
    if (m_cursor.caretsperre) return 0;
    int x = 0, y = 0;
    int erg = 0;
    if (!m_cursor.imkdofeld) {
        int zeile = 0, zelle = 0;
        if (Get_CursSegment(zeile, zelle) != 0) {
            m_cursor.kdospalte = m_cursor.kdoerstespalte = 0;
            m_cursor.imkdofeld = 1;
            Beep_Warn();
            erg = 1;
        } else {
            y = zeile * m_raster.zellhoehe;
            x = m_cursor.inmarkspalte ? 0 : zelle * m_raster.zellbreite;
        }
    }
    // Not an else of the block above, because that block may itself have moved the cursor into the
    // command field.
    if (m_cursor.imkdofeld) {
        x = m_raster.kdox + (m_cursor.kdospalte - m_cursor.kdoerstespalte) * m_raster.zellbreite;
        y = m_raster.kdoy;
    }
    if (!m_fenster) return erg;
    const int form = einfmodus ? m_schalter.curstype : m_schalter.curstypu;
    const int dicke = std::max<int>(cursorwidth, 1);
    CaretForm c;
    // Form 1 is a bar at the left edge and form 2 a line at the foot of the cell: at y 32, height
    // 16 and thickness 2 it starts at 46. Every other value covers the whole cell.
    switch (form) {
    case 1:
        c.r = {x, y, dicke, m_raster.zellhoehe};
        break;
    case 2:
        c.r = {x, y + m_raster.zellhoehe - dicke, m_raster.zellbreite, dicke};
        break;
    default:
        c.r = {x, y, m_raster.zellbreite, m_raster.zellhoehe};
        break;
    }
    c.sichtbar = zeigen != 0;
    m_fenster->Caret(c);
    return erg;
}

// Brings the cursor back into the part that is visible instead of scrolling the data to it. In the
// command field it is the other way round: there the visible part follows the cursor.
void CKalView::Check_CursPos(int zeigen) {
    if (m_cursor.imkdofeld) {
        if (m_cursor.kdospalte > m_cursor.kdoerstespalte + m_raster.kdobreite - 1)
            m_cursor.kdoerstespalte = std::max(m_cursor.kdospalte - m_raster.kdobreite + 1, 0);
        else if (m_cursor.kdospalte < m_cursor.kdoerstespalte)
            m_cursor.kdoerstespalte = m_cursor.kdospalte;
    } else if (m_raster.datenzeilen <= 0 || m_raster.datenspalten <= 0) {
        // A window too small for a data cell leaves the command field as the one place for the
        // cursor.
        m_cursor.imkdofeld = 1;
        m_cursor.kdospalte = m_cursor.kdoerstespalte = 0;
    } else if (m_schalter.lang && !m_schalter.hexa) {
        const int o = m_cursor.zeile == 0 ? m_langversatz : 0;
        int zeilen = 1;
        if (m_cursor.zeile >= 0 && m_cursor.zeile < static_cast<int>(m_zeiltab.size()))
            zeilen = std::max<int>(m_zeiltab[static_cast<size_t>(m_cursor.zeile)].zeilen, 1);
        // In the wrapped view a record's columns run on over all its lines: with 3 lines of 80
        // columns, no scrolling and no offset, 0 to 239 are allowed.
        m_cursor.spalte = std::clamp(m_cursor.spalte, m_erstespalte + o,
                                     m_erstespalte + o + zeilen * m_raster.datenspalten - 1);
    } else {
        m_cursor.spalte =
            std::clamp(m_cursor.spalte, m_erstespalte, m_erstespalte + m_raster.datenspalten - 1);
        int letzte = m_raster.datenzeilen - 1;
        if (m_schalter.hexa)
            letzte /= (GetDocument() && GetDocument()->m_format.code == codeunicode) ? 6 : 4;
        else if (m_schalter.skala)
            letzte -= 1;
        m_cursor.zeile = std::clamp(m_cursor.zeile, 0, std::max(letzte, 0));
    }
    Posit_Caret(static_cast<unsigned char>(zeigen), u"Check_CursPos");
}

// Puts the cursor on a record and column and moves the view only if they are not visible. Returns
// 1 if the view moved, which tells the caller to repaint.
unsigned char CKalView::Posit_WinCursor(const FarRef& satz, int spalte) {
    CKalDoc* doc = GetDocument();
    unsigned char bewegt = 0;
    m_cursor.spalte = spalte;
    const SatzKopf* sk = Get_Satz(satz, doc);
    const int32_t zeilnum = sk ? sk->zeilnum : -1;
    int gefunden = -1;
    FarRef r = m_topsatz;
    for (int i = 0; i < m_raster.bildsaetze && !Ref_Null(r); ++i) {
        const SatzKopf* k = Get_Satz(r, doc);
        if (!k) break;
        // The records on screen are compared by line number, not by reference, and the walk ends
        // with the last record shown.
        if (k->zeilnum == zeilnum) {
            gefunden = i;
            break;
        }
        r = k->naechster;
    }
    int weite = m_raster.datenspalten;
    if (m_schalter.lang && !m_schalter.hexa) {
        weite = m_raster.datenspalten * m_raster.datenzeilen - (m_schalter.skala ? m_raster.datenspalten : 0);
        // A wrapped record may be on screen while the wanted column lies behind its visible lines.
        // It then counts as not found and is made the top record, which gives it the most room.
        if (gefunden >= 0 && gefunden < static_cast<int>(m_zeiltab.size()) &&
            m_zeiltab[static_cast<size_t>(gefunden)].zeilen * m_raster.datenspalten < spalte)
            gefunden = -1;
        m_langversatz = 0;
    }
    if (gefunden >= 0) {
        m_cursor.zeile = gefunden;
    } else {
        Set_TopSatz(satz, 0);
        m_cursor.zeile = 0;
        bewegt = 1;
    }
    if (spalte < m_erstespalte || spalte > m_erstespalte + weite) {
        // Leaves five columns of text to the left of the cursor: column 200 makes 195 the first.
        // For column 3 this gives -2, which the next check raises to 0.
        m_erstespalte = spalte - 5;
        bewegt = 1;
    }
    if (m_erstespalte < 0) {
        m_erstespalte = 0;
        bewegt = 1;
    }
    Posit_Caret(0, u"Posit_WinCursor");
    return bewegt;
}

// Sets the cursor to a record line and column and, with scroll 1, moves the view sideways as far
// as the column needs. If the current line has no record, the cursor goes to the command field.
void CKalView::Check_WinPos(int index, int spalte, int scroll, unsigned char umbruchhalten) {
    const int o = (m_cursor.zeile == 0 && m_schalter.lang && !m_schalter.hexa) ? m_langversatz : 0;
    m_cursor.satz = GetSatzFromBildzeile(m_cursor.zeile, 1);
    if (Ref_Null(m_cursor.satz)) {
        m_cursor.imkdofeld = 1;
        m_cursor.kdospalte = m_cursor.kdoerstespalte = 0;
        m_cursor.zeile = 0;
        Beep_Warn();
        return;
    }
    spalte = std::max(spalte, 0);
    // The cursor can stand on the last possible column but not behind it; the signal tells the
    // user that the column was cut.
    if (spalte > maxsatzlen - 1) {
        spalte = maxsatzlen - 1;
        Beep_Info();
    }
    m_cursor.zeile = index;
    m_cursor.spalte = spalte;
    // The step left: at most m_raster.hschritt, at least what brings the column back into view.
    auto links = [&]() {
        int schritt = std::min(m_erstespalte, m_raster.hschritt);
        // With first column 40, step 13 and target 20, the step of 13 is too short and becomes 21,
        // which leaves one column before the target.
        if (schritt < m_erstespalte - spalte) schritt = m_erstespalte - spalte + 1;
        Scroll_Win(1, schritt, 0);
    };
    if (!m_schalter.lang || m_schalter.hexa) {
        if (scroll == 1 && spalte >= m_erstespalte + m_raster.datenspalten) {
            int schritt = std::min(m_raster.hschritt, maxsatzlen - spalte - 1);
            const int ueber = spalte - m_erstespalte - m_raster.datenspalten;
            // With 80 columns shown from 0 and target 100, the excess is 20. The usual step of 11
            // is too short and becomes 22, so columns 22 to 101 are shown.
            if (schritt < ueber) schritt = ueber + 2;
            Scroll_Win(2, schritt, 0);
        } else if (scroll == 1 && m_erstespalte >= spalte && m_erstespalte > 0) {
            links();
        }
    } else {
        int zeilen = 1, laenge = 0;
        if (index >= 0 && index < static_cast<int>(m_zeiltab.size())) {
            zeilen = std::max<int>(m_zeiltab[static_cast<size_t>(index)].zeilen, 1);
            laenge = m_zeiltab[static_cast<size_t>(index)].laenge;
        }
        // In the wrapped view a column is out of sight only when it lies behind all the record's
        // lines together, not at the end of the first.
        const int weite = zeilen * m_raster.datenspalten;
        if (scroll == 1 && spalte - m_erstespalte - o >= weite) {
            int schritt = m_raster.hschritt;
            if (m_raster.hschritt - o + spalte > maxsatzlen - 1)
                schritt = std::min(schritt, maxsatzlen - spalte - 1);
            if (schritt - laenge + spalte >= m_raster.datenspalten - 1 && zeilen > 1 &&
                index < static_cast<int>(m_zeiltab.size()))
                m_zeiltab[static_cast<size_t>(index)].versatz =
                    static_cast<int16_t>(m_zeiltab[static_cast<size_t>(index)].versatz + schritt);
            const int ueber = spalte - m_erstespalte - o - weite;
            if (schritt < ueber) schritt = ueber + 2;
            Scroll_Win(2, schritt, 0);
        } else if (o > spalte - m_erstespalte) {
            // The top record is moved back by one screen line of text: an offset of 160 at 80
            // columns becomes 80. The caret stays locked until the segments are rebuilt for it.
            if (!umbruchhalten) m_langversatz = std::max(m_langversatz - m_raster.datenspalten, 0);
            Set_Caretsperre();
        } else if (o == 0 && scroll == 1 && m_erstespalte > spalte) {
            links();
        }
    }
    Posit_Caret(0, u"Check_WinPos");
}

// Fills the panes from document, grid and cursor. The texts are padded to a minimum length, and
// columns are shown counting from 1.
void CKalView::Show_StatusZeile() {
    CKalDoc* doc = GetDocument();
    if (!doc) return;
    kalw::UiHost& ui = kalw::Ui();
    doc->Set_CodeBlank();
    std::u16string code = Get_CodeAlias(doc->m_format.code, 0, nullptr);
    Norm_CodeName(code);
    code.resize(std::max<size_t>(code.size(), 12), u' ');
    ui.SetStatusPane(6, code);
    ui.SetStatusPane(5, Get_ResString(einfmodus ? 32776 : 59140));
    ui.SetStatusPane(1, kalw::Str_Format(u"%.9ld     ", doc->m_liste.satzanz));
    ui.SetStatusPane(4, kalw::Str_Format(u"%.3d/%.3d    ", m_raster.datenzeilen, m_raster.datenspalten));
    if (m_cursor.imkdofeld) {
        ui.SetStatusPane(3, kalw::Str_Format(u"%.5d    ", m_cursor.kdospalte + 1));
        ui.SetStatusPane(2, Get_ResString(3004));
        return;
    }
    // Mode 2 appends placeholder records if the cursor stands behind the end of the list, so
    // showing the status line can change the document.
    m_cursor.satz = GetSatzFromBildzeile(m_cursor.zeile, 2);
    const SatzKopf* k = Get_Satz(m_cursor.satz, doc);
    // Without a record the line number is starred out and the column pane keeps its last text.
    if (!k) {
        m_cursor.satz = nullref;
        ui.SetStatusPane(2, u"***            ");
        return;
    }
    ui.SetStatusPane(3, m_cursor.inmarkspalte ? std::u16string(Get_ResString(3005))
                                              : kalw::Str_Format(u"%.5d    ", m_cursor.spalte + 1));
    std::u16string nr = Format_Zeilennummer(k->zeilnum, 4);
    nr.resize(std::max<size_t>(nr.size(), 15), u' ');
    ui.SetStatusPane(2, nr);
}

// Describes the upper left corner of the window, not the cursor. In the wrapped view the hidden
// part of the top record counts too: first column 0 with offset 160 is shown as 161.
std::u16string CKalView::Position_Text() const {
    CKalDoc* doc = GetDocument();
    const SatzKopf* k = doc ? Get_Satz(m_topsatz, doc) : nullptr;
    const std::u16string nr = Format_Zeilennummer(k ? k->zeilnum : 10000, 2);
    const int spalte = m_erstespalte + 1 + (m_schalter.lang && !m_schalter.hexa ? m_langversatz : 0);
    if (embeddingmodus) return kalw::Str_Format(u"%9s:%.5d(%.2d)", nr, spalte, doc ? doc->m_doknum : 0);
    return kalw::Str_Format(u"%9s:%.5d", nr, spalte);
}

// Counts in screen lines, not records. The width starts at 0 and so includes the mark column and
// the line numbers before the data.
Rechteck CKalView::Zeilen_Rechteck(int zeile, int zeilen) const {
    return {0, zeile * m_raster.zellhoehe, m_raster.datenx + m_raster.datenspalten * m_raster.zellbreite,
            zeilen * m_raster.zellhoehe};
}

void CKalView::Show_Position() {
    // While a paint is running the display is drawn at once; outside of one its area is only
    // marked invalid, and the next paint draws it.
    if (m_malen) {
        Maler_Position(*this, *m_malen);
        return;
    }
    if (!m_fenster) return;
    const Rechteck r{m_raster.posx, m_raster.posy,
                     (embeddingmodus ? KDOFELD_REST_EMB : KDOFELD_REST) * m_raster.zellbreite,
                     m_raster.zellhoehe};
    m_fenster->Ungueltig(&r, false);
}

void CKalView::Show_FilePos(const char16_t* label) {
    CKalDoc* doc = GetDocument();
    // The field is a fixed array without a terminator, so zero characters in it are turned into
    // blanks before it is shown.
    std::replace(std::begin(m_kdofeld), std::end(m_kdofeld), u'\0', u' ');
    if (doc && doc->m_doknum == ARB_PROTOKOLL) Set_KdoFeldZahl(this);
    // The first visible column stops where the end of the field reaches the right edge; a field
    // that fits completely starts at 0.
    m_cursor.kdoerstespalte =
        std::clamp(m_cursor.kdoerstespalte, 0, std::max(KDOFELD_LEN - m_raster.kdobreite, 0));
    if (m_malen) {
        Maler_KdoFeld(*this, *m_malen);
    } else if (m_fenster) {
        const Rechteck r{m_raster.kdox, m_raster.kdoy, m_raster.kdobreite * m_raster.zellbreite,
                         m_raster.zellhoehe};
        m_fenster->Ungueltig(&r, false);
    }
    // The caret is placed only if it belongs in the command field and the view has the focus;
    // otherwise the call would show a caret in a view that is not in use.
    if (m_cursor.imkdofeld && m_cursor.fokus) Posit_Caret(1, label);
}

void CKalView::Invalidate_View(bool loeschen) {
    if (m_fenster) m_fenster->Ungueltig(nullptr, loeschen);
}

// Call this after a change that makes the segment table stale. The repaint is requested together
// with the lock, since Posit_Caret does nothing visible while the lock is set.
void CKalView::Set_Caretsperre() {
    Invalidate_View(false);
    m_cursor.caretsperre = 1;
}
