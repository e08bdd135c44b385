// Temporary folders: the order TMP, TEMP, TMPDIR, /tmp (skipping names that are no
// folder); the private folder created 0700 and refused with a clear text when it is
// writable by others, a symlink, a file or another user's; exclusive creation of
// files (0600) from a name template with unique parts, and a taken fixed name.
#include "testverz.h"

#include "platform/fehler.h"
#include "platform/tempverz.h"
#include "platform/verzeichnis.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace kalw;

// Steers the temporary-folder functions through the three environment variables and checks the
// folders, modes and error texts that result. SetzeTmp puts the variables into a known state,
// usually pointing into the fixture's own folder, and Privat then names the path where the private
// folder must appear. This lets a test plant a bad folder, link or file at that path and call
// Temp_GetPrivatVerz again. The file creation test passes its folder directly and does not depend
// on the variables.
class TempVerzTest : public TestVerz {
  protected:
    // Built with the fixture object, so the old values are saved before a test body can change
    // them, and restored when the object is destroyed.
    UmgebungsWache m_wache{"TMP", "TEMP", "TMPDIR"};
    // A null pointer unsets the variable, while "" sets it to an empty value; the two are separate
    // cases.
    void SetzeTmp(const char* tmp, const char* temp, const char* tmpdir) {
        for (auto [name, wert] :
             {std::pair{"TMP", tmp}, std::pair{"TEMP", temp}, std::pair{"TMPDIR", tmpdir}}) {
            if (wert)
                ::setenv(name, wert, 1);
            else
                ::unsetenv(name);
        }
    }
    std::string Privat() const { return N("kalw-" + std::to_string(::geteuid())); }
};

TEST_F(TempVerzTest, BaseFolderOrder) {
    ASSERT_EQ(0, ::mkdir(N("eins").c_str(), 0755));
    ASSERT_EQ(0, ::mkdir(N("zwei").c_str(), 0755));
    Schreibe(N("datei"), "");
    // The table below keeps only pointers into these strings, so they must outlive it.
    const std::string eins = N("eins"), zwei = N("zwei"), fehlt = N("fehlt"), datei = N("datei");
    const std::string einsMitSlash = eins + "/";
    // The third row shows that empty values are passed over, the fifth that a trailing slash is
    // dropped from the result.
    struct Fall {
        const char *tmp, *temp, *tmpdir;
        std::string erwartet;
    } faelle[] = {
        {eins.c_str(), zwei.c_str(), zwei.c_str(), eins},
        {nullptr, zwei.c_str(), eins.c_str(), zwei},
        {"", "", eins.c_str(), eins},
        {fehlt.c_str(), datei.c_str(), zwei.c_str(), zwei}, // not folders: skipped
        {einsMitSlash.c_str(), nullptr, nullptr, eins},
        {nullptr, nullptr, nullptr, "/tmp"},
    };
    for (const auto& f : faelle) {
        SetzeTmp(f.tmp, f.temp, f.tmpdir);
        EXPECT_EQ(NameFromNative(f.erwartet), Temp_GetBasisVerz()) << f.erwartet;
    }
}

TEST_F(TempVerzTest, PrivateFolderIsCreatedOnlyForUs) {
    SetzeTmp(m_verz.c_str(), nullptr, nullptr);
    std::u16string verz;
    ASSERT_EQ(0, Temp_GetPrivatVerz(verz));
    EXPECT_EQ(NameFromNative(Privat()), verz);
    EXPECT_EQ(0700u, Rechte(Privat()));
    ASSERT_EQ(0, Temp_GetPrivatVerz(verz)); // exists and is fine

    // The folder was accepted a moment ago, so this shows that an existing folder is checked again
    // on each call.
    ASSERT_EQ(0, ::chmod(Privat().c_str(), 0777));
    EXPECT_EQ(EPERM, Temp_GetPrivatVerz(verz));
    EXPECT_NE(std::u16string::npos, Fehler_GetLetzterText().find(u"can be written by other users"));
    EXPECT_NE(std::u16string::npos, Fehler_GetLetzterText().find(NameFromNative(Privat())));

    ASSERT_EQ(0, ::rmdir(Privat().c_str()));
    // The link leads to a folder of our own with mode 0700, which leaves the link itself as the
    // only ground for refusal.
    ASSERT_EQ(0, ::mkdir(N("fremd").c_str(), 0700));
    ASSERT_EQ(0, ::symlink("fremd", Privat().c_str()));
    EXPECT_EQ(EPERM, Temp_GetPrivatVerz(verz));
    EXPECT_NE(std::u16string::npos, Fehler_GetLetzterText().find(u"symbolic link"));

    ASSERT_EQ(0, ::unlink(Privat().c_str()));
    Schreibe(Privat(), "");
    EXPECT_EQ(EPERM, Temp_GetPrivatVerz(verz));
    EXPECT_NE(std::u16string::npos, Fehler_GetLetzterText().find(u"not a folder"));
}

TEST_F(TempVerzTest, PrivateFolderOfAnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
    SetzeTmp(m_verz.c_str(), nullptr, nullptr);
    ASSERT_EQ(0, ::mkdir(Privat().c_str(), 0700));
    // The mode stays 0700, so only the owner is wrong.
    ASSERT_EQ(0, ::chown(Privat().c_str(), 65534, 65534));
    std::u16string verz;
    EXPECT_EQ(EPERM, Temp_GetPrivatVerz(verz));
    EXPECT_NE(std::u16string::npos, Fehler_GetLetzterText().find(u"belongs to another user"));
}

TEST_F(TempVerzTest, ExclusiveFilesFromTemplate) {
    const std::u16string verz = P("");
    Datei a, b;
    std::u16string nameA, nameB;
    ASSERT_EQ(0, Temp_CreateDatei(verz, u"KALW_0000001234_@2??.TMP", a, nameA));
    ASSERT_EQ(0, Temp_CreateDatei(verz, u"KALW_0000001234_@2??.TMP", b, nameB));
    EXPECT_NE(nameA, nameB);
    const std::u16string teil = nameA.substr(nameA.rfind(u'/') + 1);
    // Ten question marks cover 0000001234, and three cover the 2 with the two places filled in
    // after it.
    EXPECT_TRUE(Verz_MatchMuster(u"KALW_??????????_@???.TMP*", teil)) << NameToNative(teil);
    EXPECT_EQ(0600u, Rechte(NameToNative(nameA)));
    ASSERT_EQ(0, a.Write("x", 1));
    EXPECT_TRUE(a.IsOpen());

    Datei c;
    std::u16string nameC;
    ASSERT_EQ(0, Temp_CreateDatei(verz, u"fest.tmp", c, nameC));
    EXPECT_EQ(P("fest.tmp"), nameC);
    // A fixed name has no places to vary, so a second attempt cannot move on to another name.
    EXPECT_EQ(EEXIST, Temp_CreateDatei(verz, u"fest.tmp", c, nameC));
}
