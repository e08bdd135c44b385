// Languages for the colouring tests, built straight into the language table:
// classes with their colours and types, keywords entered as the keyword files
// enter them (a C/C++ function with its second zero, an SDF function with its
// "("), and the sorted index. Each class shows as a letter in a line's picture.
#pragma once

#include "core/kalglobals.h"
#include "core/satz.h"
#include "interp/kdotext.h"
#include "lang/syhili_farbe.h"
#include "lang/syhilidaten.h"

#include <algorithm>
#include <string>
#include <vector>

namespace sprachtest {

// Classes of the test languages; the letter a class number shows as.
enum : int {
    // Numbers start at 1 because 0 stands for no class. They index the letters in Buchstabe and,
    // less one, the table's classes, so a new class must be added at the same place in both lists.
    K_KOMM = 1,
    K_STRING,
    K_ABSATZ,
    K_WORT,
    K_FUNK,
    K_OP,
    K_OPERAND,
    K_KDO,
    K_PAR,
    K_WERT,
    K_FPAR,
    K_FWERT
};
inline char Buchstabe(uint16_t k) {
    static const char tab[] = ".CSPWFOQKNVnv";
    // The low byte holds the class number; style bits such as bold lie above it and must not
    // change the letter. The array has 13 letters and a closing zero, so 0 to 12 are valid: 12
    // gives 'v', 13 gives '?'.
    const int nr = k & 0xFF;
    return nr < static_cast<int>(sizeof tab) - 1 ? tab[nr] : '?';
}
inline std::string Klassenbild(const uint16_t* k, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += Buchstabe(k[i]);
    return s;
}

// The classes of record r as the view shows it (tabs expanded to 8), coloured
// as the painter colours it.
inline std::vector<uint16_t> Satzklassen(CKalDoc* d, KdoZiel* v, const FarRef& r) {
    std::vector<char16_t> anz(static_cast<size_t>(satzpuflen) + 8), text(anz.size());
    std::vector<char> arten(anz.size() + 1);
    int32_t laenge = 0;
    const int n = Get_SatzTextTab(r, anz.data(), d, 8, arten.data(), text.data(), &laenge);
    // One spare element keeps data() usable for an empty record, and a negative n counts as 0. It
    // is removed after colouring, so the result has one class per shown character.
    std::vector<uint16_t> k(static_cast<size_t>(std::max(n, 0)) + 1, 0);
    Syhili_ColorZeile(d, v, anz.data(), k.data(), arten.data(), n, r);
    k.pop_back();
    return k;
}

// Writes directly into one slot of the live table. The order matters: first the head fields, above
// all kind and gross, then the classes, then the words, and Fertig last, because Wort looks at
// kind and functionclass and the index is sorted by the rule in gross.
struct SprachBau {
    Syhili_Sprache& sp;
    // Languages count from 1 and slots from 0. The slot is emptied first, so nothing from an
    // earlier test's language survives in it.
    explicit SprachBau(int nr) : sp(Syhili_SprachTab[nr - 1]) { sp = Syhili_Sprache{}; }

    void Klasse(int nr, const char16_t* name, const char16_t* typ, const char16_t* spalte = u"---",
                uint32_t fc = 0, uint32_t bc = 0xFFFFFF, uint16_t stil = 0) {
        Syhili_FarbKlasse& k = sp.classes[nr - 1];
        k.name = name;
        k.type = typ;
        k.column = spalte;
        k.fc = fc;
        k.bc = bc;
        // Number and style share one word: K_WORT with SHL_FETT is 4 with the bold bit set. The
        // two flags below repeat the style and must agree with it.
        k.classword = static_cast<uint16_t>(nr | stil);
        k.bold = (stil & SHL_FETT) != 0;
        k.italic = (stil & SHL_KURSIV) != 0;
        // A type name also records the class number in the language, which is how Wort recognises
        // functions. "---" matches none of the names, and a second class of the same type would
        // replace the first one's number.
        const std::u16string t = typ;
        if (t == u"COMMENT") sp.commentclass = static_cast<int16_t>(nr);
        if (t == u"STRING") sp.stringclass = static_cast<int16_t>(nr);
        if (t == u"PARAGRAPH") sp.paragraphclass = static_cast<int16_t>(nr);
        if (t == u"FUNCTION") sp.functionclass = static_cast<int16_t>(nr);
        if (t == u"COMMAND") sp.commandclass = static_cast<int16_t>(nr);
        if (t == u"CMDPAR") sp.cmdparclass = static_cast<int16_t>(nr);
        if (t == u"CMDVAL") sp.cmdvalclass = static_cast<int16_t>(nr);
        if (t == u"FCTPAR") sp.fctparclass = static_cast<int16_t>(nr);
        if (t == u"FCTVAL") sp.fctvalclass = static_cast<int16_t>(nr);
    }

    // Appends the text to one shared buffer and stores its offset and length in the entry. The
    // closing zero is not counted in the length, but a function's extra character is: "printf"
    // gets length 7 and is followed by one more zero. The index does not know the new entry until
    // Index runs again.
    static void Eintrag(Syhili_WortPuffer& b, int klasse, std::u16string text,
                        Syhili_ParamSatz* param = nullptr) {
        Syhili_WortEintrag e;
        e.klasse = static_cast<uint16_t>(klasse);
        e.laenge = static_cast<uint16_t>(text.size());
        e.param = param;
        // Taken before the text is appended, when the buffer's size is the offset of the new word.
        e.text = static_cast<uint32_t>(b.texte.size());
        b.texte += text;
        b.texte += u'\0';
        b.eintraege.push_back(e);
    }
    // A keyword of class klasse; a function of a C/C++ language gets its second
    // zero, of an SDF language its "(".
    void Wort(int klasse, std::u16string text, Syhili_ParamSatz* param = nullptr) {
        // The extra character becomes part of the text, so kind and the function class must be set
        // before the first function is entered.
        if (klasse == sp.functionclass) text += sp.kind == SHLART_SDF ? u'(' : u'\0';
        Eintrag(sp.keywords, klasse, std::move(text), param);
    }
    // Sorts entry numbers and leaves the entries where they are. It starts from the full list each
    // time, so it can be called again after further words were added.
    static void Index(Syhili_WortPuffer& b) {
        b.index.resize(b.eintraege.size());
        for (uint32_t i = 0; i < b.index.size(); ++i)
            b.index[i] = i;
        auto text = [&b](uint32_t i) {
            std::u16string t(b.Text(b.eintraege[i]));
            // Drops the function's second zero so that it does not take part in the order.
            while (!t.empty() && t.back() == 0)
                t.pop_back();
            // Without gross the words are ordered as capitals, 'a' (97) becoming 'A' (65). Letters
            // outside a to z stay as they are.
            if (!b.gross)
                for (char16_t& c : t)
                    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
            return t;
        };
        std::sort(b.index.begin(), b.index.end(), [&](uint32_t x, uint32_t y) { return text(x) < text(y); });
    }
    void Fertig() {
        // Must come before Index, which reads the flag from the word buffer and not from the
        // language.
        sp.keywords.gross = sp.gross;
        Index(sp.keywords);
        sp.loaded = 1;
    }
};

// The four languages of the tests: COBOL (1), assembler (2), C/C++ (3) and SDF
// (4) with the parameter records of two commands and a function.
constexpr int COB = 1, ASS = 2, CPP = 3, SDF = 4;
constexpr uint32_t FARBE_KOMM = 0x008000, FARBE_KOMMGRUND = 0xC0FFFF, FARBE_STRING = 0x0000C0,
                   FARBE_WORT = 0xC00000;
// The keyword entries of the SDF language point at the parameter records in this object, so it
// must live, and stay in place, as long as the table is in use. Weg cuts the connection by
// emptying the table.
struct Testsprachen {
    Syhili_ParamSatz showfile, deletefile, length;

    void Bauen() {
        {
            SprachBau b(COB);
            b.sp.namelong = u"COBOL";
            b.sp.kind = SHLART_COBOL;
            b.sp.delimiters = u" .,;()";
            b.sp.stringsigns = u"'\"";
            Grundklassen(b);
            for (const char16_t* w : {u"MOVE", u"TO", u"DISPLAY", u"PERFORM"})
                b.Wort(K_WORT, w);
            b.Fertig();
        }
        {
            SprachBau b(ASS);
            b.sp.namelong = u"Assembler";
            b.sp.kind = SHLART_ASS;
            b.sp.delimiters = u" ,()=";
            b.sp.stringsigns = u"'";
            Grundklassen(b);
            // Operation names are tied to column 2 and registers to column 3, while EQU below goes
            // into the keyword class, which names no column.
            b.Klasse(K_OP, u"Op", u"---", u"2");
            b.Klasse(K_OPERAND, u"Reg", u"---", u"3");
            for (const char16_t* w : {u"MVC", u"LA", u"DC", u"LABEL"})
                b.Wort(K_OP, w);
            for (const char16_t* w : {u"R1", u"R2"})
                b.Wort(K_OPERAND, w);
            b.Wort(K_WORT, u"EQU");
            b.Fertig();
        }
        {
            SprachBau b(CPP);
            b.sp.namelong = u"C/C++";
            b.sp.kind = SHLART_CPP;
            b.sp.delimiters = u" \t;,(){}[]=+-*/<>&|!~.:?";
            b.sp.stringsigns = u"\"'";
            b.sp.linecomment = u"//";
            b.sp.linecommentlen = 2;
            // Upper and lower case count as different here, so Index keeps "int" as written.
            b.sp.gross = 1;
            Grundklassen(b);
            b.Klasse(K_FUNK, u"Functions", u"FUNCTION");
            for (const char16_t* w : {u"int", u"return", u"if", u"while"})
                b.Wort(K_WORT, w);
            for (const char16_t* w : {u"printf", u"strlen"})
                b.Wort(K_FUNK, w);
            b.Fertig();
        }
        {
            SprachBau b(SDF);
            b.sp.namelong = u"SDF";
            b.sp.kind = SHLART_SDF;
            b.sp.delimiters = u" ,=()";
            b.sp.stringsigns = u"'";
            b.sp.linecomment = u"#";
            b.sp.linecommentlen = 1;
            Grundklassen(b);
            b.Klasse(K_FUNK, u"Functions", u"FUNCTION");
            b.Klasse(K_KDO, u"Commands", u"COMMAND", u"2");
            b.Klasse(K_PAR, u"Operands", u"CMDPAR");
            b.Klasse(K_WERT, u"Values", u"CMDVAL");
            // The equals sign is part of the text and its place tells the two sorts apart: behind
            // an operand's name, in front of a value.
            Param(showfile, u"SHOW-FILE", 5,
                  {{K_PAR, u"FILE-NAME="}, {K_PAR, u"INFORMATION="}, {K_WERT, u"=*ALL"}});
            Param(deletefile, u"DELETE-FILE", 5, {{K_PAR, u"PASSWORD="}});
            Param(length, u"LENGTH", 6, {});
            b.Wort(K_KDO, u"SHOW-FILE", &showfile);
            b.Wort(K_KDO, u"DELETE-FILE", &deletefile);
            b.Wort(K_KDO, u"REMARK");
            b.Wort(K_FUNK, u"LENGTH", &length);
            b.Fertig();
        }
        shlok = 1;
    }
    static void Weg() {
        // Empties all slots, not just the four built here, so languages a test added go too.
        for (Syhili_Sprache& s : Syhili_SprachTab)
            s = Syhili_Sprache{};
        shlok = 0;
        sdfpruefmodus = 0;
    }
    static void Grundklassen(SprachBau& b) {
        // Green comments on pale yellow, red strings, bold blue keywords (0x00BBGGRR).
        b.Klasse(K_KOMM, u"Comments", u"COMMENT", u"---", FARBE_KOMM, FARBE_KOMMGRUND);
        b.Klasse(K_STRING, u"Strings", u"STRING", u"---", FARBE_STRING);
        b.Klasse(K_ABSATZ, u"Paragraphs", u"PARAGRAPH");
        b.Klasse(K_WORT, u"Keywords", u"---", u"---", FARBE_WORT, 0xFFFFFF, SHL_FETT);
    }
    static void Param(Syhili_ParamSatz& p, const char16_t* name, uint8_t mode,
                      std::vector<std::pair<int, std::u16string>> worte) {
        p.name = name;
        p.namelen = static_cast<uint16_t>(p.name.size());
        p.mode = mode;
        p.state = 1;
        for (auto& [k, w] : worte)
            SprachBau::Eintrag(p.params, k, w);
        // Sorted once after the last word; an empty list, as for LENGTH, gives an empty index.
        SprachBau::Index(p.params);
    }
};

} // namespace sprachtest
