// The options sheet without windows.
// - opening loads every page, prepares and shows them; apply takes every page's
//   fields before it writes anything, in the order of the sheet's child windows;
// - a page check that refuses keeps the page shown and, on apply, writes nothing;
//   a number out of range shows the range message and writes nothing;
// - the help of the sheet is the help of the page shown last.
#include "core/options_test.h"

#include "dialogs/optneu.h"

#include <string>
#include <vector>

namespace {

// A page that records what the sheet asks of it.
struct Spur : OptSeite {
    std::vector<std::string>* log;
    int pruefen = 1;
    int zahl = 5;
    Spur(int nr, std::vector<std::string>* l) : OptSeite(nr), log(l) {}
    void Eintrag(const char* was) { log->push_back(was + std::to_string(m_nummer)); }
    void Laden() override { Eintrag("L"); }
    void Vorbereiten() override { Eintrag("V"); }
    void Gezeigt() override { Eintrag("G"); }
    int Pruefen() override {
        Eintrag("P");
        return pruefen;
    }
    void Anwenden() override { Eintrag("A"); }
    std::vector<OptBindung> Bindungen() override {
        OptBindung b;
        b.id = 1000 + m_nummer;
        b.art = OptFeldArt::Zahl;
        b.wert = &zahl;
        b.min = 0;
        b.max = 9;
        return {b};
    }
};

class OptBlatt : public Optionen {
  protected:
    std::vector<std::string> log;
    COptNeu blatt;

    void SetUp() override {
        Optionen::SetUp();
        for (int nr = 1; nr <= OPT_SEITEN; ++nr) {
            blatt.m_seiten[nr - 1] = std::make_unique<Spur>(nr, &log);
            blatt.m_seiten[nr - 1]->m_blatt = &blatt;
            blatt.Seite(nr).m_zeigen = [this, nr] { log.push_back("Z" + std::to_string(nr)); };
            blatt.Seite(nr).m_nehmen = [this, nr] { log.push_back("N" + std::to_string(nr)); };
        }
    }
    Spur& S(int nr) { return static_cast<Spur&>(blatt.Seite(nr)); }
    // The log entries of one kind, as "1 2 3".
    std::string Folge(char art) {
        std::string f;
        for (const std::string& e : log)
            if (e[0] == art) f += (f.empty() ? "" : " ") + e.substr(1);
        return f;
    }
};

TEST_F(OptBlatt, PagesAreMadeWithTheSheetInTheirOrder) {
    COptNeu echt;
    for (int nr = 1; nr <= OPT_SEITEN; ++nr) {
        EXPECT_EQ(nr, echt.Seite(nr).m_nummer);
        EXPECT_EQ(&echt, echt.Seite(nr).m_blatt);
    }
    EXPECT_EQ(std::u16string(u"Schrift Drucken"), Opt_SeitenTab[7].titel);
    EXPECT_EQ(std::u16string(u"Nächster Start"), Opt_SeitenTab[16].titel);
    EXPECT_EQ(482, Opt_SeitenTab[17].dialogid);
}

TEST_F(OptBlatt, OpeningLoadsPreparesShowsAndShowsPageOne) {
    optseite = 7;
    blatt.Oeffnen();
    EXPECT_EQ("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18",
              Folge('L'));
    EXPECT_EQ("1 2 3 4 5 8 6 7 9 10 11 12 13 18 14 15 16 17", Folge('V'));
    EXPECT_EQ("1 2 3 4 5 6 7 8 9 10 11 12 13 14 18 15 16 17", Folge('Z'));
    EXPECT_EQ("1", Folge('G'));
    EXPECT_EQ("", Folge('P'));
    EXPECT_EQ(1, blatt.m_aktseite);
    EXPECT_EQ(1, optseite);
}

TEST_F(OptBlatt, ApplyTakesAllFieldsThenChecksThenWritesInTheSheetsOrder) {
    blatt.Oeffnen();
    ASSERT_EQ(1, blatt.Seite_Waehlen(8));
    log.clear();
    EXPECT_EQ(1, blatt.Apply_Werte());
    EXPECT_EQ("1 2 3 4 5 6 7 8 9 10 11 12 13 14 18 15 16 17", Folge('N'));
    EXPECT_EQ("8", Folge('P')); // only the page shown
    EXPECT_EQ("1 2 3 4 6 7 9 10 11 12 13 18 14 15 16 17", Folge('A'));
    EXPECT_EQ("8", Folge('P'));
    // Apply again: the same writes, the sheet stays on its page.
    log.clear();
    EXPECT_EQ(kalw::ID_OK, blatt.OK());
    EXPECT_EQ("1 2 3 4 6 7 9 10 11 12 13 18 14 15 16 17", Folge('A'));
    EXPECT_EQ(8, blatt.m_aktseite);
}

TEST_F(OptBlatt, ARefusedPageStaysShownAndNothingIsWritten) {
    blatt.Oeffnen();
    ASSERT_EQ(1, blatt.Seite_Waehlen(3));
    S(3).pruefen = 0;
    log.clear();
    EXPECT_EQ(0, blatt.Seite_Waehlen(11));
    EXPECT_EQ(3, blatt.m_aktseite);
    EXPECT_EQ(3, optseite);
    EXPECT_EQ("", Folge('G'));
    EXPECT_EQ(0, blatt.Apply_Werte());
    EXPECT_EQ(0, blatt.OK());
    EXPECT_EQ("", Folge('A'));
    // Once the page accepts, the other page is shown.
    S(3).pruefen = 1;
    EXPECT_EQ(1, blatt.Seite_Waehlen(11));
    EXPECT_EQ(11, optseite);
    EXPECT_EQ("11", Folge('G'));
}

TEST_F(OptBlatt, ANumberOutOfRangeShowsTheRangeMessageAndWritesNothing) {
    blatt.Oeffnen();
    for (int falsch : {10, -1, OPT_KEINEZAHL}) {
        S(15).zahl = falsch;
        log.clear();
        host.boxesShown.clear();
        EXPECT_EQ(0, blatt.Apply_Werte()) << falsch;
        EXPECT_EQ("", Folge('A'));
        ASSERT_EQ(1u, host.boxesShown.size());
        EXPECT_EQ(u"Bitte eine ganze Zahl zwischen 0 und 9 eingeben.", host.boxesShown[0].text);
    }
    S(15).zahl = 9;
    EXPECT_EQ(1, blatt.Apply_Werte());
}

TEST_F(OptBlatt, HelpIsThePageShownLast) {
    blatt.Oeffnen();
    struct Fall {
        int seite;
        uint32_t kontext;
    };
    for (Fall f : {Fall{8, 0x20000 + 172}, Fall{1, 0x20000 + 156}, Fall{18, 0x20000 + 482}}) {
        ASSERT_EQ(1, blatt.Seite_Waehlen(f.seite));
        uint32_t k = 0x200A9;
        Get_OptSeiteHelpId(&k);
        EXPECT_EQ(f.kontext, k) << f.seite;
    }
    optseite = 0;
    uint32_t k = 0x200A9;
    Get_OptSeiteHelpId(&k);
    EXPECT_EQ(0x200A9u, k);
}

} // namespace
