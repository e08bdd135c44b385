// The installed definitions (resources/data: shl.ini with its keyword,
// parameter and statement files) colour SDF procedures as their word lists
// say: the table tests build their languages in code, so only this test sees
// a fault in the shipped files (a command class that may not colour first
// words, a delimiter set without "=").
#include "sprachbau.h"
#include "syhili_fixture.h"
#include "testpfade.h"

#include "core/satz.h"
#include "interp/kdotext.h"
#include "lang/syhili_farbe.h"

#include <string>
#include <vector>

namespace {

class MitgeliefertTest : public shltest::SyhiliTest {
  protected:
    // The installed definitions, with the keyword files of language kurz loaded.
    int Laden(std::u16string_view kurz) {
        loadpath = kalw::Utf8ToU16(KALW_SOURCE_DIR + "/resources/data/");
        Definitionen("");
        for (int i = 0; i < SHL_SPRACHEN; ++i)
            if (Syhili_SprachTab[i].nameshort == kurz) {
                batchmodus = 0;
                Syhili_HandleFile(0, i + 1);
                return i + 1;
            }
        return 0;
    }
    // The pictures of the records of area 1 (filled with zeilen) in one paint;
    // a letter per class of the installed SDF definitions.
    std::vector<std::string> Bilder(int sprache, const std::vector<std::u16string>& zeilen) {
        static const char buchstabe[] = ".KCTSNVFfvL";
        Fuelle(1, zeilen);
        CKalDoc* d = Arb(1);
        d->m_sprache = static_cast<unsigned char>(sprache);
        std::vector<std::string> bilder;
        sdfzeilstatus = 0;
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr)) {
            std::string b;
            for (const uint16_t k : sprachtest::Satzklassen(d, View(1), r))
                b += (k & 0xFF) < sizeof buchstabe - 1 ? buchstabe[k & 0xFF] : '?';
            bilder.push_back(b);
        }
        return bilder;
    }
};

TEST_F(MitgeliefertTest, SdfCommandsStatementsOperandsStringsAndComments) {
    const int sdf = Laden(u"SDF");
    ASSERT_NE(0, sdf);
    ASSERT_FALSE(Syhili_SprachTab[sdf - 1].keywords.index.empty());
    struct Fall {
        std::u16string zeile;
        std::string bild;
    };
    auto n = [](char c, int k) { return std::string(static_cast<size_t>(k), c); };
    const std::vector<Fall> faelle = {
        {u"/WRITE-TEXT 'HELLO WORLD' \"A NOTE\"",
         "." + n('K', 11) + "." + n('S', 11) + "..." + n('C', 6) + "."},
        {u"/IF A = 1", ".KKK....S"},
        {u"/REMARK SHOW-FILE-LINK HERE", "." + n('K', 6) + n('C', 20)},
        {u"/SHOW-FILE-LINK LINK-NAME=X", "." + n('K', 15) + n('.', 11)},
        // The command's parameter file names its operands.
        {u"/START-PROGRAM FROM-FILE=*MODULE(LIB=X)", "." + n('K', 14) + n('N', 9) + n('.', 15)},
        // START-LMS and START-PROGRAM LMS bring LMS's statement list: its
        // statements (abbreviated too) and their operands.
        {u"/START-LMS", "." + n('K', 9)},
        {u"//ADD-ELEMENT FROM-FILE=X", ".." + n('T', 12) + n('N', 9) + ".."},
        {u"//OPEN-LIBRARY", ".." + n('T', 12)},
        {u"//END", "..TTT"},
        {u"/END-IF", "." + n('K', 6)},
        {u"/ START-PROGRAM LMS", ".." + n('K', 14) + "..."},
        {u"//ADD-ELEM FROM-FILE=X", ".." + n('T', 9) + n('N', 9) + ".."},
        {u"//END", "..TTT"},
        // A labelled command, and a function call inside a string.
        {u"/LABEL: WRITE-TEXT 'X&(SUBSTRING(A,1))'", n('.', 8) + n('K', 11) + ".S.." + n('F', 9) + "...S..."},
    };
    std::vector<std::u16string> zeilen;
    std::vector<std::string> erwartet;
    for (const Fall& f : faelle) {
        ASSERT_EQ(f.zeile.size(), f.bild.size()) << proctest::U8(f.zeile);
        zeilen.push_back(f.zeile);
        erwartet.push_back(f.bild);
    }
    const std::vector<std::string> bilder = Bilder(sdf, zeilen);
    ASSERT_EQ(erwartet.size(), bilder.size());
    for (size_t i = 0; i < bilder.size(); ++i)
        EXPECT_EQ(erwartet[i], bilder[i]) << proctest::U8(zeilen[i]);
}

} // namespace
