// Languages for the colouring tests, built straight into the language table:
// classes with their colours and types, keywords entered as the keyword files
// enter them (a C/C++ function with its second zero, an SDF function with its
// "("), and the sorted index. Each class shows as a letter in a line's picture.
#pragma once

#include "lang/syhilidaten.h"

#include <algorithm>
#include <string>
#include <vector>

namespace sprachtest {

// Classes of the test languages; the letter a class number shows as.
enum : int { K_KOMM = 1, K_STRING, K_ABSATZ, K_WORT, K_FUNK, K_OP, K_OPERAND, K_KDO, K_PAR, K_WERT, K_FPAR, K_FWERT };
inline char Buchstabe(uint16_t k) {
    static const char tab[] = ".CSPWFOQKNVnv";
    const int nr = k & 0xFF;
    return nr < static_cast<int>(sizeof tab) - 1 ? tab[nr] : '?';
}
inline std::string Klassenbild(const uint16_t* k, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += Buchstabe(k[i]);
    return s;
}

struct SprachBau {
    Syhili_Sprache& sp;
    explicit SprachBau(int nr) : sp(Syhili_SprachTab[nr - 1]) { sp = Syhili_Sprache{}; }

    void Klasse(int nr, const char16_t* name, const char16_t* typ, const char16_t* spalte = u"---",
                uint32_t fc = 0, uint32_t bc = 0xFFFFFF, uint16_t stil = 0) {
        Syhili_FarbKlasse& k = sp.classes[nr - 1];
        k.name = name;
        k.type = typ;
        k.column = spalte;
        k.fc = fc;
        k.bc = bc;
        k.classword = static_cast<uint16_t>(nr | stil);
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

    static void Eintrag(Syhili_WortPuffer& b, int klasse, std::u16string text, Syhili_ParamSatz* param = nullptr) {
        Syhili_WortEintrag e;
        e.klasse = static_cast<uint16_t>(klasse);
        e.laenge = static_cast<uint16_t>(text.size());
        e.param = param;
        e.text = static_cast<uint32_t>(b.texte.size());
        b.texte += text;
        b.texte += u'\0';
        b.eintraege.push_back(e);
    }
    // A keyword of class klasse; a function of a C/C++ language gets its second
    // zero, of an SDF language its "(".
    void Wort(int klasse, std::u16string text, Syhili_ParamSatz* param = nullptr) {
        if (klasse == sp.functionclass) text += sp.kind == SHLART_SDF ? u'(' : u'\0';
        Eintrag(sp.keywords, klasse, std::move(text), param);
    }
    static void Index(Syhili_WortPuffer& b) {
        b.index.resize(b.eintraege.size());
        for (uint32_t i = 0; i < b.index.size(); ++i)
            b.index[i] = i;
        auto text = [&b](uint32_t i) {
            std::u16string t(b.Text(b.eintraege[i]));
            while (!t.empty() && t.back() == 0)
                t.pop_back();
            if (!b.gross)
                for (char16_t& c : t)
                    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
            return t;
        };
        std::sort(b.index.begin(), b.index.end(), [&](uint32_t x, uint32_t y) { return text(x) < text(y); });
    }
    void Fertig() {
        sp.keywords.gross = sp.gross;
        Index(sp.keywords);
        sp.loaded = 1;
    }
};

} // namespace sprachtest
