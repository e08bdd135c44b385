// The pass of the mark-column line commands of the edit view (ZeilenKdo): the
// check of every mark of the range and the phases that run them. The copy
// buffer the phases use is view/kopierpuffer.h.
#pragma once

#include "core/satz.h"
#include "interp/markspalte.h"

#include <string>
#include <string_view>
#include <vector>

class CKalDoc;
class CKalView;

// The characters the mark column takes as line commands in the area (its
// kind decides; in a listing a digit equal to the area's number is refused
// besides, see Mark_Erlaubt).
std::u16string_view Mark_Zeichen(const CKalDoc* doc);
// True when c is a line command of the area.
bool Mark_Erlaubt(const CKalDoc* doc, char16_t c);

// One pass of the line commands over a view's range, made for the pass and
// dropped after it (the view's Mark_Pruefen and Check_WinSaetze make one).
// The phases run in the order D, *, C/M/R, A/B/O, J, digits/I, L/U, X/S/H,
// F/N/E/K, +/-; the first nonzero result ends the pass, 3014 when memory ran out.
class ZeilenKdo {
  public:
    explicit ZeilenKdo(CKalView& view);

    // Checks the mark column and runs its line commands in one undo entry;
    // *lief = 1 when any ran. 0 ok, 92 invalid mark reported, 93 C/M/R mixed,
    // 94 marks with a command line, 200 a K command filled the command field,
    // else a phase's error.
    int Pruefen(short* lief);
    // Opens the marked records for input: flags 1 X, 2 S, 4 H.
    int SatzModus(int flags);
    // Digits and I (modus3 0), or the records whose insertion goes on (1).
    int Einfuegen(int modus3);
    // Splits the record of screen position zeile at the cursor column when the
    // cursor stands in its data (split mode). 0, or 1 when storing failed.
    int Teilen(const FarRef& satz, int zeile);
    // The undo text of the pass: the marks with their line numbers.
    void UndoText(std::u16string& text);

  private:
    std::vector<ZeilMarke> Marken(std::u16string_view zeichen, bool aufschirm);
    int Ausfuehren();
    int Loeschen();
    int PufferLeeren();
    int Kopierpuffer();
    int HatZiel();
    int Ziele();
    int Verbinden();
    int KleinGross();
    int Datei();
    int Fensterpos();
    void HexaOben();

    CKalView& m_view;
    CKalDoc* m_doc; // the view's area, fixed for the pass
};
