// The character side of the edit view's keyboard: the six key messages of the
// window, On_Char by where the cursor stands, Tab, Escape, the program-key
// choice after F8, the Enter pass, and moving between fields.
//
// The Enter pass runs line commands and the command field inside the message
// pump of long commands; kdolaeuft keeps a second Enter out (3024) and tells
// the main frame not to close meanwhile.
#include "view/kalview.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/protokoll.h"
#include "core/undo.h"
#include "interp/kdoausf.h"
#include "interp/kdotext.h"
#include "interp/numerierung.h"
#include "platform/format.h"
#include "view/zeileneditor.h"

#include <algorithm>

namespace {

// Takes the window's key messages, notes the Alt flag, traces the key and hands it on, after which
// most handlers place the caret anew. On_Char sorts by state: a pending program-key choice comes
// first, then Enter, Tab and Escape, and what is left goes to the input routine of the field the
// cursor is in. That field is told by m_cursor.imkdofeld and inmarkspalte, with art naming the
// kind of segment, so code that moves the cursor sets them together. Enter_Lauf checks the records
// on screen, then the marks, and runs the command field only if the marks ask for nothing else.
int tastenzaehler = 0; // keys traced so far

// The input trace line of a key message (trace category 3).
void Trace_Taste(const CKalView& v, unsigned taste, unsigned anzahl, unsigned flags, const char16_t* label) {
    // The counter below therefore advances only while tracing is on.
    if (!debugwrite) return;
    const char16_t c = taste >= 0x20 && taste < 0xFFFF ? static_cast<char16_t>(taste) : u' ';
    Trace_Schreib(u"InputChar:",
                  kalw::Str_Format(u"## %c %.3d %.4X %.5d %.5d %d %d %d %d %s ##", c, static_cast<int>(taste),
                                   flags, tastenzaehler, static_cast<int>(anzahl), v.m_umschalt, v.m_strg,
                                   v.m_alt, v.m_altkontext, label),
                  3);
    ++tastenzaehler;
}

// The kinds of segment that Tab stops at; hexadecimal digit rows and protected segments are passed
// over.
bool Feldart(int art) {
    return art == SEG_MARKE || art == SEG_DATEN || art == SEG_HEXTEXT;
}

} // namespace

// ---- The key messages --------------------------------------------------------

void CKalView::OnSysChar(unsigned taste, unsigned anzahl, unsigned flags) {
    m_altkontext = (flags & TASTFLAG_ALT) ? 1 : 0;
    Trace_Taste(*this, taste, anzahl, flags, u"SysChar");
}

void CKalView::OnSysKeyDown(unsigned taste, unsigned anzahl, unsigned flags) {
    m_altkontext = (flags & TASTFLAG_ALT) ? 1 : 0;
    Trace_Taste(*this, taste, anzahl, flags, u"SysDown");
    // While Alt is down, Windows sends the other keys as system messages too, so the held state
    // has to be kept here as well.
    if (taste == VK_SHIFT) m_umschalt = 1;
    if (taste == VK_CONTROL) m_strg = 1;
    if (taste == VK_MENU) m_alt = 1;
    // Delete arrives as a key code and not as a character, so it is handed to On_Char as
    // TASTE_ENTF. m_altkontext, set above, lets the input routines tell it from a plain Delete.
    if (m_altkontext && taste == VK_DELETE) {
        On_Char(TASTE_ENTF, flags); // Alt+Delete cuts the record at the cursor
        if (!m_cursor.imkdofeld) Invalidate_View(false);
        Posit_Caret(1, u"OnSysKeyDown");
    }
}

void CKalView::OnSysKeyUp(unsigned taste, unsigned anzahl, unsigned flags) {
    m_altkontext = (flags & TASTFLAG_ALT) ? 1 : 0;
    Trace_Taste(*this, taste, anzahl, flags, u"SysUp");
    if (taste == VK_SHIFT) m_umschalt = 0;
    if (taste == VK_CONTROL) m_strg = 0;
    if (taste == VK_MENU) m_alt = 0;
}

void CKalView::OnChar(unsigned taste, unsigned anzahl, unsigned flags) {
    m_altkontext = (flags & TASTFLAG_ALT) ? 1 : 0;
    Trace_Taste(*this, taste, anzahl, flags, u"Char");
    On_Char(taste, flags);
    if (!m_cursor.imkdofeld) Invalidate_View(false);
    Posit_Caret(1, u"OnChar-diff=0");
}

void CKalView::OnKeyDown(unsigned taste, unsigned anzahl, unsigned flags) {
    m_altkontext = (flags & TASTFLAG_ALT) ? 1 : 0;
    Trace_Taste(*this, taste, anzahl, flags, u"Down");
    On_KeyDown(taste, flags);
    Posit_Caret(1, u"OnKeyDown");
}

void CKalView::OnKeyUp(unsigned taste, unsigned anzahl, unsigned flags) {
    m_altkontext = (flags & TASTFLAG_ALT) ? 1 : 0;
    Trace_Taste(*this, taste, anzahl, flags, u"Up");
    On_KeyUp(taste, flags);
    Posit_Caret(1, u"OnKeyUp");
}

// ---- On_Char -------------------------------------------------------------------

void CKalView::On_Char(unsigned taste, unsigned) {
    // Sends one character to the place where the cursor stands. Without a document nothing
    // happens, so the routines called from here can use the document without asking again.
    CKalDoc* doc = GetDocument();
    if (!doc) return;
    focusdoknum = doc->m_doknum;
    // The record is looked up anew from the screen line, so the key goes to the record now shown
    // there.
    if (!m_cursor.imkdofeld) m_cursor.satz = GetSatzFromBildzeile(m_cursor.zeile, 2);
    letztetaste = static_cast<int>(taste);
    if (progtastwahl) {
        const char16_t g = casetab2[taste & 0xFFFF];
        int nr = 0;
        if (g >= u'A' && g <= u'Z') nr = g - u'A' + 1;
        // Letters give 1 to 26 and digits 27 to 36: C is 3, 0 is 27, 9 is 36.
        if (g >= u'0' && g <= u'9') nr = 27 + (g - u'0');
        if (nr) {
            progtastnr = nr;
            CKalView* aktiv = Fokus_View();
            (aktiv ? aktiv : this)->On_ProgTaste();
            return;
        }
        // Another key ends the choice with a beep and is then handled below like normal typing.
        progtastwahl = 0;
        Beep_Warn();
    }
    // In input mode 2, Enter within record text does not start the pass; it falls through to
    // Daten_Eingabe, where the edit may split the record.
    if (taste == 13 && (m_schalter.eingabemodus != 2 || m_cursor.imkdofeld || m_cursor.inmarkspalte)) {
        Enter_Lauf();
        return;
    }
    if (taste == 9) {
        Tab_Taste();
        return;
    }
    if (taste == 27) {
        Escape_Taste();
        return;
    }
    if (m_cursor.imkdofeld)
        Kdo_Eingabe(taste);
    else if (m_cursor.inmarkspalte)
        Mark_Eingabe(taste);
    else
        Daten_Eingabe(taste);
}

// Works in two stages: from a record or the mark column it only moves to the command field;
// pressed there, it clears the field, the marks and the selections.
void CKalView::Escape_Taste() {
    CKalDoc* doc = GetDocument();
    doc->m_aendlog.aendstatus = 0;
    if (m_cursor.imkdofeld) {
        std::fill(std::begin(m_kdofeld), std::end(m_kdofeld), u' ');
        m_cursor.kdospalte = m_cursor.kdoerstespalte = 0;
        m_sele.kdosel = 0;
        // The marks of the records on screen, or of every record with MarkColumnAll.
        FarRef r = markcolumnall ? doc->m_liste.erstsatz : FarRef(m_topsatz);
        SatzKopf* k = Get_Satz(r, doc);
        // Get_NextSatz also renews k, and a null k ends the loop at the end of the list; the
        // screen limit counts only without markcolumnall.
        for (int i = 0; k && (markcolumnall || i < m_raster.bildsaetze); ++i) {
            k->markzeichen = u' ';
            r = Get_NextSatz(r, doc, &k);
        }
        doc->UpdateViews(nullptr, HINT_MARKSPALTE, nullptr);
        // While a program key runs, Escape only resets its flag, and selected records stay
        // selected; the next Escape removes them.
        if (progtastlauf)
            progtastlauf = 0;
        else
            Reset_SeleDok(3, 0);
    } else {
        m_cursor.imkdofeld = 1;
        m_cursor.inmarkspalte = 0;
        m_cursor.kdospalte = m_cursor.kdoerstespalte = 0;
        Posit_Caret(1, u"ESC da");
        doc->UpdateViews(nullptr, HINT_OHNELOESCHEN, nullptr);
    }
    Show_Position();
    Show_FilePos(u"On_Char2e");
    Posit_Caret(1, u"On_Char2e");
}

// Within record text Tab goes to the tab positions, if there are some, and otherwise from field to
// field. Shift turns the direction round.
void CKalView::Tab_Taste() {
    Reset_SeleDok(3, 0);
    // With another TABS character it is that character which jumps, in Daten_Eingabe, and Tab only
    // changes fields.
    const bool tabs = tabsein && m_schalter.tabanz > 0 && m_schalter.tabzeichen == u'\t';
    const bool daten = !m_cursor.imkdofeld && !m_cursor.inmarkspalte &&
                       (m_cursor.art == SEG_DATEN || m_cursor.art == SEG_HEXTEXT);
    // Set when Shift+Tab has gone back into an earlier field; the cursor then belongs at the last
    // tab position of that field, not at its start.
    bool zurueck = false;
    if (daten && tabs && !Ref_Null(m_cursor.satz)) {
        if (!m_umschalt) {
            int ziel = -1;
            // With tabs 8 and 16, column 8 goes to 16; from column 16 nothing is left and the next
            // field follows.
            for (int i = 0; i < m_schalter.tabanz && ziel < 0; ++i)
                if (m_schalter.tabpos[i] > m_cursor.spalte) ziel = m_schalter.tabpos[i];
            if (ziel >= 0) {
                if (Posit_WinCursor(m_cursor.satz, ziel)) Invalidate_View(false);
            } else {
                m_cursor.spalte = 0;
                Next_Feld(1);
            }
        } else if (m_cursor.spalte == 0) {
            zurueck = Next_Feld(2) == 0;
        } else {
            // The last smaller entry wins: with tabs 8 and 16, column 12 goes back to 8, and
            // column 5 to column 0.
            int ziel = 0;
            for (int i = 0; i < m_schalter.tabanz; ++i)
                if (m_schalter.tabpos[i] < m_cursor.spalte) ziel = m_schalter.tabpos[i];
            if (Posit_WinCursor(m_cursor.satz, ziel)) Invalidate_View(false);
        }
    } else {
        zurueck = Next_Feld(m_umschalt ? 2 : 1) == 0 && m_umschalt;
    }
    // The place is asked again because Next_Feld may have ended in the command field or the mark
    // column, which have no tab positions.
    if (zurueck && tabs && !m_cursor.imkdofeld && (m_cursor.art == SEG_DATEN || m_cursor.art == SEG_HEXTEXT))
        if (Posit_WinCursor(m_cursor.satz, m_schalter.tabpos[m_schalter.tabanz - 1])) Invalidate_View(false);
    Show_FilePos(u"On_Char Tab");
    Posit_Caret(1, u"On_Char Tab");
}

// ---- The Enter pass ---------------------------------------------------------------

void CKalView::Enter_Lauf() {
    CKalDoc* doc = GetDocument();
    if (kdolaeuft) {
        Meld_ERRNr(3024);
        return;
    }
    if (insertreset) {
        einfmodus = 0;
        Check_CursPos(1);
    }
    doc->m_aendlog.aendstatus = 0;
    // From here on every way out has to set this back to 0, or each later Enter would be refused.
    kdolaeuft = 1;
    m_schalter.eingabeanz = 0;
    if (m_schalter.eingabemodus == 1) Mark_SatzModus(2);
    // The undo group encloses only the check of the records and is closed before rc is looked at,
    // so the error exit does not leave it open.
    Open_UndoText(0, Get_ResString(3115), doc);
    const int rc = Check_WinSaetze(1);
    Close_Undo(doc, 0);
    if (rc) {
        Meld_InternError(kalw::Str_Format(Get_ResString(3154), rc));
        Show_FilePos(u"On_Char2a");
        kdolaeuft = 0;
        return;
    }
    short lief = 0;
    const int c = Mark_Pruefen(&lief);
    if (doc->m_liste.satzanz)
        if (const SatzKopf* l = Get_Satz(doc->m_liste.letztsatz, doc);
            l && static_cast<uint32_t>(l->zeilnum) > static_cast<uint32_t>(ZEILNUM_MAX))
            Arb_NeuNumerieren(doc, 1, 1);
    Check_WinSaetze(4);
    // The result of the marks decides what follows: 0 runs the command field, 92 ends quietly, 93
    // and 94 give a message, 200 only returns to the command field, and anything else is an
    // internal error.
    switch (c) {
    case 0: {
        Alle_InKdoFeld();
        const short erg = Ausf_KdoZeile(*this, m_kdofeld, KDOMODUS_TASTATUR, nullptr);
        // The command may have moved the cursor, so its place in the command field is set again in
        // full.
        m_cursor.imkdofeld = 1;
        m_cursor.inmarkspalte = 0;
        m_cursor.art = SEG_KDOFELD;
        m_cursor.kdospalte = m_cursor.kdoerstespalte = 0;
        const char16_t* label = u"On_Char2c";
        if (erg) {
            // After a nonzero result the command text stays in the field; after 0 it is blanked.
            Alle_InKdoFeld();
        } else {
            std::fill(std::begin(m_kdofeld), std::end(m_kdofeld), u' ');
            // Has to come before Posit_ModusSatz, which may move the cursor into a record; the
            // other way round this call would pull it back.
            Alle_InKdoFeld();
            Posit_ModusSatz();
            label = u"On_Char2d";
        }
        Show_Position();
        Show_FilePos(label);
        Posit_Caret(1, label);
        alleupdate = 1;
        Update_AlleArb();
        break;
    }
    case 92:
        break;
    case 93:
        Meld_ERRNr(3035);
        break;
    case 94:
        Meld_ERRNr(3195);
        break;
    case 200:
        Alle_InKdoFeld();
        Show_Position();
        Show_FilePos(u"On_Char2b");
        Posit_Caret(1, u"On_Char2b");
        break;
    default:
        Meld_InternError(kalw::Str_Format(Get_ResString(3034), c));
        break;
    }
    kdolaeuft = 0;
}

// ---- Fields -------------------------------------------------------------------------

int CKalView::Next_Feld(int richtung) {
    // Moves to the next field (richtung 1) or the previous one. Returns 0 when the cursor has
    // moved, the command field included, and 1 after a beep when there was nowhere to go.
    if (m_segtab.empty()) {
        Beep_Warn();
        return 1;
    }
    const int n = static_cast<int>(m_segtab.size());
    int ziel = -1;
    if (m_cursor.imkdofeld) {
        for (int i = 0; i < n && ziel < 0; ++i) {
            // From the command field the way forward starts at the first segment and the way back
            // at the last: of 10 segments, index 9 is tried first.
            const int j = richtung == 1 ? i : n - 1 - i;
            if (Feldart(m_segtab[static_cast<size_t>(j)].art)) ziel = j;
        }
    } else {
        int zeile = 0, zelle = 0, index = -1;
        const SegmentTab* seg = nullptr;
        if (Get_CursSegment(zeile, zelle) == 0) GetSegFromPos(zeile, zelle, &seg, &index);
        if (!seg) {
            Beep_Warn();
            return 1;
        }
        const SegmentTab akt = *seg;
        for (int j = richtung == 1 ? index + 1 : index - 1; j >= 0 && j < n; j += richtung == 1 ? 1 : -1) {
            const SegmentTab& s = m_segtab[static_cast<size_t>(j)];
            // Neighbouring segments of one kind on the same line count as one field, so Tab does
            // not stop within it.
            if (Feldart(s.art) && (s.zeilindex != akt.zeilindex || s.art != akt.art)) {
                ziel = j;
                break;
            }
        }
        // Past either end of the table comes the command field, so repeated Tabs go round in a
        // ring.
        if (ziel < 0) {
            m_cursor.imkdofeld = 1;
            m_cursor.inmarkspalte = 0;
            m_cursor.art = SEG_KDOFELD;
            m_cursor.kdospalte = m_cursor.kdoerstespalte = 0;
            return 0;
        }
    }
    if (ziel < 0) {
        Beep_Warn();
        return 1;
    }
    // A copy, so that it stays usable should a call below rebuild m_segtab.
    const SegmentTab s = m_segtab[static_cast<size_t>(ziel)];
    m_cursor.satz = GetSatzFromBildzeile(s.zeilindex, 1);
    m_cursor.inmarkspalte = s.art == SEG_MARKE ? 1 : 0;
    m_cursor.imkdofeld = 0;
    m_cursor.art = s.art;
    Check_WinPos(s.zeilindex, s.art == SEG_MARKE ? m_erstespalte : s.textspalte, 0, 0);
    return 0;
}

// Puts the cursor at the first visible column of a screen line; modus is the display mode of the
// record, where 4 means the hexadecimal text.
void CKalView::Set_CursDaten(int zeile, int modus) {
    m_cursor.zeile = zeile;
    m_cursor.imkdofeld = 0;
    m_cursor.inmarkspalte = 0;
    m_cursor.spalte = m_erstespalte;
    m_cursor.caretsperre = 1;
    m_cursor.art = modus == 4 ? SEG_HEXTEXT : SEG_DATEN;
}

// Looks through the records on screen for the first with a display mode of its own and places the
// cursor there. If there is none, the cursor stays where it was.
void CKalView::Posit_ModusSatz() {
    CKalDoc* doc = GetDocument();
    FarRef r = m_topsatz;
    SatzKopf* k = Get_Satz(r, doc);
    for (int i = 0; k && i < m_raster.bildsaetze; ++i) {
        // Of the records with a negative length only those with LAENGE_OHNETEXT are taken.
        if (k->anzeige && (k->laenge >= 0 || k->laenge == LAENGE_OHNETEXT)) {
            m_cursor.satz = r;
            Set_CursDaten(i, k->anzeige);
            return;
        }
        r = Get_NextSatz(r, doc, &k);
    }
}

// Moves the cursor of the document's edit views to the start of the command field; the text in the
// fields is not touched.
void CKalView::Alle_InKdoFeld() {
    CKalDoc* doc = GetDocument();
    if (!doc) return;
    for (kalw::CViewBase* b : doc->Views())
        if (auto* v = dynamic_cast<CKalView*>(b)) {
            v->m_cursor.imkdofeld = 1;
            v->m_cursor.kdospalte = 0;
            v->m_cursor.kdoerstespalte = 0;
        }
}
