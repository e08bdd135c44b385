// Page file and caches.
// - The file: place (private folder 0700, below TempDir when set), name, mode
//   0600, the reserved first 64 bytes, the global store's number 99, creation
//   failures (3050); an unsafe private folder is passed over and reported once.
// - Caches: eviction writes changed headers back, reads them again; closing with
//   and without removepagefile; flush; undo items; stamps past 2,000,000,000.
// - Clean-up at start: only files of this user that no running instance holds.
// - Faults: a failed write-back or read is reported once, the file takes no
//   more writes, and changed objects stay readable from memory.
#include "store_fixture.h"

#include "platform/ustring.h"

#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>

using namespace storetest;

namespace {

class StorePag : public StoreTest {
  protected:
    std::string Pfad(CKalDoc* d) { return kalw::NameToNative(d ? d->m_pagename : globspeicher.m_pagename); }

    std::vector<FarRef> Koepfe(CKalDoc* d, int n) {
        std::vector<FarRef> r;
        for (int i = 0; i < n; ++i)
            r.push_back(Satz_Neu(d, (i + 1) * 10, u"t" + std::u16string(1, u'a' + i % 26)));
        return r;
    }

    // The header image in the file; all zero when it is not (yet) there.
    SatzKopf Im_File(const std::string& pfad, uint64_t offset) {
        SatzKopf k{};
        int fd = ::open(pfad.c_str(), O_RDONLY);
        if (Pag_LiesSatz(fd, offset, &k) != 0) k = SatzKopf{};
        ::close(fd);
        return k;
    }

    bool Im_Cache(CKalDoc* d, const FarRef& r) {
        for (int i = 0; i < d->m_satzcache.anzahl; ++i)
            if (d->m_satzcache.slots[i].art && d->m_satzcache.slots[i].schluessel == Ref_Offset(r))
                return true;
        return false;
    }
};

TEST_F(StorePag, FileNameLayoutAndRights) {
    CKalDoc* d = Neue_Arb(DATENORT_D, 7);
    FarRef r = Satz_Neu(d, 10, u"x");
    EXPECT_EQ(64u, Ref_Offset(r)); // the first object
    ASSERT_GE(d->m_pagehandle, 0);
    char erwartet[64];
    std::snprintf(erwartet, sizeof erwartet, "/KALW_%.10d_07_", prozessnr);
    const std::string pfad = Pfad(d);
    EXPECT_EQ(Privat() + erwartet + Satz_Utf8(rechnername) + ".PAG", pfad);
    struct stat st;
    ASSERT_EQ(0, ::stat(pfad.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    ASSERT_EQ(0, ::stat(Privat().c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777);
    char16_t kopf[14] = {};
    int fd = ::open(pfad.c_str(), O_RDONLY);
    ASSERT_EQ(28, ::pread(fd, kopf, 28, 0));
    ::close(fd);
    EXPECT_EQ(std::u16string(u"kalw.pagefile"), std::u16string(kopf));
    EXPECT_EQ(0, kopf[13]);
    // Held locked while the area lives.
    int andere = ::open(pfad.c_str(), O_RDONLY);
    EXPECT_NE(0, ::flock(andere, LOCK_EX | LOCK_NB));
    ::close(andere);
    areas.clear(); // destroying the area deletes its page file
    EXPECT_NE(0, ::access(pfad.c_str(), F_OK));
}

TEST_F(StorePag, TheGlobalStoreUsesNumber99) {
    openmode = DATENORT_D;
    SatzListe* l = Get_SatzListe(0);
    FarRef r;
    ASSERT_EQ(0, Append_SatzListe(l, u"global", 6, SATZEND_AREA, &r));
    EXPECT_EQ(SATZ_PAG, Ref_Art(r));
    const std::string pfad = Pfad(nullptr);
    EXPECT_NE(std::string::npos, pfad.find("_99_"));
    EXPECT_EQ(0, ::access(pfad.c_str(), F_OK));
    const int64_t ende = globspeicher.m_pagende;
    EXPECT_EQ(0, Free_SatzListe(0));
    EXPECT_EQ(-1, globspeicher.m_pagehandle);
    EXPECT_NE(0, ::access(pfad.c_str(), F_OK));
    EXPECT_EQ(ende, globspeicher.m_pagende); // kept: old references name nothing in the next file
    EXPECT_EQ(nullptr, Get_Satz(r, nullptr));
    ASSERT_EQ(0, Append_SatzListe(l, u"again", 5, SATZEND_AREA, &r));
    EXPECT_GT(Ref_Offset(r), static_cast<uint64_t>(ende)); // new objects follow the kept page end
    EXPECT_EQ(u"again", Text(nullptr, l->erstsatz));
}

TEST_F(StorePag, CreationFailures) {
    // A file of that name held by a running instance: 3050 at each attempt, then success.
    CKalDoc* d = Neue_Arb(DATENORT_D, 8);
    char name[64];
    std::snprintf(name, sizeof name, "/KALW_%.10d_08_", prozessnr);
    std::filesystem::create_directory(Privat());
    const std::string pfad = Privat() + name + Satz_Utf8(rechnername) + ".PAG";
    int fremd = ::open(pfad.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_EQ(0, ::flock(fremd, LOCK_EX));
    for (int versuch = 1; versuch <= 2; ++versuch) {
        EXPECT_TRUE(Ref_Null(Mem_AllocSatz(d, nullptr)));
        EXPECT_EQ(-1, d->m_pagehandle);
        EXPECT_EQ(static_cast<size_t>(versuch), host.boxesShown.size());
        EXPECT_EQ(kalw::Str_Format(Get_ResString(3050), kalw::NameFromNative(pfad)),
                  host.boxesShown.back().text);
        EXPECT_EQ(1, dmsflag);
    }
    ::close(fremd); // that instance ended: its leftover is removed and replaced
    EXPECT_FALSE(Ref_Null(Mem_AllocSatz(d, nullptr)));
    EXPECT_GE(d->m_pagehandle, 0);
}

// The page file follows the TempDir setting, into a private folder below it: a
// folder others may write (a shared TempDir) is never written into directly.
TEST_F(StorePag, PageFilesGoIntoAPrivateFolderBelowTheTempDirSetting) {
    const std::string geteilt = verz + "/geteilt";
    ASSERT_EQ(0, ::mkdir(geteilt.c_str(), 0777));
    ASSERT_EQ(0, ::chmod(geteilt.c_str(), 01777));
    tdir = kalw::NameFromNative(geteilt);
    CKalDoc* d = Neue_Arb(DATENORT_D);
    const bool angelegt = !Ref_Null(Mem_AllocSatz(d, nullptr));
    tdir.clear();
    ASSERT_TRUE(angelegt);
    const std::string privat = geteilt + "/kalw-" + std::to_string(::geteuid());
    EXPECT_EQ(privat, std::filesystem::path(Pfad(d)).parent_path().string());
    struct stat st {};
    ASSERT_EQ(0, ::stat(privat.c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777);
    EXPECT_TRUE(host.boxesShown.empty());
}

// A private folder that is not safe is refused, never followed or repaired: the
// page file goes to the next folder of the chain, and that is said once.
TEST_F(StorePag, AnUnsafePrivateFolderIsPassedOverAndSaidOnce) {
    const std::string uid = std::to_string(::geteuid());
    const struct {
        const char* fall;
        bool link; // a link planted to a folder of someone else, else a folder of ours open to all
    } faelle[] = {{"link", true}, {"open to others", false}};
    for (const auto& f : faelle) {
        const std::string a = verz + "/" + f.fall + "-a", b = verz + "/" + f.fall + "-b";
        const std::string fremd = verz + "/" + f.fall + "-fremd", unsicher = a + "/kalw-" + uid;
        for (const std::string& o : {a, b, fremd})
            ASSERT_EQ(0, ::mkdir(o.c_str(), 0755)) << o;
        if (f.link) {
            ASSERT_EQ(0, ::symlink(fremd.c_str(), unsicher.c_str()));
        } else {
            ASSERT_EQ(0, ::mkdir(unsicher.c_str(), 0700));
            ASSERT_EQ(0, ::chmod(unsicher.c_str(), 0777));
        }
        ::setenv("TMP", a.c_str(), 1);
        ::setenv("TEMP", b.c_str(), 1);
        host.boxesShown.clear();
        for (int n = 0; n < 2; ++n) {
            CKalDoc* d = Neue_Arb(DATENORT_D);
            ASSERT_FALSE(Ref_Null(Mem_AllocSatz(d, nullptr))) << f.fall;
            EXPECT_EQ(b + "/kalw-" + uid, std::filesystem::path(Pfad(d)).parent_path().string()) << f.fall;
        }
        EXPECT_TRUE(std::filesystem::is_empty(fremd)) << f.fall;
        struct stat st {};
        ASSERT_EQ(0, ::lstat(unsicher.c_str(), &st));
        if (!f.link) {
            EXPECT_EQ(0777u, st.st_mode & 0777) << f.fall;
        }
        ASSERT_EQ(1u, host.boxesShown.size()) << f.fall; // once, not once per page file
        EXPECT_NE(std::u16string::npos, host.boxesShown[0].text.find(kalw::NameFromNative(unsicher)))
            << f.fall;
        EXPECT_NE(std::u16string::npos,
                  host.boxesShown[0].text.find(kalw::NameFromNative(b + "/kalw-" + uid)))
            << f.fall;
    }
    ::unsetenv("TEMP");
}

TEST_F(StorePag, EvictionWritesBackAndReadsAgain) {
    CKalDoc* d = Neue_Arb(DATENORT_D);
    std::vector<FarRef> r = Koepfe(d, 13);
    Get_Satz(r[0], d)->markbits = 0x5A;
    for (int i = 1; i <= 12; ++i)
        ASSERT_NE(nullptr, Get_Satz(r[size_t(i)], d));
    EXPECT_FALSE(Im_Cache(d, r[0]));
    EXPECT_EQ(0x5A, Im_File(Pfad(d), Ref_Offset(r[0])).markbits);
    EXPECT_EQ(0x5A, Get_Satz(r[0], d)->markbits);
    EXPECT_EQ("10:ta\n20:tb\n30:tc\n40:td\n50:te\n60:tf\n70:tg\n80:th\n90:ti\n100:tj\n110:tk\n120:tl\n130:tm",
              Bild(d));
}

TEST_F(StorePag, ClosingWithAndWithoutWriteBack) {
    for (int entfernen : {0, 1}) {
        removepagefile = static_cast<unsigned char>(entfernen);
        CKalDoc* d = Neue_Arb(DATENORT_D);
        std::vector<FarRef> r = Koepfe(d, 20);
        Get_Satz(r[19], d)->markbits = 0x33; // still in its slot
        const std::string pfad = Pfad(d);
        EXPECT_NE(0x33, Im_File(pfad, Ref_Offset(r[19])).markbits);
        Pag_Close(d);
        EXPECT_EQ(-1, d->m_pagehandle);
        if (entfernen) {
            EXPECT_NE(0, ::access(pfad.c_str(), F_OK));
        } else {
            EXPECT_EQ(0x33, Im_File(pfad, Ref_Offset(r[19])).markbits);
            ::unlink(pfad.c_str());
        }
    }
}

TEST_F(StorePag, FlushWritesEveryChangedSlot) {
    CKalDoc* d = Neue_Arb(DATENORT_D);
    std::vector<FarRef> r = Koepfe(d, 4);
    Get_Satz(r[2], d)->selebits = 0x11;
    Pag_Flush(d);
    EXPECT_EQ(0x11, Im_File(Pfad(d), Ref_Offset(r[2])).selebits);
    EXPECT_EQ('S', Im_File(Pfad(d), Ref_Offset(r[3])).kennung);
}

TEST_F(StorePag, UndoItemsGoThroughTheirCache) {
    CKalDoc* d = Neue_Arb(DATENORT_D);
    std::vector<FarRef> refs;
    for (int i = 0; i < 15; ++i) {
        const uint64_t off = static_cast<uint64_t>(d->m_pagende);
        auto* p = reinterpret_cast<uint8_t*>(Pag_UndoSlot(d, off));
        ASSERT_NE(nullptr, p);
        d->m_pagende += UNDOPOSTEN_LEN;
        p[0] = 'U';
        p[36] = static_cast<uint8_t>(i);
        FarRef self = Ref_Datei(2, off);
        if (!refs.empty()) {
            std::memcpy(p + offsetof(UndoPosten, vorher), &refs.back(), sizeof(FarRef));
            auto* vor = reinterpret_cast<uint8_t*>(Get_Undo(refs.back(), d));
            std::memcpy(vor + offsetof(UndoPosten, naechster), &self, sizeof(FarRef));
        }
        refs.push_back(self);
    }
    UndoPosten* u = nullptr;
    FarRef r = refs[0];
    for (int i = 1; i < 15; ++i) {
        r = Get_NextUndo(r, d, &u);
        ASSERT_TRUE(r == refs[size_t(i)]);
        EXPECT_EQ(i, reinterpret_cast<uint8_t*>(u)[36]);
    }
    EXPECT_TRUE(Get_PrevUndo(refs[14], d, &u) == refs[13]);
    EXPECT_TRUE(Ref_Null(Get_NextUndo(refs[14], d, &u)));
    EXPECT_EQ(nullptr, u);
}

TEST_F(StorePag, StampsPastTheBound) {
    CKalDoc* d = Neue_Arb(DATENORT_D);
    std::vector<FarRef> r = Koepfe(d, 14);
    for (int i = 0; i < 12; ++i)
        Get_Satz(r[size_t(i)], d);
    d->m_satzcache.zaehler = 2000000000u - 1;
    Get_Satz(r[0], d);  // the last stamp below the bound
    Get_Satz(r[12], d); // evicts r[1], the least recently used, and renumbers
    EXPECT_TRUE(Im_Cache(d, r[0]));
    EXPECT_FALSE(Im_Cache(d, r[1]));
    EXPECT_LT(d->m_satzcache.zaehler, 100u);
    Get_Satz(r[13], d);
    EXPECT_FALSE(Im_Cache(d, r[2]));
    EXPECT_TRUE(Im_Cache(d, r[0]));
    EXPECT_EQ("10:ta\n20:tb\n30:tc\n40:td\n50:te\n60:tf\n70:tg\n80:th\n90:ti\n100:tj\n110:tk\n120:tl\n130:"
              "tm\n140:tn",
              Bild(d));
}

TEST_F(StorePag, DebugBuildsMoveAReusedSlot) {
    if (!KalwMitAsserts()) GTEST_SKIP() << "a build without asserts keeps its slots in place";
    CKalDoc* d = Neue_Arb(DATENORT_D);
    std::vector<FarRef> r = Koepfe(d, 13);
    SatzKopf* alt = Get_Satz(r[0], d);
    for (int i = 1; i <= 12; ++i)
        Get_Satz(r[size_t(i)], d);
    SatzKopf* neu = Get_Satz(r[0], d);
    EXPECT_NE(alt, neu); // the stale pointer now names freed memory
}

TEST_F(StorePag, CleanUpDeletesOnlyWhatNobodyHolds) {
    CKalDoc* d = Neue_Arb(DATENORT_D, 3);
    Satz_Neu(d, 10, u"lives");
    const std::string laufend = Pfad(d);
    const std::string p = Privat() + "/";
    auto datei = [](const std::string& pfad) { std::ofstream(pfad) << "x"; };
    datei(p + "KALW_0000000001_02_old.PAG");
    datei(p + "KALW_0000000002_02_held.PAG");
    datei(p + "KALW_0000000003_02_other.PAG");
    datei(p + "notes.PAG");
    datei(p + "KALW_0000000004_02_old.TMP");
    if (::geteuid() == 0) { // another user's file (only root can make one)
        ASSERT_EQ(0, ::chown((p + "KALW_0000000003_02_other.PAG").c_str(), 12345, 12345));
    }
    ::symlink((p + "notes.PAG").c_str(), (p + "KALW_0000000005_02_link.PAG").c_str());
    int gehalten = ::open((p + "KALW_0000000002_02_held.PAG").c_str(), O_RDONLY);
    ASSERT_EQ(0, ::flock(gehalten, LOCK_EX));
    Pag_DeleteOld();
    EXPECT_NE(0, ::access((p + "KALW_0000000001_02_old.PAG").c_str(), F_OK));
    EXPECT_EQ(0, ::access((p + "KALW_0000000002_02_held.PAG").c_str(), F_OK));
    if (::geteuid() == 0) {
        EXPECT_EQ(0, ::access((p + "KALW_0000000003_02_other.PAG").c_str(), F_OK));
    }
    EXPECT_EQ(0, ::access((p + "notes.PAG").c_str(), F_OK));
    EXPECT_EQ(0, ::access((p + "KALW_0000000004_02_old.TMP").c_str(), F_OK));
    EXPECT_EQ(0, ::access(laufend.c_str(), F_OK)); // the running area keeps its page file
    EXPECT_EQ("10:lives", Bild(d));
    ::close(gehalten);
}

TEST_F(StorePag, AFailedWriteBackLosesNothing) {
    pagcacheslots = 3;
    CKalDoc* d = Neue_Arb(DATENORT_D);
    std::vector<FarRef> r = Koepfe(d, 10);
    const std::string vorher = Bild(d);
    // The file refuses writes from now on (its handle was opened read-only).
    int nurlesen = ::open(Pfad(d).c_str(), O_RDONLY);
    ASSERT_EQ(d->m_pagehandle, ::dup2(nurlesen, d->m_pagehandle));
    ::close(nurlesen);
    for (int i = 0; i < 10; ++i)
        Get_Satz(r[size_t(i)], d)->markbits = static_cast<uint8_t>(i + 1);
    EXPECT_NE(0, d->m_pagfehler);
    EXPECT_EQ(1, dmsflag);
    ASSERT_EQ(1u, host.boxesShown.size()); // reported once
    EXPECT_EQ(std::string::npos, Satz_Utf8(host.boxesShown[0].text).find("%s"));
    EXPECT_NE(std::string::npos, Satz_Utf8(host.boxesShown[0].text).find(Pfad(d)));
    // Every change can still be read; new objects are refused.
    for (int runde = 0; runde < 3; ++runde)
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(i + 1, Get_Satz(r[size_t(i)], d)->markbits);
    EXPECT_EQ(vorher, Bild(d));
    EXPECT_TRUE(Ref_Null(Mem_AllocSatz(d, nullptr)));
    EXPECT_TRUE(Ref_Null(Mem_StoreText(u"new", 3, d)));
    // Changes made now are kept as well.
    SatzKopf* k = Get_Satz(r[4], d);
    k->zeilnum = 55;
    for (int i = 0; i < 10; ++i)
        Get_Satz(r[size_t(i)], d);
    EXPECT_EQ(55, Get_Satz(r[4], d)->zeilnum);
    EXPECT_EQ(1u, host.boxesShown.size());
    // Unlinking and releasing still work in memory.
    Unlink_Satz(d, r[3]);
    EXPECT_EQ(0, Mem_FreeSatz(r[3], 1, d));
    EXPECT_EQ(9, d->m_liste.satzanz);
}

TEST_F(StorePag, AFailedReadIsReportedAndRefused) {
    pagcacheslots = 3;
    CKalDoc* d = Neue_Arb(DATENORT_D);
    std::vector<FarRef> r = Koepfe(d, 10);
    Pag_Flush(d);
    ASSERT_EQ(0, ::truncate(Pfad(d).c_str(), 64 + sizeof(SatzKopf))); // the file lost what was written
    EXPECT_EQ(nullptr, Get_Satz(r[5], d));
    EXPECT_NE(0, d->m_pagfehler);
    EXPECT_EQ(nullptr, Get_Satz(r[6], d));
    EXPECT_EQ(1u, host.boxesShown.size());
    EXPECT_NE(nullptr, Get_Satz(r[0], d));
    EXPECT_TRUE(Ref_Null(Mem_AllocSatz(d, nullptr)));
    // References that name no object of the file are refused without reading.
    host.boxesShown.clear();
    EXPECT_EQ(nullptr, Get_Satz(Ref_Datei(SATZ_PAG, 8), d));
    EXPECT_EQ(nullptr, Get_Satz(Ref_Datei(SATZ_PAG, 1ull << 38), d));
    EXPECT_EQ(nullptr, Get_Zelle(Ref_Datei(TEXT_PAGZELLEN, 1ull << 38), d));
    EXPECT_TRUE(host.boxesShown.empty());
}

// New objects evicted behind the file's end are collected and written
// together; reads take whole pages of the file. Neither may lose or age a
// byte: everything reads back, a changed object reaches the file at once, a
// page read before keeps up with later writes, and offsets 28 to 63 stay
// unwritten.
TEST_F(StorePag, CollectedWritesAndReadPagesKeepEveryChange) {
    pagcacheslots = 3;
    CKalDoc* d = Neue_Arb(DATENORT_D);
    std::vector<FarRef> r = Koepfe(d, 6000); // headers and cells: more than one collection and page
    std::string soll;
    for (int i = 0; i < 6000; ++i)
        soll += (i ? "\n" : "") + std::to_string((i + 1) * 10) + ":t" + std::string(1, char('a' + i % 26));
    EXPECT_EQ(soll, Bild(d));
    // Changed after it was read back: in the file as soon as its slot is needed.
    Get_Satz(r[5], d)->markbits = 0x21;
    for (int i = 10; i < 14; ++i)
        Get_Satz(r[size_t(i)], d);
    EXPECT_EQ(0x21, Im_File(Pfad(d), Ref_Offset(r[5])).markbits);
    // A page read before the change gives the changed object back.
    Get_Satz(r[3000], d);
    Get_Satz(r[3001], d)->markbits = 0x42;
    for (int i = 20; i < 24; ++i)
        Get_Satz(r[size_t(i)], d);
    EXPECT_EQ(0x42, Get_Satz(r[3001], d)->markbits);
    EXPECT_EQ(soll, Bild(d));
    // After a flush the file holds every object.
    Pag_Flush(d);
    for (size_t i : {size_t(0), size_t(2999), size_t(5999)})
        EXPECT_EQ('S', Im_File(Pfad(d), Ref_Offset(r[i])).kennung) << i;
    std::ifstream f(Pfad(d), std::ios::binary);
    std::string kopf(64, '\x7F');
    f.read(kopf.data(), 64);
    EXPECT_EQ(std::string(36, '\0'), kopf.substr(28));
}

// A walk through more of the file than the read pages hold (16 of 64 KiB)
// fetches them in turn and has the kernel read ahead: it gives the records of
// the same area made in memory, forwards and backwards. Headers resolved by
// turns from both ends each keep their own slot.
TEST_F(StorePag, AWalkReadingAheadGivesWhatMemoryGives) {
    CKalDoc* p = Neue_Arb(DATENORT_P);
    CKalDoc* m = Neue_Arb(DATENORT_M);
    constexpr int N = 60000; // 80 bytes each in the file
    std::vector<FarRef> r;
    for (int i = 0; i < N; ++i) {
        const std::u16string t = u"r" + kalw::AsciiToU16(std::to_string(i * 7));
        r.push_back(Satz_Neu(p, (i + 1) * 10, t));
        Satz_Neu(m, (i + 1) * 10, t);
    }
    ASSERT_GT(p->m_pagende, int64_t{4} << 20);
    Pag_Flush(p); // forgets the pages read: the walk reads the file
    EXPECT_EQ(Bild(m), Bild(p));
    EXPECT_GT(p->m_pagvorlaufbis, uint64_t{2} << 20);
    for (size_t i = 0; i < r.size(); i += 7) {
        const size_t j = r.size() - 1 - i;
        for (int mal = 0; mal < 2; ++mal) {
            ASSERT_NE(nullptr, Get_Satz(r[i], p));
            EXPECT_EQ(static_cast<int32_t>(i + 1) * 10, Get_Satz(r[i], p)->zeilnum);
            ASSERT_NE(nullptr, Get_Satz(r[j], p));
            EXPECT_EQ(static_cast<int32_t>(j + 1) * 10, Get_Satz(r[j], p)->zeilnum);
        }
    }
    EXPECT_EQ(Bild(m), Bild(p));
    EXPECT_EQ(0, p->m_pagfehler);
}

// The file ends part-way through a walk: the records before the end come as
// they were, the walk stops at the first header that cannot be read, the
// failure is reported once and the file takes no more writes.
TEST_F(StorePag, AWalkStopsWhereThePageFileWasCut) {
    CKalDoc* d = Neue_Arb(DATENORT_D);
    constexpr int N = 30000;
    for (int i = 0; i < N; ++i)
        Satz_Neu(d, (i + 1) * 10, u"t");
    Pag_Flush(d);
    struct stat st {};
    ASSERT_EQ(0, ::stat(Pfad(d).c_str(), &st));
    ASSERT_EQ(0, ::truncate(Pfad(d).c_str(), st.st_size / 2 + 5)); // within a page and an object
    int gelesen = 0;
    for (SatzGang g(d, d->m_liste.erstsatz); g.Weiter(); ++gelesen)
        ASSERT_EQ((gelesen + 1) * 10, g.Kopf().zeilnum);
    EXPECT_GT(gelesen, N / 3);
    EXPECT_LT(gelesen, N);
    EXPECT_NE(0, d->m_pagfehler);
    EXPECT_EQ(1u, host.boxesShown.size());
    EXPECT_TRUE(Ref_Null(Mem_AllocSatz(d, nullptr)));
}

TEST_F(StorePag, LargeOffsetsUseTheHighByte) {
    FarRef r = Ref_Datei(SATZ_PAG, 0x12345678ABull);
    EXPECT_EQ(0x345678ABu, r.adr);
    EXPECT_EQ(0x12u, r.hoch);
    EXPECT_EQ(0x12345678ABull, Ref_Offset(r));
    // The constructor keeps only the low byte of kind and high byte.
    EXPECT_EQ(r, FarRef(0x0100 | SATZ_PAG, 0x345678ABu, 0xFF12));
    EXPECT_EQ(SATZ_PAG, Ref_Art(FarRef(0x0100 | SATZ_PAG, 0x345678ABu, 0xFF12)));
}

} // namespace
