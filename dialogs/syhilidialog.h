// The highlighting settings dialog "Syntax-Highlighting" (dialog 184): the
// languages with their names, kind, extensions, delimiters, line comment,
// string characters and case rule, per language the colour classes with name,
// type, keyword file, column rule, colours and bold and italic, and the
// switches TSOS, Auto-Detect and "@SDFTEST //stmt". Everything is edited on a
// working copy; OK and "Anwenden" make it the live state. The form moves its
// controls into the fields before it calls a selection or button function and
// shows the fields again afterwards.
#pragma once

#include "dialogs/dialoghost.h"
#include "lang/syhilidaten.h"
#include "platform/uihost.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Control ids of dialog 184.
enum : int {
    SHLDLG_SPRACHEN = 1534,
    SHLDLG_KLASSEN = 1577,
    SHLDLG_TSOS = 1536,
    SHLDLG_AUTO = 1535,
    SHLDLG_SDFTEST = 1509,
    SHLDLG_TYP = 1573,
    SHLDLG_NAME = 1554,
    SHLDLG_BESCHREIBUNG = 1569,
    SHLDLG_ENDUNGEN = 1557,
    SHLDLG_TRENNER = 1560,
    SHLDLG_GROSS = 1538,
    SHLDLG_ZEILKOMM = 1563,
    SHLDLG_STRINGZ = 1566,
    SHLDLG_KNAME = 1582,
    SHLDLG_KTYP = 1575,
    SHLDLG_INCDATEI = 1585,
    SHLDLG_SPALTE = 1546,
    SHLDLG_KURSIV = 1548,
    SHLDLG_FETT = 1550,
    SHLDLG_VORDERGRUND = 1593,
    SHLDLG_HINTERGRUND = 1552,
    SHLDLG_VORSCHAU = 1439,
    SHLDLG_NEUSPRACHE = 1579,
    SHLDLG_NEUKLASSE = 1580,
    SHLDLG_LOESCHSPRACHE = 1576,
    SHLDLG_LOESCHKLASSE = 1578,
    SHLDLG_SPRACHEOBEN = 1588,
    SHLDLG_SPRACHEUNTEN = 1589,
    SHLDLG_KLASSEOBEN = 1590,
    SHLDLG_KLASSEUNTEN = 1592,
    SHLDLG_ANWENDEN = 1657,
};

class CWSyhili3 : public kalw::DialogModel {
  public:
    // What the dialog edits of a language: everything but its keywords.
    struct Definition {
        std::u16string namelong, nameshort, typetext, linecomment, delimiters, stringsigns, fileextensions;
        uint8_t gross = 0, kind = 0;
        Syhili_FarbKlasse classes[SHL_KLASSEN];
    };
    static constexpr const char16_t* TYPEN[] = {u"---", u"COB", u"ASS", u"SDF", u"C/C++"};
    static constexpr const char16_t* KLASSENTYPEN[] = {u"---",     u"COMMENT", u"STRING", u"PARAGRAPH",
                                                       u"CMDPAR",  u"CMDVAL",  u"FCTPAR", u"FCTVAL",
                                                       u"COMMAND", u"FUNCTION"};
    static constexpr const char16_t* SPALTEN[] = {u"---", u"1", u"2", u"3", u"4"};
    static constexpr const char16_t* VORSCHAUTEXT = u"AaBbCc IiMmWw 01234";

    std::array<Definition, SHL_SPRACHEN> m_kopie; // the working copy
    int m_sprachwahl = -1;                        // the selected language's slot, -1 none
    bool m_sprachegewaehlt = false;
    int m_klassenwahl = -1; // the selected class of that language, -1 none
    bool m_klassegewaehlt = false;

    // Language fields.
    std::u16string m_name, m_beschreibung, m_endungen, m_trenner, m_typ, m_zeilkomm, m_stringz;
    bool m_gross = false;
    // Class fields.
    std::u16string m_kname, m_incdatei, m_ktyp, m_spalte;
    bool m_fett = false, m_kursiv = false;
    uint32_t m_fc = 0, m_bc = 0xFFFFFF; // 0x00BBGGRR
    // Switches.
    bool m_tsos = false, m_auto = false, m_sdftest = false;

    // Opening: the working copy of the live state, the first language selected.
    CWSyhili3();

    // The language list (long names up to the first free slot) and the class
    // list of the selected language (names up to the first class without one).
    std::vector<std::u16string> Sprachen() const;
    std::vector<std::u16string> Klassen() const;

    // The lists' selection changed (the fields hold the controls' data).
    void Sprache_Waehlen(int index);
    void Klasse_Waehlen(int index);
    // "Neu": the first free language slot or class gets "New".
    void Neu_Sprache();
    void Neu_Klasse();
    // A colour chosen in the colour dialog for the foreground or the background.
    void Farbe_Setzen(bool vordergrund, uint32_t farbe);
    // "Anwenden", and OK before the dialog closes: the copy becomes the live
    // definitions (keyword files are not read again), shlgeaendert is set and
    // every area is repainted.
    void Anwenden();

    // The preview's colours and style bits (SHL_FETT, SHL_KURSIV).
    uint32_t Vorschau_Vordergrund() const { return m_fc; }
    uint32_t Vorschau_Hintergrund() const { return m_bc; }
    int Vorschau_Stil() const { return (m_fett ? SHL_FETT : 0) | (m_kursiv ? SHL_KURSIV : 0); }

    kalw::DialogKind Kind() const override { return kalw::DialogKind::SyhiliDialog; }
    // Nobody to ask: nothing changes.
    int DefaultResult() const override { return kalw::ID_CANCEL; }

  private:
    void Sprache_Speichern();
    void Klasse_Speichern();
    void Sprache_Laden();
    void Klasse_Laden();
    void Klasse_Leeren();
};

// Extras > "Syntax-Highlighting...": runs the dialog; OK applies it.
void Syhili_Dialog();
