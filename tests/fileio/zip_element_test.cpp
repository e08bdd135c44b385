// ZIP elements through the real execution entry and the element operations:
// - names: container kinds by extension, marker and signature; the split form;
// - READ of an element (the area becomes the element's and WRITE puts it back),
//   of elements by wildcard, of an element of an office container; a missing
//   element, a file that is no archive, names that would leave the temporary folder;
// - WRITE: a new archive, the overwrite question, O, U appending, a failed
//   write that leaves the old archive whole and the area modified;
// - two writes of elements of one name into two archives at the same time keep
//   each archive's own data (each use stages in a folder of its own);
// - a write killed in the middle leaves only what the start-up clean-up removes;
// - ERASE of an element; the listing; the removal of emptied temporary folders.
#include "interp/proc_fixture.h"
#include "fileio/sichern.h"
#include "tempverz.h"
#include "ziptest.h"

#include "core/autosave.h"
#include "core/meldung.h"
#include "core/satzliste.h"
#include "fileio/fstat.h"
#include "core/satz.h"
#include "interp/bereich.h"
#include "interp/satzhilf.h"
#include "fileio/zipzugriff.h"
#include "platform/format.h"
#include "platform/tempjournal.h"
#include "platform/tempverz.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

using proctest::U8;
namespace fs = std::filesystem;

class ZipElement : public proctest::ProzTest {
  protected:
    TempVerz t;
    std::u16string U(const std::string& s) const { return kalw::NameFromNative(s); }
    static std::string Meldung(int nr) { return U8(Get_ResString(nr)); }
    // The files left anywhere below the temporary folder of the program.
    int TempDateien() const {
        int n = 0;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(verz, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file() && it->path().string().find("kalw") != std::string::npos &&
                it->path().filename().string().find(".pag") == std::string::npos)
                ++n;
        return n;
    }
    int Befehl(const std::u16string& zeile) {
        host.boxesShown.clear();
        return Kdo(1, zeile);
    }
    // An archive whose incompressible stored element makes any new one larger
    // than 100,000 bytes, beside a small element e.txt.
    static bool Grosses_Archiv(const std::string& pfad) {
        std::string gross(200000, '\0');
        uint32_t x = 12345;
        for (char& c : gross) {
            x = x * 1103515245u + 12345u;
            c = static_cast<char>(x >> 24);
        }
        return ziptest::Baue(pfad, {{"gross.bin", gross, -1, true}, {"e.txt", "alt\n"}});
    }
};

TEST_F(ZipElement, ContainerKindsAndSplitNames) {
    SchreibDatei(t / "daten.bin", std::string("PK\x03\x04rest", 8));
    SchreibDatei(t / "text.bin", "PK nein");
    const std::u16string pk = U(t / "daten.bin"), kein = U(t / "text.bin");
    const struct {
        std::u16string name;
        int art;
        int kind;
    } faelle[] = {
        {u"/a/b.zip", 1, ZIPKIND_ZIP},
        {u"/a/B.DocX", 1, ZIPKIND_DOCX},
        {u"x.xlsx", 1, ZIPKIND_XLSX},
        {u"x.pptx", 1, ZIPKIND_PPTX},
        {u"x.docm", 1, ZIPKIND_DOCM},
        {u"x.XLSM", 1, ZIPKIND_XLSM},
        {u"x.pptm", 1, ZIPKIND_PPTM},
        {u"zip", 1, ZIPKIND_NONE},
        {u"x.zipx", 1, ZIPKIND_NONE},
        {pk, 1, ZIPKIND_PPTX},
        {kein, 1, ZIPKIND_NONE},
        {u"/a/b.zip", 2, -2},
        {u"/a/b.zip(x", 2, -3},
        {u"/a/b.zip(x)", 2, ZIPKIND_ZIP},
        {u"/a/b.docx(x.zip(y))", 2, ZIPKIND_DOCX},
        {u"/a/b.Pptm(y)", 2, ZIPKIND_PPTM},
        {pk + u"(e)", 2, ZIPKIND_PPTX},
        {kein + u"(e)", 2, ZIPKIND_NONE},
        {u"/a/b.zip(x)", 3, -1},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(f.kind, Zip_NameTyp(f.name, f.art, nullptr, nullptr)) << U8(f.name) << " art " << f.art;

    ZipName z;
    ASSERT_EQ(1, Zip_SplitName(u"/a/b.zip(dir\\x.txt)", &z));
    EXPECT_EQ(u"/a/b.zip", std::u16string(z.archiv));
    EXPECT_EQ(u"dir/x.txt", std::u16string(z.element));
    EXPECT_EQ(0, Zip_SplitName(u"/a/b.zip", &z));
    EXPECT_EQ(0, Zip_SplitName(kein + u"(e)", &z));
    EXPECT_EQ(0, Zip_SplitName(u"/" + std::u16string(300, u'a') + u".zip(e)", &z)); // would be cut
    char16_t text[] = u"a/b\\c/d";
    EXPECT_EQ(text + 7, Zip_ToBackslash(text));
    EXPECT_EQ(u"a\\b\\c\\d", std::u16string(text));
    Zip_ToSlash(text);
    EXPECT_EQ(u"a/b/c/d", std::u16string(text));
    EXPECT_TRUE(Zip_IsPkFile(pk));
    EXPECT_FALSE(Zip_IsPkFile(kein));
    EXPECT_FALSE(Zip_IsPkFile(U(t / "fehlt")));
}

TEST_F(ZipElement, ReadAnElementEditItAndWriteItBack) {
    const std::string a = t / "a.zip";
    ASSERT_TRUE(ziptest::Baue(a, {{"dir/", ""}, {"dir/x.txt", "eins\nzwei\n"}, {"y.txt", "anderes"}}));
    ASSERT_EQ(0, Befehl(u"READ '" + U(a) + u"(dir/x.txt)'")) << Boxen();
    EXPECT_EQ("eins\nzwei", Bild(1));
    CKalDoc* d = Arb(1);
    EXPECT_EQ(10, d->m_arbstand.arbart);
    EXPECT_EQ(U(a), std::u16string(d->m_ferninfo->archiv));
    EXPECT_EQ(u"dir/x.txt", std::u16string(d->m_ferninfo->element));
    EXPECT_EQ(0, TempDateien()); // the extracted file and its folder are gone

    Fuelle(1, {u"drei"}, 30000);
    // WRITE without a name goes back into the element, after the question.
    host.boxAnswers.push_back(kalw::ID_YES);
    ASSERT_EQ(0, Befehl(u"WRITE")) << Boxen();
    EXPECT_EQ("eins\nzwei\ndrei\n", ziptest::Element(a, "dir/x.txt"));
    EXPECT_EQ("anderes", ziptest::Element(a, "y.txt"));
    EXPECT_EQ("dir/", ziptest::Lies(a)[0].first);
    EXPECT_FALSE(d->IsModified());
    EXPECT_NE(std::string::npos, U8(host.statusText).find(Meldung(3066).substr(0, 10)))
        << U8(host.statusText);
    EXPECT_EQ(0, TempDateien());

    // Save of the element area writes without a question.
    Fuelle(1, {u"vier"}, 40000);
    Menue_Sichern(d);
    EXPECT_EQ("eins\nzwei\ndrei\nvier\n", ziptest::Element(a, "dir/x.txt"));
}

TEST_F(ZipElement, OneElementOfAnOfficeContainer) {
    const std::string a = t / "bericht.docx";
    const std::string xml = "<?xml version=\"1.0\"?>\n<w:document><w:body>Hallo</w:body></w:document>\n";
    ASSERT_TRUE(ziptest::Baue(a, {{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", xml}}));
    ASSERT_EQ(0, Befehl(u"READ '" + U(a) + u"(word\\document.xml)'")) << Boxen();
    EXPECT_EQ("<?xml version=\"1.0\"?>\n<w:document><w:body>Hallo</w:body></w:document>", Bild(1));
    ASSERT_EQ(0, Befehl(u"WRITE '" + U(a) + u"(word/document.xml)',O")) << Boxen();
    EXPECT_EQ(xml, ziptest::Element(a, "word/document.xml"));
    EXPECT_EQ("<Types/>", ziptest::Element(a, "[Content_Types].xml"));
}

TEST_F(ZipElement, ExtractOnlyHandsTheTemporaryFileToTheCaller) {
    const std::string a = t / "a.zip";
    ASSERT_TRUE(ziptest::Baue(a, {{"d/x.txt", "x\n"}}));
    ZipName z;
    ASSERT_EQ(1, Zip_SplitName(U(a) + u"(d/x.txt)", &z));
    std::u16string name, tverz;
    ASSERT_EQ(0, Zip_ReadElement(z, Arb(1), u'M', 0, 0, 0, &name, &tverz, false));
    EXPECT_EQ(tverz + u"/d/x.txt", name);
    EXPECT_EQ("x\n", LiesDatei(kalw::NameToNative(name)));
    EXPECT_EQ(0, Arb(1)->m_liste.satzanz);
    EXPECT_EQ(1, TempDateien());
    std::filesystem::remove(kalw::NameToNative(name));
    EXPECT_EQ(0, Remove_EmptyDirs(name, tverz));
    EXPECT_FALSE(fs::exists(kalw::NameToNative(tverz) + "/d"));
    // Without showing errors a missing element only gives its code.
    ASSERT_EQ(1, Zip_SplitName(U(a) + u"(fehlt)", &z));
    host.boxesShown.clear();
    EXPECT_EQ(3, Zip_ReadElement(z, Arb(1), u'M', 0, 0, 0, &name, &tverz, false));
    EXPECT_EQ("", Boxen());
}

TEST_F(ZipElement, ReadByWildcardFramesEachElement) {
    const std::string a = t / "a.zip";
    ASSERT_TRUE(
        ziptest::Baue(a, {{"t/", ""}, {"t/1.txt", "a1\n"}, {"t/2.txt", "b2\n"}, {"t/3.dat", "c3\n"}}));
    ASSERT_EQ(0, Befehl(u"READ '" + U(a) + u"(t/*.txt)'")) << Boxen();
    const std::string bild = Bild(1);
    EXPECT_NE(std::string::npos, bild.find("a1")) << bild;
    EXPECT_NE(std::string::npos, bild.find("b2")) << bild;
    EXPECT_EQ(std::string::npos, bild.find("c3")) << bild;
    EXPECT_NE(std::string::npos, bild.find(U8(U(a)) + "(t/1.txt)")) << bild;
    EXPECT_EQ(0, TempDateien());

    Neustart();
    EXPECT_EQ(1, Befehl(u"READ '" + U(a) + u"(*.xyz)'"));
    EXPECT_EQ("No matching elements in ZIP-File found", Boxen());
    EXPECT_EQ(0, Arb(1)->m_liste.satzanz);
}

TEST_F(ZipElement, ReadFailuresReportAndReadNothing) {
    const std::string a = t / "a.zip";
    ASSERT_TRUE(ziptest::Baue(a, {{"x.txt", "x\n"}, {"../aussen.txt", "boese\n"}}));
    SchreibDatei(t / "kein.zip", "nur Text, kein Archiv, aber lang genug .....");
    const struct {
        std::u16string name;
        std::string meldung;
    } faelle[] = {
        {U(a) + u"(fehlt.txt)", U8(kalw::Str_Format(Get_ResString(3378), u"fehlt.txt", U(a)))},
        {U(t / "kein.zip") + u"(x.txt)", U8(kalw::Str_Format(Get_ResString(3380), U(t / "kein.zip")))},
        {U(t / "fehlt.zip") + u"(x.txt)", U8(kalw::Str_Format(Get_ResString(3380), U(t / "fehlt.zip")))},
        {U(a) + u"(../aussen.txt)", U8(kalw::Str_Format(Get_ResString(3381), u"../aussen.txt", U(a)))},
    };
    for (const auto& f : faelle) {
        dmsflag = 0;
        EXPECT_NE(0, Befehl(u"READ '" + f.name + u"'")) << U8(f.name);
        EXPECT_EQ(f.meldung, Boxen()) << U8(f.name);
        EXPECT_EQ(1, dmsflag) << U8(f.name);
        EXPECT_EQ(0, Arb(1)->m_liste.satzanz) << U8(f.name);
    }
    EXPECT_FALSE(fs::exists(t / "aussen.txt"));
    EXPECT_FALSE(fs::exists(fs::path(verz).parent_path() / "aussen.txt"));
    EXPECT_EQ(0, TempDateien());
}

TEST_F(ZipElement, WriteCreatesAsksOverwritesAndAppends) {
    const std::string a = t / "neu.zip";
    Fuelle(1, {u"alpha", u"beta"});
    Arb(1)->Set_Modif();
    // A new archive is made without a question.
    ASSERT_EQ(0, Befehl(u"WRITE '" + U(a) + u"(sub/e.txt)'")) << Boxen();
    EXPECT_EQ("", Boxen());
    EXPECT_EQ("alpha\nbeta\n", ziptest::Element(a, "sub/e.txt")); // a new area writes LF

    // An existing element: No leaves the archive as it was.
    const std::string vorher = LiesDatei(a);
    Fuelle(1, {u"gamma"}, 30000);
    Arb(1)->Set_Modif();
    host.boxAnswers.push_back(kalw::ID_NO);
    EXPECT_EQ(1, Befehl(u"WRITE '" + U(a) + u"(sub/e.txt)'"));
    EXPECT_EQ(U8(kalw::Str_Format(Get_ResString(3067),
                                  kalw::Str_Format(u"%s\nin ZIP-Archiv\n%s", u"sub/e.txt", U(a)))),
              Boxen());
    EXPECT_EQ(vorher, LiesDatei(a));
    EXPECT_TRUE(Arb(1)->IsModified());
    EXPECT_EQ(0, TempDateien());
    // Yes replaces it; O replaces it without asking.
    host.boxAnswers.push_back(kalw::ID_YES);
    ASSERT_EQ(0, Befehl(u"WRITE '" + U(a) + u"(sub/e.txt)'"));
    EXPECT_EQ("alpha\nbeta\ngamma\n", ziptest::Element(a, "sub/e.txt"));
    ASSERT_EQ(0, Befehl(u"WRITE '" + U(a) + u"(sub/f.txt)',O"));
    EXPECT_EQ("", Boxen());
    // U appends the area to the element's records (after the same question).
    host.boxAnswers.push_back(kalw::ID_YES);
    ASSERT_EQ(0, Befehl(u"WRITE '" + U(a) + u"(sub/e.txt)',U"));
    EXPECT_EQ("alpha\nbeta\ngamma\nalpha\nbeta\ngamma\n", ziptest::Element(a, "sub/e.txt"));
    EXPECT_EQ(2u, ziptest::Lies(a).size());
    EXPECT_EQ(0, TempDateien());

    // A file of the name that is no archive is never overwritten.
    SchreibDatei(t / "text.zip", "nur Text");
    EXPECT_EQ(1, Befehl(u"WRITE '" + U(t / "text.zip") + u"(e.txt)',O"));
    EXPECT_EQ(U8(kalw::Str_Format(Get_ResString(3380), U(t / "text.zip"))), Boxen());
    EXPECT_EQ("nur Text", LiesDatei(t / "text.zip"));
    // Nor is anything written outside the temporary folder or into the archive under such a name.
    EXPECT_EQ(1, Befehl(u"WRITE '" + U(a) + u"(../../raus.txt)',O"));
    EXPECT_EQ(2u, ziptest::Lies(a).size());
    EXPECT_FALSE(fs::exists(fs::path(verz).parent_path() / "raus.txt"));
}

TEST_F(ZipElement, AFailedArchiveWriteLeavesTheOldArchiveWhole) {
    const std::string a = t / "gross.zip";
    ASSERT_TRUE(Grosses_Archiv(a));
    const std::string vorher = LiesDatei(a);
    Fuelle(1, {u"neu"});
    Arb(1)->Set_Modif();

    rlimit alt{};
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &alt));
    const auto altsignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit grenze = alt;
    grenze.rlim_cur = 100000;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &grenze));
    const int rc = Befehl(u"WRITE '" + U(a) + u"(e.txt)',O");
    setrlimit(RLIMIT_FSIZE, &alt);
    std::signal(SIGXFSZ, altsignal);

    EXPECT_EQ(1, rc);
    // 3384: the temporary file cannot be added as the element to the archive.
    const std::string m = Meldung(3384);
    const size_t von = m.find("%s\n") + 3;
    EXPECT_NE(std::string::npos, Boxen().find(m.substr(von, m.find("\n%s", von) - von))) << Boxen();
    EXPECT_NE(std::string::npos, Boxen().find(U8(U(a)))) << Boxen();
    EXPECT_EQ(vorher, LiesDatei(a));
    EXPECT_TRUE(Arb(1)->IsModified());
    int dateien = 0;
    for (const auto& e : fs::directory_iterator(t.pfad))
        dateien += e.is_regular_file();
    EXPECT_EQ(1, dateien); // no half-written archive beside it
    EXPECT_EQ(0, TempDateien());
}

// A host that runs something of its own when a question comes, as a user may start
// a second command from the window while the first one waits for an answer.
struct FrageHost : kalw::HeadlessUiHost {
    std::function<void()> beiFrage;
    int MessageBox(const kalw::BoxRequest& r) override {
        if (auto f = std::exchange(beiFrage, nullptr)) f();
        return HeadlessUiHost::MessageBox(r);
    }
};

// The first write waits at its overwrite question, its element already staged,
// while a second one writes an element of the same name into another archive.
TEST_F(ZipElement, TwoWritesOfElementsOfOneNameKeepTheirOwnData) {
    const std::string a = t / "a.zip", b = t / "b.zip";
    ASSERT_TRUE(ziptest::Baue(a, {{"d/e.txt", "alt a\n"}}));
    ASSERT_TRUE(ziptest::Baue(b, {{"d/e.txt", "alt b\n"}}));
    Fuelle(1, {u"aus eins"});
    Fuelle(2, {u"aus zwei"});
    FrageHost frage;
    frage.echoToStderr = false;
    frage.boxAnswers = {kalw::ID_YES};
    int zweite = -1;
    frage.beiFrage = [&] { zweite = Kdo(2, u"WRITE '" + U(b) + u"(d/e.txt)',O"); };
    kalw::SetUi(&frage);
    const int erste = Kdo(1, u"WRITE '" + U(a) + u"(d/e.txt)'");
    kalw::SetUi(&host);
    EXPECT_EQ(0, erste);
    EXPECT_EQ(0, zweite);
    EXPECT_EQ("aus eins\n", ziptest::Element(a, "d/e.txt"));
    EXPECT_EQ("aus zwei\n", ziptest::Element(b, "d/e.txt"));
    EXPECT_EQ(0, TempDateien());
}

// Two instances (processes sharing the private temporary folder) write and read
// back an element of the same name in two archives, many times at the same time:
// each archive keeps its own data, and each read gets its own archive's element.
TEST_F(ZipElement, TwoInstancesWritingElementsOfOneNameAtTheSameTimeKeepTheirOwnData) {
    constexpr int RUNDEN = 40;
    const std::string archive[2] = {t / "a.zip", t / "b.zip"};
    for (const std::string& a : archive)
        ASSERT_TRUE(ziptest::Baue(a, {{"d/e.txt", "alt\n"}}));
    pid_t kinder[2];
    for (int k = 0; k < 2; ++k) {
        kinder[k] = ::fork();
        if (kinder[k] != 0) continue;
        ::alarm(120);
        prozessnr = ::getpid(); // an instance of its own
        const std::u16string element = U(archive[k]) + u"(d/e.txt)";
        for (int r = 0; r < RUNDEN; ++r) {
            std::u16string zeile = kalw::Str_Format(u"instanz %d runde %d ", k, r);
            zeile.append(500, static_cast<char16_t>(u'a' + k));
            Reset_Arb(Arb(1), 1, 0);
            Reset_Arb(Arb(2), 1, 0);
            Fuelle(1, {zeile, zeile});
            if (Kdo(1, u"WRITE '" + element + u"',O") != 0) ::_exit(10);
            const std::string erwartet = U8(zeile) + "\n" + U8(zeile) + "\n";
            if (ziptest::Element(archive[k], "d/e.txt") != erwartet) ::_exit(11); // another's data
            if (Kdo(2, u"READ '" + element + u"'") != 0) ::_exit(12);
            if (Bild(2) != U8(zeile) + "\n" + U8(zeile)) ::_exit(13); // read another's element
        }
        ::_exit(0);
    }
    for (int k = 0; k < 2; ++k) {
        int status = 0;
        ASSERT_EQ(kinder[k], ::waitpid(kinder[k], &status, 0));
        ASSERT_TRUE(WIFEXITED(status)) << k << ": " << status;
        EXPECT_EQ(0, WEXITSTATUS(status)) << "instance " << k;
    }
    EXPECT_EQ(0, TempDateien());
}

// A run killed while it writes the new archive (here by its file-size limit)
// leaves the old archive whole; what it left beside it and in the temporary
// folder is known to its journal and removed at the next start.
TEST_F(ZipElement, AWriteKilledInTheMiddleLeavesNothingTheStartDoesNotRemove) {
    const std::string a = t / "gross.zip";
    ASSERT_TRUE(Grosses_Archiv(a));
    const std::string vorher = LiesDatei(a);
    Fuelle(1, {u"neu"});
    std::u16string privat;
    ASSERT_EQ(0, kalw::Temp_PrivatVerz(kalw::NameFromNative(verz), privat));
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (kalw::TempJournal_Oeffnen(privat, ::getpid()) != 0) ::_exit(1);
        rlimit grenze{};
        ::getrlimit(RLIMIT_FSIZE, &grenze);
        grenze.rlim_cur = 100000;
        ::setrlimit(RLIMIT_FSIZE, &grenze);
        std::signal(SIGXFSZ, SIG_DFL);
        Kdo(1, u"WRITE '" + U(a) + u"(e.txt)',O");
        ::_exit(2); // not reached: the limit kills the run
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(SIGXFSZ, WTERMSIG(status));
    int daneben = 0;
    for (const auto& e : fs::directory_iterator(t.pfad))
        daneben += e.path() != a;
    EXPECT_EQ(1, daneben);       // the half-written archive
    EXPECT_GT(TempDateien(), 0); // the staged element

    Loesche_Hinterlassenes();
    kalw::TempJournal_Schliessen();
    daneben = 0;
    for (const auto& e : fs::directory_iterator(t.pfad))
        daneben += e.path() != a;
    EXPECT_EQ(0, daneben);
    EXPECT_EQ(0, TempDateien());
    EXPECT_EQ(vorher, LiesDatei(a));
}

TEST_F(ZipElement, EraseOfAnElement) {
    const std::string a = t / "a.zip";
    ASSERT_TRUE(ziptest::Baue(a, {{"x.txt", "x"}, {"y.txt", "y"}}));
    ASSERT_EQ(0, Befehl(u"ERASE '" + U(a) + u"(x.txt)'")) << Boxen();
    ASSERT_EQ(1u, ziptest::Lies(a).size());
    EXPECT_EQ("y.txt", ziptest::Lies(a)[0].first);
    // A missing element is reported but is no failure.
    dmsflag = 0;
    EXPECT_EQ(0, Befehl(u"ERASE '" + U(a) + u"(x.txt)'"));
    EXPECT_EQ(U8(kalw::Str_Format(Get_ResString(3378), u"x.txt", U(a))), Boxen());
    EXPECT_EQ(0, dmsflag);
    EXPECT_NE(0, Befehl(u"ERASE '" + U(t / "fehlt.zip") + u"(x.txt)'"));
    EXPECT_EQ(U8(kalw::Str_Format(Get_ResString(3380), U(t / "fehlt.zip"))), Boxen());
}

TEST_F(ZipElement, ListingInBothForms) {
    const std::string a = t / "a.zip";
    ASSERT_TRUE(
        ziptest::Baue(a, {{"d/", "", 0x10}, {"d/x.txt", std::string(300, 'x'), 0x01 | 0x02 | 0x04 | 0x20}}));
    SatzListe* liste = Get_SatzListe(1);
    int anzahl = 0;
    ASSERT_EQ(0, Zip_ListDir(U(a), liste, &anzahl, u'L'));
    EXPECT_EQ(2, anzahl);
    EXPECT_EQ(2, fstatanz);
    EXPECT_EQ(300, fstatbytes);
    std::vector<std::pair<std::string, int>> zeilen;
    for (FarRef r = liste->erstsatz; !Ref_Null(r); r = Get_NextSatz(r, nullptr, nullptr)) {
        SatzKopf* k = Get_Satz(r, nullptr);
        std::u16string s(static_cast<size_t>(k->laenge), u' ');
        Get_SatzText(r, nullptr, s.data());
        zeilen.emplace_back(U8(s), k->listart);
    }
    Free_SatzKette(liste);
    ASSERT_EQ(2u, zeilen.size());
    EXPECT_EQ(std::make_pair(a + "(d/)", 1), zeilen[0]);
    EXPECT_EQ(std::make_pair(a + "(d/x.txt)", 0), zeilen[1]);

    ASSERT_EQ(0, Zip_ListDir(U(a), liste, &anzahl, u'S'));
    SatzKopf* k = Get_Satz(liste->letztsatz, nullptr);
    std::u16string s(static_cast<size_t>(k->laenge), u' ');
    Get_SatzText(liste->letztsatz, nullptr, s.data());
    Free_SatzKette(liste);
    const std::string z = U8(s);
    ASSERT_GT(z.size(), 257u) << z;
    EXPECT_EQ(a + "(d/x.txt)", z.substr(0, a.size() + 9));
    EXPECT_EQ(' ', z[255]);
    // size, attributes, date, time and compressed size behind the 256 columns of the name
    const std::string rest = z.substr(256);
    EXPECT_EQ("        300  HSRA-  ", rest.substr(0, 20)) << rest;
    EXPECT_EQ('.', rest[22]);
    EXPECT_EQ(':', rest[34]);

    // An archive of no entries: the end record alone.
    SchreibDatei(t / "leer.zip", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    host.boxesShown.clear();
    dmsflag = 0;
    EXPECT_EQ(1, Zip_ListDir(U(t / "leer.zip"), liste, &anzahl, u'L'));
    EXPECT_EQ(U8(kalw::Str_Format(Get_ResString(3382), U(t / "leer.zip"))), Boxen());
    EXPECT_EQ(1, dmsflag);
    EXPECT_EQ(0, anzahl);
}

TEST_F(ZipElement, EmptiedFoldersAreRemovedUpToTheRoot) {
    fs::create_directories(t / "r/a/b");
    fs::create_directories(t / "r/c/d");
    SchreibDatei(t / "r/c/bleibt.txt", "x");
    dmsflag = 0;
    std::u16string p = U(t / "r/a/b/datei");
    EXPECT_EQ(0, Remove_EmptyDirs(p, U(t / "r")));
    EXPECT_FALSE(fs::exists(t / "r/a"));
    EXPECT_TRUE(fs::exists(t / "r"));
    EXPECT_EQ(0, dmsflag);
    p = U(t / "r/c/d/datei");
    EXPECT_EQ(1, Remove_EmptyDirs(p, U(t / "r")));
    EXPECT_FALSE(fs::exists(t / "r/c/d"));
    EXPECT_TRUE(fs::exists(t / "r/c/bleibt.txt"));
    EXPECT_EQ(1, dmsflag);
}

} // namespace
