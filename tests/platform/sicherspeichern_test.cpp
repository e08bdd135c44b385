// Atomic saves: the target is replaced whole with its permissions kept; a symlink
// stays a symlink to the new content (a dangling one gets its file); a new target
// gets the umask's mode; discarding or failing leaves the target and no temporary
// file; with a fault at every write step in turn, the target is always the old or
// the new file, whole (and a planted in-place write proves the check can fail).
#include "testverz.h"

#include "platform/fehler.h"
#include "platform/sicherspeichern.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace kalw;

using SicherSpeichernTest = TestVerz;

namespace {
int Speichere(const std::u16string& ziel, const std::string& inhalt) {
    SicherSpeichern s;
    if (int rc = s.Begin(ziel)) return rc;
    // Three writes so a fault can strike between parts of the content.
    const size_t drittel = std::max<size_t>(1, (inhalt.size() + 2) / 3);
    for (size_t pos = 0; pos < inhalt.size(); pos += drittel) {
        const size_t n = std::min(drittel, inhalt.size() - pos);
        if (int rc = s.GetDatei().Write(inhalt.data() + pos, n)) return rc;
    }
    return s.Commit();
}

bool IstLink(const std::string& pfad) {
    struct stat st {};
    return ::lstat(pfad.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}
} // namespace

TEST_F(SicherSpeichernTest, ReplacesWholeAndKeepsPermissions) {
    Schreibe(N("ziel"), "alter Inhalt");
    ASSERT_EQ(0, ::chmod(N("ziel").c_str(), 0640));
    ASSERT_EQ(0, Speichere(P("ziel"), "neuer Inhalt"));
    EXPECT_EQ("neuer Inhalt", Lies(N("ziel")));
    EXPECT_EQ(0640u, Rechte(N("ziel")));
    EXPECT_EQ(std::vector<std::string>{"ziel"}, Namen());
}

TEST_F(SicherSpeichernTest, SymlinkStaysSymlinkToNewContent) {
    ASSERT_EQ(0, ::mkdir(N("echt").c_str(), 0755));
    Schreibe(N("echt/datei"), "alt");
    ASSERT_EQ(0, ::chmod(N("echt/datei").c_str(), 0600));
    ASSERT_EQ(0, ::symlink("echt/datei", N("link").c_str()));
    ASSERT_EQ(0, ::symlink("link", N("link2").c_str())); // a chain of two

    SicherSpeichern s;
    ASSERT_EQ(0, s.Begin(P("link2")));
    EXPECT_EQ(P("echt/datei"), s.GetZielName());
    EXPECT_EQ(0u, s.GetTempName().rfind(P("echt/datei"), 0)); // beside the real file
    ASSERT_EQ(0, s.GetDatei().Write("neu", 3));
    ASSERT_EQ(0, s.Commit());

    EXPECT_TRUE(IstLink(N("link")));
    EXPECT_TRUE(IstLink(N("link2")));
    EXPECT_EQ("neu", Lies(N("link2")));
    EXPECT_EQ(0600u, Rechte(N("echt/datei")));
    EXPECT_EQ(std::vector<std::string>{"datei"}, Namen(N("echt")));

    ASSERT_EQ(0, ::symlink("neu/entsteht", N("tot").c_str()));
    ASSERT_EQ(0, ::mkdir(N("neu").c_str(), 0755));
    ASSERT_EQ(0, Speichere(P("tot"), "da"));
    EXPECT_TRUE(IstLink(N("tot")));
    EXPECT_EQ("da", Lies(N("neu/entsteht")));

    ASSERT_EQ(0, ::symlink("schleife", N("schleife").c_str()));
    EXPECT_EQ(ELOOP, Speichere(P("schleife"), "x"));
}

TEST_F(SicherSpeichernTest, NewTargetGetsModeOfUmask) {
    const mode_t alt = ::umask(027);
    const int rc = Speichere(P("neu"), "x");
    ::umask(alt);
    ASSERT_EQ(0, rc);
    EXPECT_EQ(0640u, Rechte(N("neu")));
}

TEST_F(SicherSpeichernTest, DiscardAndRefusedCommitLeaveTarget) {
    Schreibe(N("ziel"), "alt");
    {
        SicherSpeichern s;
        ASSERT_EQ(0, s.Begin(P("ziel")));
        ASSERT_EQ(0, s.GetDatei().Write("halb", 4));
        EXPECT_EQ(2u, Namen().size()); // the temporary file exists while writing
    }                                  // destroyed without Commit
    EXPECT_EQ("alt", Lies(N("ziel")));
    EXPECT_EQ(std::vector<std::string>{"ziel"}, Namen());

    SicherSpeichern s;
    ASSERT_EQ(0, s.Begin(P("ziel")));
    ASSERT_EQ(0, s.GetDatei().Write("neu", 3));
    EXPECT_EQ(EEXIST, s.Commit(false));
    EXPECT_EQ("alt", Lies(N("ziel")));
    EXPECT_EQ(std::vector<std::string>{"ziel"}, Namen());

    EXPECT_EQ(ENOENT, Speichere(P("fehlt/ziel"), "x"));
}

TEST_F(SicherSpeichernTest, FaultAtEveryWriteStepLeavesOldOrNewWhole) {
    const std::string alt(1000, 'a');
    const std::string neu(3000, 'n');
    // The check: the target is one of the two contents, whole, and nothing else is left.
    auto pruefe = [&](const std::string& ziel) {
        const std::string jetzt = Lies(N(ziel));
        return (jetzt == alt || jetzt == neu) && Namen() == std::vector<std::string>{ziel};
    };

    Schreibe(N("ziel"), alt);
    int fehlschlaege = 0;
    for (int n = 1; n < 50; ++n) {
        Fehlersim_Set(n, ENOSPC);
        const int rc = Speichere(P("ziel"), neu);
        Fehlersim_Set(0, 0);
        ASSERT_TRUE(pruefe("ziel")) << "fault at step " << n;
        if (rc == 0) break;
        EXPECT_EQ(ENOSPC, rc);
        EXPECT_EQ(alt, Lies(N("ziel")));
        ++fehlschlaege;
    }
    EXPECT_EQ(neu, Lies(N("ziel")));
    EXPECT_EQ(5, fehlschlaege); // three writes, the sync, the rename

    // Planted fault: writing in place fails half-way and the check notices.
    Schreibe(N("direkt"), alt);
    ASSERT_EQ(0, ::unlink(N("ziel").c_str()));
    Datei d;
    ASSERT_EQ(0, d.Open(P("direkt"), DM_SCHREIBEN | DM_LEEREN));
    Fehlersim_Set(2, EIO);
    d.Write(neu.data(), 1000);
    EXPECT_EQ(EIO, d.Write(neu.data() + 1000, 2000));
    Fehlersim_Set(0, 0);
    d.Close();
    EXPECT_FALSE(pruefe("direkt"));
}

TEST_F(SicherSpeichernTest, ReplaceByTempKeepsPermissionsAndLink) {
    Schreibe(N("ziel"), "alt");
    ASSERT_EQ(0, ::chmod(N("ziel").c_str(), 0604));
    ASSERT_EQ(0, ::symlink("ziel", N("link").c_str()));
    Schreibe(N("ziel.kalw.tmp"), "neu");
    ASSERT_EQ(0, Datei_ReplaceByTemp(P("ziel.kalw.tmp"), P("link")));
    EXPECT_TRUE(IstLink(N("link")));
    EXPECT_EQ("neu", Lies(N("ziel")));
    EXPECT_EQ(0604u, Rechte(N("ziel")));
    EXPECT_EQ((std::vector<std::string>{"link", "ziel"}), Namen());
    EXPECT_EQ(ENOENT, Datei_ReplaceByTemp(P("fehlt.tmp"), P("ziel")));
    EXPECT_EQ("neu", Lies(N("ziel")));
}
