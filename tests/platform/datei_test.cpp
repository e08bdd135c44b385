// Files: open modes, reading and writing past 4 GiB, names with every byte value
// (create, list, open, delete), names with NUL refused, status and attributes
// (hidden, folder, link, read-only, times), delete / rename / copy with their
// errors and the last-error text, flock on an open file.
#include "testverz.h"

#include "platform/datei.h"
#include "platform/fehler.h"
#include "platform/verzeichnis.h"

#include <cerrno>
#include <set>
#include <unistd.h>

using namespace kalw;

using DateiTest = TestVerz;

// Runs the file functions on real files and checks the outcome by a second route, through the
// fixture's helpers and POSIX calls. The functions return 0 or an errno value, and where a refused
// call could have done damage, the content is read again afterwards. Several tests build on the
// state left by their previous step, so the order of calls inside a test matters.
TEST_F(DateiTest, ReadWriteAndSeekBeyond4GiB) {
    Datei d;
    ASSERT_EQ(0, d.Open(P("gross"), DM_LESEN | DM_SCHREIBEN | DM_ANLEGEN));
    const int64_t weit = 5LL * 1024 * 1024 * 1024; // a sparse hole; only 6 bytes use the disk
    ASSERT_EQ(0, d.Write("abc", 3));
    int64_t pos = 0;
    ASSERT_EQ(0, d.Seek(weit, SeekBasis::Anfang, &pos));
    EXPECT_EQ(weit, pos);
    ASSERT_EQ(0, d.Write("xyz", 3));
    int64_t groesse = 0;
    ASSERT_EQ(0, d.GetGroesse(groesse));
    EXPECT_EQ(weit + 3, groesse);
    // The file ends at 5368709123, so -3 from the end lands on the x at 5368709120, an offset that
    // does not fit in 32 bits.
    ASSERT_EQ(0, d.Seek(-3, SeekBasis::Ende, &pos));
    char puffer[8] = {};
    size_t gelesen = 0;
    // Five more bytes are asked for than remain; that is a success with a smaller count, not an
    // error.
    ASSERT_EQ(0, d.Read(puffer, sizeof puffer, gelesen));
    EXPECT_EQ(3u, gelesen); // short count = end of file
    EXPECT_EQ(std::string("xyz"), std::string(puffer, gelesen));
    EXPECT_EQ(0, d.Close());
    EXPECT_FALSE(d.IsOpen());
}

TEST_F(DateiTest, OpenModes) {
    Schreibe(N("da"), "alt");
    struct Fall {
        const char* name;
        unsigned modus;
        int rc;
        const char* danach; // content afterwards, after writing "+" when opened for writing
    } faelle[] = {
        {"fehlt", DM_LESEN, ENOENT, nullptr},
        {"da", DM_SCHREIBEN | DM_ANLEGEN | DM_EXKLUSIV, EEXIST, "alt"},
        {"da", DM_SCHREIBEN, 0, "+lt"}, // writes from the start without cutting
        {"da", DM_SCHREIBEN | DM_ANHAENGEN, 0, "+lt+"},
        {"da", DM_SCHREIBEN | DM_LEEREN, 0, "+"},
        {"neu", DM_SCHREIBEN | DM_ANLEGEN | DM_EXKLUSIV, 0, "+"},
    };
    // The rows for "da" build on each other: alt becomes +lt, then +lt+ by appending, then + after
    // emptying. Reordering them changes the expected contents.
    for (const auto& f : faelle) {
        Datei d;
        EXPECT_EQ(f.rc, d.Open(P(f.name), f.modus)) << f.name << " " << f.modus;
        if (f.rc == 0) {
            EXPECT_EQ(0, d.Write("+", 1));
        }
        // Closes before the content is read back. After a failed open this is a Close on an object
        // that holds no file.
        d.Close();
        if (f.danach) {
            EXPECT_EQ(f.danach, Lies(N(f.name))) << f.name << " " << f.modus;
        }
    }
}

TEST_F(DateiTest, EveryByteOfANameSurvivesCreateListOpenDelete) {
    // NUL ends a name and '/' separates folders: all other 254 byte values, each in a
    // name of its own, and all of them in one name of 254 bytes.
    std::set<std::string> erwartet;
    std::string alle;
    // An int, because an 8-bit counter could never reach 256 and the loop would not end.
    for (int b = 1; b < 256; ++b) {
        if (b == '/') continue;
        // The letters around the byte keep '.' from naming the folder itself: it becomes n.x.
        erwartet.insert(std::string("n") + static_cast<char>(b) + "x");
        alle.push_back(static_cast<char>(b));
    }
    // At 254 bytes this stays within the Linux limit of 255 bytes for one name.
    erwartet.insert(alle);
    for (const auto& nativ : erwartet) {
        Datei d;
        ASSERT_EQ(0, d.Open(NameFromNative(N(nativ)), DM_SCHREIBEN | DM_ANLEGEN | DM_EXKLUSIV)) << nativ;
        ASSERT_EQ(0, d.Write(nativ.data(), nativ.size()));
    }
    std::vector<DateiInfo> liste;
    // The list is complete before the loop starts deleting, so the deletions cannot disturb the
    // listing.
    ASSERT_EQ(0, Verz_List(NameFromNative(m_verz), u"*", liste));
    std::set<std::string> gefunden;
    for (const auto& e : liste) {
        const std::string nativ = NameToNative(e.name);
        gefunden.insert(nativ);
        Datei d;
        ASSERT_EQ(0, d.Open(NameFromNative(m_verz) + u"/" + e.name, DM_LESEN)) << nativ;
        // Longer than the longest content, 254 bytes, so a single read can return the whole file
        // and would also show surplus bytes.
        std::string inhalt(300, '\0');
        size_t n = 0;
        ASSERT_EQ(0, d.Read(inhalt.data(), inhalt.size(), n));
        EXPECT_EQ(nativ, inhalt.substr(0, n)); // each file holds its own name
        EXPECT_EQ(static_cast<int64_t>(nativ.size()), e.groesse);
        // The file is still open in d here; POSIX lets an open file's name be removed.
        EXPECT_EQ(0, Datei_Delete(NameFromNative(m_verz) + u"/" + e.name)) << nativ;
    }
    EXPECT_EQ(erwartet, gefunden);
    EXPECT_TRUE(Namen().empty());
}

TEST_F(DateiTest, NameWithNulIsRefusedNotCut) {
    Schreibe(N("a"), "bleibt");
    // The NUL is added as a counted string, since a plain literal would end at it and the test
    // would only see "a".
    const std::u16string mitNul = P("a") + std::u16string(1, u'\0') + u"b";
    Datei d;
    // If the name were cut at the NUL, this mode would empty "a", which the content check at the
    // end would reveal.
    EXPECT_EQ(EINVAL, d.Open(mitNul, DM_SCHREIBEN | DM_LEEREN));
    EXPECT_EQ(EINVAL, Datei_Delete(mitNul));
    EXPECT_EQ(EINVAL, Datei_Rename(P("a"), mitNul, true));
    EXPECT_EQ("bleibt", Lies(N("a"))); // the shorter name "a" was not touched
}

TEST_F(DateiTest, StatusAndAttributes) {
    Schreibe(N("datei"), "12345");
    Schreibe(N(".versteckt"), "");
    ASSERT_EQ(0, ::mkdir(N("ordner").c_str(), 0755));
    // Both targets are relative and resolve from the link's own folder. Nothing creates "fehlt",
    // so "tot" dangles.
    ASSERT_EQ(0, ::symlink("datei", N("link").c_str()));
    ASSERT_EQ(0, ::symlink("fehlt", N("tot").c_str()));
    struct Fall {
        const char* name;
        uint32_t attribute;
        int64_t groesse;
    } faelle[] = {
        {"datei", 0, 5},        {".versteckt", ATTR_VERSTECKT, 0}, {"ordner", ATTR_VERZEICHNIS, -1},
        {"link", ATTR_LINK, 5}, // the link's target
        {"tot", ATTR_LINK, 5},  // dangling: the link itself ("fehlt" has 5 bytes)
    };
    for (const auto& f : faelle) {
        DateiInfo info;
        ASSERT_EQ(0, Datei_GetInfo(P(f.name), info)) << f.name;
        EXPECT_EQ(f.attribute, info.attribute) << f.name;
        // A folder's size depends on the file system, so -1 leaves it unchecked.
        if (f.groesse >= 0) {
            EXPECT_EQ(f.groesse, info.groesse) << f.name;
        }
        EXPECT_EQ(NameFromNative(f.name), info.name);
        // Holds for the dangling link too: the name exists although its target does not.
        EXPECT_TRUE(Datei_Exists(P(f.name))) << f.name;
    }
    EXPECT_FALSE(Datei_Exists(P("fehlt")));
    DateiInfo info;
    EXPECT_EQ(ENOENT, Datei_GetInfo(P("fehlt"), info));

    ASSERT_EQ(0, Datei_SetNurLesen(P("datei"), true));
    // Read-only takes the write bit from owner, group and others alike.
    EXPECT_EQ(0444u, Rechte(N("datei")) & 0777);
    ASSERT_EQ(0, Datei_GetInfo(P("datei"), info));
    EXPECT_EQ(ATTR_NURLESEN, info.attribute);
    ASSERT_EQ(0, Datei_SetNurLesen(P("datei"), false));
    ASSERT_EQ(0, Datei_GetInfo(P("datei"), info));
    EXPECT_EQ(0u, info.attribute);
    // The symbolic link to this file does not count, only hard links do.
    EXPECT_EQ(1u, info.links);
}

TEST_F(DateiTest, SetTimesKeepsNanoseconds) {
    Schreibe(N("datei"), "x");
    const DateiZeit aenderung{1700000000, 123456789};
    const DateiZeit zugriff{1600000000, 5};
    // The file is not read between setting and checking the times, because a read could move the
    // access time.
    ASSERT_EQ(0, Datei_SetZeiten(P("datei"), &aenderung, &zugriff));
    DateiInfo info;
    ASSERT_EQ(0, Datei_GetInfo(P("datei"), info));
    EXPECT_EQ(aenderung, info.aenderung);
    EXPECT_EQ(zugriff, info.zugriff);
    const DateiZeit spaeter{1800000000, 0};
    ASSERT_EQ(0, Datei_SetZeiten(P("datei"), &spaeter, nullptr)); // access time stays
    ASSERT_EQ(0, Datei_GetInfo(P("datei"), info));
    EXPECT_EQ(spaeter, info.aenderung);
    EXPECT_EQ(zugriff, info.zugriff);
}

TEST_F(DateiTest, DeleteRenameAndTheirErrors) {
    Schreibe(N("a"), "A");
    Schreibe(N("b"), "B");
    // The last argument permits replacing an existing target. Without it both files must keep
    // their content.
    EXPECT_EQ(EEXIST, Datei_Rename(P("a"), P("b"), false));
    EXPECT_EQ("A", Lies(N("a")));
    EXPECT_EQ("B", Lies(N("b")));
    EXPECT_EQ(0, Datei_Rename(P("a"), P("b"), true));
    EXPECT_EQ("A", Lies(N("b")));
    EXPECT_EQ(0, Datei_Rename(P("b"), P("c"), false));
    EXPECT_EQ(std::vector<std::string>{"c"}, Namen());

    EXPECT_EQ(ENOENT, Datei_Delete(P("a")));
    // Checked straight after the failed delete, before another failing call can replace the last
    // error.
    EXPECT_EQ(ENOENT, Fehler_GetLetzter());
    EXPECT_EQ(Fehler_GetText(ENOENT), Fehler_GetLetzterText());
    EXPECT_FALSE(Fehler_GetLetzterText().empty());
    ASSERT_EQ(0, ::mkdir(N("ordner").c_str(), 0755));
    EXPECT_EQ(EISDIR, Datei_Delete(P("ordner")));
    EXPECT_EQ(0, Datei_Delete(P("c")));
}

TEST_F(DateiTest, CopyTakesContentPermissionsAndTime) {
    std::string inhalt;
    // Since 7 is odd, the bytes run through all 256 values before repeating, NUL included, so a
    // copy that treats the content as text would show.
    for (int i = 0; i < 300000; ++i)
        inhalt.push_back(static_cast<char>(i * 7));
    Schreibe(N("quelle"), inhalt);
    ASSERT_EQ(0, ::chmod(N("quelle").c_str(), 0750));
    const DateiZeit zeit{1500000000, 42};
    // Set after the content is written, as writing would move the modification time to the
    // present.
    ASSERT_EQ(0, Datei_SetZeiten(P("quelle"), &zeit, &zeit));
    ASSERT_EQ(0, Datei_Copy(P("quelle"), P("ziel"), false));
    EXPECT_EQ(inhalt, Lies(N("ziel")));
    EXPECT_EQ(0750u, Rechte(N("ziel")));
    DateiInfo info;
    ASSERT_EQ(0, Datei_GetInfo(P("ziel"), info));
    EXPECT_EQ(zeit, info.aenderung);

    Schreibe(N("ziel"), "anders");
    EXPECT_EQ(EEXIST, Datei_Copy(P("quelle"), P("ziel"), false));
    EXPECT_EQ("anders", Lies(N("ziel")));
    EXPECT_EQ(0, Datei_Copy(P("quelle"), P("ziel"), true));
    EXPECT_EQ(inhalt, Lies(N("ziel")));
    // Permission to overwrite does not help a missing source, and the listing below shows that no
    // empty "ziel2" was created.
    EXPECT_EQ(ENOENT, Datei_Copy(P("fehlt"), P("ziel2"), true));
    EXPECT_EQ((std::vector<std::string>{"quelle", "ziel"}), Namen()); // no temporary file left
}

TEST_F(DateiTest, ExclusiveLockOnAnOpenFile) {
    Datei a, b;
    ASSERT_EQ(0, a.Open(P("seiten"), DM_LESEN | DM_SCHREIBEN | DM_ANLEGEN));
    // A second open of the same file has its own lock state, so the two objects compete even
    // inside one process. Read access is enough for an exclusive flock.
    ASSERT_EQ(0, b.Open(P("seiten"), DM_LESEN));
    EXPECT_EQ(0, a.LockExklusiv());
    EXPECT_EQ(EWOULDBLOCK, b.LockExklusiv());
    // Closing gives up the lock, which is why the same call on b succeeds next.
    a.Close();
    EXPECT_EQ(0, b.LockExklusiv());
}
