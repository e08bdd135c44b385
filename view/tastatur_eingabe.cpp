// Typing: a character into the command field, into record text (as text or as
// hexadecimal digits) and into the mark column.
//
// Record text is edited as the record stores it (tabs as tab characters); the
// cursor's display column is turned into a text position and back through the
// expanded form, so a tab stays one character however wide it shows.
#include "view/kalview.h"

#include "commands/check.h"
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "interp/kdotext.h"
#include "interp/satzhilf.h"
#include "platform/format.h"
#include "view/ansicht_intern.h"
#include "view/zeileneditor.h"

#include <algorithm>
#include <vector>

namespace {

// Work buffers of maxsatzlen + 5, kept between keystrokes.
struct Arbeitspuffer {
    // text holds the record as stored, anzeige the same with tabs expanded, and arten the kind of
    // each expanded cell, from which columns are converted between the two.
    std::vector<char16_t> text, anzeige;
    std::vector<char> arten;
    // maxsatzlen can change while the program runs, so the size is compared at each use; a change
    // throws the old contents away.
    void Groesse() {
        const size_t n = static_cast<size_t>(maxsatzlen) + 5;
        if (text.size() != n) {
            text.assign(n, u' ');
            anzeige.assign(n, u' ');
            arten.assign(n + 1, 0);
        }
    }
};
// One set of buffers serves the views together, so its contents count only for the keystroke in
// hand, and the caller has to fill them anew.
Arbeitspuffer& Eingabe_Puffer() {
    static Arbeitspuffer p;
    p.Groesse();
    return p;
}

bool Hexreihe(int art) {
    return art == SEG_HEX12 || art == SEG_HEX8 || art == SEG_HEX4 || art == SEG_HEX0;
}
// Segments in which typing is refused with a beep.
bool Geschuetzt(int art) {
    return art == SEG_DATEN_NUE || art == SEG_HEXTEXT_NUE || art == SEG_HEX12_NUE || art == SEG_HEX8_NUE ||
           art == SEG_HEX4_NUE || art == SEG_HEX0_NUE;
}
// The value of a hexadecimal digit in either case, -1 for other characters; Daten_Eingabe uses the
// -1 to refuse a key before Hex_Eingabe sees it.
int Hexwert(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

} // namespace

// Edits the command field in place. A selection in it is either deleted first or merely dropped,
// and then the key goes through Edit_Puffer.
void CKalView::Kdo_Eingabe(unsigned taste) {
    CKalDoc* doc = GetDocument();
    int zwang = 0;
    if (m_sele.kdosel) {
        // With dataselectdelete any key replaces the selected text; without it only Delete does,
        // and not together with Alt.
        if (dataselectdelete || (taste == TASTE_ENTF && !m_altkontext)) {
            Loesch_Sele(doc, 0);
            doc->UpdateViews(nullptr, HINT_OHNELOESCHEN, nullptr);
            zwang = 1;
            if (taste == TASTE_ENTF) taste = 0; // the delete code removes only the selection
        } else {
            m_sele.kdosel = 0;
        }
    }
    if (taste) {
        // Zeros become blanks first, so that the search for the last character used does not stop
        // at one of them.
        std::replace(std::begin(m_kdofeld), std::end(m_kdofeld), u'\0', u' ');
        int laenge = KDOFELD_LEN;
        while (laenge > 0 && m_kdofeld[laenge - 1] == u' ')
            --laenge;
        int c = static_cast<int>(taste);
        // The limit keeps the index within the table; TASTE_ENTF is a command and must not be
        // folded.
        if (!m_schalter.klein && c != TASTE_ENTF && c < 0x10000) c = casetab2[c];
        Edit_Puffer(c, u' ', 0, m_kdofeld, &m_cursor.kdoerstespalte, m_raster.kdobreite, &m_cursor.kdospalte,
                    KDOFELD_LEN, &laenge, 0, zwang, m_altkontext, m_strg, 0, nullptr);
    }
    Show_Position();
    Show_FilePos(u"On_Char2f");
    Posit_Caret(1, u"On_Char2f");
}

// Applies one key to the record at the cursor: read the text into the buffer, edit it there, then
// book it with Aenderung_Buchen. Up to the booking the stored text stays as it was, so the early
// exits need not undo an edit.
void CKalView::Daten_Eingabe(unsigned taste) {
    CKalDoc* doc = GetDocument();
    const FarRef satz = m_cursor.satz;
    if (Ref_Null(satz)) {
        Beep_Warn();
        return;
    }
    if (Geschuetzt(m_cursor.art) || m_cursor.art == SEG_MARKE_UE || m_cursor.art == SEG_MARKE) {
        Beep_Info();
        return;
    }
    int zwang = 0;
    if (dataselectdelete) {
        if (m_sele.art == 1 || m_sele.art == 2) {
            Loesch_Sele(doc, 0);
            doc->UpdateViews(nullptr, HINT_OHNELOESCHEN, nullptr);
            zwang = 1;
        } else if (m_sele.zeilen > 0 || m_sele.spalten) {
            // Whole records or columns are not deleted by typing; the key is refused with a
            // message.
            Meld_ERRNr(3192);
            return;
        }
    } else if (Test_Sele()) {
        // modus 1, so a selection in the command field would stay.
        Reset_SeleDok(1, 0);
    }
    const bool hexreihe = Hexreihe(m_cursor.art);
    // The digit rows also refuse keys such as Backspace.
    if (hexreihe && Hexwert(static_cast<char16_t>(taste)) < 0) {
        Beep_Info();
        return;
    }
    const char16_t blank = doc->m_format.fuellzeichen;
    Arbeitspuffer& p = Eingabe_Puffer();
    // In a digit row the buffer is filled with zeros, so that a digit set beyond the end leaves
    // zeros and not fill characters in the gap.
    std::fill(p.text.begin(), p.text.end(), hexreihe ? u'\0' : blank);
    if (static_cast<char16_t>(taste) == m_schalter.tabzeichen && tabsein && m_schalter.tabanz > 0) {
        // The TABS character jumps to the next tab position; nothing is typed.
        for (int i = 0; i < m_schalter.tabanz; ++i)
            if (m_schalter.tabpos[i] > m_cursor.spalte) {
                if (Posit_WinCursor(satz, m_schalter.tabpos[i])) Invalidate_View(false);
                return;
            }
        Beep_Info();
        return;
    }
    SatzKopf* k = Get_Satz(satz, doc);
    if (!k) {
        Beep_Warn();
        return;
    }
    int laenge = std::max<int>(k->laenge, 0);
    if (laenge > maxsatzlen) {
        // Longer than the limit now in force (set lower after reading): not editable.
        Beep_Warn();
        return;
    }
    if (!Ref_Null(Satz_Zusatz(*k).text2)) Free_SatzText2(satz, doc);
    if (laenge > 0 && Get_SatzText(satz, doc, p.text.data())) {
        Beep_Warn();
        return;
    }
    // Fetched again after the calls above, so nothing rests on the older pointer.
    k = Get_Satz(satz, doc);
    if (!k) return;
    // Has to come before the edit, while the buffer still holds the old text.
    Aenderung_Merken(p.text.data(), satz, *k, doc);
    const int32_t zeilnum = k->zeilnum;
    const bool hexa = m_schalter.hexa || k->anzeige == SATZMODUS_H;
    const int tabweite = m_schalter.tabweite;
    int textpos = m_cursor.spalte;
    // Without the hexadecimal display the cursor column counts expanded cells: if a tab after one
    // character fills columns 1 to 7, column 8 is text position 2.
    if (!hexa) {
        std::fill(p.arten.begin(), p.arten.end(), TABART_NORMAL);
        Expand_Tabs(p.anzeige.data(), p.text.data(), p.arten.data(), nullptr, laenge, maxsatzlen, tabweite,
                    blank, this, doc);
        textpos = Get_TextPosAusAnzPos(m_cursor.spalte, p.arten.data());
    }
    // Digits leave here, before folding and code conversion, which would change their value.
    if (hexreihe) {
        Hex_Eingabe(taste, p.text.data(), laenge, textpos);
        return;
    }
    int c = static_cast<int>(taste);
    // Backspace and Delete are commands to Edit_Puffer and must reach it unconverted.
    if (c != 8 && c != TASTE_ENTF) {
        if (!m_schalter.klein && c < 0x10000) c = casetab2[c];
        if (c == m_schalter.htzeichen && c != u' ' && !hexa && blank != 0x40) {
            c = u'\t';
        } else if (doc->m_format.code != codeunicode && c != 0) {
            char16_t u = static_cast<char16_t>(c);
            // Kept so that a key refused below leaves the error state as it was before.
            const int fehler = codefehler;
            Conv_Code(&u, 1, doc->m_format.code, codeunicode);
            if (u == 0) {
                codefehler = fehler;
                Meld_MSG(kalw::Str_Format(u"Zeichen X'%X' ist im Code %s ungültig", c,
                                          Get_CodeName(doc->m_format.code)));
                return;
            }
            c = u;
        }
        // With nilmodus the space bar stores a zero, and Shift with it a real blank. c is already
        // converted, so the test applies to the code of the record.
        if (nilmodus && c == 0x20 && !m_umschalt) c = 0;
    }
    const int tabanz = tabsein && m_schalter.tabzeichen == u'\t' ? m_schalter.tabanz : 0;
    // Changes the buffer, its length, the text position and the first visible column; the return
    // value tells what is still to be done.
    const int erg = Edit_Puffer(c, blank, 1, p.text.data(), &m_erstespalte, m_raster.datenspalten, &textpos,
                                maxsatzlen, &laenge, m_schalter.eingabemodus == 2, zwang, m_altkontext,
                                m_strg, tabanz, m_schalter.tabpos);
    // Splitting and joining concern more than this one record, so they leave the path that books a
    // single record.
    if (erg == EDIT_TEILEN) {
        Satz_Teilen(satz, p.text.data(), laenge, textpos, m_cursor.spalte);
        return;
    }
    if (erg == EDIT_VERBNACH || erg == EDIT_VERBVOR) {
        Satz_Verbinden(satz, erg == EDIT_VERBVOR);
        return;
    }
    if (erg != EDIT_FERTIG && erg != EDIT_VERSCHOBEN) {
        Beep_Warn();
        doc->Set_Modif();
        return;
    }
    int spalte = textpos;
    if (!hexa) {
        // The edit may have moved or removed tabs, so the text is expanded anew before the
        // position is turned back into a column.
        std::fill(p.arten.begin(), p.arten.end(), TABART_NORMAL);
        Expand_Tabs(p.anzeige.data(), p.text.data(), p.arten.data(), nullptr, laenge, maxsatzlen, tabweite,
                    blank, this, doc);
        spalte = Get_AnzPosAusTextPos(textpos, p.arten.data());
    }
    Check_SatzLimit(laenge, zeilnum);
    if (Aenderung_Buchen(doc, satz, p.text.data(), laenge)) {
        Beep_Warn();
        return;
    }
    Update_AktZeile(doc, satz);
    // The line may lie outside the table, hence the check of both ends.
    if (m_cursor.zeile >= 0 && m_cursor.zeile < static_cast<int>(m_zeiltab.size()))
        m_zeiltab[static_cast<size_t>(m_cursor.zeile)].versatz = 0;
    Check_WinPos(m_cursor.zeile, spalte, 1, 0);
    FarRef hinweis = satz;
    if (erg == EDIT_FERTIG)
        doc->UpdateViews(this, HINT_SATZ2, &hinweis);
    else
        doc->UpdateViews(nullptr, 0, nullptr);
}

// Replaces one hexadecimal digit of the character at the cursor and moves on to the next digit.
// The cursor's segment tells which of the four digits it is; Daten_Eingabe has already checked the
// key.
void CKalView::Hex_Eingabe(unsigned taste, char16_t* puffer, int laenge, int textpos) {
    CKalDoc* doc = GetDocument();
    const FarRef satz = m_cursor.satz;
    const bool uni = doc->m_format.code == codeunicode;
    const int p = std::clamp(textpos, 0, maxsatzlen - 1);
    const int schub = m_cursor.art == SEG_HEX12  ? 12
                      : m_cursor.art == SEG_HEX8 ? 8
                      : m_cursor.art == SEG_HEX4 ? 4
                                                 : 0;
    const unsigned ziffer = static_cast<unsigned>(Hexwert(static_cast<char16_t>(taste)));
    const unsigned alt = p < laenge ? puffer[p] : 0u;
    // Clears the four bits of the old digit and sets the new ones: X'0041' with digit 5 in the
    // SEG_HEX4 row gives X'0051'.
    puffer[p] = static_cast<char16_t>((alt & ~(0xFu << schub)) | (ziffer << schub));
    // A digit beyond the end lengthens the record: at length 3 and position 6 it becomes 7.
    laenge = std::max(laenge, p + 1);
    int spalte = p;
    switch (m_cursor.art) {
    case SEG_HEX12:
        m_cursor.art = SEG_HEX8;
        break;
    case SEG_HEX8:
        m_cursor.art = SEG_HEX4;
        break;
    case SEG_HEX4:
        m_cursor.art = SEG_HEX0;
        break;
    default:
        // After the lowest digit comes the highest of the next character: four digits in Unicode,
        // in other codes only the lower two.
        m_cursor.art = uni ? SEG_HEX12 : SEG_HEX4;
        spalte = p + 1;
        break;
    }
    if (Aenderung_Buchen(doc, satz, puffer, laenge)) {
        Beep_Warn();
        return;
    }
    Update_AktZeile(doc, satz);
    Check_WinPos(m_cursor.zeile, spalte, 1, 0);
    FarRef hinweis = satz;
    doc->UpdateViews(this, HINT_SATZ2, &hinweis);
}

// Puts a character into the mark column and moves on to the next field. The mark is only stored
// here; Enter_Lauf has it checked later.
void CKalView::Mark_Eingabe(unsigned taste) {
    CKalDoc* doc = GetDocument();
    if (m_cursor.art == SEG_MARKE_UE) {
        Beep_Info();
        return;
    }
    SatzKopf* k = Get_Satz(m_cursor.satz, doc);
    if (!k) {
        Beep_Warn();
        return;
    }
    if (taste == TASTE_ENTF) {
        // With Alt the mark stays, but the cursor still moves on.
        if (!m_altkontext) k->markzeichen = u' ';
    } else {
        // Codes beyond the table become a question mark, which neither list contains, so they end
        // in the beep.
        const char16_t c = taste < 0x10000 ? casetab2[taste] : u'?';
        const bool dateiliste = doc->m_arbstand.arbart >= 1 && doc->m_arbstand.arbart <= 5;
        const std::u16string_view erlaubt =
            dateiliste ? u" D*+-  K FN   A E   X 0123456789" : u" D*+-HLKUFNCMRABEOIJXS 123456789";
        bool gut = erlaubt.find(c) != std::u16string_view::npos;
        if (!dateiliste) {
            if (m_schalter.eingabemodus == 2 && ((c >= u'0' && c <= u'9') || c == u'I')) gut = false;
            // Refused before it is stored, and the cursor stays: with 80 data columns a record of
            // length 80 is turned down, one of 79 is not.
            if (c == u'H' && m_schalter.lang && !m_schalter.hexa && k->laenge >= m_raster.datenspalten) {
                Meld_ERRNr(3419);
                return;
            }
        }
        // A character that is not allowed is stored as well; the beep only points it out.
        k->markzeichen = c;
        if (!gut) Beep_Info();
    }
    // Copied before Next_Feld, which moves m_cursor.satz on to another field's record.
    FarRef hinweis = m_cursor.satz;
    Next_Feld(1);
    // One field further in these modes, which skips the text when mark and text segments
    // alternate.
    if (m_schalter.eingabemodus == 1 || m_schalter.eingabemodus == 2) Next_Feld(1);
    doc->UpdateViews(nullptr, HINT_MARKSPALTE, &hinweis);
    Posit_Caret(1, u"On_Char ist da");
}
