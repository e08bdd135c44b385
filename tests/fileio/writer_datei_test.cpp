// How the written bytes reach the disk:
// - Replacement: the n-th write step fails for n = 1, 2, ... until the write
//   succeeds; after each failure the file is the old one whole, the failure is
//   reported and no temporary file is left. The same for an append.
// - The target's permissions stay, a symlink stays a symlink, a new file gets
//   the umask's permissions, a device is written in place, a read-only file
//   and a folder are refused.
// - Backup copies beside the file (BMode 1) and in a folder (BMode 2); a copy
//   that fails asks 3073 and writes only on Yes.
// - The backup is the old file itself under a second name (no data copied): old
//   bytes, mode and time, its only name once the new file is in place, an older
//   backup replaced; for a symlink the file it points to. A backup name that is
//   the file itself makes none. The copy is made where a link cannot or must not
//   be (another file system, a file with other names). After a failed write the
//   target stays and the backup is a file of its own. The older backup a new one
//   replaces is held open across the replacement and let go afterwards: no
//   descriptor stays, and only a plain file with one name is held.
// - Standard output and names ending in "_stdout_".
// - Progress: "WR: nn%" in the status line with the pump running, silent in procedures.
// - An OPEN-mode area switches to its rewritten file and still reads its texts.
#include "writer_fixture.h"

#include "fileio/datei.h"
#include "fileio/sicherungskopie.h"
#include "fortschritt_sofort.h"

#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

using namespace writertest;
using std::string;

class WriterDatei : public WriterTest {
  protected:
    // Names in the files folder (or in verz).
    std::vector<string> Inhalt(const string& verz = {}) const {
        std::vector<string> v;
        if (DIR* d = ::opendir((verz.empty() ? files.pfad : verz).c_str())) {
            while (dirent* e = ::readdir(d))
                if (string(e->d_name) != "." && string(e->d_name) != "..") v.push_back(e->d_name);
            ::closedir(d);
        }
        std::sort(v.begin(), v.end());
        return v;
    }
    // The descriptors of the process that name a file (not a pipe or socket).
    static std::vector<string> OffeneDateien() {
        std::vector<string> v;
        for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            const string ziel = std::filesystem::read_symlink(e.path(), ec).string();
            if (!ec && !ziel.empty() && ziel[0] == '/') v.push_back(ziel);
        }
        std::sort(v.begin(), v.end());
        return v;
    }
    static ino_t Inode(const string& pfad) {
        struct stat st {};
        ::stat(pfad.c_str(), &st);
        return st.st_ino;
    }
    static mode_t Rechte(const string& pfad) {
        struct stat st {};
        ::stat(pfad.c_str(), &st);
        return st.st_mode & 07777;
    }
    static struct stat Status(const string& pfad) {
        struct stat st {};
        EXPECT_EQ(0, ::lstat(pfad.c_str(), &st)) << pfad;
        return st;
    }
    // The old file of a backup test: "alt", mode 0604, a fixed modification time.
    static constexpr struct timespec ALTZEIT = {1234567890, 123456789};
    static void AlteDatei(const string& pfad) {
        SchreibDatei(pfad, "alt");
        ::chmod(pfad.c_str(), 0604);
        const struct timespec zeiten[2] = {ALTZEIT, ALTZEIT};
        ::utimensat(AT_FDCWD, pfad.c_str(), zeiten, 0);
    }
    // The backup holds the old file whole and is its only name.
    static void IstAlteDatei(const string& backup) {
        EXPECT_EQ("alt", LiesDatei(backup));
        const struct stat st = Status(backup);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(1u, st.st_nlink);
        EXPECT_EQ(0604u, st.st_mode & 07777);
        EXPECT_EQ(ALTZEIT.tv_sec, st.st_mtim.tv_sec);
        EXPECT_EQ(ALTZEIT.tv_nsec, st.st_mtim.tv_nsec);
    }
    // An area of n records of 1,000 characters: several buffer loads.
    CKalDoc* GrosseArb(int n, char16_t zeichen) {
        std::vector<Satz> s(static_cast<size_t>(n), Satz{std::u16string(1000, zeichen)});
        return Arb(s, -1, 2);
    }
};

// The check of the fault loop, proved on a file that is neither whole.
bool AltOderNeu(const string& inhalt, const string& alt, const string& neu) {
    return inhalt == alt || inhalt == neu;
}

TEST_F(WriterDatei, AFailedWriteStepLeavesTheOldFileWhole) {
    const string pfad = Datei("x.txt");
    const string alt(300000, 'a');
    SchreibDatei(pfad, alt);
    CKalDoc* d = GrosseArb(200, u'n');
    string neu;
    for (int i = 0; i < 200; ++i)
        neu += string(1000, 'n') + "\n";
    EXPECT_FALSE(AltOderNeu(neu.substr(0, 70000), alt, neu)); // a partial file is caught
    int fehlschlaege = 0;
    for (int n = 1; n < 50; ++n) {
        SCOPED_TRACE("write step " + std::to_string(n) + " fails");
        d->Set_Modif();
        dmsflag = 0;
        kalw::Fehlersim_Set(n, ENOSPC);
        const short rc = Schreib(d, pfad);
        kalw::Fehlersim_Set(0, 0);
        const string jetzt = LiesDatei(pfad);
        ASSERT_TRUE(AltOderNeu(jetzt, alt, neu)) << jetzt.size() << " bytes";
        EXPECT_EQ((std::vector<string>{"x.txt"}), Inhalt());
        if (rc == 0) {
            EXPECT_EQ(neu.size(), jetzt.size());
            EXPECT_FALSE(d->IsModified());
            break;
        }
        ++fehlschlaege;
        EXPECT_EQ(MELD_SCHR_SCHREIBEN, rc);
        EXPECT_EQ(ENOSPC, kalw::Fehler_GetLetzter());
        EXPECT_EQ(alt.size(), jetzt.size());
        EXPECT_EQ(1, dmsflag);
        EXPECT_TRUE(d->IsModified());
    }
    // Four buffer loads, the sync and the rename can each fail.
    EXPECT_GE(fehlschlaege, 5);
}

TEST_F(WriterDatei, AFailedAppendIsCutBackToTheOldFile) {
    const string pfad = Datei("x.txt");
    SchreibDatei(pfad, "alt\n");
    CKalDoc* d = GrosseArb(100, u'n');
    for (int n = 1; n < 20; ++n) {
        SCOPED_TRACE("write step " + std::to_string(n) + " fails");
        kalw::Fehlersim_Set(n, EIO);
        WriteFileParams p;
        p.append = 1;
        const short rc = Schreib(d, pfad, p);
        kalw::Fehlersim_Set(0, 0);
        if (rc == 0) {
            EXPECT_EQ(4u + 100 * 1001, LiesDatei(pfad).size());
            EXPECT_EQ("alt\nnnn", LiesDatei(pfad).substr(0, 7));
            return;
        }
        EXPECT_EQ(MELD_SCHR_SCHREIBEN, rc);
        ASSERT_EQ("alt\n", LiesDatei(pfad).substr(0, 100));
    }
    ADD_FAILURE() << "the append never succeeded";
}

TEST_F(WriterDatei, TheAreasOwnFileIsReplacedNotOverwritten) {
    const string pfad = Datei("x.txt");
    SchreibDatei(pfad, "alt\n");
    const ino_t vorher = Inode(pfad);
    // A reader of the old file keeps the old content.
    const int leser = ::open(pfad.c_str(), O_RDONLY);
    CKalDoc* d = Arb({u"neu"}, -1, 2);
    d->m_dateiname = kalw::NameFromNative(pfad);
    for (unsigned char wt : {0, 1}) {
        wrtemp = wt;
        ASSERT_EQ(0, Schreib(d, pfad));
        EXPECT_NE(vorher, Inode(pfad));
        EXPECT_EQ("neu\n", LiesDatei(pfad));
    }
    char puf[8] = {};
    EXPECT_EQ(4, ::pread(leser, puf, sizeof puf, 0));
    EXPECT_EQ("alt\n", string(puf));
    ::close(leser);
    EXPECT_EQ((std::vector<string>{"x.txt"}), Inhalt());
}

TEST_F(WriterDatei, PermissionsAndSymlinksStay) {
    const string ziel = Datei("echt.txt"), link = Datei("link.txt");
    SchreibDatei(ziel, "alt");
    ::chmod(ziel.c_str(), 0640);
    ASSERT_EQ(0, ::symlink("echt.txt", link.c_str()));
    CKalDoc* d = Arb({u"neu"}, -1, 2);
    ASSERT_EQ(0, Schreib(d, link));
    struct stat st {};
    ASSERT_EQ(0, ::lstat(link.c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ("neu\n", LiesDatei(ziel));
    EXPECT_EQ(0640u, Rechte(ziel));
    EXPECT_EQ((std::vector<string>{"echt.txt", "link.txt"}), Inhalt());

    const mode_t maske = ::umask(022);
    ASSERT_EQ(0, Schreib(d, Datei("neu.txt")));
    ::umask(maske);
    EXPECT_EQ(0644u, Rechte(Datei("neu.txt")));
}

TEST_F(WriterDatei, ADeviceIsWrittenInPlaceAndAFolderNotAtAll) {
    CKalDoc* d = Arb({u"neu"});
    EXPECT_EQ(0, Schreib(d, "/dev/null"));
    ASSERT_EQ(0, ::mkdir(Datei("verz").c_str(), 0755));
    EXPECT_EQ(MELD_SCHR_OEFFNEN, Schreib(d, Datei("verz")));
    EXPECT_EQ(EISDIR, kalw::Fehler_GetLetzter());
}

// The rename would replace it; the permission bits must stop that as a write would.
// A file without any write bit is refused to root as well, as the settings writer
// refuses it: the user can change the mode.
TEST_F(WriterDatei, AReadOnlyFileIsNotReplaced) {
    CKalDoc* d = Arb({u"neu"});
    const string pfad = Datei("ro.txt");
    for (const bool anhaengen : {false, true}) {
        SchreibDatei(pfad, "alt");
        ::chmod(pfad.c_str(), 0444);
        WriteFileParams p;
        const std::u16string name = kalw::NameFromNative(pfad);
        p.name = name;
        p.doc = d;
        p.append = anhaengen;
        EXPECT_EQ(MELD_SCHR_OEFFNEN, Write_FileData(p)) << anhaengen;
        EXPECT_EQ(EACCES, kalw::Fehler_GetLetzter()) << anhaengen;
        EXPECT_EQ("alt", LiesDatei(pfad)) << anhaengen;
        ::chmod(pfad.c_str(), 0644);
    }
}

TEST_F(WriterDatei, BackupCopiesBesideTheFileAndInAFolder) {
    const string pfad = Datei("x.txt");
    CKalDoc* d = Arb({u"neu"}, -1, 2);
    struct Fall {
        const char* bild;
        int modus;
        const char16_t* ext;
        string verz;
        string backup;
    } faelle[] = {
        {"BMode 1, Ext bak", 1, u"bak", "", Datei("x.bak")},
        {"BMode 1, Ext ~ takes the own extension", 1, u"~ x", "", Datei("x.~tx")},
        {"BMode 2 into BDir", 2, u"", Datei("sich"), Datei("sich/x.txt")},
    };
    ASSERT_EQ(0, ::mkdir(Datei("sich").c_str(), 0755));
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.bild);
        SchreibDatei(f.backup, "ältere Sicherung");
        AlteDatei(pfad);
        const ino_t alt = Inode(pfad);
        bmode = f.modus;
        bext = f.ext;
        bdir = kalw::NameFromNative(f.verz);
        const std::vector<string> offen = OffeneDateien();
        ASSERT_EQ(0, Schreib(d, pfad));
        EXPECT_EQ(offen, OffeneDateien()); // the older backup was let go
        IstAlteDatei(f.backup);
        EXPECT_EQ(alt, Inode(f.backup)); // the old file itself: no data were copied
        EXPECT_EQ("neu\n", LiesDatei(pfad));
        EXPECT_EQ(1u, Status(pfad).st_nlink);
        EXPECT_TRUE(host.boxesShown.empty());
    }
    EXPECT_EQ((std::vector<string>{"sich", "x.bak", "x.txt", "x.~tx"}), Inhalt());
    EXPECT_EQ((std::vector<string>{"x.txt"}), Inhalt(Datei("sich")));
    // No backup for a new file, an internal write or without the setting its mode needs.
    bmode = 1;
    bext.clear();
    SchreibDatei(Datei("y.txt"), "alt");
    ASSERT_EQ(0, Schreib(d, Datei("y.txt")));
    for (const string& n : Inhalt())
        EXPECT_TRUE(n.rfind("y.", 0) != 0 || n == "y.txt") << n;
}

// The older backup is held only when it is a plain file of one name; a held file
// keeps its data after its name went, until it is let go, here or on the thread.
TEST_F(WriterDatei, TheOlderBackupIsHeldAcrossItsReplacementOnly) {
    SchreibDatei(Datei("eins"), "eins");
    SchreibDatei(Datei("zwei"), "zwei");
    ASSERT_EQ(0, ::link(Datei("zwei").c_str(), Datei("zwei-b").c_str()));
    ASSERT_EQ(0, ::symlink(Datei("eins").c_str(), Datei("verweis").c_str()));
    ASSERT_EQ(0, ::mkdir(Datei("ordner").c_str(), 0755));
    const std::vector<string> vorher = OffeneDateien();
    struct Fall {
        const char* name;
        bool gehalten;
    } faelle[] = {{"eins", true}, {"zwei", false}, {"verweis", false}, {"ordner", false}, {"fehlt", false}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        AlteSicherung alt;
        alt.Halten(Datei(f.name));
        EXPECT_EQ(f.gehalten, OffeneDateien() != vorher);
        alt.Loslassen();
        EXPECT_EQ(vorher, OffeneDateien());
    }
    // Replaced while held: the data go when the thread lets go.
    for (const bool aufthread : {true, false}) {
        SCOPED_TRACE(aufthread);
        SchreibDatei(Datei("eins"), "eins");
        AlteSicherung alt;
        alt.Halten(Datei("eins"));
        SchreibDatei(Datei("neu"), "neu");
        ASSERT_EQ(0, ::rename(Datei("neu").c_str(), Datei("eins").c_str()));
        const std::vector<string> gehalten = OffeneDateien();
        EXPECT_NE(gehalten.end(), std::find(gehalten.begin(), gehalten.end(), Datei("eins") + " (deleted)"));
        if (aufthread) {
            alt.Freigeben();
            alt.Warten();
        }
        // Without the thread the destructor lets go.
    }
    EXPECT_EQ(vorher, OffeneDateien());
    EXPECT_EQ("neu", LiesDatei(Datei("eins")));
}

TEST_F(WriterDatei, AFailedBackupAsksAndWritesOnlyOnYes) {
    const string pfad = Datei("x.txt");
    SchreibDatei(Datei("keinverz"), "eine Datei");
    bmode = 2;
    bdir = kalw::NameFromNative(Datei("keinverz"));
    CKalDoc* d = Arb({u"neu"}, -1, 2);
    for (int antwort : {kalw::ID_NO, kalw::ID_YES}) {
        SCOPED_TRACE(antwort == kalw::ID_YES ? "Yes" : "No");
        SchreibDatei(pfad, "alt");
        host.boxesShown.clear();
        // The folder check reports first that the folder is a file.
        host.boxAnswers = {kalw::ID_OK, antwort};
        const short rc = Schreib(d, pfad);
        ASSERT_FALSE(host.boxesShown.empty());
        const std::u16string& frage = host.boxesShown.back().text;
        EXPECT_NE(std::u16string::npos, frage.find(u"keinverz/x.txt")) << kalw::U16ToUtf8(frage);
        EXPECT_EQ(kalw::BOX_YESNO, host.boxesShown.back().buttons);
        EXPECT_EQ(1, host.boxesShown.back().defaultButton);
        EXPECT_EQ(antwort == kalw::ID_YES ? 0 : MELD_SCHR_SICHERUNG, rc);
        EXPECT_EQ(antwort == kalw::ID_YES ? "neu\n" : "alt", LiesDatei(pfad));
    }
}

TEST_F(WriterDatei, TheBackupOfASymlinkHoldsTheFileItPointsTo) {
    const string echt = Datei("echt.txt"), link = Datei("link.txt");
    AlteDatei(echt);
    ASSERT_EQ(0, ::symlink("echt.txt", link.c_str()));
    bmode = 1;
    bext = u"bak";
    CKalDoc* d = Arb({u"neu"}, -1, 2);
    ASSERT_EQ(0, Schreib(d, link));
    EXPECT_TRUE(S_ISLNK(Status(link).st_mode));
    EXPECT_EQ("neu\n", LiesDatei(echt));
    IstAlteDatei(Datei("link.bak"));
    EXPECT_EQ((std::vector<string>{"echt.txt", "link.bak", "link.txt"}), Inhalt());
}

// Linking or copying onto the file itself would lose the backup or the symlink.
TEST_F(WriterDatei, ABackupNameThatIsTheFileItselfMakesNoBackup) {
    ASSERT_EQ(0, ::symlink(files.pfad.c_str(), Datei("zu").c_str()));
    struct Fall {
        const char* bild;
        int modus;
        string ziel, verz;
        std::vector<string> inhalt; // the files folder afterwards
    } faelle[] = {
        {"the same name", 1, "x.bak", "", {"x.bak", "zu"}},
        {"BDir the file's folder, spelt otherwise", 2, "x.txt", files / ".", {"x.txt", "zu"}},
        {"BDir the file's folder through a symlink", 2, "x.txt", Datei("zu"), {"x.txt", "zu"}},
        {"the target's own symlink", 2, "l.bak", files / ".", {"echt", "l.bak", "zu"}},
    };
    CKalDoc* d = Arb({u"neu"}, -1, 2);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.bild);
        for (const string& n : Inhalt())
            if (n != "zu") ::unlink(Datei(n).c_str());
        const bool verweis = f.ziel == "l.bak";
        const string datei = Datei(verweis ? "echt" : f.ziel);
        SchreibDatei(datei, "alt");
        if (verweis) {
            ASSERT_EQ(0, ::symlink("echt", Datei(f.ziel).c_str()));
        }
        bmode = f.modus;
        bext = u"bak";
        bdir = kalw::NameFromNative(f.verz);
        ASSERT_EQ(0, Schreib(d, Datei(f.ziel)));
        EXPECT_EQ("neu\n", LiesDatei(datei));
        EXPECT_EQ(verweis, S_ISLNK(Status(Datei(f.ziel)).st_mode));
        EXPECT_EQ(f.inhalt, Inhalt());
        EXPECT_TRUE(host.boxesShown.empty());
    }
}

TEST_F(WriterDatei, TheBackupIsCopiedWhereALinkCannotOrMustNotBeMade) {
    const string pfad = Datei("x.txt");
    CKalDoc* d = Arb({u"neu"}, -1, 2);
    // A file with a second name: a linked backup would stay one with that name.
    AlteDatei(pfad);
    ASSERT_EQ(0, ::link(pfad.c_str(), Datei("y.txt").c_str()));
    bmode = 1;
    bext = u"bak";
    ASSERT_EQ(0, Schreib(d, pfad));
    EXPECT_EQ("neu\n", LiesDatei(pfad));
    IstAlteDatei(Datei("x.bak"));
    IstAlteDatei(Datei("y.txt"));
    EXPECT_EQ((std::vector<string>{"x.bak", "x.txt", "y.txt"}), Inhalt());

    // A backup folder on another file system.
    string fremd = "/dev/shm/kalwtest.XXXXXX";
    struct stat shm {};
    if (::mkdtemp(fremd.data()) == nullptr) GTEST_SKIP() << "no /dev/shm";
    const std::unique_ptr<string, void (*)(string*)> weg(&fremd, [](string* v) {
        std::error_code ec;
        std::filesystem::remove_all(*v, ec);
    });
    ASSERT_EQ(0, ::stat(fremd.c_str(), &shm));
    if (shm.st_dev == Status(files.pfad).st_dev) GTEST_SKIP() << "/dev/shm is the temp folder's file system";
    AlteDatei(pfad);
    SchreibDatei(fremd + "/x.txt", "ältere Sicherung");
    bmode = 2;
    bdir = kalw::NameFromNative(fremd);
    ASSERT_EQ(0, Schreib(d, pfad));
    EXPECT_EQ("neu\n", LiesDatei(pfad));
    IstAlteDatei(fremd + "/x.txt");
    EXPECT_EQ((std::vector<string>{"x.txt"}), Inhalt(fremd));
    EXPECT_TRUE(host.boxesShown.empty());
}

// The target is still the old file, so the linked backup must not stay a second name of it.
TEST_F(WriterDatei, AFailedWriteLeavesABackupOfItsOwn) {
    const string pfad = Datei("x.txt");
    bmode = 1;
    bext = u"bak";
    CKalDoc* d = Arb({u"neu"}, -1, 2);
    const auto altBeideGetrennt = [&](const short rc) {
        EXPECT_NE(0, rc);
        IstAlteDatei(pfad);
        IstAlteDatei(Datei("x.bak"));
        EXPECT_NE(Inode(pfad), Inode(Datei("x.bak")));
        EXPECT_EQ((std::vector<string>{"x.bak", "x.txt"}), Inhalt());
    };
    int fehlschlaege = 0;
    for (int n = 1; n < 10; ++n) {
        SCOPED_TRACE("write step " + std::to_string(n) + " fails");
        AlteDatei(pfad);
        const ino_t alt = Inode(pfad);
        kalw::Fehlersim_Set(n, ENOSPC);
        const short rc = Schreib(d, pfad);
        kalw::Fehlersim_Set(0, 0);
        if (rc == 0) break;
        ++fehlschlaege;
        altBeideGetrennt(rc);
        EXPECT_EQ(alt, Inode(pfad));
        EXPECT_EQ(ENOSPC, kalw::Fehler_GetLetzter());
    }
    // The write, the sync and the rename can each fail.
    EXPECT_GE(fehlschlaege, 3);
    // A target refused only after its backup was made.
    AlteDatei(pfad);
    ::chmod(pfad.c_str(), 0444);
    const short rc = Schreib(d, pfad);
    EXPECT_EQ(EACCES, kalw::Fehler_GetLetzter());
    ::chmod(pfad.c_str(), 0604);
    ::chmod(Datei("x.bak").c_str(), 0604);
    altBeideGetrennt(rc);
}

TEST_F(WriterDatei, StandardOutputGetsTheBytes) {
    CKalDoc* d = Arb({u"eins", u"zwei"}, -1, 2);
    d->Set_Modif();
    const string pfad = Datei("umgeleitet");
    for (const char* name : {"_stdout_", "irgendwas_STDOUT_"}) {
        SCOPED_TRACE(name);
        std::fflush(stdout);
        const int alt = ::dup(STDOUT_FILENO);
        const int fd = ::open(pfad.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDOUT_FILENO);
        ::close(fd);
        const short rc = Schreib(d, name);
        ::dup2(alt, STDOUT_FILENO);
        ::close(alt);
        EXPECT_EQ(0, rc);
        EXPECT_EQ("eins\nzwei\n", LiesDatei(pfad));
        EXPECT_TRUE(d->IsModified()); // the area's own file has not been saved
    }
}

TEST_F(WriterDatei, AnOpenModeAreaSwitchesToItsRewrittenFile) {
    const string pfad = Datei("o.txt");
    SchreibDatei(pfad, "abc\ndefg\n");
    CKalDoc* d = Neue_Arb(1);
    d->m_format.code = codeansi;
    d->m_formstand.satzende = 2;
    d->m_dateiname = kalw::NameFromNative(pfad);
    d->m_datei.m_att.m_encoding = ENCODING_CHAR;
    ASSERT_EQ(0, Open_File(DATEI_LESEN_EXKL, d->m_dateiname, d->m_datei, 0));
    ASSERT_GE(d->m_datei.m_exklhandle, 0);
    d->m_exklusiv = 1;
    kdokontext->doc = d;
    // Two records whose texts stay in the file, as an OPEN-mode read leaves them.
    const struct {
        uint64_t off;
        int16_t laenge;
    } saetze[] = {{0, 3}, {4, 4}};
    int32_t nr = 10000;
    for (const auto& s : saetze) {
        SatzKopf* k = nullptr;
        const FarRef r = Mem_AllocSatz(d, &k);
        k = Get_Satz(r, d);
        k->text = Ref_Datei(TEXT_DATEI, s.off);
        k->laenge = s.laenge;
        Einf_Satz(d, 5, r, nullref);
        Get_Satz(r, d)->zeilnum = nr;
        nr += 10000;
    }
    d->m_dateiatt.m_encoding = ENCODING_UCB;
    ASSERT_EQ(0, Schreib(d, pfad));
    EXPECT_EQ("FE FF 00 61 00 62 00 63 00 0A 00 64 00 65 00 66 00 67 00 0A", Hex(LiesDatei(pfad)));
    EXPECT_EQ(1, d->m_exklusiv);
    EXPECT_EQ(ENCODING_UCB, d->m_datei.m_att.m_encoding);
    EXPECT_EQ("10000:abc\n20000:defg", Bild(d));
}

TEST_F(WriterDatei, ProgressShowsInTheStatusLineAndPumps) {
    const FortschrittSofort sofort;
    CKalDoc* d = GrosseArb(4096, u'p');
    std::vector<std::u16string> texte;
    host.onPump = [&] { texte.push_back(host.statusText); };
    ASSERT_EQ(0, Schreib(d, Datei("p.txt")));
    ASSERT_FALSE(texte.empty());
    EXPECT_EQ(u"WR: 25%", texte.front());
    EXPECT_EQ(u"WR: 100%", texte.back());
    // Silent while a command file (-i) or the start command file (-c) runs.
    for (short* lauf : {&batchmodus, &startkdomodus}) {
        texte.clear();
        *lauf = 1;
        ASSERT_EQ(0, Schreib(d, Datei("p.txt")));
        EXPECT_TRUE(texte.empty());
        *lauf = 0;
    }
}

} // namespace
