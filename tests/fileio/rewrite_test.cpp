// REWRITE on real files: original-place mode compares and writes only changed
// files, directory mode with and without the directory structure and its
// overwrite answers, failures in the middle of a run, the error area and the
// operand errors.
#include "rewrite_fixture.h"

#include "dialogs/dialoghost.h"
#include "interp/variablen.h"

#include "fileio/rewrite.h"

namespace rewritetest {
namespace {

const std::vector<std::pair<std::string, std::string>> DREI = {
    {"a.txt", "a1\na2\n"}, {"b.txt", "b1\nb2\nb3\n"}, {"c.txt", "c1\n"}};

TEST_F(RewriteTest, OnlyTheChangedFileIsWrittenAndItsCreaFieldsFollow) {
    Multi(1, DREI);
    const ino_t ia = Inode(Pfad("a.txt")), ic = Inode(Pfad("c.txt"));
    Aendere(1, u"b2", u"B-zwei");
    const std::string vorher = Bild(1);
    ASSERT_EQ(0, Kdo(1, u"REWRITE")) << Boxen();

    EXPECT_EQ("b1\nB-zwei\nb3\n", Lies(Pfad("b.txt")));
    EXPECT_EQ(ia, Inode(Pfad("a.txt"))) << "an unchanged file is not touched";
    EXPECT_EQ(ic, Inode(Pfad("c.txt")));
    const std::vector<std::string> lauf = Lauf();
    ASSERT_EQ(4u, lauf.size()) << LaufText();
    EXPECT_EQ("  Datei " + Pfad("b.txt") + "  :  3 Sätze = 13 Bytes geschrieben", lauf[0]);
    EXPECT_EQ(">> 1 Dateien geschrieben", lauf[1]);
    EXPECT_EQ(">> 2 Dateien wurden nicht geändert", lauf[2]);
    EXPECT_EQ("Ende   KALW - REWRITE", lauf[3]);
    EXPECT_FALSE(Arb(1)->IsModified());

    // The crea= fields of b's begin and end records hold the new time; the rest stays.
    struct stat st {};
    ASSERT_EQ(0, ::stat(Pfad("b.txt").c_str(), &st));
    char crea[32];
    std::snprintf(crea, sizeof crea, "crea=%.10lld", static_cast<long long>(st.st_mtime));
    const std::string nachher = Bild(1);
    size_t treffer = 0;
    for (size_t p = nachher.find(crea); p != std::string::npos; p = nachher.find(crea, p + 1))
        ++treffer;
    EXPECT_EQ(2u, treffer) << nachher;
    EXPECT_EQ(vorher.size(), nachher.size()) << "the records keep their lengths";
    const size_t groesse = vorher.find(Pfad("b.txt") + " size=");
    EXPECT_EQ(vorher.substr(groesse, vorher.find("crea=", groesse) - groesse),
              nachher.substr(groesse, nachher.find("crea=", groesse) - groesse));

    // Nothing changed now: only the unchanged count, and the mark is cleared.
    Arb(1)->SetModifiedFlag(true);
    ASSERT_EQ(0, Kdo(1, u"REWRITE"));
    EXPECT_EQ(">> 3 Dateien wurden nicht geändert\nEnde   KALW - REWRITE\n", LaufText());
    EXPECT_FALSE(Arb(1)->IsModified());
}

TEST_F(RewriteTest, AnAreaOfOnePlainFileIsRefused) {
    Schreib(Pfad("x.txt"), "x\ny\n");
    ASSERT_EQ(0, Kdo(1, u"READ '" + kalw::Utf8ToU16(Pfad("x.txt")) + u"'"));
    ASSERT_EQ(0, Kdo(1, u"REWRITE"));
    EXPECT_NE(std::string::npos, Boxen().find("für das Kommando REWRITE")) << Boxen();
    EXPECT_TRUE(Lauf().empty());
    EXPECT_EQ(std::string::npos, Protokoll().find("REWRITE"));
}

// A failure in the middle: the file that fails keeps its old bytes, the others
// are written, the run goes on, the failed block lands in the error area and the
// command's area stays modified.
TEST_F(RewriteTest, AFailedWriteInTheMiddleLeavesEveryFileWhole) {
    Multi(1, DREI);
    Aendere(1, u"a1", u"A1");
    Aendere(1, u"b1", u"B1");
    Aendere(1, u"c1", u"C1");
    // Steps of one small file: its write, the sync and the rename; the fourth is b's write.
    kalw::Fehlersim_Set(4, ENOSPC);
    dmsflag = 0;
    ASSERT_EQ(0, Kdo(1, u"REWRITE (5)")) << Boxen();
    kalw::Fehlersim_Set(0, 0);

    EXPECT_EQ("A1\na2\n", Lies(Pfad("a.txt")));
    EXPECT_EQ("b1\nb2\nb3\n", Lies(Pfad("b.txt"))) << "the failed file is whole and old";
    EXPECT_EQ("C1\n", Lies(Pfad("c.txt")));
    for (const auto& e : fs::directory_iterator(daten))
        EXPECT_EQ(std::string::npos, e.path().string().find(".kalw.tmp")) << e.path();

    const std::string lauf = LaufText();
    EXPECT_NE(std::string::npos, lauf.find("  Datei " + Pfad("b.txt") + "  Fehler beim Öffnen der Datei\n")) << lauf;
    EXPECT_NE(std::string::npos, lauf.find(">> 2 Dateien geschrieben\n>> 1 Fehler aufgetreten\n")) << lauf;
    EXPECT_NE(std::string::npos, lauf.find("!!!!! -- Fehler bei Ausführung von REWRITE aufgetreten -- !!!!!"));
    EXPECT_NE(std::string::npos, Boxen().find("des Kommandos REWRITE aufgetreten"));
    EXPECT_EQ(1, dmsflag);
    EXPECT_TRUE(Arb(1)->IsModified());

    // Area 5: b's begin record, its records as in the area, its end record, numbered 1, 2, ...
    const std::string fehler = Bild(5, true);
    std::istringstream in(fehler);
    std::vector<std::string> z;
    for (std::string s; std::getline(in, s);)
        z.push_back(s);
    ASSERT_EQ(5u, z.size()) << fehler;
    EXPECT_TRUE(z[0].starts_with("10000:$$$BEG###>>>--->>>--- " + Pfad("b.txt") + " size=")) << z[0];
    EXPECT_EQ("20000:B1", z[1]);
    EXPECT_EQ("30000:b2", z[2]);
    EXPECT_EQ("40000:b3", z[3]);
    EXPECT_TRUE(z[4].starts_with("50000:$$$END###>>>--->>>--- " + Pfad("b.txt"))) << z[4];
    EXPECT_FALSE(Arb(5)->IsModified());
    EXPECT_EQ(0, Arb(5)->m_undo.undoanz) << "the copies are no undoable change";
    EXPECT_EQ(0, Arb(5)->m_undo.undoposten);
}

TEST_F(RewriteTest, AFileThatBecameADirectoryFailsAndTheOthersAreWritten) {
    Multi(1, DREI);
    Aendere(1, u"a2", u"A2");
    Aendere(1, u"b3", u"B3");
    Aendere(1, u"c1", u"C1");
    fs::remove(Pfad("b.txt"));
    fs::create_directory(Pfad("b.txt"));
    ASSERT_EQ(0, Kdo(1, u"REWRITE"));
    EXPECT_EQ("a1\nA2\n", Lies(Pfad("a.txt")));
    EXPECT_EQ("C1\n", Lies(Pfad("c.txt")));
    EXPECT_TRUE(fs::is_directory(Pfad("b.txt")));
    EXPECT_NE(std::string::npos, LaufText().find(">> 2 Dateien geschrieben\n>> 1 Fehler aufgetreten\n"))
        << LaufText();
}

TEST_F(RewriteTest, DirectoryModeWithAndWithoutTheStructure) {
    Multi(1, DREI);
    const std::string aus = verz + "/aus";
    fs::create_directory(aus);
    // The write asks once for the missing directory below it.
    host.boxAnswers = {kalw::ID_YES};
    ASSERT_EQ(0, Kdo(1, u"REWRITE '" + kalw::Utf8ToU16(aus) + u"',S")) << Boxen();
    ASSERT_EQ(1u, host.boxesShown.size()) << Boxen();
    host.boxesShown.clear();
    EXPECT_EQ("a1\na2\n", Lies(aus + daten + "/a.txt"));
    EXPECT_EQ("b1\nb2\nb3\n", Lies(aus + daten + "/b.txt"));
    EXPECT_EQ(">> 3 Dateien geschrieben", Lauf()[3]);
    EXPECT_NE(std::string::npos,
              Lauf()[0].find("  Datei " + Pfad("a.txt") + "  wird geschrieben als  " + aus + daten + "/a.txt"));

    ASSERT_EQ(0, Kdo(1, u"REWRITE '" + kalw::Utf8ToU16(aus) + u"'"));
    EXPECT_EQ("c1\n", Lies(aus + "/c.txt"));
    EXPECT_TRUE(host.boxesShown.empty()) << Boxen();
}

// Answers to the overwrite question (its dialog) when every target exists; WRITE's
// own question is a box.
TEST_F(RewriteTest, OverwriteAnswersInDirectoryMode) {
    struct Fall {
        const char* name;
        std::vector<int> antworten; // of the dialog
        std::vector<int> boxen;     // of WRITE's question
        int fragen;                 // overwrite questions shown
        const char* inhalt_a;       // a.txt in the directory afterwards
        const char* inhalt_c;
        const char* summe;
    };
    const Fall faelle[] = {
        {"yes to all", {REWR_JAALLE}, {}, 1, "a1\na2\n", "c1\n", ">> 3 Dateien geschrieben\n"},
        {"no to all", {REWR_NEINALLE}, {}, 1, "alt", "alt", ">> 3 Dateien nicht überschrieben\n"},
        {"cancel", {kalw::ID_CANCEL}, {}, 1, "alt", "alt", ">> 1 Dateien nicht überschrieben\n"},
        // Yes hands the write to WRITE without its overwrite option: WRITE asks 3067 once more.
        {"yes then WRITE's no",
         {kalw::ID_YES, REWR_JAALLE},
         {kalw::ID_NO},
         3,
         "alt",
         "c1\n",
         ">> 2 Dateien geschrieben\n>> 1 Fehler aufgetreten\n"},
        {"default no", {}, {}, 3, "alt", "alt", ">> 3 Dateien nicht überschrieben\n"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Neustart();
        kalw::HeadlessDialogHost dialoge;
        kalw::SetDialogs(&dialoge);
        host.boxesShown.clear();
        fs::remove_all(daten);
        Multi(1, DREI);
        const std::string aus = verz + "/aus";
        fs::remove_all(aus);
        for (const char* n : {"a.txt", "b.txt", "c.txt"})
            Schreib(aus + "/" + n, "alt");
        for (int a : f.antworten)
            dialoge.answers.push_back({a, nullptr});
        host.boxAnswers.assign(f.boxen.begin(), f.boxen.end());
        ASSERT_EQ(0, Kdo(1, u"REWRITE '" + kalw::Utf8ToU16(aus) + u"'"));
        kalw::SetDialogs(nullptr);
        size_t fragen = 0;
        for (const auto& b : host.boxesShown)
            if (U8(b.text).find("existiert bereits") != std::string::npos) ++fragen;
        for (const auto& d : dialoge.shown)
            if (d.kind == kalw::DialogKind::RewrOvr &&
                U8(d.question).find("existiert bereits") != std::string::npos)
                ++fragen;
        EXPECT_EQ(static_cast<size_t>(f.fragen), fragen) << Boxen();
        EXPECT_EQ(f.inhalt_a, Lies(aus + "/a.txt"));
        EXPECT_EQ(f.inhalt_c, Lies(aus + "/c.txt"));
        const std::string lauf = LaufText();
        EXPECT_NE(std::string::npos, lauf.find(f.summe)) << lauf;
        EXPECT_EQ(f.antworten == std::vector<int>{kalw::ID_CANCEL},
                  lauf.find(">> REWRITE wurde durch den Benutzer abgebrochen") != std::string::npos);
    }
}

// The REWRITE dialog writes a directory held in a string variable unquoted: it
// is the target, not ignored (which would overwrite the originals).
TEST_F(RewriteTest, TheDirectoryMayBeAStringVariable) {
    Multi(1, DREI);
    Aendere(1, u"c1", u"C1");
    const std::string aus = verz + "/aus";
    fs::create_directory(aus);
    const std::u16string ziel = kalw::Utf8ToU16(aus);
    Set_VarS(7, ziel.c_str(), static_cast<int>(ziel.size()));
    ASSERT_EQ(0, Kdo(1, u"REWRITE #S7")) << Boxen();
    EXPECT_EQ("C1\n", Lies(aus + "/c.txt"));
    EXPECT_EQ("c1\n", Lies(Pfad("c.txt")));
}

TEST_F(RewriteTest, InAProcedureEveryFileIsWrittenWithoutAQuestion) {
    Multi(1, DREI);
    const std::string aus = verz + "/aus";
    for (const char* n : {"a.txt", "b.txt", "c.txt"})
        Schreib(aus + "/" + n, "alt");
    prozstufe = 1;
    const int rc = Kdo(1, u"REWRITE '" + kalw::Utf8ToU16(aus) + u"'");
    prozstufe = 0;
    ASSERT_EQ(0, rc);
    EXPECT_TRUE(host.boxesShown.empty()) << Boxen();
    EXPECT_EQ("b1\nb2\nb3\n", Lies(aus + "/b.txt"));
    EXPECT_NE(std::string::npos, LaufText().find(">> 3 Dateien geschrieben\n")) << LaufText();
}

TEST_F(RewriteTest, OperandErrors) {
    Multi(5, DREI);
    for (const char16_t* arg : {u"REWRITE (5)", u"REWRITE (40)", u"REWRITE ()", u"REWRITE ''"}) {
        host.boxesShown.clear();
        EXPECT_EQ(1, Kdo(5, arg)) << U8(arg);
        EXPECT_EQ("Ungültige oder fehlende Parameter", Boxen()) << U8(arg);
    }
    // A '(' inside the directory operand cuts it there.
    const std::string aus = verz + "/x";
    fs::create_directory(aus);
    ASSERT_EQ(0, Kdo(5, u"REWRITE '" + kalw::Utf8ToU16(aus) + u"(1)'"));
    EXPECT_TRUE(fs::exists(aus + "/a.txt"));
}

TEST_F(RewriteTest, AnErrorAreaWithUnsavedRecordsIsAskedForOnce) {
    Multi(1, DREI);
    Fuelle(6, {u"wichtig"});
    Arb(6)->SetModifiedFlag(true);
    Aendere(1, u"a1", u"A1");
    Aendere(1, u"c1", u"C1");
    fs::remove(Pfad("a.txt"));
    fs::create_directory(Pfad("a.txt"));
    fs::remove(Pfad("c.txt"));
    fs::create_directory(Pfad("c.txt"));
    host.boxAnswers = {kalw::ID_NO};
    ASSERT_EQ(0, Kdo(1, u"REWRITE (6)"));
    size_t fragen = 0;
    for (const auto& b : host.boxesShown)
        if (U8(b.text).find("ist nicht gespeichert") != std::string::npos) ++fragen;
    EXPECT_EQ(1u, fragen) << Boxen();
    EXPECT_EQ("wichtig", Bild(6));
    EXPECT_TRUE(Arb(6)->IsModified());
}

TEST_F(RewriteTest, RecordsBetweenFileBlocksAndBlocksWithoutSizeAreNotWritten) {
    Multi(1, DREI);
    // A begin record without size= is skipped with a protocol line.
    CKalDoc* d = Arb(1);
    std::string bild = Bild(1, true);
    const size_t p = bild.find("$$$BEG###>>>--->>>--- " + Pfad("b.txt"));
    const size_t zeilanf = bild.rfind('\n', p) + 1;
    const int32_t z = std::stoi(bild.substr(zeilanf, p - zeilanf - 1));
    const std::u16string kaputt = u"$$$BEG###>>>--->>>--- " + kalw::Utf8ToU16(Pfad("b.txt")) + u" ---<<<---<<<###BEG$$$";
    ASSERT_EQ(0, Einf_SatzMitNummer(z, kaputt.data(), static_cast<int>(kaputt.size()), d, 0, nullptr, 1, nullptr));
    Aendere(1, u"b1", u"B1");
    Aendere(1, u"c1", u"C1");
    ASSERT_EQ(0, Kdo(1, u"REWRITE"));
    EXPECT_EQ("b1\nb2\nb3\n", Lies(Pfad("b.txt")));
    EXPECT_EQ("C1\n", Lies(Pfad("c.txt")));
    EXPECT_NE(std::string::npos, LaufText().find("Open-Header incorrect\n")) << LaufText();
}

} // namespace
} // namespace rewritetest
