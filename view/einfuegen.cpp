// Pasting: the data of the clipboard, a drop or a text element goes piece by
// piece into the command field, as whole records, as text at a column or as
// columns of successive records, at the target its caller built. Every change
// of a paste is one undo entry. Also the Edit commands that paste from the
// keyboard's cursor or at the target the context menu prepared.
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/codetab.h"
#include "core/textschreiber.h"
#include "core/undo.h"
#include "interp/kdotext.h"
#include "interp/numerierung.h"
#include "interp/satzhilf.h"
#include "platform/uihost.h"
#include "view/ansicht_intern.h"
#include "view/anzeigetext.h"
#include "view/clipleser.h"
#include "view/kalview.h"
#include "view/zwischenablage.h"

#include <algorithm>

namespace {

// Inserts p at column c of d. With a stop g > c only the text between c and g
// moves: p is cut to the room before the stop, what is pushed past it is lost
// and the text from the stop on keeps its columns.
void Einf_BisStop(std::u16string& d, int c, std::u16string p, int g) {
    // A stop of 0, which Stop returns when no tab position applies, ends up here as a plain
    // insertion. In both branches c must not lie past the end of d, since insert and the append
    // below throw there.
    if (g <= c) {
        d.insert(static_cast<size_t>(c), p);
        return;
    }
    if (static_cast<int>(p.size()) > g - c) p.resize(static_cast<size_t>(g - c));
    const int n = static_cast<int>(d.size());
    const int feldende = std::min(n, g);
    // With d "abcdefgh", c 2, p "XY" and g 6, bleibt is min(4, 2) = 2, so "ef" is dropped and d
    // becomes "abXYcdgh". The max guards against a negative count.
    const int bleibt = std::max(0, std::min(feldende - c, g - c - static_cast<int>(p.size())));
    std::u16string neu = d.substr(0, static_cast<size_t>(c));
    neu += p;
    neu.append(d, static_cast<size_t>(c), static_cast<size_t>(bleibt));
    // When d reaches past the stop, the parts before it add up to exactly g characters, so this
    // text lands on its old columns. A shorter d has nothing to hold in place.
    if (n > g) neu.append(d, static_cast<size_t>(g), std::u16string::npos);
    d = std::move(neu);
}

// Overwrites d from column c with p, padding d with the blank up to c.
void Ueber_Ab(std::u16string& d, int c, const std::u16string& p, char16_t leer) {
    // The padding must come first: the subtraction below is unsigned and would wrap if d were
    // still shorter than c.
    if (static_cast<int>(d.size()) < c) d.resize(static_cast<size_t>(c), leer);
    // Where p runs past the end of d, fewer characters are replaced than written and d grows:
    // "abc" with "XYZ" at column 2 replaces one character and gives "abXYZ".
    const size_t alt = std::min(p.size(), d.size() - static_cast<size_t>(c));
    d.replace(static_cast<size_t>(c), alt, p);
}

// One object serves one paste. Lauf sets mode, column and working record, then hands each piece to
// the method of its mode; these methods pass their state on through w, letzter and restsatz, so
// the pieces must come in reading order.
class ClipEinf {
  public:
    // The target is kept as a reference and must outlive the object, and doc must not be null
    // because its fill character is read here.
    ClipEinf(CKalView* view, CKalDoc* doc, const EinfZiel& ziel)
        : v(view), doc(doc), leer(doc->m_format.fuellzeichen), ziel(ziel) {}
    // Places the pieces: 1 done. On a failure part-way the changes booked
    // after marke are taken back (zurueck); where nothing records them, what
    // was placed stays.
    int Lauf(std::string_view daten, short format, const UndoMarke& marke);
    // Set only when the undo reported success, so the caller can tell a paste that was taken back
    // from one that left something in place.
    bool zurueck = false;

  private:
    int Kdofeld(const std::u16string& p);
    int Anhaengen(const std::u16string& p, int spalte, uint8_t ende);
    int Neuer_Satz(const std::u16string& gespeichert, uint8_t ende, FarRef* neu);
    int Satz_Text(const FarRef& satz, const std::u16string& text);
    int Text_Einf(const ClipStueck& s);
    int Text_Ueber(const ClipStueck& s);
    int Spalten(const ClipStueck& s);
    // A record that cannot be found or has a negative length takes no text. The piece methods then
    // append a new record instead of writing into this one.
    bool Brauchbar(const FarRef& satz) const {
        const SatzKopf* k = Get_Satz(satz, doc);
        return k && k->laenge >= 0;
    }
    // The callers compare the result with the column, so 0 means that no stop limits the piece.
    // The index the tab search fills in is not needed.
    int Stop(int spalte) {
        int index = 0;
        return Tabs_Gelten(v) && !ziel.tabsfrei ? v->Get_NextTabPos(spalte, index) : 0;
    }
    // letzter is set before w moves on. Once w runs off the end of the list, the next piece is
    // therefore appended behind the last record written.
    void Weiter() {
        letzter = w;
        w = Get_NextSatz(w, doc, nullptr);
    }
    // The position is only noted here. Lauf moves the view's cursor after the last piece, so a
    // paste that fails leaves it alone.
    void Cursor(const FarRef& satz, int spalte) {
        cursorsatz = satz;
        cursorspalte = spalte;
    }

    CKalView* v;
    CKalDoc* doc;
    char16_t leer;
    const EinfZiel& ziel;
    // These three are working copies of the target's values, because Lauf may change them for an
    // empty list while ziel stays const.
    int modus = 0;
    bool einf = true;
    int spalte = 0;
    FarRef w{}, n{};          // the working record and the record the insertion stops before
    FarRef letzter{};         // the last new or working record: appends go after it
    FarRef ersterneu{};       // the first record inserted
    FarRef letzterneu{};      // the last record inserted
    bool numerierung = false; // an insertion run is counted
    std::u16string rest;      // mode 3 insert: the target's text behind the column (stored form)
    bool hatrest = false;
    FarRef restsatz{}; // the record that took rest from the target, behind the pieces
    uint8_t restende = 0;
    FarRef cursorsatz{};
    int cursorspalte = 0;
};

// Takes text already in stored form, cuts it to maxsatzlen and books it as a new record behind
// letzter. Returns 1 after reporting a failure, with letzter and the block's ends unchanged.
int ClipEinf::Neuer_Satz(const std::u16string& gespeichert, uint8_t ende, FarRef* neu) {
    const int laenge = std::min(static_cast<int>(gespeichert.size()), maxsatzlen);
    // The numbering run is opened once per paste, at the first new record unless Lauf has opened
    // it already. Lauf closes it after the last piece.
    if (!numerierung) {
        Init_EinfNumer(doc, Ref_Null(letzter) ? Get_LetzterSatz(doc) : letzter);
        numerierung = true;
    }
    const NeuerSatz satz{gespeichert.data(), laenge, 10000, ende};
    const SatzAenderung a = Ref_Null(letzter) ? Satz_Einfuegen(doc, satz, 2, nullref, SCHREIB_MODIF)
                                              : Satz_Einfuegen(doc, satz, 4, letzter, SCHREIB_MODIF);
    if (a.rc) {
        Meld_ERRNr(MELD_3014);
        return 1;
    }
    // Moving letzter to the new record is what keeps successive appends in order; letzterneu marks
    // the place behind which the renumbering later looks for the next record.
    letzter = letzterneu = a.satz;
    if (Ref_Null(ersterneu)) ersterneu = a.satz;
    if (neu) *neu = a.satz;
    return 0;
}

// Used where no usable record is left for a piece. The column is made up with fill characters, the
// piece is laid out from that column, and the whole line is cut before it goes back to its stored
// form.
int ClipEinf::Anhaengen(const std::u16string& p, int ab, uint8_t ende) {
    std::u16string anz(static_cast<size_t>(ab), leer);
    anz += Anzeige_Ab(v, doc, p, ab);
    if (static_cast<int>(anz.size()) > maxsatzlen) anz.resize(static_cast<size_t>(maxsatzlen));
    FarRef neu;
    // CLIPENDE_WEITER says that the piece had no line end, which is no value to store in a record,
    // so 0 is passed in its place.
    if (Neuer_Satz(Anzeige_Gespeichert(v, doc, std::move(anz)), ende == CLIPENDE_WEITER ? 0 : ende, &neu))
        return 1;
    Cursor(neu, ab + static_cast<int>(p.size()));
    return 0;
}

// Replaces the whole text of a record with text in stored form, cut to maxsatzlen. If this view
// had the record marked, only this view's bit is cleared and the write is told so through art; the
// other bits stay.
int ClipEinf::Satz_Text(const FarRef& satz, const std::u16string& text) {
    SatzKopf* k = Get_Satz(satz, doc);
    unsigned art = SCHREIB_MODIF;
    if (k && (k->markbits & v->m_viewbit)) {
        k->markbits = static_cast<uint8_t>(k->markbits & ~v->m_viewbit);
        art |= SCHREIB_MARKENWEG;
    }
    const int laenge = std::min(static_cast<int>(text.size()), maxsatzlen);
    if (Satztext_Ersetzen(doc, satz, text.data(), laenge, art)) {
        Meld_ERRNr(MELD_3014);
        return 1;
    }
    return 0;
}

// The field has a fixed length, so text is never added to it, only shifted or overwritten.
// Insertion pushes the last p.size() characters out at the end.
int ClipEinf::Kdofeld(const std::u16string& stueck) {
    const int c = std::clamp<int>(spalte, 0, KDOFELD_LEN - 1);
    std::u16string p = stueck.substr(0, KDOFELD_LEN);
    char16_t* feld = v->m_kdofeld;
    if (einf && static_cast<int>(p.size()) <= KDOFELD_LEN - c) {
        // Source and destination overlap and the text moves right, so the copy has to run from the
        // back.
        std::copy_backward(feld + c, feld + KDOFELD_LEN - p.size(), feld + KDOFELD_LEN);
    } else {
        // Overwriting cuts the piece at the end of the field. An insertion longer than the room
        // behind c takes the same way, since it would push out all the old text there anyway.
        p.resize(std::min(p.size(), static_cast<size_t>(KDOFELD_LEN - c)));
    }
    std::copy(p.begin(), p.end(), feld + c);
    if (cursorafterdata) {
        v->m_cursor.kdospalte = std::min(c + static_cast<int>(p.size()), KDOFELD_LEN - 1);
        const int breite = std::max(v->m_raster.kdobreite, 1);
        // The visible part follows the cursor: with 60 cells shown from column 0 and the cursor at
        // 75, the first column becomes 16 and the cursor sits in the last cell.
        if (v->m_cursor.kdospalte >= v->m_cursor.kdoerstespalte + breite)
            v->m_cursor.kdoerstespalte = v->m_cursor.kdospalte - breite + 1;
        if (v->m_cursor.kdospalte < v->m_cursor.kdoerstespalte)
            v->m_cursor.kdoerstespalte = v->m_cursor.kdospalte;
    }
    return 0;
}

// The first or only piece splits the target at the column. The tail becomes the record restsatz,
// middle pieces go in before it, and the last piece precedes or joins it. Pasting "1", "2", "3"
// without a final line end at column 3 of "abcdef" gives "abc1", "2", "3def".
int ClipEinf::Text_Einf(const ClipStueck& s) {
    const bool weiter = s.satzende == CLIPENDE_WEITER;
    // Without a tail record the last piece needs no joining and is appended like a middle one. It
    // lands behind letzter, which the first piece left on the target.
    if (s.lage == STUECK_MITTE || (s.lage == STUECK_LETZTES && Ref_Null(restsatz)))
        return Anhaengen(s.text, 0, s.satzende);
    if (s.lage == STUECK_LETZTES) {
        // The last piece goes before the tail, or joins it without a line end.
        const std::u16string anz = Anzeige_Ab(v, doc, s.text, 0);
        const std::u16string p = Anzeige_Gespeichert(v, doc, anz);
        FarRef neu = restsatz;
        // Joining works on stored forms, so the tail's text is not converted again. With a line
        // end the piece becomes a record of its own behind letzter, which still stands before the
        // tail.
        if (weiter ? Satz_Text(restsatz, p + rest) : Neuer_Satz(p, s.satzende, &neu)) return 1;
        Cursor(neu, static_cast<int>(anz.size()));
        return 0;
    }
    // The only or the first piece: the target is split at the column.
    if (!Brauchbar(w)) return Anhaengen(s.text, spalte, s.satzende);
    AnzeigeText a;
    if (!a.Laden(v, doc, w)) return 1;
    const bool warleer = a.Laenge() == 0;
    // Line end and tail are taken before the text is padded or cut; afterwards a could no longer
    // supply them.
    restende = a.satzende;
    rest = a.Gespeichert_Ab(spalte);
    hatrest = a.Laenge() > spalte;
    // A column behind the end of the text is filled up first, so the later resize to the column
    // cuts and does not add characters of value zero.
    a.Auffuellen(spalte, leer);
    std::u16string p = Anzeige_Ab(v, doc, s.text, spalte);
    // The piece is cut so that column and piece together stay within maxsatzlen; a column already
    // beyond that leaves nothing of it.
    if (spalte + static_cast<int>(p.size()) > maxsatzlen)
        p.resize(static_cast<size_t>(std::max(maxsatzlen - spalte, 0)));
    int ende = -1;
    const int g = Stop(spalte);
    // A tab stop limits just a single piece without a line end. Pieces that split the record move
    // the tail to another record, where no field has to be kept.
    if (s.lage == STUECK_EINZIG && weiter && g > spalte) {
        Einf_BisStop(a.text, spalte, p, g);
        Cursor(w, spalte + std::min<int>(static_cast<int>(p.size()), g - spalte));
    } else if (s.lage == STUECK_EINZIG && weiter) {
        // The tail keeps its stored form, so its tabs stay as they were.
        a.text.resize(static_cast<size_t>(spalte));
        a.text += p;
        a.anhang = rest;
        Cursor(w, spalte + static_cast<int>(p.size()));
    } else {
        a.text.resize(static_cast<size_t>(spalte));
        a.text += p;
        // A target that gives up its tail gives up its old line end too, as restende goes with the
        // tail, so it needs a new one. A target that was empty takes the line end of the piece.
        if (s.lage == STUECK_ERSTES) ende = hatrest ? (weiter ? 1 : 0) : warleer ? s.satzende : -1;
        Cursor(w, spalte + static_cast<int>(p.size()));
    }
    if (hatrest && (s.lage == STUECK_ERSTES || !weiter)) {
        // The tail leaves the target: it becomes a record of its own before the
        // target is cut, so no later failure can lose it. Further pieces go
        // between the two.
        letzter = w;
        if (Neuer_Satz(rest, restende, &restsatz)) return 1;
    }
    if (a.Speichern(v, doc, w, spalte, ende)) return 1;
    // Set again because Neuer_Satz left letzter on the tail; without this, the following pieces
    // would be appended behind the tail instead of before it.
    letzter = w;
    return 0;
}

// Each piece overwrites one record and what lies beyond the piece stays: "XY" at column 2 turns
// "abcdef" into "abXYef". When the records run out, the remaining pieces are appended as new ones.
int ClipEinf::Text_Ueber(const ClipStueck& s) {
    // Only the piece that starts the paste begins at the target column; those after a line end
    // start at column 0.
    const int ab = s.lage == STUECK_EINZIG || s.lage == STUECK_ERSTES ? spalte : 0;
    if (!Brauchbar(w)) return Anhaengen(s.text, ab, s.satzende);
    AnzeigeText a;
    if (!a.Laden(v, doc, w)) return 1;
    std::u16string p = Anzeige_Ab(v, doc, s.text, ab);
    if (s.lage == STUECK_EINZIG && s.satzende == CLIPENDE_WEITER) {
        const int g = Stop(ab);
        if (g > ab && static_cast<int>(p.size()) > g - ab) p.resize(static_cast<size_t>(g - ab));
    }
    Ueber_Ab(a.text, ab, p, leer);
    Cursor(w, ab + static_cast<int>(p.size()));
    if (a.Speichern(v, doc, w, ab)) return 1;
    Weiter();
    return 0;
}

// Every piece goes to the same column of the next record, whatever line end it carries. Records
// that are missing are appended, filled up to the column.
int ClipEinf::Spalten(const ClipStueck& s) {
    if (!Brauchbar(w)) return Anhaengen(s.text, spalte, 0);
    AnzeigeText a;
    if (!a.Laden(v, doc, w)) return 1;
    std::u16string p = Anzeige_Ab(v, doc, s.text, spalte);
    const int g = Stop(spalte);
    if (einf && spalte < a.Laenge() && g > spalte) {
        Einf_BisStop(a.text, spalte, p, g);
    } else if (einf && spalte < a.Laenge()) {
        // The tail is taken in stored form before the text is cut, and anhang puts it back behind
        // the piece when the record is saved.
        a.anhang = a.Gespeichert_Ab(spalte);
        a.text.resize(static_cast<size_t>(spalte));
        a.text += p;
    } else {
        // Also the way for an insertion at or behind the end of the text, where nothing has to
        // move: "X" at column 4 of "ab" gives "ab", two fill characters and "X".
        if (g > spalte && static_cast<int>(p.size()) > g - spalte) p.resize(static_cast<size_t>(g - spalte));
        Ueber_Ab(a.text, spalte, p, leer);
    }
    // Einf_BisStop cut its own copy of p, so the length is limited to the stop again here;
    // INT32_MAX lifts the limit where there is no stop.
    Cursor(w, spalte + std::min<int>(static_cast<int>(p.size()), g > spalte ? g - spalte : INT32_MAX));
    if (a.Speichern(v, doc, w, spalte)) return 1;
    Weiter();
    return 0;
}

// Prepares the working records for the mode, places piece after piece, then settles undo,
// numbering, top record and cursor. Returns 0 when a piece could not be placed or the reader found
// a fault.
int ClipEinf::Lauf(std::string_view daten, short format, const UndoMarke& marke) {
    modus = ziel.art;
    einf = ziel.einfuegen != 0;
    spalte = std::max<int>(ziel.spalte, 0);
    const FarRef zielsatz = ziel.satz;
    const bool privat = format == CLIPF_ZEILEN || format == CLIPF_SPALTEN;
    if (modus != 1) {
        w = zielsatz;
        n = Get_NextSatz(w, doc, nullptr);
        // With no record counted there is no text to split or overwrite, so text at a column goes
        // in as whole records, even if overwriting was asked for.
        if (doc->m_liste.satzanz == 0) {
            spalte = 0;
            if (modus == 3) modus = 2, einf = true;
        }
        // Whole records go in before the target, so the target becomes the record to stop at and
        // its predecessor the one the numbering starts from.
        if (modus == 2 && einf) {
            n = zielsatz;
            w = Get_PrevSatz(zielsatz, doc, nullptr);
        }
        // Text inserted at an unusable record is left out here; Neuer_Satz then opens the
        // numbering itself.
        if ((modus == 2 && einf) || (modus == 3 && einf && Brauchbar(w))) {
            Init_EinfNumer(doc, w);
            numerierung = true;
        }
    }
    const FarRef alttop = v->m_topsatz;
    const int alttopnummer = v->m_topnummer;
    const uint8_t nach = modus == 1 ? codeunicode : doc->m_format.code;
    ClipLeser leser(daten, privat, maxsatzlen, anzcodes, codeunicode);
    ClipStueck s;
    int rc = 1, r = 0;
    // The reader returns 1 for each piece; anything else ends the loop, and a negative result
    // counts as a failure below.
    while ((r = leser.Naechstes(s)) == 1) {
        if (s.code != nach && !s.text.empty())
            Conv_Code(s.text.data(), static_cast<int>(s.text.size()), nach, s.code);
        // Short rows are filled to the full block width so that the text behind them moves equally
        // far: at a width of 5, "ab" gets three fill characters.
        if (format == CLIPF_SPALTEN && modus == 4 && static_cast<int>(s.text.size()) < clipbreite)
            s.text.resize(static_cast<size_t>(clipbreite), leer);
        int fehler = 0;
        switch (modus) {
        case 1:
            fehler = Kdofeld(s.text);
            break;
        case 2:
            if (einf) {
                const int laenge = std::min(static_cast<int>(s.text.size()), maxsatzlen);
                const NeuerSatz neu{s.text.data(), laenge, 100, s.satzende == CLIPENDE_WEITER ? 1 : 0};
                // n stays the same for all pieces, so each new record goes in directly before it
                // and thus behind the previous one. At the end of the list there is no such record
                // and no anchor is passed.
                const SatzAenderung a = Get_Satz(n, doc)
                                            ? Satz_Einfuegen(doc, neu, 3, n, SCHREIB_MODIF)
                                            : Satz_Einfuegen(doc, neu, 5, nullref, SCHREIB_MODIF);
                if (a.rc) {
                    Meld_ERRNr(MELD_3014);
                    fehler = 1;
                } else {
                    letzterneu = a.satz;
                    if (Ref_Null(ersterneu)) ersterneu = a.satz;
                }
            } else if (!Brauchbar(w)) {
                fehler = Anhaengen(s.text, 0, s.satzende);
            } else {
                fehler = Satz_Text(w, s.text);
                if (!fehler) Weiter();
            }
            break;
        case 3:
            fehler = einf ? Text_Einf(s) : Text_Ueber(s);
            break;
        case 4:
            fehler = Spalten(s);
            break;
        default:
            break;
        }
        if (fehler) {
            rc = 0;
            break;
        }
        // The command field holds a single line, so the first piece is all it takes.
        if (modus == 1) break;
    }
    if (r < 0) rc = 0;
    // After a successful take-back the new records are gone, and the references below must not be
    // used. If it fails, the code goes on, because records that stayed still need their numbering
    // finished.
    if (!rc && Undo_ZurueckZu(doc, marke) == 0) {
        zurueck = true;
        return 0;
    }
    if (!Ref_Null(restsatz)) letzterneu = restsatz; // the last of the block in list order
    if (numerierung && !Ref_Null(letzterneu)) {
        FarRef folge = Get_NextSatz(letzterneu, doc, nullptr);
        // The numbering needs the next usable record behind the block as its upper limit; at the
        // end of the list the null reference is passed on.
        while (!Ref_Null(folge) && !Brauchbar(folge))
            folge = Get_NextSatz(folge, doc, nullptr);
        Numer_EingefSaetze(doc, folge, 0);
    }
    // Records inserted before the top record would lie above the window. Making the first of them
    // the top record brings them into view.
    if (modus == 2 && einf && !Ref_Null(ersterneu) && zielsatz == alttop)
        v->Set_TopSatz(ersterneu, alttopnummer);
    if (rc && cursorafterdata && modus >= 3 && !Ref_Null(cursorsatz)) {
        v->m_cursor.satz = cursorsatz;
        // The caret is locked before the cursor is placed, because the segment tables still
        // describe the text before the paste.
        v->Set_Caretsperre();
        if (v->Posit_WinCursor(cursorsatz, cursorspalte)) v->Invalidate_View(false);
    }
    return rc;
}

} // namespace

// The data is read through once by a reader of its own, with the same limits as the one in Lauf,
// so that faulty data is refused before the document changes. An empty result stands for both
// missing and faulty data; only the latter sets the status text.
std::optional<kalw::GeteilteBytes> Clip_Holen(const ClipObjekt& daten, short format) {
    // The bytes stay where the object holds them: a paste of a million records
    // reads a hundred megabytes.
    std::optional<kalw::GeteilteBytes> inhalt = daten.Daten_Geteilt(Clip_Mime(format));
    if (!inhalt) return std::nullopt;
    const bool privat = format == CLIPF_ZEILEN || format == CLIPF_SPALTEN;
    if (!ClipLeser(inhalt->bytes, privat, maxsatzlen, anzcodes, codeunicode).Gueltig()) {
        kalw::Ui().SetStatusText(Get_ResString(MELD_3189));
        return std::nullopt;
    }
    return inhalt;
}

int CKalView::Einf_ClipDaten(const ClipObjekt& daten, short format, const EinfZiel& ziel, int undooffen) {
    if (!GetDocument() || ziel.art == 0) return 0;
    const std::optional<kalw::GeteilteBytes> inhalt = Clip_Holen(daten, format);
    return inhalt ? Einf_ClipBytes(*inhalt, format, ziel, undooffen, nullptr) : 0;
}

// With undooffen set, the caller has an undo entry open, and this method neither opens nor closes
// one. The result is 1 when all pieces were placed, otherwise 0.
int CKalView::Einf_ClipBytes(const kalw::GeteilteBytes& inhalt, short format, const EinfZiel& ziel,
                             int undooffen, const UndoMarke* anfang) {
    CKalDoc* doc = GetDocument();
    if (!doc || ziel.art == 0) return 0;
    Reset_CodeFehler();
    if (!undooffen) Open_UndoText(0, Get_ResString(MELD_3106), doc);
    // A mark handed in by the caller lies before its deletion of the selection, so a failed paste
    // brings the selection back as well.
    const UndoMarke marke = anfang ? *anfang : Undo_Marke(doc);
    kalw::Ui().WaitCursor(true);
    EinfZiel z = ziel;
    // A target that does not exist is replaced by an empty record at the end of the list, so the
    // run has a record to start from. If it is still empty after the run it is deleted again
    // below.
    if (z.art != 1 && !Get_Satz(z.satz, doc)) {
        FarRef neu;
        if (Einf_LeerSatz(LEERSATZ_ENDE, doc, &neu, ZEILNUM_LEERSATZ, nullptr, nullptr) == 0) z.satz = neu;
    }
    ClipEinf lauf(this, doc, z);
    const int rc = lauf.Lauf(inhalt.bytes, format, marke);
    if (lauf.zurueck) kalw::Ui().SetStatusText(Get_ResString(MELD_3190));
    const SatzKopf* k = Get_Satz(z.satz, doc);
    if (k && k->laenge == LAENGE_LEERSATZ) Satz_Loeschen(doc, z.satz, 0);
    if (!undooffen) Close_Undo(doc, 0);
    doc->m_maxsatzgueltig = 0;
    kalw::Ui().WaitCursor(false);
    Show_CodeFehler();
    return rc;
}

// Takes over the caller's open undo entry and closes it after the paste, which puts deletion and
// paste into one entry. The display is renewed after a failure too, since the selection may have
// been deleted and brought back.
int CKalView::Einf_Ausfuehren(const kalw::GeteilteBytes& inhalt, short format, const EinfZiel& ziel,
                              int undooffen, const UndoMarke* anfang) {
    CKalDoc* doc = GetDocument();
    const int rc = Einf_ClipBytes(inhalt, format, ziel, undooffen, anfang);
    if (undooffen) Close_Undo(doc, 0);
    if (!rc) Beep_Warn();
    if (ziel.art == 1) {
        Show_FilePos(u"Einf_Ausfuehren");
    } else {
        Check_WinSaetze(2);
        doc->UpdateViews();
    }
    return rc;
}

// Builds the target from the cursor. The data is fetched and checked first, the selection deleted
// second, and the cursor's record read last.
int CKalView::OnEditInsOvrTast(int einfuegen) {
    CKalDoc* doc = GetDocument();
    const ClipAblage ablage;
    const short format = Get_ClipFormat(ablage);
    // Faulty data is refused before the selection goes.
    const std::optional<kalw::GeteilteBytes> inhalt =
        doc && format != CLIPF_KEINS ? Clip_Holen(ablage, format) : std::nullopt;
    if (!inhalt) {
        Beep_Warn();
        return 0;
    }
    EinfZiel ziel;
    ziel.einfuegen = einfuegen ? 1 : 0;
    int offen = 0;
    UndoMarke anfang;
    if (m_cursor.imkdofeld) {
        if (m_sele.kdosel) {
            // In the command field the deletion has an undo entry of its own, closed before the
            // paste opens the next one; offen therefore stays 0.
            Open_UndoText(0, Get_ResString(MELD_3105), doc);
            Loesch_SelKdo(this);
            Close_Undo(doc, 0);
        }
        ziel.art = 1;
        ziel.spalte = static_cast<short>(m_cursor.kdospalte);
    } else {
        if (Ref_Null(m_cursor.satz)) {
            Beep_Warn();
            return 0;
        }
        if (m_sele.zeilen > 0 || m_sele.art) {
            Open_UndoText(0, Get_ResString(MELD_3193), doc);
            // From here on the entry belongs to Einf_Ausfuehren, which closes it. The mark must be
            // set before the deletion, or a failed paste could not restore the selection.
            offen = 1;
            anfang = Undo_Marke(doc);
            Loesch_Sele(doc, 1, &ziel);
            doc->UpdateViews();
        } else if (m_sele.spalten) {
            Meld_ERRNr(MELD_3191);
            return 0;
        }
        // Read after the deletion, so the target is the record the cursor stands on by then.
        ziel.satz = m_cursor.satz;
        // In the mark column the paste is of whole records in either format, and the column stays
        // 0.
        if (m_cursor.inmarkspalte) {
            ziel.art = 2;
        } else {
            ziel.art = format == CLIPF_SPALTEN ? 4 : 3;
            ziel.spalte = static_cast<short>(m_cursor.spalte);
        }
    }
    return Einf_Ausfuehren(*inhalt, format, ziel, offen, offen ? &anfang : nullptr);
}

int CKalView::OnEditInsOvrMouse(int einfuegen) {
    CKalDoc* doc = GetDocument();
    const ClipAblage ablage;
    const short format = Get_ClipFormat(ablage);
    const std::optional<kalw::GeteilteBytes> inhalt =
        doc && m_kontextziel.art != 0 && format != CLIPF_KEINS ? Clip_Holen(ablage, format) : std::nullopt;
    if (!inhalt) {
        Beep_Warn();
        return 0;
    }
    // A copy is changed from here on, so the target the context menu prepared keeps its values.
    EinfZiel ziel = m_kontextziel;
    ziel.einfuegen = einfuegen ? 1 : 0;
    int offen = 0;
    UndoMarke anfang;
    if (ziel.selloesch) {
        // The selection the menu counted on may be gone by now. The paste then stops before an
        // undo entry is opened.
        if (m_sele.zeilen <= 0 && !m_sele.art) {
            Meld_ERRNr(MELD_3191);
            return 0;
        }
        Open_UndoText(0, Get_ResString(MELD_3193), doc);
        offen = 1;
        anfang = Undo_Marke(doc);
        Loesch_Sele(doc, 1, &ziel);
        doc->UpdateViews();
    }
    return Einf_Ausfuehren(*inhalt, format, ziel, offen, offen ? &anfang : nullptr);
}

void CKalView::OnEditEinfuegen(int einfuegen) {
    OnEditInsOvrTast(einfuegen);
}

void CKalView::OnKontextEinfuegen(int einfuegen) {
    OnEditInsOvrMouse(einfuegen);
}
