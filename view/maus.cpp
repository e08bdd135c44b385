// The mouse in an edit view: clicks that place the cursor or start a selection,
// moves that extend it (scrolling by timer while the mouse is outside the data
// area), double clicks, the middle button, the cursor shape and select all.
// Every position is resolved through the segment and line tables of the last
// paint (Maus_Ort), never by measuring text.
#include "view/kalview.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/protokoll.h"
#include "core/speicher.h"
#include "fileio/dateimenue.h"
#include "interp/zeilenhilfen.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "view/ansicht_intern.h"
#include "view/maus.h"
#include "view/pluginpos.h"
#include "view/viewfenster.h"
#include "view/zwischenablage.h"

#include <algorithm>
#include <vector>

namespace {

// The cursor onto the clicked row at the first column shown, outside the command
// field: in the mark column (inmark 1) or of the kind art.
void Cursor_AufZeile(CKalView& v, const CKalView::MausOrt& o, uint8_t inmark, uint8_t art) {
    // The callers have checked that o.seg is set and carries a zeilindex of 0 or more, so it is
    // dereferenced here without a test. m_cursor.zeile takes the index into the line table, not
    // the screen row o.zeile.
    v.m_cursor.satz = o.satz;
    v.m_cursor.zeile = o.seg->zeilindex;
    v.m_cursor.imkdofeld = 0;
    v.m_cursor.inmarkspalte = inmark;
    v.m_cursor.art = art;
    v.m_cursor.spalte = v.m_erstespalte;
}

// A trace line of a mouse message (DebugWrite).
void Maus_Spur(const char16_t* name, unsigned tasten, int status, int x, int y, int kategorie) {
    if (!debugwrite) return;
    Trace_Text(kalw::Str_Format(u"%s %d T%d %d/%d", name, static_cast<int>(tasten), status, x, y), kategorie);
}

void Alle_Neu(CKalDoc* doc) {
    if (doc) doc->UpdateViews(nullptr, HINT_OHNELOESCHEN);
}

} // namespace

// The test over the hex kinds is a range, so it relies on the kinds between SEG_HEX12 and
// SEG_HEX0_NUE being numbered without a gap and without a foreign kind among them.
bool Seg_IstText(int art) {
    return art == SEG_DATEN || art == SEG_DATEN_NUE || (art >= SEG_HEX12 && art <= SEG_HEX0_NUE) ||
           art == SEG_HEXTEXT || art == SEG_HEXTEXT_NUE;
}

// Resolves a client pixel to row, cell, segment, record and text column. Without a segment only
// art, zeile and zelle are filled; satz can stay null even with a segment, so callers test both.
// Presses pass runden 0, moves pass 1.
CKalView::MausOrt CKalView::Maus_Ort(int x, int y, int runden) {
    MausOrt o;
    // At least 1, because both serve as divisors and can still be 0 before the window has been
    // measured.
    const int zb = std::max(m_raster.zellbreite, 1), zh = std::max(m_raster.zellhoehe, 1);
    // Integer division truncates towards zero: with cells 16 high, y = -3 would give row 0 and hit
    // a real line. Negative positions occur while the mouse is captured, so they end here with an
    // empty result.
    if (x < 0 || y < 0) return o;
    int zeile = y / zh, zelle = Pixel_ZuSpalte(x, runden, zb);
    int index = -1;
    o.art = GetSegFromPos(zeile, zelle, &o.seg, &index);
    o.zeile = zeile;
    o.zelle = zelle;
    if (!o.seg) return o;
    const SegmentTab& s = *o.seg;
    // zeilindex is negative for segments that belong to no record, and it is checked against the
    // table size as well; in both cases satz stays null.
    if (s.zeilindex >= 0 && s.zeilindex < static_cast<int>(m_zeiltab.size()))
        o.satz = m_zeiltab[static_cast<size_t>(s.zeilindex)].satz;
    if (s.art == SEG_KDOFELD) {
        // The command field scrolls on its own: with kdoerstespalte 10 and the field starting at
        // cell 5, cell 8 is field column 13.
        o.spalte = m_cursor.kdoerstespalte + zelle - s.spalte;
    } else if (s.art == SEG_RECHTS) {
        // Behind the text: counted on from the text piece before it.
        const SegmentTab* v = index > 0 ? &m_segtab[static_cast<size_t>(index - 1)] : nullptr;
        // If the piece before it starts at cell 8 with text column 20, a click on cell 30 gives
        // column 42, even when the text ends earlier. The column may therefore lie behind the end
        // of the record.
        if (v && v->zeile == s.zeile && Seg_IstText(v->art))
            o.spalte = v->textspalte + zelle - v->spalte;
        else
            o.spalte = m_erstespalte + zelle - m_raster.datenx / zb;
    } else {
        o.spalte = s.textspalte + zelle - s.spalte;
    }
    return o;
}

// The drag-start rectangle (client pixels) in screen pixels; the next move with
// the button held starts a drag.
static void Zieh_Bereit(CKalView& v, Rechteck r) {
    // Without a window the rectangle stays in client pixels. ziehrect is shared by the program;
    // the flag set below belongs to this view and is consumed by OnMouseMove or cleared by
    // OnLButtonUp.
    if (v.m_fenster) {
        const Punkt p = v.m_fenster->ZuBildschirm({r.x, r.y});
        r.x = p.x;
        r.y = p.y;
    }
    ziehrect = r;
    v.m_maus.ziehbereit = 1;
}

static Rechteck Zelle_Um(const CKalView& v, int zeile, int zelle) {
    // Three cells wide with the clicked one in the middle: cell 10 at a width of 8 gives x from 72
    // up to 96. For cell 0 the rectangle starts left of the window.
    const int zb = v.m_raster.zellbreite, zh = v.m_raster.zellhoehe;
    return {(zelle - 1) * zb, zeile * zh, 3 * zb, zh};
}

// The line-number cells of a screen row.
static Rechteck Zeilnr_Zellen(const CKalView& v, int zeile) {
    for (const SegmentTab& s : v.m_segtab)
        if (s.zeile == zeile && (s.art == SEG_ZEILNR || s.art == SEG_FORTSETZUNG))
            return {s.spalte * v.m_raster.zellbreite, zeile * v.m_raster.zellhoehe,
                    s.breite * v.m_raster.zellbreite, v.m_raster.zellhoehe};
    // A row without a number piece falls back to the three cells from cell 0 on.
    return Zelle_Um(v, zeile, 1);
}

// A press decides what the following moves do through ziehart: 1 records, 2 characters, 3 columns,
// 4 command field. It stays 0 where no selection starts; a press on something already selected
// sets ziehbereit instead.
void CKalView::OnLButtonDown(unsigned tasten, int x, int y) {
    Maus_Spur(u"lbuttondown", tasten, m_cursor.fokusstatus, x, y, 8);
    Kontext_Verwerfen();
    // After a double click the same pixel is ignored here and in OnLButtonUp until a move resets
    // the pair. Otherwise the release that ends the double click would remove the selection it has
    // just made.
    if (x == dblklickx && y == dblklicky) return;
    CKalDoc* doc = GetDocument();
    if (!doc) return;
    focusdoknum = doc->m_doknum;
    m_maus.bewegt = 0;
    // The click that gave the view the focus only activates it.
    if (m_cursor.fokusstatus == 1 && !embeddingmodus) {
        m_cursor.fokusstatus = 2;
        return;
    }
    // With the capture, moves outside the window still arrive, which the scroll timers need.
    // OnLButtonUp releases it.
    if (m_fenster) m_fenster->MausFangen(true);
    m_maus.linksunten = 1;
    m_sele.ziehart = 0;
    if (!m_raster.datenzeilen) Beep_Warn();
    if (!m_raster.datenspalten) return;
    const MausOrt o = Maus_Ort(x, y, 0);
    const bool strg = (tasten & MAUS_STRG) != 0, umschalt = (tasten & MAUS_UMSCHALT) != 0;
    const bool satzzeile = o.seg && o.seg->zeilindex >= 0;
    if (satzzeile && Ref_Null(o.satz)) {
        Beep_Warn();
        return;
    }
    if (satzzeile && (o.art == SEG_ZEILNR || o.art == SEG_FORTSETZUNG)) {
        SatzKopf* k = Get_Satz(o.satz, doc);
        if (!k) return;
        if (const uint32_t notiz = Satz_Zusatz(*k).notiz)
            kalw::Ui().SetStatusText(Conv_NotizText(static_cast<const char16_t*>(Mem_HandleZeiger(notiz))));
        else {
            kalw::Ui().SetStatusText(u"");
            Show_StatusFile(doc);
        }
        bool allesweg = false;
        // A selected record: without Ctrl the selection must survive the press so that it can be
        // dragged; with Ctrl the record alone is taken out, and the count m_sele.zeilen has to
        // follow the bit.
        if (k->selebits & m_viewbit) {
            if (!strg) {
                Zieh_Bereit(*this, Zeilnr_Zellen(*this, o.zeile));
                return;
            }
            k->selebits = static_cast<uint8_t>(k->selebits & ~m_viewbit);
            m_sele.zeilen = std::max(m_sele.zeilen - 1, 0);
        } else {
            if (!strg) allesweg = Reset_Sele(3) != 0;
            // k was taken before Reset_Sele ran, so the record is looked up again before its bits
            // are changed.
            if ((k = Get_Satz(o.satz, doc)) == nullptr) return;
            // Records with a negative length are neither marked nor counted, but they can still
            // become the anchor below.
            if (k->laenge >= 0) {
                k->selebits = static_cast<uint8_t>(k->selebits | m_viewbit);
                ++m_sele.zeilen;
            }
            // Shift leaves the anchor where it is, so several Shift clicks in a row all span from
            // the same record. A click without Shift, or without an anchor yet, sets a new one.
            if (umschalt && !Ref_Null(m_sele.anker))
                Sele_SatzBereich(m_sele.anker, o.satz, 0);
            else
                m_sele.anker = o.satz;
        }
        // One record is enough for the repaint only if no other changed; a removed selection or a
        // range touches more. The hint points to the local o, so it is valid only during the call.
        if (allesweg || umschalt)
            Alle_Neu(doc);
        else
            doc->UpdateViews(nullptr, HINT_SATZ2, const_cast<FarRef*>(&o.satz));
        // ziehsatz holds the record last handled, so moves within the same record do nothing in
        // OnMouseMove.
        m_sele.ziehart = 1;
        m_sele.ziehsatz = o.satz;
        // The cursor goes onto the row's data, of the kind of the piece after the number.
        Cursor_AufZeile(*this, o, 0, SEG_DATEN);
        for (const SegmentTab& s : m_segtab)
            if (s.zeile == o.zeile && s.spalte > o.seg->spalte) {
                // A row whose number is followed directly by the area behind the text has no text
                // piece; the cursor then takes the kind SEG_DATEN, as it does when no piece
                // follows at all.
                m_cursor.art = s.art == SEG_RECHTS ? static_cast<uint8_t>(SEG_DATEN) : s.art;
                break;
            }
        Posit_Caret(1, u"OnLButtonDown-1");
        m_sele.anf = o.satz;
        m_sele.end = o.satz;
        m_sele.anfspalte = m_sele.endspalte = m_erstespalte;
        return;
    }
    Show_StatusFile(doc);
    switch (o.art) {
    case SEG_MARKE:
    case SEG_MARKE_UE:
        // Leaves before the cursor is touched; ziehart is still 0, so a drag from here selects
        // nothing.
        if (o.art == SEG_MARKE_UE && !protectpositioning) return;
        if (!satzzeile) return;
        Cursor_AufZeile(*this, o, 1, SEG_MARKE);
        Posit_Caret(1, o.art == SEG_MARKE ? u"OnLButtonDown-6" : u"OnLButtonDown-7");
        return;
    case SEG_KDOFELD:
        // Only arms the drag. If the button comes up without a move, OnLButtonUp removes the
        // selection, so a plain click into it still clears it.
        if (InKdoSele(o.spalte)) {
            Zieh_Bereit(*this, Zelle_Um(*this, o.zeile, o.zelle));
            return;
        }
        Reset_Sele(2);
        m_cursor.imkdofeld = 1;
        m_cursor.inmarkspalte = 0;
        m_cursor.art = SEG_KDOFELD;
        // The cursor must stand on a character, so it ends at KDOFELD_LEN - 1. The selection end
        // is exclusive and may reach KDOFELD_LEN, as in OnMouseMove.
        m_cursor.kdospalte = std::clamp(o.spalte, 0, KDOFELD_LEN - 1);
        m_sele.kdoanf = m_sele.kdoend = m_cursor.kdospalte;
        m_sele.ziehart = 4;
        Show_FilePos(u"OnLButtonDown-2");
        return;
    case SEG_SKALA:
        if (InSpaltenSele(o.spalte)) {
            Zieh_Bereit(*this, Zelle_Um(*this, o.zeile, o.zelle));
            return;
        }
        m_sele.ziehart = 3;
        Reset_Sele(3);
        // Both ends equal means nothing is selected yet; m_sele.spalten is set by the first move
        // to another column.
        m_sele.anfspalte = m_sele.endspalte = o.spalte;
        Alle_Neu(doc);
        return;
    default:
        break;
    }
    if (!Seg_IstText(o.art) || !satzzeile) {
        Beep_Info();
        return;
    }
    // The two tests for an existing selection must come before Reset_Sele, which would remove what
    // is to be dragged.
    if (InZeichenSele(o.satz, o.spalte)) {
        Zieh_Bereit(*this, Zelle_Um(*this, o.zeile, o.zelle));
        return;
    }
    if (const SatzKopf* k = Get_Satz(o.satz, doc); k && (k->selebits & m_viewbit)) {
        Zieh_Bereit(*this, Zeilnr_Zellen(*this, o.zeile));
        return;
    }
    m_sele.ziehart = 2;
    Reset_Sele(3);
    // The kinds the cursor may always enter. On the other text kinds it moves only with
    // protectpositioning; without it the cursor stays where it was, yet a selection still starts
    // at the clicked column.
    const bool ueber = o.art == SEG_DATEN || o.art == SEG_HEX12 || o.art == SEG_HEX8 || o.art == SEG_HEX4 ||
                       o.art == SEG_HEX0 || o.art == SEG_HEXTEXT;
    if (ueber || protectpositioning) {
        m_cursor.imkdofeld = 0;
        m_cursor.inmarkspalte = 0;
        m_cursor.art = static_cast<unsigned char>(o.art);
        m_cursor.zeile = o.seg->zeilindex;
        Check_WinPos(o.seg->zeilindex, o.spalte, 0, 0);
        Posit_Caret(1, ueber ? u"OnLButtonDown-3" : u"OnLButtonDown-5");
    }
    // An empty selection at the click; OnMouseMove sets m_sele.art once the end moves away from
    // it.
    m_sele.anf = o.satz;
    m_sele.end = o.satz;
    m_sele.anfspalte = m_sele.endspalte = o.spalte;
    Alle_Neu(doc);
}

// Sets the cursor shape first, for every move with a known cell; the rest runs only with the left
// button down and either starts a drag, starts a scroll timer or moves the end of the selection
// that ziehart names.
void CKalView::OnMouseMove(unsigned tasten, int x, int y) {
    Maus_Spur(u"mousemove", tasten, m_cursor.fokusstatus, x, y, 10);
    dblklickx = -255;
    dblklicky = -1;
    // A move that comes before any click makes the view fully active, so the next press counts.
    // After a press that only activated (2), the first move is dropped as well.
    if (m_cursor.fokusstatus == 1) {
        m_cursor.fokusstatus = 3;
    } else if (m_cursor.fokusstatus == 2) {
        m_cursor.fokusstatus = 3;
        return;
    }
    CKalDoc* doc = GetDocument();
    if (!doc) return;
    // The divisions and edge tests below use the cell sizes directly, so they are worked out here
    // if no one has done so yet.
    if (!m_raster.zellbreite || !m_raster.zellhoehe) Calc_WinSize(1);
    const MausOrt o = Maus_Ort(x, y, 1);
    // The shape by what lies under the mouse; over a selection the arrow.
    switch (o.art) {
    case SEG_ZEILNR:
    case SEG_FORTSETZUNG:
        m_mauscursor = MAUS_ZEILNR;
        break;
    case SEG_SKALA:
        m_mauscursor = MAUS_SKALA;
        break;
    case SEG_RECHTS:
    case SEG_POSITION:
        m_mauscursor = MAUS_GESPERRT;
        break;
    default:
        m_mauscursor = o.seg ? MAUS_DATEN : MAUS_GESPERRT;
        break;
    }
    m_maus.ueberauswahl = 0;
    // Only the data shape gives way to the arrow; over the line number of a selected record the
    // line-number shape stays.
    if (m_mauscursor == MAUS_DATEN && (!Ref_Null(o.satz) || o.art == SEG_KDOFELD)) {
        const SatzKopf* k = Ref_Null(o.satz) ? nullptr : Get_Satz(o.satz, doc);
        if ((o.art == SEG_KDOFELD && InKdoSele(o.spalte)) ||
            (o.art == SEG_SKALA && InSpaltenSele(o.spalte)) ||
            (Seg_IstText(o.art) && InZeichenSele(o.satz, o.spalte)) || (k && (k->selebits & m_viewbit)))
            m_maus.ueberauswahl = 1;
    }
    if (m_fenster) m_fenster->Mauszeiger(m_maus.ueberauswahl ? MAUS_PFEIL : m_mauscursor);
    if (!(tasten & MAUS_LINKS)) return;
    // Tells OnLButtonUp that this was no plain click, so the selection is kept.
    m_maus.bewegt = 1;
    if (m_maus.ziehbereit) {
        // Cleared before the call, so one press starts at most one drag.
        m_maus.ziehbereit = 0;
        Start_Drag();
        return;
    }
    m_maus.ziehtimer = 0;
    const int zart = m_sele.ziehart;
    // First pixel right of the data: datenx 48 with 80 columns of 8 pixels gives 688. The vertical
    // tests come first, so beyond a corner the view scrolls up or down, not sideways.
    const int rechts = m_raster.datenx + m_raster.datenspalten * m_raster.zellbreite;
    int timer = 0;
    if (y < 0 && (zart == 1 || zart == 2))
        timer = ZIEHTIMER_HOCH;
    else if (y >= m_raster.datenzeilen * m_raster.zellhoehe && (zart == 1 || zart == 2))
        timer = ZIEHTIMER_RUNTER;
    else if (x < m_raster.datenx && (zart == 2 || zart == 3))
        timer = ZIEHTIMER_LINKS;
    else if (x >= rechts && (zart == 2 || zart == 3))
        timer = ZIEHTIMER_RECHTS;
    else if (x < 0 && zart == 4)
        timer = ZIEHTIMER_KDOLINKS;
    else if (x >= m_raster.kdobreite * m_raster.zellbreite && zart == 4)
        timer = ZIEHTIMER_KDORECHTS;
    if (timer) {
        // One direction at a time.
        Zieh_TimerStop(timer);
        // Each timer tick scrolls one step in OnTimer. A scrollspeed of 0 or less falls back to
        // 50. The move itself does not extend the selection while a timer runs.
        if (m_fenster) m_fenster->Timer_Start(timer, scrollspeed > 0 ? scrollspeed : 50);
        m_maus.ziehtimer = 1;
        return;
    }
    Zieh_TimerStop(0);
    switch (zart) {
    case 1:
        // Without this test each small move inside a record would redo the range and repaint all
        // views.
        if (!Ref_Null(o.satz) && o.satz != m_sele.ziehsatz) {
            if (Ref_Null(m_sele.anker)) m_sele.anker = o.satz;
            Sele_SatzBereich(m_sele.anker, o.satz, (tasten & MAUS_STRG) ? 0 : 1);
            m_sele.ziehsatz = o.satz;
            Alle_Neu(doc);
        }
        return;
    case 2:
        // The area behind the text is accepted as an end too, so a selection can run past the end
        // of a short record.
        if (!Ref_Null(o.satz) && (Seg_IstText(o.art) || o.art == SEG_RECHTS) &&
            (o.satz != FarRef(m_sele.end) || o.spalte != m_sele.endspalte)) {
            m_sele.end = o.satz;
            m_sele.endspalte = o.spalte;
            const bool anders = o.spalte != m_sele.anfspalte;
            // From column 5 to column 9 of the same record gives art 1; to column 9 of another
            // record gives 2, a stream, or 1 in rectangle mode or with m_altkontext.
            if ((m_sele.rechteck || m_altkontext) && anders)
                m_sele.art = 1;
            else if (FarRef(m_sele.end) == FarRef(m_sele.anf))
                m_sele.art = anders ? 1 : 0;
            else
                m_sele.art = anders ? 2 : 0;
            Alle_Neu(doc);
        }
        return;
    case 3: {
        // Worked out from the cell, not taken from o.spalte, so the mouse may leave the scale for
        // the rows below. With m_erstespalte 20, cell 10, datenx 48 and width 8 the column is 24.
        const int spalte = m_erstespalte + o.zelle - m_raster.datenx / std::max(m_raster.zellbreite, 1);
        if (spalte != m_sele.endspalte) {
            m_sele.spalten = spalte != m_sele.anfspalte ? 1 : 0;
            m_sele.endspalte = spalte;
            Alle_Neu(doc);
        }
        return;
    }
    case 4: {
        const int spalte = std::clamp(
            m_cursor.kdoerstespalte + Pixel_ZuSpalte(std::max(x, 0), 1, m_raster.zellbreite), 0, KDOFELD_LEN);
        if (spalte != m_sele.kdoend) {
            // A selection in the data gives way only when the drag in the command field really
            // changes the end.
            if (Test_Sele()) Reset_SeleDok(1, 0);
            m_sele.kdoend = spalte;
            // Back at the start column the selection is empty again, so both flags return to 0.
            m_sele.kdosel = kdoselziehen = spalte != m_sele.kdoanf ? 1 : 0;
            Show_FilePos(u"OnMouseMove");
        }
        return;
    }
    default:
        return;
    }
}

// Stops the six drag timers except ausser; 0 stops them all, which needs every timer id to differ
// from 0. KONTEXTTIMER is not among them.
void CKalView::Zieh_TimerStop(int ausser) {
    if (!m_fenster) return;
    for (int id : {ZIEHTIMER_RUNTER, ZIEHTIMER_HOCH, ZIEHTIMER_RECHTS, ZIEHTIMER_LINKS, ZIEHTIMER_KDORECHTS,
                   ZIEHTIMER_KDOLINKS})
        if (id != ausser) m_fenster->Timer_Stop(id);
}

void CKalView::OnTimer(int id) {
    switch (id) {
    case ZIEHTIMER_RUNTER:
    case ZIEHTIMER_HOCH:
        Scroll_VKdo(id == ZIEHTIMER_RUNTER ? SB_ZEILERUNTER : SB_ZEILEHOCH, 0, 1);
        // ziehrichtung keeps the direction of the last scroll: 1 up, 2 down, 3 left, 4 right.
        // OnLButtonUp sets it back to 0.
        m_sele.ziehrichtung = id == ZIEHTIMER_RUNTER ? 2 : 1;
        return;
    case ZIEHTIMER_RECHTS:
    case ZIEHTIMER_LINKS:
        // The horizontal scroll takes the same line codes as the vertical one: down stands for
        // right, up for left.
        Scroll_HKdo(id == ZIEHTIMER_RECHTS ? SB_ZEILERUNTER : SB_ZEILEHOCH, 0, 1);
        m_sele.ziehrichtung = id == ZIEHTIMER_RECHTS ? 4 : 3;
        return;
    case ZIEHTIMER_KDORECHTS:
        // The limit keeps the exclusive end within the field, as kdoerstespalte + kdobreite never
        // passes KDOFELD_LEN here. Cursor and first column move together, so the cursor keeps its
        // place on the screen; with 40 visible columns the first step sets the end to 41.
        if (m_cursor.kdoerstespalte < KDOFELD_LEN - m_raster.kdobreite) {
            ++m_cursor.kdospalte;
            ++m_cursor.kdoerstespalte;
            m_sele.kdoend = m_cursor.kdoerstespalte + m_raster.kdobreite;
            Show_FilePos(u"OnMButtonDblClk-2");
        }
        return;
    case ZIEHTIMER_KDOLINKS:
        // The end follows the left visible edge down to column 0.
        if (m_cursor.kdoerstespalte > 0) {
            --m_cursor.kdospalte;
            --m_cursor.kdoerstespalte;
            m_sele.kdoend = m_cursor.kdoerstespalte;
            Show_FilePos(u"OnMButtonDblClk-1");
        }
        return;
    case KONTEXTTIMER:
        // Stopped at once, so it fires a single time. If the right button is still down, only frei
        // is noted and Kontext_Faellig is not called from here.
        if (m_fenster) m_fenster->Timer_Stop(KONTEXTTIMER);
        if (!m_maus.kontext.wartet) return;
        m_maus.kontext.frei = true;
        if (!m_maus.rechtsunten) Kontext_Faellig();
        return;
    default:
        return;
    }
}

void CKalView::OnLButtonUp(unsigned tasten, int x, int y) {
    Maus_Spur(u"lbuttonup", tasten, m_cursor.fokusstatus, x, y, 8);
    if (x == dblklickx && y == dblklicky) return;
    Zieh_TimerStop(0);
    // Saved before the reset below, since the test for a plain click still needs the kind of drag.
    const unsigned char zart = m_sele.ziehart;
    m_maus.ziehtimer = m_maus.linksunten = 0;
    m_sele.ziehart = m_sele.ziehrichtung = 0;
    m_maus.ziehbereit = 0;
    // A click without a move removes the selections, except the click that
    // selected a record by its line number.
    if (!m_maus.bewegt && !(tasten & MAUS_STRG) && zart != 1) Reset_SeleDok(3, 0);
    m_maus.bewegt = 0;
    if (m_fenster) m_fenster->MausFangen(false);
    // Comes last, when the drag state is cleared and the capture released.
    Ende_Sele();
}

void CKalView::OnLButtonDblClk(unsigned tasten, int x, int y) {
    Maus_Spur(u"lbuttondblclk", tasten, m_cursor.fokusstatus, x, y, 8);
    // Noted even if nothing is hit, so that the release that follows at this pixel is ignored.
    dblklickx = x;
    dblklicky = y;
    CKalDoc* doc = GetDocument();
    if (!doc) return;
    const MausOrt o = Maus_Ort(x, y, 0);
    SatzKopf* k = Ref_Null(o.satz) ? nullptr : Get_Satz(o.satz, doc);
    switch (o.art) {
    case SEG_MARKE:
    case SEG_MARKE_UE: {
        if (!k || k->laenge < 0) return;
        // The record's double-click state toggles; while it is on, the record
        // keeps its character offset, which the plug-in host is told.
        const int64_t offset = std::min<int64_t>(Plugin_SatzOffset(doc, o.satz), INT32_MAX);
        k = Get_Satz(o.satz, doc);
        if (!k) return;
        // Any state other than 2 turns on, 2 turns off.
        const uint8_t zustand = Satz_Zusatz(*k).dblklick == 2 ? 0 : 2;
        // Only switching on asks for a writable extension of the record; switching off uses the
        // one that exists and creates none.
        if (SatzZusatz* z = zustand ? Zusatz_Schreiben(k, doc) : Zusatz_Vorhanden(k)) {
            z->dblklick = zustand;
            z->dblpos = zustand ? static_cast<int32_t>(offset) : 0;
        } else if (zustand) {
            return; // no memory: the memory manager has said so
        }
        if (embeddingmodus) doc->Plugin_DoppelKlick(static_cast<int32_t>(offset), zustand);
        Alle_Neu(doc);
        return;
    }
    case SEG_ZEILNR:
    case SEG_FORTSETZUNG:
        if (!k) break;
        k->anzeige = SATZMODUS_X;
        Invalidate_View(false);
        // The first click of the pair may have selected this record by its number, so the
        // selection goes before the cursor is placed on the data.
        Reset_SeleDok(1, 0);
        m_cursor.satz = o.satz;
        Set_CursDaten(o.seg->zeilindex, 1);
        return;
    case SEG_DATEN:
    case SEG_DATEN_NUE:
    case SEG_HEXTEXT:
    case SEG_HEXTEXT_NUE: {
        if (!k || k->laenge < 0) break;
        const size_t gross = static_cast<size_t>(satzpuflen) + 2;
        std::vector<char16_t> text(gross), anz(gross);
        std::vector<char> arten(gross + 1);
        int32_t laenge = 0;
        // n is the number of display columns in anz; the search runs on this display text, so its
        // columns match o.spalte and the selection. In hex mode the tab width is 0.
        const int n = Get_SatzTextTab(o.satz, anz.data(), doc, m_schalter.hexa ? 0 : m_schalter.tabweite,
                                      arten.data(), text.data(), &laenge);
        // A column behind the text has no word; it leaves the switch and ends in the warning beep.
        // This also guarantees that the scan below starts inside anz.
        if (o.spalte < 0 || o.spalte >= n) break;
        // The delimiters of the setting, the area's blank and the tab, in the area's code.
        std::u16string trenner = delimiters;
        const size_t eigene = trenner.size();
        // Runs before the blank and the tab are appended, so these two go in unconverted.
        Conv_Code(trenner.data(), static_cast<int>(eigene), doc->m_format.code, codestandard);
        trenner += doc->m_format.fuellzeichen;
        trenner += u'\t';
        auto ist_trenner = [&](char16_t c) { return trenner.find(c) != std::u16string::npos; };
        // The word becomes [anf, ende): in "ab cd,e" with blank and comma as delimiters, column 4
        // gives 3 to 5. A click on the comma at column 5 gives the same, since the left scan
        // starts at the character before it.
        int anf = o.spalte, ende = o.spalte;
        while (anf > 0 && !ist_trenner(anz[static_cast<size_t>(anf - 1)]))
            --anf;
        while (ende < n && !ist_trenner(anz[static_cast<size_t>(ende)]))
            ++ende;
        Reset_Sele(3);
        m_sele.anf = o.satz;
        m_sele.end = o.satz;
        m_sele.anfspalte = anf;
        m_sele.endspalte = ende;
        // A selection within one record has art 1, as in OnMouseMove.
        m_sele.art = 1;
        Alle_Neu(doc);
        return;
    }
    default:
        break;
    }
    Beep_Warn();
}

void CKalView::OnMButtonDown(unsigned, int, int) {
    m_maus.mitteunten = 1;
    if (CKalDoc* doc = GetDocument()) focusdoknum = doc->m_doknum;
}

void CKalView::OnMButtonUp(unsigned, int, int) {
    m_maus.mitteunten = 0;
}

// Uses the shape the last OnMouseMove chose instead of resolving the position again. For any
// treffer other than 1 it returns false and sets no shape.
bool CKalView::OnSetCursor(int treffer) {
    m_maus.sethittest = treffer;
    if (treffer != 1) return false;
    if (m_fenster) m_fenster->Mauszeiger(m_maus.ueberauswahl ? MAUS_PFEIL : m_mauscursor);
    return true;
}

void CKalView::OnSelectAll() {
    CKalDoc* doc = GetDocument();
    if (!doc) return;
    // Clears first, so that in an area without records the command still removes the old selection
    // and repaints.
    Reset_Sele(3);
    if (!Ref_Null(doc->m_liste.erstsatz) && !Ref_Null(doc->m_liste.letztsatz))
        Sele_SatzBereich(doc->m_liste.erstsatz, doc->m_liste.letztsatz, 0);
    // No record counts as last handled, so the next drag over the line numbers is not skipped by
    // the comparison in OnMouseMove.
    m_sele.ziehsatz = nullref;
    Alle_Neu(doc);
}
