// Working directories and work-area helpers.
// Plan:
// - Get_TempVerz: a configured directory as written; the fall-back chain TMP, TEMP,
//   TMPDIR, /tmp passing over unset and declined candidates and ending in a private
//   0700 folder; a planted link in place of that folder is refused; modes 0 and 2 only
//   test; an empty directory of the options page is reported;
// - Check_BackupVerz and Check_AutosaveVerz with their "darf nicht leer bleiben" messages;
// - Frage_Box and Frage_LeereDatei answer themselves inside procedures and batch runs;
// - the document-table slots and the focus requests of plug-in mode.
#include "hilfs_fixture.h"

#include "core/arbhilf.h"
#include "core/arbverz.h"
#include "core/kaldoc.h"
#include "core/meldung.h"
#include "core/strhilf.h"
#include "platform/format.h"
#include "view/kalview.h"

#include <sys/stat.h>

using kalw::ID_NO;
using kalw::ID_YES;
using kalw::Str_Format;

namespace {

std::u16string Text(int id) {
    return Get_ResString(id);
}
std::u16string Leer(int titel) {
    return Str_Format(u"%s\n%s", Text(titel), Text(3358));
}
std::u16string Privat(const std::u16string& basis) {
    return basis + u"/kalw-" + kalw::AsciiToU16(std::to_string(geteuid()));
}

} // namespace

using ArbVerz = HilfsTest;

TEST_F(ArbVerz, ConfiguredTempDirectoryIsUsedAsWritten) {
    std::filesystem::create_directory(Nat("t"));
    tdir = Pfad("t");
    EXPECT_EQ(Pfad("t"), Get_TempVerz(std::nullopt, TEMP_NORMAL));
    EXPECT_EQ(Pfad("t"), Get_TempVerz(Pfad("t"), TEMP_OPTION));
    // A missing one is created after asking in normal use, only tested at start-up and clean-up.
    tdir = Pfad("neu");
    EXPECT_EQ(std::nullopt, Get_TempVerz(std::nullopt, TEMP_START));
    EXPECT_EQ(std::nullopt, Get_TempVerz(std::nullopt, TEMP_AUFRAEUM));
    EXPECT_TRUE(host.boxesShown.empty());
    host.boxAnswers = {ID_YES};
    EXPECT_EQ(Pfad("neu"), Get_TempVerz(std::nullopt, TEMP_NORMAL));
    EXPECT_TRUE(std::filesystem::is_directory(Nat("neu")));
    EXPECT_NE(std::u16string::npos, host.boxesShown.at(0).text.find(u"\n(" + Text(3357) + u")"));
}

TEST_F(ArbVerz, FallBackChainEndsInAPrivateFolder) {
    std::filesystem::create_directory(Nat("tmp"));
    std::filesystem::create_directory(Nat("temp"));
    unsetenv("TMP");
    setenv("TEMP", Nat("temp").c_str(), 1);
    setenv("TMPDIR", Nat("tmp").c_str(), 1);
    const std::optional<std::u16string> t = Get_TempVerz(std::nullopt, TEMP_NORMAL);
    EXPECT_EQ(Privat(Pfad("temp")), t);
    struct stat st {};
    ASSERT_EQ(0, stat(Nat("temp/kalw-" + std::to_string(geteuid())).c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777);
    EXPECT_TRUE(tdir.empty()); // the fall-back does not become the setting
    EXPECT_TRUE(host.boxesShown.empty());

    // TMP names a missing directory and creating it is declined: TEMP serves.
    setenv("TMP", Nat("fehlt").c_str(), 1);
    host.boxAnswers = {ID_NO};
    EXPECT_EQ(Privat(Pfad("temp")), Get_TempVerz(std::nullopt, TEMP_NORMAL));
    EXPECT_EQ(1u, host.boxesShown.size());
    EXPECT_FALSE(std::filesystem::exists(Nat("fehlt")));

    unsetenv("TMP");
    unsetenv("TEMP");
    EXPECT_EQ(Privat(Pfad("tmp")), Get_TempVerz(std::nullopt, TEMP_NORMAL));
    unsetenv("TMPDIR");
    EXPECT_EQ(Privat(u"/tmp"), Get_TempVerz(std::nullopt, TEMP_NORMAL));
}

TEST_F(ArbVerz, APlantedLinkIsNotTakenForThePrivateFolder) {
    std::filesystem::create_directory(Nat("fremd"));
    std::filesystem::create_directory(Nat("tmp"));
    std::filesystem::create_directory(Nat("temp"));
    std::filesystem::create_directory_symlink(Nat("fremd"), Nat("tmp/kalw-" + std::to_string(geteuid())));
    setenv("TMP", Nat("tmp").c_str(), 1);
    setenv("TEMP", Nat("temp").c_str(), 1);
    EXPECT_EQ(Privat(Pfad("temp")), Get_TempVerz(std::nullopt, TEMP_NORMAL));
}

TEST_F(ArbVerz, EmptyDirectoriesFromTheOptionsPage) {
    EXPECT_EQ(std::nullopt, Get_TempVerz(u"", TEMP_OPTION));
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(Leer(3357), host.boxesShown[0].text);

    EXPECT_EQ(std::nullopt, Check_BackupVerz(u"", u"BAK", 2));
    EXPECT_EQ(Leer(3352), host.boxesShown.at(1).text);
    EXPECT_EQ(std::nullopt, Check_BackupVerz(Pfad(), u"", 1));
    EXPECT_EQ(Str_Format(u"Backup-Extension %s", Text(3358)), host.boxesShown.at(2).text);
    EXPECT_EQ(Pfad(), Check_BackupVerz(Pfad(), u"BAK", 1));
    EXPECT_EQ(Pfad(), Check_BackupVerz(Pfad(), std::nullopt, 2));
    EXPECT_EQ(u"", Check_BackupVerz(u"", std::nullopt, 1)); // start-up: no extension, none checked

    EXPECT_EQ(std::nullopt, Check_AutosaveVerz(u"", 1, 1));
    EXPECT_EQ(Leer(3356), host.boxesShown.at(3).text);
    EXPECT_EQ(u"", Check_AutosaveVerz(u"", 1, 0)); // autosave switched off: empty is fine
    EXPECT_EQ(4u, host.boxesShown.size());
}

TEST_F(ArbVerz, SettingsDirectoriesAreTheDefaults) {
    bdir = Pfad("b");
    adir = Pfad("a");
    host.boxAnswers = {ID_YES, ID_NO};
    EXPECT_EQ(Pfad("b"), Check_BackupVerz(std::nullopt, std::nullopt, 2));
    EXPECT_TRUE(std::filesystem::is_directory(Nat("b")));
    EXPECT_EQ(std::nullopt, Check_AutosaveVerz(std::nullopt, 1, 1));
    EXPECT_FALSE(std::filesystem::exists(Nat("a")));
    EXPECT_NE(std::u16string::npos, host.boxesShown.at(1).text.find(u"\n(" + Text(3356) + u")"));
}

TEST_F(ArbVerz, QuestionsAnswerThemselvesInProcedures) {
    EXPECT_EQ(ID_NO, Frage_Box(u"Wirklich?")); // headless: the default button, No
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(kalw::BOX_YESNO, host.boxesShown[0].buttons);
    EXPECT_EQ(kalw::BoxIcon::Question, host.boxesShown[0].icon);
    batchmodus = 1;
    EXPECT_EQ(ID_YES, Frage_Box(u"Wirklich?"));
    batchmodus = 0;
    prozstufe = 2;
    EXPECT_EQ(ID_YES, Frage_Box(u"Wirklich?"));
    EXPECT_EQ(1u, host.boxesShown.size());
    prozstufe = 0;

    CKalDoc doc;
    doc.m_doknum = 7;
    EXPECT_EQ(ID_NO, Frage_LeereDatei(&doc));
    EXPECT_EQ(Str_Format(Text(3408), 7), host.boxesShown.at(1).text);
    doc.m_liste.satzanz = 3;
    EXPECT_EQ(ID_YES, Frage_LeereDatei(&doc));
    EXPECT_EQ(2u, host.boxesShown.size());
}

TEST_F(ArbVerz, DocumentTableSlots) {
    CKalDoc a, b;
    EXPECT_EQ(0, Get_ArbNr(nullptr));
    doktab[0] = &a;
    doktab[2] = &b;
    EXPECT_EQ(2, Get_ArbNr(&b));
    EXPECT_EQ(1, Get_ArbNr(nullptr));
    for (int i = 0; i < 32; ++i)
        if (!doktab[i]) doktab[i] = &a;
    EXPECT_EQ(-1, Get_ArbNr(nullptr));
    EXPECT_EQ(2, Get_ArbNr(&b));
    doktab[40] = &b;
    EXPECT_EQ(-1, Get_ArbNr(nullptr)); // slots above 31 are not the user's
    EXPECT_EQ(40, Free_ArbNr(40));
    EXPECT_EQ(nullptr, doktab[40]);
    doktab[71] = &b;
    EXPECT_EQ(71, Free_ArbNr(71));
    EXPECT_EQ(&b, doktab[71]);
    EXPECT_EQ(-1, Free_ArbNr(-1));
    EXPECT_EQ(5, Free_ArbNr(5));
    EXPECT_EQ(5, Get_ArbNr(nullptr));
}

TEST_F(ArbVerz, FocusRequestsInPlugInMode) {
    CKalDoc doc;
    CKalView view;
    view.AttachDocument(&doc);
    kalw::CViewBase fremd;
    EXPECT_EQ(0, Set_FocusView(&view));
    EXPECT_EQ(nullptr, host.focusedView);
    embeddingmodus = 1;
    EXPECT_EQ(1, Set_FocusView(&view));
    EXPECT_EQ(&view, host.focusedView);
    host.focusedView = nullptr;
    EXPECT_EQ(2, Set_FocusView(&doc));
    EXPECT_EQ(&view, host.focusedView);
    EXPECT_EQ(15, Set_FocusView(&fremd));
    EXPECT_EQ(13, Set_FocusView(nullptr));
    focusview = &view;
    host.focusedView = nullptr;
    EXPECT_EQ(12, Set_FocusView(nullptr));
    EXPECT_EQ(&view, host.focusedView);
    view.DetachDocument();
}
