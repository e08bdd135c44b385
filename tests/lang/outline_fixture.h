// Fixture of the outline parser tests: a clean program context with the test
// languages (sprachbau.h), the assembler language given words of the macro
// classes, area 1 filled with the lines of a case, and the outline model and
// the plug-in events written out as text to compare whole.
#pragma once

#include "sprachbau.h"
#include "interp/proc_fixture.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "lang/outline.h"

#include <string>
#include <vector>

namespace outlinetest {

using namespace sprachtest;
using proctest::U8;

// A host that reports typed input from its ab-th question on (never when ab
// is 0) and counts the questions.
struct TastenHost : kalw::HeadlessUiHost {
    int fragen = 0, ab = 0;
    TastenHost() { echoToStderr = false; }
    bool KeyInputWaiting() override {
        ++fragen;
        return ab > 0 && fragen >= ab;
    }
};

class OutlineTest : public proctest::ProzTest {
  protected:
    Testsprachen sprachen;
    TastenHost tasten;

    // Input waits from the ab-th look on (0 never); the looks are counted from now.
    void Tasten(int ab) {
        tasten.fragen = 0;
        tasten.ab = ab;
        kalw::SetUi(&tasten);
    }

    void SetUp() override {
        proctest::ProzTest::SetUp();
        Sprachen();
        Set_OutlineAnzeige(nullptr);
    }
    // A clean program context (which empties the language table) with the languages again.
    void Frisch() {
        Neustart();
        Sprachen();
    }
    void Sprachen() {
        sprachen.Bauen();
        // Assembler: instructions (class 6) are no macros; words of the
        // classes 7, 9 and 10 are, as is any word the language does not know.
        Syhili_Sprache& a = Syhili_SprachTab[ASS - 1];
        for (const char16_t* w : {u"BR", u"END", u"MEND", u"L", u"ST", u"B"})
            SprachBau::Eintrag(a.keywords, K_OP, w);
        SprachBau::Eintrag(a.keywords, K_OPERAND, u"WTO");
        SprachBau::Eintrag(a.keywords, K_PAR, u"GETMAIN");
        SprachBau::Eintrag(a.keywords, K_WERT, u"FREEMAIN");
        SprachBau::Index(a.keywords);
        // COBOL: a few of the words that are no names.
        Syhili_Sprache& c = Syhili_SprachTab[COB - 1];
        for (const char16_t* w : {u"FILLER", u"DECLARATIVES", u"STOP", u"IF", u"END-IF", u"EXIT"})
            SprachBau::Eintrag(c.keywords, K_WORT, w);
        SprachBau::Index(c.keywords);
    }
    void TearDown() override {
        kalw::SetUi(&host);
        Testsprachen::Weg();
        embeddingmodus = 0;
        eingabewartet = 0;
        host.keyInputWaiting = false;
        proctest::ProzTest::TearDown();
    }

    // Area 1 holds the lines, numbered 1, 2, 3 ..., in language sprache.
    CKalDoc* Bereich(int sprache, const std::vector<std::u16string>& zeilen) {
        Fuelle(1, zeilen);
        CKalDoc* d = doktab[1];
        d->m_sprache = static_cast<unsigned char>(sprache);
        return d;
    }

    // The model one node a line below the root, indented by depth: the name,
    // then in <> image/sub-kind, the line number (in whole lines), the extra
    // text in {}, "ns" for the no-sort mark and "auf" for expand-once.
    static std::string Bild(const OutlineModell& m) {
        std::string s;
        Bild(m, 0, 0, s);
        return s;
    }
    static void Bild(const OutlineModell& m, int32_t i, int tiefe, std::string& s) {
        m.Kinder(i, [&](int32_t k) {
            const Outline_Knoten& n = m.knoten[static_cast<size_t>(k)];
            s += std::string(static_cast<size_t>(tiefe) * 2, ' ') + U8(m.Name(k)) + " <" +
                 std::to_string(n.bild) + "/" + std::to_string(n.unterart);
            if (n.zeile) s += " @" + std::to_string(n.zeile / 10000);
            if (!m.Extra(k).empty()) s += " {" + U8(m.Extra(k)) + "}";
            if (n.nosort == OUTLINE_KEINSORT) s += " ns";
            if (n.einmalauf) s += " auf";
            s += ">\n";
            Bild(m, k, tiefe + 1, s);
        });
    }
    // Every node of the model must be reachable from the root through the links.
    static void Verbunden(const OutlineModell& m) {
        std::vector<int> gesehen(m.knoten.size(), 0);
        std::vector<int32_t> stapel{0};
        while (!stapel.empty()) {
            const int32_t i = stapel.back();
            stapel.pop_back();
            ++gesehen[static_cast<size_t>(i)];
            m.Kinder(i, [&](int32_t k) {
                EXPECT_EQ(m.knoten[static_cast<size_t>(k)].vater, i);
                stapel.push_back(k);
            });
        }
        for (size_t i = 0; i < gesehen.size(); ++i)
            EXPECT_EQ(gesehen[i], 1) << "node " << i << " " << U8(m.Name(static_cast<int32_t>(i)));
    }

    // The queued outline events, fields joined by "|".
    static std::vector<std::string> Ereignisse(CKalDoc* d) {
        std::vector<std::string> v;
        for (const std::u16string& e : d->m_ereignisse.ereignis2001) {
            std::string s = U8(e);
            for (char& c : s)
                if (c == '\x1A') c = '|';
            v.push_back(s);
        }
        return v;
    }
};

inline std::string Verkettet(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& z : v)
        s += z + "\n";
    return s;
}

} // namespace outlinetest
