// The structure check of SDF procedures: the colouring engine's check mode
// reports every command it finds; the structure statements among them (IF ..
// END-IF, BEGIN-BLOCK .. END-BLOCK, WHILE, REPEAT .. UNTIL ...) are matched
// with a stack, and the first fault is reported. The same run answers the
// view's SDF partner search.
#pragma once

#include "core/satz.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CKalDoc;
class KdoZiel;

// The texts of the collected statements, each stored once: an entry holds
// offsets into it, so the list of a long procedure (one entry for every
// structure statement) needs no allocation per entry.
extern std::u16string sdfstrukturtexte;

// One collected statement.
struct SDF_StrukturEintrag {
    FarRef satz{};           // the record that holds the command word
    int32_t partner = -1;    // index of the paired entry, -1 none
    int32_t spalte = 0;      // column of the command word in that record
    uint32_t nameanf = 0;    // the command's name as its keyword entry spells it (at most 130)
    uint32_t textanf = 0;    // the command word as written (at most 130)
    uint32_t markeanf = 0;   // the statement's label (at most 130)
    int16_t art = 0;         // statement kind (see the table in lang/sdfstruktur.cpp); 300 any other command
    int16_t stufe = -1;      // nesting level, -1 not matched
    uint8_t namelen = 0, textlen = 0, markelen = 0;
    unsigned char sonst = 0; // an ELSE was seen for this opener

    std::u16string_view Name() const { return Teil(nameanf, namelen); }
    std::u16string_view Text() const { return Teil(textanf, textlen); }
    std::u16string_view Marke() const { return Teil(markeanf, markelen); }
    int16_t Laenge() const { return textlen; } // of the word as written

  private:
    static std::u16string_view Teil(uint32_t anf, uint8_t len) {
        return std::u16string_view(sdfstrukturtexte).substr(anf, len);
    }
};

// The collected statements, in blocks of a fixed size: a procedure of a
// million records has over half a million of them, and a growing vector would
// touch twice their memory and copy them on every doubling. The blocks'
// pages are faulted in by one call each (Mem_AllocSeiten).
class SDF_StrukturListe {
  public:
    SDF_StrukturListe() = default;
    SDF_StrukturListe(const SDF_StrukturListe&) = delete;
    SDF_StrukturListe& operator=(const SDF_StrukturListe&) = delete;
    ~SDF_StrukturListe() { Leeren(true); }
    size_t size() const { return anzahl; }
    bool empty() const { return anzahl == 0; }
    SDF_StrukturEintrag& operator[](size_t i) { return bloecke[i / BLOCK][i % BLOCK]; }
    const SDF_StrukturEintrag& operator[](size_t i) const { return bloecke[i / BLOCK][i % BLOCK]; }
    SDF_StrukturEintrag& back() { return (*this)[anzahl - 1]; }
    // Appends e; false when no memory is left (the user was told).
    bool Anhaengen(const SDF_StrukturEintrag& e);
    // Empties the list; freigeben also gives its memory back.
    void Leeren(bool freigeben);

  private:
    // A block is one huge page: where the system backs memory in small pages,
    // every first write to one of them costs far more than the write.
    static constexpr size_t BLOCKBYTES = size_t{2} << 20;
    static constexpr size_t BLOCK = BLOCKBYTES / sizeof(SDF_StrukturEintrag);
    std::vector<SDF_StrukturEintrag*> bloecke;
    size_t anzahl = 0;
};
extern SDF_StrukturListe sdfstrukturliste;

// The texts of the collected comment lines, one after the other: an entry
// holds its offset, so that collecting a comment allocates nothing.
extern std::u16string sdfkommentartexte;

// One comment line collected for the outline.
struct SDF_KommentarEintrag {
    FarRef satz{};
    uint32_t textanf = 0;
    uint8_t textlen = 0; // at most 128 characters
    int32_t nummer = 0;
    int32_t block = 0; // 1 first line of a comment block, 2 a following line

    std::u16string_view Text() const {
        return std::u16string_view(sdfkommentartexte).substr(textanf, textlen);
    }
};
extern std::vector<SDF_KommentarEintrag> sdfkommentarliste;

// What the last query found: the opening and the closing statement.
struct SDF_Partner {
    FarRef anf{}, end{};
    int32_t anfspalte = 0, endspalte = 0; // endspalte: the last character of the closing word
    int16_t anflaenge = 0, endlaenge = 0;
    std::u16string anfwort, endwort; // the two words as written
};
extern SDF_Partner sdfpartner;

// The SDF structure check. check: satz null, spalte 0, sdftest 0, modus 1;
// query: the record and column of a statement word (sdfpartner); outline:
// modus 2 with the area's collection flag. 0 done (with or without a fault
// reported), 1 no memory, 2 no SDF highlighting, 4 query: partner found,
// 333 aborted because input waits.
int Check_SDFNeu(CKalDoc* doc, KdoZiel* view, const FarRef& satz, int16_t spalte, int sdftest, int modus,
                 int abbrechbar);

// The start (an) and the end of a check run for the colouring engine: while
// a run lasts, its check mode remembers what the lookups of first words in
// the language's keywords found (they do not change meanwhile); both forget it.
void Syhili_SdfPruefLauf(bool an);

// The engine's report of a command found at position pos of the statement it
// colours (modes 1 and 2; mode 3 enters at the given record and column as it
// is). 0, or 1 when the list cannot grow.
int Syshili_EintrSDFCmdFund(int32_t pos, const FarRef& satz, std::u16string_view name,
                            std::u16string_view text, std::u16string_view marke, int modus);
// The engine's report of one command's text and classes: comment lines are
// collected in mode 2 and above. Without classes (a record with a line
// comment while the outline collects) the text is entered as it is.
void SDF_KommentarFund(CKalDoc* doc, const char16_t* text, const uint16_t* klassen, int anzahl,
                       const FarRef& satz);
// Appends one comment entry; 1.
int Eintr_SDFComment(std::u16string_view text, const FarRef& satz, int32_t block);

// 0 when the word at spalte of text is an SDF structure statement of doc's
// language (the word's start is remembered for the query); 1 no word there,
// 2 no keyword, 3 a keyword that is no structure statement.
int SDF_PruefeWort(CKalDoc* doc, const char16_t* text, int laenge, int spalte);
// The start column of the word the last SDF_PruefeWort looked at.
extern int sdfwortspalte;

// The operands of the MARK command that sets an SDFTEST mark (kind S) with the
// note "SDFTEST: " + notiz at the record of line zeilnum: the plain line
// number (a column after it would end the position early), up to three
// leading blanks dropped, quotes of the note doubled so that no text can end
// the literal.
std::u16string SDF_MarkKommando(int32_t zeilnum, std::u16string_view notiz);

// The line-number text of an entry, with "(column)" when a neighbour entry
// lies in the same record.
std::u16string SDF_ZeilenText(CKalDoc* doc, size_t eintrag);
// The same appended to s.
void SDF_ZeilenTextAn(std::u16string& s, CKalDoc* doc, size_t eintrag);
