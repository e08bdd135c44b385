// Line editing and the keystroke change log (view/zeileneditor.h), and the
// joining and splitting of records that word mode (EDIT WORD) asks for.
//
// A keystroke into a record goes through the record-text writer like every
// other change: the first keystroke of a run opens an undo entry around its
// store, so the writer books the text before the run; later keystrokes of the
// run store with no entry open and book nothing.
#include "view/zeileneditor.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/textschreiber.h"
#include "core/undo.h"
#include "interp/kdotext.h"
#include "interp/numerierung.h"
#include "interp/satzhilf.h"
#include "platform/format.h"
#include "view/kalview.h"

#include <algorithm>
#include <vector>

namespace {

// The first tab position beyond (or, with gleich, at or beyond) the cursor that
// the text reaches; -1 when there is none.
int Tabgrenze(int cursor, int laenge, int tabanz, const short* tabpos, bool gleich) {
    // The tab positions must ascend, because the first one beyond the cursor decides alone. With
    // tabs 8 and 16 and the cursor in column 3, a text of length 12 gives 8, but one of length 6
    // gives -1, since it ends inside the field.
    for (int i = 0; i < tabanz; ++i) {
        const int p = tabpos[i];
        if (p > cursor || (gleich && p == cursor)) return laenge >= p ? p : -1;
    }
    return -1;
}

std::u16string Undotext(int id, int32_t zeilnum) {
    return std::u16string(Get_ResString(id)) + Format_Zeilennummer(zeilnum, 4);
}

} // namespace

// Works in place on the buffer, the cursor and the length. The cursor may stand behind the text
// end, and the length may be negative for a record without text. Joining and splitting are not
// done here: the buffer stays as it is and the result code asks the caller for them.
int Edit_Puffer(int taste, char16_t blank, int datenmodus, char16_t* puf, int* erstespalte, int breite,
                int* cursor, int kap, int* laenge, int wortmodus, int einfzwang, int altkontext, int strg,
                int tabanz, const short* tabpos) {
    int& c = *cursor;
    int& n = *laenge;
    if (taste == TASTE_ENTF) {
        if (n < 0) return EDIT_FERTIG;
        if (c >= n) return wortmodus ? EDIT_VERBNACH : EDIT_FERTIG;
        if (altkontext) {
            std::fill(puf + c, puf + kap, blank);
            n = c;
        } else if (strg) {
            std::fill(puf, puf + kap, blank);
            // The cursor stays in its column, so a character typed next first raises the length to
            // that column and blanks precede it.
            n = 0;
        } else if (const int p = Tabgrenze(c, n, tabanz, tabpos, false); p > 0) {
            // Only the tab field closes up. With c = 3 and p = 8, columns 4 to 7 move to 3 to 6
            // and column 7 turns blank; the text from column 8 on keeps its place, so the length
            // does not change.
            std::copy(puf + c + 1, puf + p, puf + c);
            puf[p - 1] = blank;
        } else {
            std::copy(puf + c + 1, puf + kap, puf + c);
            puf[datenmodus == 0 ? kap - 1 : n - 1] = blank;
            if (datenmodus != 0) puf[kap - 1] = blank;
            --n;
        }
        return EDIT_FERTIG;
    }
    if (taste == 8) {
        if (c == 0) return wortmodus ? EDIT_VERBVOR : EDIT_FERTIG;
        // Behind the text end, or in a record without text, only the cursor moves.
        if (c <= n) {
            // A tab position at the cursor itself counts here: with c = p = 8 nothing shifts and
            // only column 7 turns blank.
            if (const int p = Tabgrenze(c, n, tabanz, tabpos, true); p > 0) {
                std::copy(puf + c, puf + p, puf + c - 1);
                puf[p - 1] = blank;
            } else {
                std::copy(puf + c, puf + kap, puf + c - 1);
                puf[datenmodus == 0 ? kap - 1 : n - 1] = blank;
                if (datenmodus != 0) puf[kap - 1] = blank;
                --n;
            }
        }
        --c;
        if (c <= *erstespalte && *erstespalte > 0) {
            *erstespalte = std::max(*erstespalte - 5, 0);
            return EDIT_VERSCHOBEN;
        }
        return EDIT_FERTIG;
    }
    if (taste == 13 && wortmodus) return EDIT_TEILEN;
    const bool einf = einfmodus || einfzwang;
    // Inserting into a full record is refused because it would push out the last character. The
    // command field takes that loss: its text shifts and the length stays at kap.
    if (n >= kap && einf && datenmodus == 1) {
        Meld_ERRNr(3125);
        return EDIT_FERTIG;
    }
    if (c >= kap) {
        Beep_Info();
        return EDIT_FERTIG;
    }
    if (c >= n) n = c; // the gap up to the cursor is blank already
    if (einf) {
        if (const int p = Tabgrenze(c, n, tabanz, tabpos, false); p > 0) {
            // The field's last character gives way: with c = 3 and p = 8, columns 3 to 6 move to 4
            // to 7, the old column 7 is lost and the length stays.
            std::copy_backward(puf + c, puf + p - 1, puf + p);
        } else {
            std::copy_backward(puf + c, puf + kap - 1, puf + kap);
            if (n < kap) ++n;
        }
    } else if (c >= n) {
        ++n;
    }
    puf[c] = static_cast<char16_t>(taste);
    ++c;
    if (datenmodus == 0 && c >= *erstespalte + breite) ++*erstespalte;
    return EDIT_FERTIG;
}

void Aenderung_Merken(const char16_t* text, const FarRef& satz, const SatzKopf& kopf, CKalDoc* doc) {
    if (!doc) return;
    // States 1 and 2 both mean a run is under way in this line, so the text from before its first
    // keystroke stays in the log.
    if (doc->m_aendlog.aendstatus != 0 && doc->m_aendlog.aendzeile == kopf.zeilnum) return;
    const int n = std::max<int>(kopf.laenge, 0);
    doc->m_aendlog.aendpuf.assign(text, static_cast<size_t>(n));
    doc->m_aendlog.aendzeile = kopf.zeilnum;
    doc->m_aendlog.aendlaenge = kopf.laenge;
    doc->m_aendlog.aendsatz = satz;
    doc->m_aendlog.aendende = kopf.satzende;
    doc->m_aendlog.aendstatus = 1;
}

int Aenderung_Buchen(CKalDoc* doc, const FarRef& satz, const char16_t* text, int laenge) {
    const SatzKopf* k = Get_Satz(satz, doc);
    if (!k) return 1;
    // Copied before the store, because the tests after it need the old length to tell a
    // placeholder from a record.
    const int16_t altlaenge = k->laenge;
    const int32_t zeilnum = k->zeilnum;
    const bool buchen = doc->m_aendlog.aendstatus == 1;
    if (buchen && altlaenge >= 0) Open_UndoText(0, Undotext(3108, zeilnum).c_str(), doc);
    // Outside a booking the writer records nothing: no entry is open.
    const int rc = Satztext_Ersetzen(doc, satz, text, laenge, SCHREIB_MODIF);
    if (rc == 0 && altlaenge < 0 && altlaenge != LAENGE_OHNETEXT)
        doc->m_liste.satzanz++; // a view placeholder
    // For a placeholder the entry is opened only after the store, so that it holds one insertion
    // and no text change.
    if (buchen && altlaenge < 0 && rc == 0) {
        Open_UndoText(0, Undotext(3116, zeilnum).c_str(), doc);
        Undo_EintrEinf(static_cast<int16_t>(laenge), zeilnum, satz, doc);
    }
    if (buchen) Close_Undo(doc, 0);
    if (rc == 0 && buchen) doc->m_aendlog.aendstatus = 2;
    return rc;
}

// ---- Word mode: splitting and joining records --------------------------------

int CKalView::Satz_Teilen(const FarRef& satz, const char16_t* text, int laenge, int textpos, int anzspalte) {
    CKalDoc* doc = GetDocument();
    const SatzKopf* k = Get_Satz(satz, doc);
    if (!doc || !k) return 1;
    // The first part ends with SATZEND_AREA and the new record takes over the old record end, so
    // it is read before the store.
    const uint8_t ende = k->satzende, modus = k->anzeige;
    const FarRef folge = k->naechster;
    const int teil = std::clamp(textpos, 0, laenge);
    std::u16string neu;
    if (m_schalter.einrueck) {
        // The indentation of the line up to the cursor, counted in display columns.
        std::vector<char16_t> anz(static_cast<size_t>(maxsatzlen) + 5);
        std::vector<char> arten(static_cast<size_t>(maxsatzlen) + 6);
        const int anzlaenge = Expand_Tabs(anz.data(), text, arten.data(), nullptr, laenge, maxsatzlen,
                                          m_schalter.tabweite, doc->m_format.fuellzeichen, this, doc);
        // Counting stops at the cursor column, so a split inside the indentation repeats only the
        // part left of the cursor. Tabs become fill characters in the new record.
        const int bis = std::min(anzspalte, anzlaenge);
        int einzug = 0;
        while (einzug < bis && (anz[static_cast<size_t>(einzug)] == doc->m_format.fuellzeichen ||
                                arten[static_cast<size_t>(einzug)] != TABART_NORMAL ||
                                anz[static_cast<size_t>(einzug)] == u'\t'))
            ++einzug;
        neu.assign(static_cast<size_t>(einzug), doc->m_format.fuellzeichen);
    }
    neu.append(text + teil, text + laenge);
    if (static_cast<int>(neu.size()) > maxsatzlen) neu.resize(static_cast<size_t>(maxsatzlen));
    const int einzug = static_cast<int>(neu.size()) - (laenge - teil);

    Open_UndoText(0, Get_ResString(3112), doc);
    // The shortening comes first; if it fails, nothing is inserted. Both steps share one undo
    // entry.
    int rc = Satztext_Ersetzen(doc, satz, text, teil, SCHREIB_MODIF, SATZEND_AREA);
    FarRef r = nullref;
    if (rc == 0) {
        Init_EinfNumer(doc, satz);
        const SatzAenderung a =
            Satz_Einfuegen(doc, {neu.data(), static_cast<int>(neu.size()), 0, ende, modus}, 4, satz, 0);
        r = a.satz;
        rc = a.rc;
        if (rc == 0) Numer_EingefSaetze(doc, folge, 0);
    }
    Close_Undo(doc, 0);
    // Ends the keystroke run, so the next keystroke logs the text afresh and gets its own undo
    // entry.
    doc->m_aendlog.aendstatus = 0;
    if (rc) {
        Beep_Warn();
        return 1;
    }
    Update_AktZeile(doc, r);
    doc->Set_Modif();
    // The cursor goes to the new record, after its indentation.
    const int letzte = std::max(m_raster.bildsaetze - 1, 0);
    // On the last row the window moves down one record instead of the cursor. A top number of 0
    // stays 0.
    if (m_cursor.zeile >= letzte) {
        FarRef top = Get_NextSatz(m_topsatz, doc, nullptr);
        if (!Ref_Null(top)) Set_TopSatz(top, m_topnummer > 0 ? m_topnummer + 1 : 0);
    } else {
        ++m_cursor.zeile;
    }
    m_cursor.satz = r;
    m_cursor.spalte = std::max(einzug, 0);
    if (m_cursor.spalte < m_erstespalte) m_erstespalte = std::max(m_cursor.spalte - 5, 0);
    Set_Caretsperre();
    doc->UpdateViews(nullptr, 0, nullptr);
    return 0;
}

int CKalView::Satz_Verbinden(const FarRef& satz, int vor) {
    CKalDoc* doc = GetDocument();
    const SatzKopf* k = Get_Satz(satz, doc);
    if (!doc || !k) return 1;
    // The record that keeps the joined text comes first.
    const FarRef erster = vor ? k->vorher : satz;
    const FarRef zweiter = vor ? satz : k->naechster;
    const SatzKopf* k1 = Get_Satz(erster, doc);
    const SatzKopf* k2 = Get_Satz(zweiter, doc);
    // Covers a missing neighbour at either end of the area as well as placeholders.
    if (!k1 || !k2 || k1->laenge < 0 || k2->laenge < 0) return 1;
    const int n1 = k1->laenge, n2 = k2->laenge;
    const int32_t z1 = k1->zeilnum, z2 = k2->zeilnum;
    if (n1 + n2 > maxsatzlen) {
        // The message names the record of the call first and its neighbour second, whichever comes
        // first in the area.
        const std::u16string a = Format_Zeilennummer(vor ? z2 : z1, 4);
        const std::u16string b = Format_Zeilennummer(vor ? z1 : z2, 4);
        Meld_ERR(kalw::Str_Format(Get_ResString(3016), a, b));
        return 1;
    }
    std::u16string text(static_cast<size_t>(n1 + n2), u' ');
    Get_SatzText(erster, doc, text.data());
    Get_SatzText(zweiter, doc, text.data() + n1);
    k2 = Get_Satz(zweiter, doc);
    if (!k2) return 1;
    const uint8_t ende2 = k2->satzende;

    Open_UndoText(0, Get_ResString(vor ? 3114 : 3113), doc);
    // The joined text is stored before the second record goes, so a failed store leaves both
    // records in place. The result ends the way the second record did.
    int rc = Satztext_Ersetzen(doc, erster, text.data(), n1 + n2, SCHREIB_MODIF, ende2);
    if (rc == 0) Satz_Loeschen(doc, zweiter, SCHREIB_MODIF);
    Close_Undo(doc, 0);
    doc->m_aendlog.aendstatus = 0;
    if (rc) {
        Beep_Warn();
        return 1;
    }
    doc->Set_Modif();
    if (vor) {
        // The cursor goes to the join point in the previous record.
        if (m_cursor.zeile > 0) {
            --m_cursor.zeile;
        } else {
            Set_TopSatz(erster, m_topnummer > 0 ? m_topnummer - 1 : 0);
        }
        m_cursor.satz = erster;
        // Joining "abc" and "def" puts the cursor in column 3, on the d.
        m_cursor.spalte = n1;
        if (m_cursor.spalte < m_erstespalte ||
            m_cursor.spalte >= m_erstespalte + std::max(m_raster.datenspalten, 1))
            m_erstespalte = std::max(m_cursor.spalte - 5, 0);
    }
    Set_Caretsperre();
    doc->UpdateViews(nullptr, 0, nullptr);
    return 0;
}
