// Folders: creation with and without parents and its errors, removal of empty and
// non-empty folders, the current folder, the wildcard match ('*', '?', case,
// "*.*" for names without a dot) and listings with pattern, size, time, attributes.
#include "testverz.h"

#include "platform/datei.h"
#include "platform/verzeichnis.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <source_location>

using namespace kalw;

using VerzeichnisTest = TestVerz;

// The steps build on each other. The first call must run before a/b exists: it gives ENOENT for
// the missing parent, where the same call after the next line gives EEXIST.
TEST_F(VerzeichnisTest, CreateWithParentsAndRemove) {
    EXPECT_EQ(ENOENT, Verz_Create(P("a/b/c"), false));
    // Doubled and trailing slashes are part of the check; the plain spelling a/b/c below must name
    // the same folder.
    EXPECT_EQ(0, Verz_Create(P("a//b/c/"), true));
    EXPECT_EQ(0, Verz_Create(P("a/b/c"), true)); // existing: no error with parents
    EXPECT_EQ(EEXIST, Verz_Create(P("a/b/c"), false));
    Schreibe(N("a/datei"), "x");
    // Only a nonzero result is required here, not a particular code. The file itself as target
    // gives EEXIST even with parents: the tolerance for existing names holds for folders only.
    EXPECT_NE(0, Verz_Create(P("a/datei/d"), true)); // a file in the way
    EXPECT_EQ(EEXIST, Verz_Create(P("a/datei"), true));

    // Only an empty folder can be removed, so the chain is taken down from the leaf: b is refused
    // while c is in it and goes once c is gone.
    EXPECT_EQ(ENOTEMPTY, Verz_Remove(P("a/b")));
    EXPECT_EQ(0, Verz_Remove(P("a/b/c")));
    EXPECT_EQ(0, Verz_Remove(P("a/b")));
    EXPECT_EQ(ENOENT, Verz_Remove(P("a/b")));
    EXPECT_EQ(ENOTDIR, Verz_Remove(P("a/datei")));
}

// The current folder belongs to the whole process, so the test saves it first and sets it back as
// its last step.
TEST_F(VerzeichnisTest, CurrentFolder) {
    std::u16string vorher;
    ASSERT_EQ(0, Verz_GetAktuell(vorher));
    // The temporary folder's path may run through a symbolic link, so the expected value is the
    // resolved path, not m_verz itself.
    char echt[PATH_MAX];
    ASSERT_NE(nullptr, ::realpath(m_verz.c_str(), echt));
    ASSERT_EQ(0, Verz_SetAktuell(P("")));
    std::u16string jetzt;
    EXPECT_EQ(0, Verz_GetAktuell(jetzt));
    EXPECT_EQ(NameFromNative(echt), jetzt);
    EXPECT_EQ(ENOENT, Verz_SetAktuell(P("fehlt")));
    ASSERT_EQ(0, Verz_SetAktuell(vorher));
}

namespace {
// The default argument is evaluated at the call, so a failure names the row of the table and not
// this helper.
void Passt(std::u16string_view muster, std::u16string_view name, bool erwartet,
           std::source_location ort = std::source_location::current()) {
    EXPECT_EQ(erwartet, Verz_MatchMuster(muster, name)) << "row at line " << ort.line();
}
} // namespace

TEST(VerzeichnisMuster, WildcardMatch) {
    Passt(u"*.*", u"ohnepunkt", true); // every name, with or without a dot
    Passt(u"*.*", u".versteckt", true);
    Passt(u"*", u"", true);
    Passt(u"", u"was", true); // empty pattern = "*"
    Passt(u"*.txt", u"a.txt", true);
    Passt(u"*.txt", u"a.TXT", false); // case-sensitive
    Passt(u"*.txt", u"a.txt.bak", false);
    Passt(u"?.txt", u"ab.txt", false);
    Passt(u"??.txt", u"ab.txt", true);
    Passt(u"?", u"", false);
    Passt(u"a*b*c", u"aXXbYYbZZc", true);
    // The last c has to end the name: the only c is followed by ZZ, so no split of the stars fits.
    Passt(u"a*b*c", u"aXXbYYcZZ", false);
    Passt(u"*a", u"", false);
    // The ten '?' take 0000001234, the three take 2ab, and the closing '*' takes nothing.
    Passt(u"KALW_??????????_@???.TMP*", u"KALW_0000001234_@2ab.TMP", true);
    Passt(u"KALW_??????????_@???.TMP*", u"KALW_0000001234_@2ab.BAT", false);
    // The byte becomes a single unit, U+DCFF, which is why one '?' is enough for it.
    const std::u16string ff = NameFromNative("\xFF"); // a byte that is no UTF-8 matches itself
    Passt(u"*" + ff + u"*", u"x" + ff + u"y", true);
    Passt(u"?", ff, true);
}

TEST_F(VerzeichnisTest, ListWithPatternSizeTimeAttributes) {
    Schreibe(N("a.txt"), "12345");
    Schreibe(N("b.TXT"), "");
    Schreibe(N("ohnepunkt"), "1");
    Schreibe(N(".versteckt"), "");
    ASSERT_EQ(0, ::mkdir(N("unter").c_str(), 0755));
    const DateiZeit zeit{1234567890, 500};
    // Set after the file is written, since writing would renew the modification time.
    ASSERT_EQ(0, Datei_SetZeiten(P("a.txt"), &zeit, nullptr));

    auto namen = [&](std::u16string_view muster) {
        std::vector<DateiInfo> liste;
        EXPECT_EQ(0, Verz_List(P(""), muster, liste));
        std::u16string alle;
        for (const auto& e : liste)
            alle += e.name + u" ";
        return alle;
    };
    EXPECT_EQ(u".versteckt a.txt b.TXT ohnepunkt unter ", namen(u"*.*"));
    EXPECT_EQ(u"a.txt ", namen(u"*.txt"));
    // The dot in "?.*" must really be there, so ohnepunkt drops out; the exemption for names
    // without a dot belongs to "*.*".
    EXPECT_EQ(u"a.txt b.TXT ", namen(u"?.*"));
    EXPECT_EQ(u"", namen(u"*.doc"));

    std::vector<DateiInfo> liste;
    ASSERT_EQ(0, Verz_List(P(""), u"*", liste));
    // The indexes below rely on the order seen above: 0 is .versteckt, 1 is a.txt, 4 is unter.
    ASSERT_EQ(5u, liste.size());
    EXPECT_EQ(ATTR_VERSTECKT, liste[0].attribute);
    EXPECT_EQ(5, liste[1].groesse);
    EXPECT_EQ(zeit, liste[1].aenderung);
    EXPECT_EQ(0u, liste[1].attribute);
    EXPECT_EQ(ATTR_VERZEICHNIS, liste[4].attribute);

    // The list still holds five entries here; a failed listing has to empty it.
    EXPECT_EQ(ENOENT, Verz_List(P("fehlt"), u"*", liste));
    EXPECT_TRUE(liste.empty());
    EXPECT_EQ(ENOTDIR, Verz_List(P("a.txt"), u"*", liste));
}
