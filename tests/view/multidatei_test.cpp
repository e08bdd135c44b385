// The commands on one file of a multi-file area (the context menu's "Multi-Arb"
// popup) and the REWRITE dialogs, on areas read from real files: selecting a
// file takes both open headers, copying into a free area takes only the records
// between them, the go-to commands keep the top position exact, reading again
// replaces the file's records with the file on disk (also from a ZIP element,
// whose temporary copy goes), the REWRITE question composes its command exactly
// and is asked again while the command fails, the file list preselects the file
// on screen, and REWRITE's overwrite question answers through its dialog.
#include "fileio/rewrite_fixture.h"

#include "core/dateidienst.h"
#include "core/meldnr.h"
#include "core/satzanker.h"
#include "dialogs/dialoghost.h"
#include "dialogs/frageverzeichnis.h"
#include "dialogs/rewrdialoge.h"
#include "fileio/leser.h"
#include "fileio/rewrite.h"
#include "interp/arbfenster.h"
#include "platform/format.h"
#include "view/maus.h"
#include "view/multidatei.h"
#include "testtext.h"
#include "ziptest.h"

namespace {

using namespace rewritetest;

const std::vector<std::pair<std::string, std::string>> DREI = {
    {"a.txt", "a1\na2\n"}, {"b.txt", "b1\nb2\nb3\n"}, {"c.txt", "c1\n"}};

class MultiDatei : public RewriteTest {
  protected:
    kalw::HeadlessDialogHost dialoge;

    void SetUp() override {
        RewriteTest::SetUp();
        kalw::SetDialogs(&dialoge);
    }
    void TearDown() override {
        kalw::SetDialogs(nullptr);
        multianf = multiend = FarRef{};
        multiname.clear();
        RewriteTest::TearDown();
    }

    std::u16string Text(int n, const FarRef& r) {
        const SatzKopf* k = Get_Satz(r, Arb(n));
        if (!k || k->laenge <= 0) return {};
        std::u16string t(static_cast<size_t>(k->laenge), u' ');
        Get_SatzText(r, Arb(n), t.data());
        return t;
    }
    // The record of area n whose text is t (or begins with it).
    FarRef Satz(int n, std::u16string_view t) {
        for (FarRef r = Arb(n)->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, Arb(n), nullptr))
            if (Text(n, r).starts_with(t)) return r;
        return FarRef{};
    }
    // What a right click on the record geklickt of the file name leaves for the popup.
    void Klick(int n, const std::u16string& name, const FarRef& geklickt) {
        const std::u16string beg = std::u16string(openheaderbeg) + u' ' + name + u' ';
        const std::u16string end = std::u16string(openheaderend) + u' ' + name + u' ';
        multianf = Satz(n, beg);
        multiend = Satz(n, end);
        ASSERT_FALSE(Ref_Null(multianf));
        ASSERT_FALSE(Ref_Null(multiend));
        multiname = name;
        multianfnr = Satz_Position(Arb(n), geklickt) - Satz_Position(Arb(n), multianf);
        multiendnr = Satz_Position(Arb(n), multiend) - Satz_Position(Arb(n), geklickt);
    }
    // The texts of the records selected in the view, one a line.
    std::string Selektiert(int n) {
        std::string s;
        CKalView* v = View(n);
        for (FarRef r = Arb(n)->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, Arb(n), nullptr)) {
            const SatzKopf* k = Get_Satz(r, Arb(n));
            if (k && (k->selebits & v->m_viewbit)) s += U8(Text(n, r)).substr(0, 5) + "\n";
        }
        return s;
    }
    // The records between the headers of the file, one a line.
    std::string Datei(int n, const std::u16string& name) {
        Klick(n, name, Satz(n, std::u16string(openheaderbeg) + u' ' + name + u' '));
        std::string s;
        for (FarRef r = Get_NextSatz(multianf, Arb(n), nullptr); !Ref_Null(r) && r != multiend;
             r = Get_NextSatz(r, Arb(n), nullptr))
            s += U8(Text(n, r)) + "\n";
        return s;
    }
};

TEST_F(MultiDatei, SelectingAFileTakesBothOpenHeaders) {
    Multi(1, DREI);
    const std::u16string b = U(Pfad("b.txt"));
    Klick(1, b, Satz(1, u"b2"));
    CKalView* v = View(1);
    v->OnMultiArb(ID_MULTI_SELEKTIEREN);
    EXPECT_EQ("$$$BE\nb1\nb2\nb3\n$$$EN\n", Selektiert(1));
    EXPECT_EQ(5, v->m_sele.zeilen);
    EXPECT_TRUE(Ref_Null(v->m_sele.ziehsatz));
    // Copying leaves no selection behind.
    v->OnMultiArb(ID_MULTI_KOPIEREN);
    EXPECT_EQ("", Selektiert(1));
    EXPECT_EQ(0, v->m_sele.zeilen);
    // A file whose headers are gone (another area's records) does nothing.
    multianf = multiend = FarRef{};
    v->OnMultiArb(ID_MULTI_SELEKTIEREN);
    EXPECT_EQ(0, v->m_sele.zeilen);
}

TEST_F(MultiDatei, CopyIntoAFreeAreaTakesOnlyTheRecordsBetweenTheHeaders) {
    Multi(1, DREI);
    const std::u16string b = U(Pfad("b.txt"));
    Klick(1, b, Satz(1, u"b1"));
    Prog_Objekte().letztedateien.clear();
    const int n = View(1)->OnMultiFreiKopieren();
    ASSERT_GE(n, 0) << Boxen();
    EXPECT_NE(1, n);
    EXPECT_EQ("b1\nb2\nb3", Bild(n));
    EXPECT_EQ(b, Arb(n)->m_dateiname);
    EXPECT_EQ(b, Arb(n)->GetPathName());
    EXPECT_TRUE(Prog_Objekte().letztedateien.empty());
    // The source area is left as it was.
    EXPECT_EQ("b1\nb2\nb3\n", Datei(1, b));

    // Every user area taken: message 3008, nothing made.
    for (int i = 0; i < ARB_USERANZ; ++i)
        Arb(i);
    Klick(1, b, Satz(1, u"b1"));
    host.boxesShown.clear();
    EXPECT_EQ(-1, View(1)->OnMultiFreiKopieren());
    EXPECT_EQ(U8(Get_ResString(MELD_3008)), Boxen());
}

TEST_F(MultiDatei, GoingToTheStartOrEndOfAFileKeepsTheTopPositionExact) {
    Multi(1, DREI);
    const std::u16string b = U(Pfad("b.txt"));
    CKalView* v = View(1);
    const FarRef b1 = Satz(1, u"b1");
    const int pos = Satz_Position(Arb(1), b1);
    v->Set_TopSatz(b1, pos);
    Klick(1, b, b1);
    ASSERT_EQ(3, multiendnr);
    v->OnMultiArb(ID_MULTI_ENDE);
    EXPECT_EQ(multiend, FarRef(v->m_topsatz));
    EXPECT_EQ(pos + multiendnr, v->m_topnummer);
    EXPECT_TRUE(v->TopPaar_Stimmt());

    // The click need not be on the top row: the position is still exact.
    Klick(1, b, Satz(1, u"b3"));
    v->OnMultiArb(ID_MULTI_ANFANG);
    EXPECT_EQ(multianf, FarRef(v->m_topsatz));
    EXPECT_EQ(pos - 1, v->m_topnummer);
    EXPECT_TRUE(v->TopPaar_Stimmt());
}

// A file that was empty when read: reading it again needs no deletion.
TEST_F(MultiDatei, ReadingAgainTakesTheFileAsItIsOnDisk) {
    Multi(1, {{"a.txt", "a1\n"}, {"b.txt", ""}, {"c.txt", "c1\n"}, {"d.txt", ""}});
    const std::u16string b = U(Pfad("b.txt"));
    ASSERT_EQ("", Datei(1, b));
    Schreib(Pfad("b.txt"), "neu1\nneu2\n");
    Klick(1, b, multianf);
    ASSERT_EQ(0, View(1)->OnMultiNeuLesen()) << Boxen();
    // The begin header tells the file's new size.
    EXPECT_NE(std::u16string::npos, Text(1, multianf).find(u"size=10 ")) << U8(Text(1, multianf));
    EXPECT_EQ("neu1\nneu2\n", Datei(1, b));
    EXPECT_EQ("a1\n", Datei(1, U(Pfad("a.txt"))));
    EXPECT_EQ("c1\n", Datei(1, U(Pfad("c.txt"))));
    // The line numbers ascend again.
    int32_t vorher = 0;
    for (FarRef r = Arb(1)->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, Arb(1), nullptr)) {
        EXPECT_GT(Get_Satz(r, Arb(1))->zeilnum, vorher);
        vorher = Get_Satz(r, Arb(1))->zeilnum;
    }
    EXPECT_EQ("", Boxen());

    // A file gone from disk: the reader's message names it; the area keeps its records.
    const std::u16string d = U(Pfad("d.txt"));
    std::filesystem::remove(Pfad("d.txt"));
    Klick(1, d, multianf);
    host.boxesShown.clear();
    EXPECT_NE(0, View(1)->OnMultiNeuLesen());
    EXPECT_NE(std::string::npos, Boxen().find(Pfad("d.txt"))) << Boxen();
    EXPECT_EQ("neu1\nneu2\n", Datei(1, b));
}

// A file with records: they are deleted as the Delete command deletes a
// selection, then the file is read, so no record stands twice.
TEST_F(MultiDatei, ReadingAgainReplacesTheRecordsOfTheFile) {
    Multi(1, DREI);
    const std::u16string b = U(Pfad("b.txt"));
    Schreib(Pfad("b.txt"), "neu\n");
    Klick(1, b, Satz(1, u"b2"));
    EXPECT_EQ(0, View(1)->OnMultiNeuLesen()) << Boxen();
    EXPECT_EQ("neu\n", Datei(1, b));
    EXPECT_EQ("a1\na2\n", Datei(1, U(Pfad("a.txt"))));
}

TEST_F(MultiDatei, ReadingAnElementAgainGoesThroughATemporaryCopy) {
    const std::string a = Pfad("a.zip");
    ASSERT_TRUE(ziptest::Baue(a, {{"t/1.txt", ""}, {"t/2.txt", "zwei\n"}, {"t/3.txt", ""}}));
    ASSERT_EQ(0, Kdo(1, u"READ '" + U(a) + u"(t/*.txt)'")) << Boxen();
    const std::u16string e1 = U(a) + u"(t/1.txt)";
    ASSERT_EQ("", Datei(1, e1));
    ASSERT_TRUE(ziptest::Baue(a, {{"t/1.txt", "eins\n"}, {"t/2.txt", "zwei\n"}, {"t/3.txt", ""}}));
    Klick(1, e1, multianf);
    ASSERT_EQ(0, View(1)->OnMultiNeuLesen()) << Boxen();
    EXPECT_EQ("eins\n", Datei(1, e1));
    EXPECT_EQ("zwei\n", Datei(1, U(a) + u"(t/2.txt)"));
    // Nothing of the extraction is left in the private temporary folder.
    size_t dateien = 0;
    for (const auto& e : fs::recursive_directory_iterator(verz))
        if (e.path().string().find("_@Z") != std::string::npos) ++dateien;
    EXPECT_EQ(0u, dateien);

    // An element the archive no longer holds.
    const std::u16string e3 = U(a) + u"(t/3.txt)";
    ASSERT_TRUE(ziptest::Baue(a, {{"t/2.txt", "zwei\n"}}));
    Klick(1, e3, multianf);
    host.boxesShown.clear();
    EXPECT_NE(0, View(1)->OnMultiNeuLesen());
    EXPECT_EQ("Cannot extract ZIP-Element " + U8(e3), Boxen());
}

TEST_F(MultiDatei, SavingOneFileWritesOnlyItsRecords) {
    Multi(1, DREI);
    const std::u16string b = U(Pfad("b.txt"));
    Aendere(1, u"b2", u"B2");
    Klick(1, b, Satz(1, u"b1"));
    View(1)->OnMultiArb(ID_MULTI_SPEICHERN);
    EXPECT_EQ("b1\nB2\nb3\n", Lies(Pfad("b.txt")));
    EXPECT_EQ("a1\na2\n", Lies(Pfad("a.txt")));

    // Save As proposes the file's own name and writes under the one chosen.
    host.fileAnswers.push_back(std::vector<std::u16string>{U(Pfad("neu.txt"))});
    Klick(1, b, Satz(1, u"b1"));
    View(1)->OnMultiArb(ID_MULTI_SPEICHERNUNTER);
    EXPECT_EQ("b1\nB2\nb3\n", Lies(Pfad("neu.txt")));
    ASSERT_FALSE(host.fileDialogsShown.empty());
    EXPECT_EQ(u"b.txt", host.fileDialogsShown.back().initialName);
    // The area's own name stays.
    EXPECT_EQ(u"", Arb(1)->m_dateiname);
}

// The command texts of the REWRITE question, one row each.
TEST_F(MultiDatei, TheRewriteQuestionComposesItsCommand) {
    struct Fall {
        int modus;
        const char16_t* verz;
        int struktur;
        int fehler; // index of the error area
        const char16_t* kdo;
    };
    CRewrFrag dlg;
    dlg.m_fehlerarbs = {u"nein", u"(0) a", u"(4) meine datei.txt"};
    const Fall faelle[] = {
        {1, u"/tmp/aus", 1, 2, u"REWRITE '/tmp/aus',S(4)"},
        {1, u"#S1", 0, 0, u"REWRITE #S1"},
        {0, u"/tmp/aus", 1, 0, u"REWRITE "},
        {0, u"", 0, 1, u"REWRITE (0)"},
        {1, u"/tmp/it's", 0, 0, u"REWRITE '/tmp/it''s'"},
        {1, u"", 0, 0, u"REWRITE ''"},
    };
    for (const Fall& f : faelle) {
        dlg.m_modus = f.modus;
        dlg.m_verzeichnis = f.verz;
        dlg.m_struktur = f.struktur;
        dlg.m_fehlerindex = f.fehler;
        EXPECT_EQ(std::u16string(f.kdo), dlg.Kommando());
    }
    // The choices: "nein", then every user area but the area itself.
    Multi(1, DREI);
    dlg.m_arbnr = 1;
    dlg.Init(99);
    ASSERT_EQ(static_cast<size_t>(ARB_USERANZ), dlg.m_fehlerarbs.size());
    EXPECT_EQ(u"nein", dlg.m_fehlerarbs[0]);
    EXPECT_EQ(u"(0)", dlg.m_fehlerarbs[1]);
    EXPECT_EQ(u"(2)", dlg.m_fehlerarbs[2]);
    EXPECT_EQ(0, dlg.m_fehlerindex);
}

TEST_F(MultiDatei, TheMultiFileCommandsRefuseAnAreaThatIsNone) {
    Fuelle(1, {u"eins", u"zwei"});
    for (const bool liste : {false, true}) {
        host.boxesShown.clear();
        if (liste)
            View(1)->OnRewriteListe();
        else
            View(1)->OnRewriteDialog();
        EXPECT_EQ(U8(Get_ResString(MELD_3079)), Boxen()) << liste;
    }
    EXPECT_TRUE(dialoge.shown.empty());
}

TEST_F(MultiDatei, TheRewriteQuestionIsAskedAgainWhileTheCommandFails) {
    Multi(1, DREI);
    Aendere(1, u"c1", u"C1");
    // A directory that is a file fails; the second answer overwrites the originals.
    const std::u16string datei = U(Pfad("a.txt"));
    dialoge.answers.push_back({kalw::ID_OK, [datei](kalw::DialogModel& m) {
                                   auto& d = static_cast<CRewrFrag&>(m);
                                   d.m_modus = 1;
                                   d.m_verzeichnis = datei;
                               }});
    dialoge.answers.push_back({kalw::ID_OK, [](kalw::DialogModel& m) {
                                   auto& d = static_cast<CRewrFrag&>(m);
                                   EXPECT_EQ(1, d.m_modus); // the values entered stay
                                   d.m_modus = 0;
                               }});
    View(1)->OnRewriteDialog();
    ASSERT_EQ(2u, dialoge.shown.size()) << Boxen();
    EXPECT_EQ(kalw::DialogKind::RewrFrag, dialoge.shown[0].kind);
    EXPECT_EQ("C1\n", Lies(Pfad("c.txt")));
    EXPECT_EQ("b1\nb2\nb3\n", Lies(Pfad("b.txt")));
}

TEST_F(MultiDatei, TheFileListPreselectsTheFileOnScreenAndGoesToTheChosenOne) {
    Multi(1, DREI);
    CKalView* v = View(1);
    const FarRef b2 = Satz(1, u"b2");
    v->Set_TopSatz(b2, Satz_Position(Arb(1), b2));
    CRewrList liste;
    liste.Init(Arb(1), b2);
    ASSERT_EQ(3u, liste.m_zeilen.size());
    EXPECT_EQ(U(Pfad("a.txt")), liste.m_zeilen[0]);
    EXPECT_EQ(U(Pfad("c.txt")), liste.m_zeilen[2]);
    EXPECT_EQ(1, liste.m_auswahl);
    // A top record that is no record of the area: the first line.
    liste.Init(Arb(1), FarRef{});
    EXPECT_EQ(0, liste.m_auswahl);

    dialoge.answers.push_back({kalw::ID_OK, [](kalw::DialogModel& m) {
                                   auto& l = static_cast<CRewrList&>(m);
                                   EXPECT_EQ(1, l.m_auswahl);
                                   l.m_auswahl = 2;
                               }});
    v->OnRewriteListe();
    const FarRef c = Satz(1, std::u16string(openheaderbeg) + u' ' + U(Pfad("c.txt")));
    EXPECT_EQ(c, FarRef(v->m_topsatz));
    EXPECT_EQ(Satz_Position(Arb(1), c), v->m_topnummer);
    // Cancel leaves the view where it is.
    v->OnRewriteListe();
    EXPECT_EQ(c, FarRef(v->m_topsatz));
}

// REWRITE's overwrite question is its dialog; each answer is its button's id.
TEST_F(MultiDatei, TheOverwriteQuestionAnswersThroughItsDialog) {
    const std::string ziel = Pfad("da.txt");
    Schreib(ziel, "x");
    for (const int antwort :
         std::initializer_list<int>{kalw::ID_YES, kalw::ID_NO, REWR_JAALLE, REWR_NEINALLE, kalw::ID_CANCEL}) {
        dialoge.shown.clear();
        dialoge.answers.push_back({antwort, nullptr});
        EXPECT_EQ(antwort, Frage_RewriteUeberschreib(U(ziel)));
        ASSERT_EQ(1u, dialoge.shown.size());
        EXPECT_EQ(kalw::DialogKind::RewrOvr, dialoge.shown[0].kind);
        EXPECT_EQ(kalw::Str_Format(Get_ResString(MELD_3067), U(ziel)), dialoge.shown[0].question);
    }
    // An answer that is none of the buttons cancels; nobody to ask: No.
    dialoge.answers.push_back({0, nullptr});
    EXPECT_EQ(kalw::ID_CANCEL, Frage_RewriteUeberschreib(U(ziel)));
    EXPECT_EQ(kalw::ID_NO, Frage_RewriteUeberschreib(U(ziel)));
    // A file that does not exist, and a procedure: Ja without a dialog.
    dialoge.shown.clear();
    EXPECT_EQ(kalw::ID_YES, Frage_RewriteUeberschreib(U(Pfad("fehlt.txt"))));
    prozstufe = 1;
    EXPECT_EQ(kalw::ID_YES, Frage_RewriteUeberschreib(U(ziel)));
    prozstufe = 0;
    EXPECT_TRUE(dialoge.shown.empty());
}

TEST_F(MultiDatei, TheDirectoryQuestionStaysOpenUntilADirectoryIsUsable) {
    const std::string neu = verz + "/neu/tief";
    dialoge.answers.push_back({kalw::ID_OK, [](kalw::DialogModel& m) {
                                   static_cast<CFrageVerzeichnis&>(m).m_verzeichnis.clear();
                               }});
    dialoge.answers.push_back({kalw::ID_OK, [neu](kalw::DialogModel& m) {
                                   static_cast<CFrageVerzeichnis&>(m).m_verzeichnis = U(neu);
                               }});
    host.boxAnswers = {kalw::ID_YES}; // create it?
    std::u16string antwort;
    EXPECT_EQ(1, Frage_Verzeichnis(u"Verzeichnis für Temporär-Dateien", antwort));
    EXPECT_EQ(U(neu), antwort);
    EXPECT_TRUE(fs::is_directory(neu));
    ASSERT_EQ(2u, dialoge.shown.size());
    EXPECT_EQ(u"Verzeichnis für Temporär-Dateien", dialoge.shown[0].question);
    // Cancel.
    EXPECT_EQ(0, Frage_Verzeichnis(u"x", antwort));
}

} // namespace
