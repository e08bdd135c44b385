// The command dialogs of the Functions and Edit menus: each model holds its
// fields with their limits and start values, the presets a view gives it, the
// rules of what is enabled, and composes the one command line its button asks
// for. The commands check everything else and report their own errors.
#pragma once

#include "dialogs/dialoghost.h"
#include "platform/uihost.h" // ID_OK, ID_CANCEL

#include <string>
#include <string_view>
#include <vector>

class CKalDoc;

// The case choice of the last sort dialog, the preset of the next one.
extern unsigned char sortkleingross;

// The range character of a scope: the selection symbol for "Markierung", else the
// whole-area symbol.
char16_t Kdo_BereichZeichen(bool markierung);
// A text operand of a composed command: X'text' with hexa, else the text between
// quote characters, every character inside that would end the literal doubled.
std::u16string Kdo_TextLiteral(std::u16string_view text, bool hexa);

// The special character an option field's entry gives, into *ziel: an empty text
// a blank, one character itself, three decimal digits the character of the low
// 8 bits of their value (not 0). 0, or 1 for any other entry (*ziel unchanged).
int Get_SondZeichen(char16_t* ziel, std::u16string_view text);

// What all command dialogs share: the limits of their fields and the scope.
class CKdoDialog : public kalw::DialogModel {
  public:
    static constexpr int ZAHL_MIN = 1;
    static constexpr int ZAHL_MAX = 32000;

    int DefaultResult() const override { return kalw::ID_CANCEL; }
    // The fields' checks: empty when all hold, else the message to show.
    virtual std::u16string Pruefen() const { return {}; }

  protected:
    static bool Zahl_Gilt(int z) { return z >= ZAHL_MIN && z <= ZAHL_MAX; }
    static std::u16string Meld_Zahl();
    static std::u16string Meld_Laenge(size_t hoechst);
};

// A dialog with the scope "Gesamt" (0) / "Markierung" (1).
class CKdoBereichDialog : public CKdoDialog {
  public:
    int m_bereich = 0;      // 0 Gesamt, 1 Markierung
    bool m_markfrei = true; // "Markierung" may be chosen

    // The preset: "Markierung" when the view has a selection. With sperren the
    // "Markierung" button is enabled only then.
    void Bereich_Vorbesetzen(bool sele, bool sperren);
    char16_t Bereich_Zeichen() const { return Kdo_BereichZeichen(m_bereich == 1); }
};

// 107 "Code-Umsetzung": CODE source TO target.
class CCmdCodeums : public CKdoDialog {
  public:
    std::vector<std::u16string> m_codes; // one line per code, the index is the code number
    int m_quelle = 0;
    int m_ziel = 0;

    // Fills both combos and selects the area's code in both.
    void Vorbesetzen(int code);
    std::u16string Kommando() const;

    kalw::DialogKind Kind() const override { return kalw::DialogKind::CmdCodeums; }
    std::u16string Question() const override { return u"Code-Umsetzung"; }
};

// 109: UPPER or LOWER over the scope.
class CCmdKleinGross : public CKdoBereichDialog {
  public:
    int m_richtung = 0; // 0 "von Klein nach Groß", 1 "von Groß nach Klein"

    std::u16string Kommando() const;

    kalw::DialogKind Kind() const override { return kalw::DialogKind::CmdKleinGross; }
    std::u16string Question() const override { return u"Umsetzung Groß / Klein-Buchstaben [UPPER | LOWER]"; }
};

// 113 "Sortieren [SORT]".
class CCmdSortieren : public CKdoBereichDialog {
  public:
    static constexpr size_t SPALTEN_MAX = 20;
    int m_folge = 0;          // 0 Aufsteigend, 1 Absteigend, 2 Umdrehen in der Reihenfolge
    int m_kleingross = 1;     // "Klein/Groß-Schreibung beachten"
    std::u16string m_spalten; // the column range, may be empty

    // The preset: scope from the view's selection, the case choice remembered.
    void Vorbesetzen(bool sele);
    // Choosing an order or a scope: "Umdrehen" takes the whole area, "Markierung"
    // gives up "Umdrehen".
    void Folge_Waehlen(int folge);
    void Bereich_Waehlen(int bereich);
    // Keeps the case choice for the next sort dialog.
    void Merken() const;
    std::u16string Kommando() const;
    std::u16string Pruefen() const override;

    kalw::DialogKind Kind() const override { return kalw::DialogKind::CmdSortieren; }
    std::u16string Question() const override { return u"Sortieren [SORT]"; }
};

// 115: COMPARE x WITH y LIST z.
class CCmdVergleich : public CKdoDialog {
  public:
    static constexpr int ERGEBNIS_ARB = 9;
    std::vector<std::u16string> m_arbs; // 32 entries "(n) title" or "(n)", the index is the area number
    int m_erst = 0;
    int m_zweit = 0;
    int m_ergebnis = ERGEBNIS_ARB;
    int m_trans = 0; // "Code-Anpassung": 0 Standard, 1 Ja (TRANSON), 2 Nein (TRANSOFF)

    // The first area is the view's, the second the next existing one after it
    // (passing over the result area), the result area 9.
    void Vorbesetzen(CKalDoc* doc);
    std::u16string Kommando() const;

    kalw::DialogKind Kind() const override { return kalw::DialogKind::CmdVergleich; }
    std::u16string Question() const override {
        return u"Arbeitsbereiche vergleichen [COMPare x With y List z]";
    }
};

// 112 "Arbeitsbereich formatieren": REFORMAT or UNFORMAT.
class CCmdFormat : public CKdoDialog {
  public:
    static constexpr size_t LAENGE_MAX = 8;
    static constexpr size_t TRENNER_MAX = 32;
    static constexpr int FUELLER_MAX = 4;
    enum { FMT_RS, FMT_ST, FMT_LF, FMT_LF2PLUS, FMT_LF4, FMT_UNIX, FMT_DOS, FMT_BS2, FMT_ANZ };

    int m_richtung = 0;                 // 0 REFORMAT, 1 UNFORMAT
    int m_format = FMT_RS;              // the format word
    std::u16string m_satzlaenge;        // RS
    std::u16string m_trenner;           // ST
    int m_trennhexa = 1;                // the separator as 0 char, 1 hexa text
    std::u16string m_fueller = u"4040"; // LF2+

    // The preset from the area's record format and separator.
    void Vorbesetzen(const CKalDoc* doc);
    // What the format enables: the record length (RS), the separator with its
    // char/hexa choice (ST), the fill bytes (LF2+).
    bool LaengeFrei() const { return m_format == FMT_RS; }
    bool TrennerFrei() const { return m_format == FMT_ST; }
    bool FuellerFrei() const { return m_format == FMT_LF2PLUS; }
    std::u16string Kommando() const;
    std::u16string Pruefen() const override;

    kalw::DialogKind Kind() const override { return kalw::DialogKind::CmdFormat; }
    std::u16string Question() const override { return u"Arbeitsbereich formatieren"; }
};

// 111: PREFIX or SUFFIX ... WITH text; ends with the button "Prefix" or "Suffix".
class CCmdPrefSuffix : public CKdoBereichDialog {
  public:
    static constexpr int ID_PREFIX = 1356;
    static constexpr int ID_SUFFIX = 1357;
    std::u16string m_text;
    int m_hexa = 0; // 0 char, 1 hexa

    // The command of the button that ended the dialog; empty for any other.
    std::u16string Kommando(int knopf) const;

    kalw::DialogKind Kind() const override { return kalw::DialogKind::CmdPrefSuffix; }
    std::u16string Question() const override { return u"Prefix/Suffix [PREfix | SUffix ... With '...']"; }
};

// 110 "Numerierung von Sätzen": RENUMBER or one of SEQUENCE's forms.
class CCmdNumer : public CKdoBereichDialog {
  public:
    static constexpr size_t REN_MAX = 9;
    static constexpr size_t SEQ_MAX = 8;
    enum { MODUS_RENUMBER, MODUS_SEQUENCE, MODUS_CHECK, MODUS_LINE };

    int m_modus = MODUS_RENUMBER;
    std::u16string m_renstart = u"0001.0000";
    std::u16string m_renschritt = u"0001.0000";
    std::u16string m_seqstart = u"00000100";
    std::u16string m_seqschritt = u"00000100";
    int m_seqspalte = 73;
    int m_chkspalte = 73;
    int m_chklaenge = 8;
    int m_linespalte = 73;

    // Whether the field of control id (1336..1342, 1345) is enabled in the mode.
    bool Frei(int id) const;
    std::u16string Kommando() const;
    std::u16string Pruefen() const override;

    kalw::DialogKind Kind() const override { return kalw::DialogKind::CmdNumer; }
    std::u16string Question() const override { return u"Numerierung von Sätzen"; }
};

// 114: COLUMN n ON c C|I text; ends with "Austauschen" or "Einfügen".
class CCmdSpalten : public CKdoBereichDialog {
  public:
    static constexpr int ID_AUSTAUSCHEN = 1358;
    static constexpr int ID_EINFUEGEN = 1359;
    int m_spalte = 1;
    std::u16string m_text;
    int m_hexa = 0;

    std::u16string Kommando(int knopf) const;
    std::u16string Pruefen() const override;

    kalw::DialogKind Kind() const override { return kalw::DialogKind::CmdSpalten; }
    std::u16string Question() const override {
        return u"Spalten behandeln [COLumn x On ... Change/Insert '...']";
    }
};

// 116: COPY or MOVE of a range of an area; ends with "Kopieren" or "Verschieben".
class CCmdCopyMove : public CKdoDialog {
  public:
    static constexpr int ID_KOPIEREN = 1360;
    static constexpr int ID_VERSCHIEBEN = 1361;
    static constexpr size_t BEREICH_MAX = 256;
    static constexpr size_t ZIEL_MAX = 12;
    enum { QUELLE_ZEILEN, QUELLE_GESAMT, QUELLE_MARK };
    enum { ZIEL_BEREICH, ZIEL_BEHALTEN, ZIEL_FIRST, ZIEL_LAST, ZIEL_AFTER, ZIEL_BEFORE };

    int m_quelle = QUELLE_GESAMT;
    std::u16string m_bereichtext;       // "Angegebener Zeilenbereich:"
    std::vector<std::u16string> m_arbs; // as the compare dialog's
    int m_arb = 0;                      // the source area chosen
    int m_viewarb = 0;                  // the view's area, which receives
    bool m_markfrei = false;            // "Markierung" may be chosen
    int m_ziel = ZIEL_BEHALTEN;
    std::u16string m_start, m_schritt, m_ende, m_zeile;

    // Fills the area choices and takes the view's area as the source.
    void Vorbesetzen(int viewarb);
    // A source area chosen: "Markierung" when that area has a selection, else "Gesamt".
    void Arb_Waehlen(int arb);
    // Whether the field of control id (1364, 1351, 1352, 1353, 1138) is enabled.
    bool Frei(int id) const;
    // The command of the button that ended the dialog (empty for any other); the
    // symbol of "Gesamt" or "Markierung" is written into the range field too.
    std::u16string Kommando(int knopf);
    std::u16string Pruefen() const override;

    kalw::DialogKind Kind() const override { return kalw::DialogKind::CmdCopyMove; }
    std::u16string Question() const override { return u"Kopieren (Copy) / Verschieben (Move) von Sätzen"; }
};

// 117: DELETE c MULTIPLE; the scope follows the selection when it was opened.
class CCmdDelete : public CKdoDialog {
  public:
    int m_erhalten = 0; // 0 "erste Satz" (LAST), 1 "letzte Satz" (FIRST)
    bool m_sele = false;

    std::u16string Kommando() const;

    kalw::DialogKind Kind() const override { return kalw::DialogKind::CmdDelete; }
    std::u16string Question() const override { return u"Löschen gleicher Sätze [DELete Multiple]"; }
};

// 129 "Gehe zu": "# n".
class CGeheZu : public CKdoDialog {
  public:
    static constexpr size_t ZEILE_MAX = 9;
    std::u16string m_zeile;

    std::u16string Kommando() const { return u"# " + m_zeile; }
    std::u16string Pruefen() const override;

    kalw::DialogKind Kind() const override { return kalw::DialogKind::GeheZu; }
    std::u16string Question() const override { return u"Gehe zu"; }
};
