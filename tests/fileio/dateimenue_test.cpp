// File menu bodies (Open, Open several, Delete), the last-used-files list, the
// status pane and the changed-on-disk guards, on real files with the headless host.
#include "rewrite_fixture.h"

#include "core/dokdatei.h"
#include "fileio/arbmenue.h"
#include "core/optionen.h"
#include "core/progobjekte.h"
#include "dialogs/aenderfrage.h"
#include "commands/positionierung.h"
#include "fileio/dateimenue.h"
#include "fileio/letztedateien.h"
#include "interp/kdomem.h"
#include "interp/variablen.h"

namespace rewritetest {
namespace {

// Fixture for the menu bodies. Files chosen in file dialogs, answers to message boxes and answers
// to the changed-file question are scripted beforehand in host and dialoge, and both record what
// was asked. An unscripted question falls back to the headless host's default.
class DateiMenue : public RewriteTest {
  protected:
    void SetUp() override {
        RewriteTest::SetUp();
        CmdMem_Leeren();
        // The settings are globals that tests change, for example to 0 for the list of last used
        // files, so they are set again before each test.
        lastrecentfiles = 4;
        checkmodifytime = 60;
        kalw::SetDialogs(&dialoge);
    }
    void TearDown() override {
        // dialoge ends with the fixture, so the global pointer to it must not outlive the test.
        kalw::SetDialogs(nullptr);
        CmdMem_Leeren();
        RewriteTest::TearDown();
    }
    // The command memory, oldest first.
    static std::vector<std::string> Gedaechtnis() {
        std::vector<std::string> v;
        // An entry is a length unit n, then n units of text, then one further unit, hence the step
        // of n + 2: a command of 6 characters takes 8 units. kdomemschreib marks the end of the
        // written part, and a null buffer gives an empty list.
        for (const char16_t* p = kdomempuf; p && p < kdomemschreib;) {
            const int n = *p;
            v.push_back(U8(std::u16string_view(p + 1, static_cast<size_t>(n))));
            p += n + 2;
        }
        return v;
    }
    kalw::HeadlessDialogHost dialoge; // the changed-file question
    std::u16string U(const std::string& s) { return kalw::Utf8ToU16(s); }
    // The changed-file questions asked, as one text each.
    std::string Aenderfragen() const {
        // Other dialogs are left out by their kind, so the text holds just the changed-file
        // questions.
        std::string t;
        for (const auto& f : dialoge.shown)
            if (f.kind == kalw::DialogKind::CheckModify) t += U8(f.question) + "\n--\n";
        return t;
    }
    // Counts the message boxes containing the text. The changed-file question goes through dialoge
    // and is not found here. The count runs over the whole test unless boxesShown is cleared.
    size_t Fragen(const std::string& teil) const {
        size_t n = 0;
        for (const auto& b : host.boxesShown)
            if (U8(b.text).find(teil) != std::string::npos) ++n;
        return n;
    }
    // Area n holding the file read by READ.
    CKalDoc* Gelesen(int n, const std::string& name, const std::string& inhalt) {
        Schreib(Pfad(name), inhalt);
        // The time is moved back before READ notes it. A later Schreib then gives a clearly newer
        // time, even when the test runs within one tick of the file system's clock.
        Verschiebe(Pfad(name), -1000);
        EXPECT_EQ(0, Kdo(n, u"READ '" + U(Pfad(name)) + u"'")) << Boxen();
        return Arb(n);
    }
};

TEST_F(DateiMenue, LastUsedFilesMoveToTheHeadAndDropTheOldest) {
    std::list<std::u16string>& liste = Prog_Objekte().letztedateien;
    for (const char16_t* n : {u"/d/eins", u"/d/zwei", u"/d/drei"})
        Update_LastUsedFiles(n, 1);
    // Names are compared without regard to case, so this is the entry /d/eins: it moves to the
    // head in the new spelling and the list stays at three names.
    Update_LastUsedFiles(u"/D/EINS", 1);
    EXPECT_EQ((std::list<std::u16string>{u"/D/EINS", u"/d/drei", u"/d/zwei"}), liste) << "moved, new spelling";
    // A second argument of 0 takes the name out of the list.
    Update_LastUsedFiles(u"/d/drei", 0);
    EXPECT_EQ((std::list<std::u16string>{u"/D/EINS", u"/d/zwei"}), liste);

    // A list longer than a lowered setting shrinks by one per new name.
    for (const char16_t* n : {u"/x/1", u"/x/2"})
        Update_LastUsedFiles(n, 1);
    lastrecentfiles = 2;
    Update_LastUsedFiles(u"/x/3", 1);
    // Two names plus two make four. With the setting lowered to 2, the new name comes in and one
    // old name goes out, so four remain; the list is not cut down to 2 at once.
    EXPECT_EQ(4u, liste.size());

    liste.clear();
    lastrecentfiles = 0;
    Update_LastUsedFiles(u"/d/eins", 1);
    EXPECT_TRUE(liste.empty());
}

TEST_F(DateiMenue, StatusTextKeepsTheFirst256UnitsForRefreshes) {
    const std::u16string lang(300, u'x');
    Show_StatusText(lang);
    // 8 units of time as hh:mm:ss, two blanks and the 300 units of text make 310, which also puts
    // a colon at index 2.
    ASSERT_EQ(310u, host.statusText.size()) << "the time and two blanks in front, all of the text";
    EXPECT_EQ(u':', host.statusText[2]);
    // The limit applies to the text with its time in front, so 10 units of the 256 are prefix and
    // 246 are text.
    EXPECT_EQ(256u, statustext.size());
    EXPECT_EQ(host.statusText.substr(0, 256), statustext);

    // A plain area shows the kept text again, without a new time.
    Fuelle(1, {u"eins"});
    host.statusText.clear();
    Show_StatusFile(Arb(1));
    EXPECT_EQ(statustext, host.statusText);
    // An empty text also clears the kept one, so the next refresh of a plain area falls back to
    // the help line.
    Show_StatusText(u"");
    EXPECT_TRUE(host.statusText.empty());
    Show_StatusFile(Arb(1));
    EXPECT_EQ(u"Für Hilfe F1 drücken", host.statusText);

    // A multi-file area shows its current file and hands it to the READ variable.
    Multi(2, {{"a.txt", "a\n"}, {"b.txt", "b\n"}});
    Arb(2)->m_aktdateiname = U(Pfad("b.txt"));
    // The number of the string variable that receives the current file name; the test reads the
    // same variable 7 back below.
    multirvar[0] = 7;
    Show_StatusFile(Arb(2));
    EXPECT_TRUE(host.statusText.ends_with(U(Pfad("b.txt"))));
    char16_t var[300] = {};
    Get_VarS(7, var, true);
    EXPECT_EQ(U(Pfad("b.txt")), std::u16string(var));
}

TEST_F(DateiMenue, AChangeOnDiskIsAskedAboutOncePerModificationTime) {
    CKalDoc* d = Gelesen(1, "w.txt", "alt\n");
    // false means that the check ran, whatever the answers were; true, as further below, that it
    // was skipped.
    EXPECT_FALSE(Check_FilesChanged(0));
    EXPECT_TRUE(dialoge.shown.empty()) << "unchanged";

    Verschiebe(Pfad("w.txt"), 100);
    EXPECT_FALSE(Check_FilesChanged(0));
    ASSERT_EQ(1u, dialoge.shown.size());
    EXPECT_NE(std::string::npos, Aenderfragen().find("Arbeitsbereich 1 aktualisieren?")) << Aenderfragen();
    EXPECT_NE(std::string::npos, Aenderfragen().find(Pfad("w.txt")));
    EXPECT_TRUE(host.boxesShown.empty()) << "asked through the dialog, not a box";
    Check_FilesChanged(0);
    EXPECT_EQ(1u, dialoge.shown.size()) << "No (the default): the same time is not asked again";

    // A further change is asked about; "do not ask again" ends the watch.
    Verschiebe(Pfad("w.txt"), 100);
    dialoge.answers.push_back({AENDFRAGE_NICHTMEHR, {}});
    Check_FilesChanged(0);
    EXPECT_EQ(2u, dialoge.shown.size());
    EXPECT_EQ(0, d->m_dateistand.aendpruefung);
    // The time changes once more, so the missing question is due to the ended watch and not to a
    // time already asked about.
    Verschiebe(Pfad("w.txt"), 100);
    Check_FilesChanged(0);
    EXPECT_EQ(2u, dialoge.shown.size());

    // Cancel is No: the area stays watched and unchanged.
    d->m_dateistand.aendpruefung = 1;
    Verschiebe(Pfad("w.txt"), 100);
    dialoge.answers.push_back({kalw::ID_CANCEL, {}});
    Check_FilesChanged(0);
    EXPECT_EQ(3u, dialoge.shown.size());
    EXPECT_EQ(1, d->m_dateistand.aendpruefung);
    EXPECT_EQ("alt", Bild(1));

    // Inside a procedure, or while a check runs, nothing is asked.
    Verschiebe(Pfad("w.txt"), 100);
    prozstufe = 1;
    EXPECT_TRUE(Check_FilesChanged(0));
    prozstufe = 0;
    // Set by hand to look like a check in progress. The guard keeps a check from starting inside
    // another, for instance while its question is open.
    aendpruefunglaeuft = 1;
    EXPECT_TRUE(Check_FilesChanged(0));
    aendpruefunglaeuft = 0;
    EXPECT_EQ(3u, dialoge.shown.size());
}

TEST_F(DateiMenue, YesReadsTheChangedFileAgainAndAVanishedFileEndsTheWatch) {
    CKalDoc* d = Gelesen(1, "w.txt", "alt\n");
    // The unsaved edit is what brings the warning about discarded changes into the question.
    Aendere(1, u"alt", u"im Editor");
    Schreib(Pfad("w.txt"), "neu\nzwei\n");
    dialoge.answers.push_back({kalw::ID_YES, {}});
    Check_FilesChanged(0);
    EXPECT_NE(std::string::npos, Aenderfragen().find("Die im KAL durchgeführten Änderungen werden verworfen"))
        << Aenderfragen();
    EXPECT_EQ("neu\nzwei", Bild(1));
    EXPECT_EQ(U(Pfad("w.txt")), d->m_dateiname);
    // The reread area matches the file again, so the earlier edit no longer counts as a
    // modification.
    EXPECT_FALSE(d->IsModified());

    // With the file gone there is nothing to read again, so the watch ends without a question.
    fs::remove(Pfad("w.txt"));
    dialoge.shown.clear();
    Check_FilesChanged(0);
    EXPECT_EQ(0, d->m_dateistand.aendpruefung);
    EXPECT_TRUE(dialoge.shown.empty());
}

TEST_F(DateiMenue, WriteAsksBeforeOverwritingANewerFileButNotInAProcedure) {
    Gelesen(1, "w.txt", "alt\n");
    Aendere(1, u"alt", u"mein");
    Schreib(Pfad("w.txt"), "fremd\n");
    // No answer is scripted, so the overwriting is not confirmed: WRITE returns nonzero and the
    // foreign content stays.
    EXPECT_NE(0, Kdo(1, u"WRITE"));
    EXPECT_EQ(1u, Fragen("anderweitig geändert")) << Boxen();
    EXPECT_EQ("fremd\n", Lies(Pfad("w.txt")));

    // Inside a procedure the same WRITE goes through without asking and replaces the foreign
    // content; the count of questions stays at 1.
    prozstufe = 1;
    EXPECT_EQ(0, Kdo(1, u"WRITE"));
    prozstufe = 0;
    EXPECT_EQ("mein\n", Lies(Pfad("w.txt")));
    EXPECT_EQ(1u, Fragen("anderweitig geändert"));
}

TEST_F(DateiMenue, OpenWithMoreFilesThanFreeAreasReadsTheFirstOnes) {
    // Arb creates an area that does not exist yet, so just 3, 9 and 20 stay free.
    for (int i = 0; i < ARB_USERANZ; ++i)
        if (i != 3 && i != 9 && i != 20) Arb(i);
    std::vector<std::u16string> namen;
    for (int i = 1; i <= 5; ++i) {
        Schreib(Pfad("f" + std::to_string(i)), "zeile " + std::to_string(i) + "\n");
        namen.push_back(U(Pfad("f" + std::to_string(i))));
    }
    // One file dialog with five chosen names. After OK the first three go to the free areas in
    // ascending order: f1 to 3, f2 to 9, f3 to 20.
    host.fileAnswers = {namen};
    host.boxAnswers = {kalw::ID_OK};
    host.fileReadOnly = true;
    File_OpenAllg();
    EXPECT_EQ(1u, Fragen("Sie haben 5 Dateien zum Einlesen ausgewählt,\nes sind aber nur 3 Arbeitsbereiche frei."
                         "\n\nWollen Sie die ersten 3 Dateien"))
        << Boxen();
    EXPECT_EQ("zeile 1", Bild(3));
    EXPECT_EQ("zeile 2", Bild(9));
    EXPECT_EQ("zeile 3", Bild(20));
    EXPECT_EQ(1, doktab[9]->m_dateistand.nurlesen);
    EXPECT_EQ(namen[1], doktab[9]->m_dateiname);
    const std::vector<std::string> mem = Gedaechtnis();
    // Each file read leaves its own READ command, oldest first, so the last entry names f3. The
    // files left out leave none.
    ASSERT_EQ(3u, mem.size());
    EXPECT_EQ("READ '" + Pfad("f3") + "'", mem[2]);
    ASSERT_EQ(1u, host.fileDialogsShown.size());
    EXPECT_EQ(u"Einlesen in einen neuen Arbeitsbereich", host.fileDialogsShown[0].title);

    // Cancel at the question reads nothing.
    Neustart();
    // Leaves just the last area free, so the five chosen names raise the question again.
    for (int i = 0; i < ARB_USERANZ - 1; ++i)
        Arb(i);
    host.fileAnswers = {namen};
    File_OpenAllg();
    EXPECT_EQ(nullptr, doktab[31]);
}

TEST_F(DateiMenue, OpenInAnEmptyUnnamedAreaReadsIntoIt) {
    Schreib(Pfad("e.txt"), "eins\n");
    CKalDoc* leer = Arb(7);
    Menue_Oeffnen(leer);
    // leerarb must not survive a cancelled dialog, or a later opening could still aim at this
    // area.
    EXPECT_EQ(nullptr, leerarb) << "nothing chosen: the empty area is forgotten";
    host.fileAnswers = {{U(Pfad("e.txt"))}};
    Menue_Oeffnen(leer);
    EXPECT_EQ("eins", Bild(7));
    EXPECT_EQ(0, leer->m_dateistand.nurlesen);
    for (int i = 0; i < ARB_USERANZ; ++i) {
        if (i == 7) continue;
        EXPECT_EQ(nullptr, doktab[i]) << i;
    }
}

TEST_F(DateiMenue, OpenSeveralMakesOneMultiFileArea) {
    std::vector<std::u16string> namen;
    // The names are chosen in the order m2, m1, but the area begins with m1: the files are sorted
    // before reading. Each file contains its own name, so its data can be found in the area.
    for (const char* n : {"m2.txt", "m1.txt"}) {
        Schreib(Pfad(n), std::string(n) + "\n");
        namen.push_back(U(Pfad(n)));
    }
    // Occupies area 0, so the new area must be 1.
    Arb(0);
    host.fileAnswers = {namen};
    File_OpenMehrfach();
    ASSERT_NE(nullptr, doktab[1]);
    const std::string bild = Bild(1);
    EXPECT_TRUE(bild.starts_with("$$$BEG###>>>--->>>--- " + Pfad("m1.txt"))) << bild;
    EXPECT_NE(std::string::npos, bild.find("\nm2.txt\n")) << bild;
    EXPECT_EQ(u"Einlesen von mehreren Dateien in einen Arbeitsbereich", host.fileDialogsShown[0].title);
}

TEST_F(DateiMenue, DeleteOneOrSeveralFiles) {
    Schreib(Pfad("x1"), "1");
    host.fileAnswers = {{U(Pfad("x1"))}};
    host.boxAnswers = {kalw::ID_NO};
    File_Loeschen();
    EXPECT_TRUE(fs::exists(Pfad("x1"))) << "refused";
    // For a single file the deletion runs as an UNSAVE command, which is remembered even when the
    // question is answered with No.
    EXPECT_EQ((std::vector<std::string>{"UNSAVE '" + Pfad("x1") + "'"}), Gedaechtnis());

    for (const char* n : {"y1", "y2", "y3"})
        Schreib(Pfad(n), "y");
    CmdMem_Leeren();
    host.boxesShown.clear();
    host.fileAnswers = {{U(Pfad("y1")), U(Pfad("y2")), U(Pfad("y3"))}};
    // One Yes covers all three files. This way leaves no command in the memory, in contrast to the
    // single file above.
    host.boxAnswers = {kalw::ID_YES};
    File_Loeschen();
    EXPECT_EQ(1u, host.boxesShown.size()) << Boxen();
    for (const char* n : {"y1", "y2", "y3"})
        EXPECT_FALSE(fs::exists(Pfad(n))) << n;
    EXPECT_TRUE(Gedaechtnis().empty());

    // No: one question per file; Cancel deletes nothing.
    for (const char* n : {"z1", "z2"})
        Schreib(Pfad(n), "z");
    host.boxesShown.clear();
    host.fileAnswers = {{U(Pfad("z1")), U(Pfad("z2"))}, {U(Pfad("z1")), U(Pfad("z2"))}};
    // Cancel ends the first call after one box. In the second call No refuses the joint deletion,
    // then Yes deletes z1 and No keeps z2: 1 + 3 = 4 boxes.
    host.boxAnswers = {kalw::ID_CANCEL, kalw::ID_NO, kalw::ID_YES, kalw::ID_NO};
    File_Loeschen();
    EXPECT_TRUE(fs::exists(Pfad("z1")));
    File_Loeschen();
    EXPECT_FALSE(fs::exists(Pfad("z1")));
    EXPECT_TRUE(fs::exists(Pfad("z2")));
    EXPECT_EQ(4u, host.boxesShown.size()) << Boxen();
}

} // namespace
} // namespace rewritetest
