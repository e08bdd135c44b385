// What a command runs on: its work area and the state of the view it was
// entered in (grid, selection, switches, command buffers, top record, the view's
// bit), free of painting and Qt. An edit view (view/kalview.h) is a KdoZiel and
// answers the few requests that need a window; a KdoZiel of its own, made for
// an area alone, stands for a command run without a view (a procedure's
// internal commands, a test): its requests do nothing.
#pragma once

#include "core/satz.h"
#include "core/satzanker.h"
#include "interp/kdopuffer.h"
#include "interp/zielgruppen.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CKalDoc;
namespace kalw {
class ClipQuelle;
class CViewBase;
} // namespace kalw

class KdoZiel {
  private:
    // The top record and its position; written only through Set_TopSatz (the
    // store moves it with the records). Declared first: m_topsatz and
    // m_topnummer below refer to it.
    SatzAnker m_topanker{SatzAnker::FOLGT, true};

  public:
    // A command target without a view, on area doc (may be null).
    explicit KdoZiel(CKalDoc* doc = nullptr);
    virtual ~KdoZiel();
    KdoZiel(const KdoZiel&) = delete;
    KdoZiel& operator=(const KdoZiel&) = delete;

    // The work area the command runs on: the target's own, or the one a
    // direct call (Kdo_Aufruf) runs a command of this view on.
    CKalDoc* Dok() const { return m_fremd ? m_fremddok : Eigen_Dok(); }
    virtual CKalDoc* Eigen_Dok() const { return m_dok; }
    // True for an edit view; false for a target without one.
    virtual bool Ist_View() const { return false; }
    // This target when it is a view, else null (the handlers' "no view").
    KdoZiel* Sicht() { return Ist_View() ? this : nullptr; }
    // The framework view this target is, for UiHost's frame and focus calls;
    // null for a target without a view.
    kalw::CViewBase* Basis_View();

    // Number of the view within its work area (document)
    unsigned char m_viewnr = 0; // 1..8, 0 = none yet

    // The view's state in groups (interp/zielgruppen.h). Commands read them and
    // change them through the setters below.
    ViewRaster m_raster;     // the grid and what the last paint showed
    ViewSele m_sele;         // the selections
    ViewSchalter m_schalter; // display and input switches
    // The switches: a writer copies m_schalter, changes the copy and hands it back whole.
    void Set_Schalter(const ViewSchalter& neu) { m_schalter = neu; }
    // The range operands' bounds of the selection (lines and columns, inclusive).
    void Set_SeleGrenzen(int32_t zeilvon, int32_t zeilbis, int spaltvon, int spaltbis);
    // The command field becomes text, blank-filled (at most KDOFELD_LEN characters).
    void Set_KdoFeld(std::u16string_view text);
    // The first data column shown; the long-record offset of the top record.
    void Set_ErsteSpalte(int spalte) { m_erstespalte = spalte; }
    void Set_LangVersatz(int versatz) { m_langversatz = versatz; }
    // Hit positioning: the records the top was moved back by, and the hit a
    // question shows (display column and length, -1 none).
    void Set_FindPosAnz(int anzahl) { m_findposanz = anzahl; }
    void Set_AnzTreffer(int spalte, int laenge) {
        m_anztrefferspalte = spalte;
        m_anztrefferlaenge = laenge;
    }
    // The directory listing shown is no longer compacted.
    void Kompakt_Vergessen() { m_kompaktspalte = -1; }
    // The listing shown was compacted at column spalte.
    void Set_KompaktSpalte(int spalte) { m_kompaktspalte = spalte; }
    // Whether Shift is held when a Window-menu command runs.
    void Set_Umschalt(bool gehalten) { m_umschalt = gehalten ? 1 : 0; }

    // The buffers of the command running here: the interpreter's
    // (interp/kdopuffer.h); kdowort and kdokontext are shared (interp/kdoausf.h).
    KdoPuffer m_kdo;

    // Positions in the work area: record anchors the store moves with the
    // records (core/satzanker.h), bound to the target's area
    const SatzAnker& m_topsatz = m_topanker;          // record on the first data row
    const int32_t& m_topnummer = m_topanker.Nummer(); // its 0-based position; 0 also: not counted
    // The one writer of the top record: satz and its 0-based position in the
    // area, 0 when the caller has not counted it. Debug builds check the pair.
    void Set_TopSatz(const FarRef& satz, int nummer);
    // True when m_topnummer is 0 or the exact position of m_topsatz (the
    // painter trusts the pair; tests and debug checks ask here).
    bool TopPaar_Stimmt() const;
    int m_erstespalte = 0;
    unsigned char m_viewbit = 1; // this view's bit in the records' selection and mark bytes

    // The command field that operands and the command memory read
    char16_t m_kdofeld[KDOFELD_LEN] = {}; // the command field, blank-filled (NUL counts as blank)

    // Directory listings (FSTAT): the column at which the listing shown was
    // compacted; -1 or 0 when it is not compacted
    int m_kompaktspalte = -1;

    // Hit positioning and the + - ++ -- commands (the view acts on these at its
    // next update; the scroll operations are the view's own)
    int m_langversatz = 0;       // long-record display: columns of the top record above the window
    int m_anztrefferspalte = -1; // display column of the hit a question shows, -1 none
    int m_anztrefferlaenge = -1; // its length, -1 none
    int m_findposanz = 0;        // records Set_FindPos last moved the top back by

    // The Window menu's next/previous commands
    unsigned char m_umschalt = 0; // Shift is held (toolbar next/previous buttons)

    // ---- Requests that need the view's window (view/kalview.h has the details);
    // without a view they do nothing and answer 0 ----
    // Tidies the records shown (mode 3 after undo and redo): removes empty placeholders.
    virtual int Check_WinSaetze(int modus);
    // Scrolls: direction 1 left, 2 right (n columns), 3 up, 4 down (n records),
    // 7/8 up/down in long-record steps, 5 to column n, 6 to record position n.
    virtual void Scroll_Win(int richtung, int n, int voll);
    virtual void Scroll_SeiteHoch() {}
    virtual void Scroll_SeiteRunter() {}
    // Keeps the cursor inside the visible part (and places the caret when asked).
    virtual void Check_CursPos(int zeigen);
    // Computes the grid anew (with messen the font is measured first).
    virtual unsigned char Calc_WinSize(unsigned char messen);
    // Nonzero when the view has a selection in the data area.
    virtual int Test_Sele();
    // Marks (ein) or unmarks one record of the area as selected in this view, keeping the count.
    virtual void Sele_Satz(SatzKopf* k, bool ein);
    // Saves every modified work area (File Save, or Save As for an area without a name).
    virtual void Save_AllArb() {}
    // One typed character where the cursor stands, and the window painted at once.
    virtual void Zeichen_Tippen(unsigned taste);
    // Puts lines on the clipboard (the command memory's copy): art 1 of the view's copy.
    virtual int Zeilen_Kopieren(const std::vector<std::u16string>& zeilen);

  protected:
    // Binds the record anchors (top record, selection ends) to area doc.
    void Anker_Binden(CKalDoc* doc);

  private:
    friend int Kdo_Aufruf(int (*)(KdoZiel&, const char16_t*, char16_t*, int), CKalDoc*, KdoZiel*,
                          const char16_t*, char16_t*, int);
    CKalDoc* m_dok = nullptr;
    bool m_fremd = false; // a direct call runs on m_fremddok, not the view's area
    CKalDoc* m_fremddok = nullptr;
};

// The target of the edit view that last had the keyboard focus; null when none has.
KdoZiel* Fokus_Ziel();
