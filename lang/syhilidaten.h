// The language table of syntax highlighting: up to 32 languages with their
// names, comment, string and delimiter characters, file extensions and colour
// classes, and the keyword buffers that the colouring, the SDF engine and the
// structure checks search. Filled from the settings at start-up (lang/syhili*.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int SHL_SPRACHEN = 32; // language slots 1..32; an area's language 0 = none
constexpr int SHL_KLASSEN = 32;  // colour classes 1..32 of a language

// Kinds of languages (key "Type": "COB", "ASS", "SDF", "C/C++").
enum Syhili_Art : uint8_t {
    SHLART_KEINE = 0,
    SHLART_COBOL = 1,
    SHLART_ASS = 2,
    SHLART_SDF = 3,
    SHLART_CPP = 4
};

// A ClassWord: what the colouring writes for each display position. Low byte the
// class 1..32 (0 = default colours), and the style bits.
constexpr uint16_t SHL_FETT = 0x100;
constexpr uint16_t SHL_KURSIV = 0x200;
constexpr uint16_t SHL_UNTERSTRICHEN = 0x400;

struct Syhili_ParamSatz;

// One keyword of a buffer.
struct Syhili_WortEintrag {
    uint16_t klasse = 0;               // class number
    uint16_t laenge = 0;               // characters (a FunctionClass word counts one more)
    Syhili_ParamSatz* param = nullptr; // an SDF command's, function's, macro's or statement's record
    uint32_t text = 0;                 // offset of the text in the buffer's texts
};

// The keywords of a language, of an SDF command's parameters or of a statement list.
struct Syhili_WortPuffer {
    std::vector<Syhili_WortEintrag> eintraege; // in the order entered
    std::u16string texte;                      // the entries' texts, each followed by a 0
    std::vector<uint32_t> index;               // entry numbers sorted by text; empty until built
    uint32_t step = 0;                         // growth step (bytes of the packed form, kept for the limits)
    uint8_t gross = 1;                         // Case: 1 exact comparison, 0 ASCII letters without case

    bool Leer() const { return eintraege.empty(); }
    std::u16string_view Text(const Syhili_WortEintrag& e) const { return {texte.data() + e.text, e.laenge}; }
};

// An SDF command's, function's, macro's or program statement's parameter record.
struct Syhili_ParamSatz {
    uint16_t namelen = 0;
    uint8_t mode = 0;    // 5 command, 6 function, 7 assembler macro, 8 program statement
    uint16_t state = 0;  // 0 parameter file not read yet, 1 read, 2 no file found
    std::u16string name; // up to 66 characters
    Syhili_WortPuffer params;
};

// One colour class.
struct Syhili_FarbKlasse {
    int32_t bold = 0, italic = 0, underscore = 0;
    std::u16string column = u"---"; // column restriction; "---" none
    std::u16string name;            // empty = no class
    std::u16string type = u"---";   // "---" or one of the nine type words
    std::u16string incfile;         // keyword file; empty = none
    uint32_t fc = 0;                // foreground 0x00BBGGRR
    uint32_t bc = 0xFFFFFF;         // background
    uint16_t classword = 0;         // class number | style bits
};

// One language.
struct Syhili_Sprache {
    std::u16string namelong; // empty = slot free
    std::u16string nameshort;
    std::u16string typetext;
    std::u16string linecomment;
    int16_t linecommentlen = 0;
    std::u16string delimiters;
    std::u16string stringsigns;
    std::u16string fileextensions; // without dots, separated by blanks
    Syhili_FarbKlasse classes[SHL_KLASSEN];
    // Classes of the nine type words, 0 = none.
    int16_t commentclass = 0, stringclass = 0, paragraphclass = 0, cmdparclass = 0, cmdvalclass = 0,
            fctparclass = 0, fctvalclass = 0, commandclass = 0, functionclass = 0;
    Syhili_WortPuffer keywords;
    int32_t keywordstep = 1280000;
    int32_t paramstep = 12800;
    uint8_t gross = 0; // Case
    uint8_t kind = SHLART_KEINE;
    uint8_t loaded = 0;
};

// Slot n-1 holds language n.
extern Syhili_Sprache Syhili_SprachTab[SHL_SPRACHEN];
extern unsigned char shlok;         // the definitions are sound: highlighting and checks work only then
extern int16_t shltsos;             // the TSOS switch
extern int16_t shlautodetect;       // the Autodetect switch
extern unsigned char outlinelaeuft; // the outline builder runs
extern unsigned char sdfpruefmodus; // 0 colouring, 1 and 2 the SDF structure check's passes
extern unsigned char shlgeaendert;  // the settings dialog changed the definitions

// <0, 0, >0 as a sorts before, equals or sorts after b: exact (gross) or with ASCII
// letters compared without case; each text ends at its first zero.
int Syhili_WortVergleich(std::u16string_view a, std::u16string_view b, bool gross);
// Equal with ASCII letters compared without case.
inline bool Syhili_GleichOhneFall(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && Syhili_WortVergleich(a, b, false) == 0;
}
// Calls wort for each blank-separated word of text, until it returns true (then true).
template <class F> bool Syhili_JedesWort(std::u16string_view text, F wort) {
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == u' ')
            ++i;
        size_t j = i;
        while (j < text.size() && text[j] != u' ')
            ++j;
        if (j > i && wort(text.substr(i, j - i))) return true;
        i = j;
    }
    return false;
}
// The class of the entry whose text equals text (0 = none), its length and entry.
int Syhili_SucheIndex(const Syhili_WortPuffer& puffer, std::u16string_view text, int* laenge,
                      const Syhili_WortEintrag** eintrag);
// The slot (language number minus one) of the first language of that kind, or -1.
int Syhili_KindZuSprache(int kind);
// Reads (modus 0) or writes (1) all definitions with sprache 0; loads the keyword
// files of language sprache (1..32) once.
int Syhili_HandleFile(unsigned char modus, int sprache);
