// The window's reader of local folders (Qt's thread pool, the result through
// the event loop), on a folder of 100,000 files:
// - the listing returns before the folder is read, the event loop keeps turning
//   meanwhile, and all rows arrive in one insertion;
// - a node deleted while its folder is read drops the result cleanly (ASan build).
// The bounds below only catch a hang; nothing here depends on speed.
#include "listen_fixture.h"
#include "qtargs.h"
#include "tempverz.h"

#include "tree/qt/verzleser_qt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>
#include <map>
#include <sys/stat.h>
#include <fcntl.h>

namespace {

using listentest::ListenTest;

constexpr int DATEIEN = 100000;
constexpr int SCHRANKE_MS = 300000; // only a hang gets here

// Counts the insertions the view is told about.
class Zaehler : public baumtest::LeereSicht {
  public:
    int einfuegen = 0;
    void Vor_Einfuegen(CDriveData*, int, int) override { ++einfuegen; }
};

class ListeLokalQt : public ListenTest {
  protected:
    static inline std::string viele; // the folder of many files, made once
    Zaehler zaehler;

    static void SetUpTestSuite() {
        const std::string muster = Neues_TempVerz("kalw-tree-viele-");
        if (muster.empty()) return;
        for (int i = 0; i < DATEIEN; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/d%06d.txt", i);
            const int fd = ::open((std::string(muster) + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0) return;
            ::close(fd);
        }
        viele = muster;
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        if (!viele.empty()) std::filesystem::remove_all(viele, ec);
        viele.clear();
    }
    void SetUp() override {
        if (!QCoreApplication::instance()) new QApplication(testargs::argc, testargs::argv);
        ListenTest::SetUp();
        ASSERT_FALSE(viele.empty()) << "the folder of many files could not be made";
        baum.Set_Sicht(&zaehler);
        Installiere_VerzLeser();
    }
    void TearDown() override {
        QThreadPool::globalInstance()->waitForDone(SCHRANKE_MS);
        QCoreApplication::sendPostedEvents();
        baum.Set_Sicht(nullptr);
        ListenTest::TearDown();
    }
    CDriveData* Liste() {
        CDriveData* item = baum.Neu_Item(nullptr, KN_LAUFWERK, kalw::Utf8ToU16(viele));
        EXPECT_EQ(0, Tree_ListeLokal(baum, kalw::Utf8ToU16(viele) + u"/*", item));
        return item;
    }
};

TEST_F(ListeLokalQt, AHundredThousandFilesArriveWhileTheLoopTurns) {
    CDriveData* item = Liste();
    // Returned before the folder was read.
    EXPECT_TRUE(item->m_laeuft);
    EXPECT_TRUE(item->m_kinder.empty());
    const int vorher = zaehler.einfuegen;
    int runden = 0;
    QTimer takt;
    takt.setInterval(0);
    QObject::connect(&takt, &QTimer::timeout, [&] { ++runden; });
    takt.start();
    QElapsedTimer uhr;
    uhr.start();
    const uint64_t nummer = item->m_nummer;
    while (baum.Knoten(nummer)->m_laeuft && uhr.elapsed() < SCHRANKE_MS)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    takt.stop();
    ASSERT_FALSE(item->m_laeuft) << "no result";
    EXPECT_GT(runden, 0);
    EXPECT_EQ(static_cast<size_t>(DATEIEN), item->m_kinder.size());
    EXPECT_EQ(static_cast<size_t>(DATEIEN), item->m_items.size());
    EXPECT_EQ(1, zaehler.einfuegen - vorher); // one insertion for all rows
}

TEST_F(ListeLokalQt, ANodeDeletedWhileItsFolderIsReadIsLeftAlone) {
    CDriveData* item = Liste();
    ASSERT_TRUE(item->m_laeuft);
    baum.Loesche_Knoten(item);
    // A node made meanwhile gets no rows that were not its own.
    CDriveData* neu = baum.Neu_Item(nullptr, KN_LAUFWERK, u"neu");
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(SCHRANKE_MS));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(1u, baum.Wurzel().m_kinder.size());
    EXPECT_TRUE(neu->m_kinder.empty());
}

// The rows come before the files are looked into; a file that only its contents
// make an archive becomes one when that look is done.
TEST_F(ListeLokalQt, AnArchiveWithoutItsEndingIsFoundAfterTheRows) {
    const std::string ordner = verz + "/signatur";
    ASSERT_EQ(0, ::mkdir(ordner.c_str(), 0700));
    Schreib(ordner + "/paket", std::string("PK\x03\x04rest", 8));
    Schreib(ordner + "/text", "PK nicht");
    Schreib(ordner + "/a.zip", "egal");
    CDriveData* item = baum.Neu_Item(nullptr, KN_LAUFWERK, kalw::Utf8ToU16(ordner));
    ASSERT_EQ(0, Tree_ListeLokal(baum, kalw::Utf8ToU16(ordner) + u"/*", item));
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(SCHRANKE_MS));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    std::map<std::string, int> arten;
    for (const auto& k : item->m_kinder)
        arten[k->m_such.nativ] = k->m_art;
    EXPECT_EQ((std::map<std::string, int>{{"a.zip", KN_ZIP}, {"paket", KN_ZIP}, {"text", KN_DATEI}}), arten);
}

} // namespace
