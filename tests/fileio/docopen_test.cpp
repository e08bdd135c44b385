// Opening, saving and closing work areas through the document and the File menu.
// - Open: records, number, name, unmodified; a missing file is reported and takes no number.
// - Save: a changed record reaches the file, which keeps its permissions; a failed save
//   keeps the old file and the modified mark; a refused close while a command runs.
// - Save As and Save without a name: dialog, new name, WRITE in the command memory.
// - Close of a modified area: Yes saves, No discards, Cancel keeps the area.
// - Save all: each modified area through its own save (newer-file question, Save As).
// - Append: to an empty area (takes the file's name) and to one with records (DATEI.nnn).
// - Remote write-back answers that it is not available.
#include "core/dokdatei.h"
#include "fileio/sichern.h"
#include "fileio/arbmenue.h"
#include "fileio/leser.h"
#include "core/satz.h"
#include "fileio/schreiber.h"
#include "core/optionen.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/progobjekte.h"
#include "core/puffertab.h"
#include "interp/kdomem.h"
#include "interp/satzhilf.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "tests/tempverz.h"
#include "view/kalview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using kalw::Utf8ToU16;

class DocOpen : public ::testing::Test {
  protected:
    kalw::HeadlessUiHost host;
    TempVerz verz;

    void SetUp() override {
        static const bool puffer = Handle_Areas(1) == 1;
        ASSERT_TRUE(puffer);
        host.echoToStderr = false;
        kalw::SetUi(&host);
        Reset_ProgKontext();
        kdolaeuft = 0;
    }
    void TearDown() override {
        Prog_Objekte().dokumente.CloseAllDocuments();
        Reset_ProgKontext();
        kalw::SetUi(nullptr);
    }

    std::u16string Pfad(const std::string& name) const { return Utf8ToU16(verz / name); }

    // A new area from File New, as the application makes it.
    static CKalDoc* Neu() { return static_cast<CKalDoc*>(Prog_Objekte().dokumente.OpenNewDocument()); }
    // File Open as the framework does it: a new document, its open, then its path name.
    CKalDoc* Oeffne(const std::string& name) {
        auto* doc = static_cast<CKalDoc*>(Prog_Objekte().dokumente.OpenNewDocument());
        const std::u16string pfad = Pfad(name);
        if (!doc->OnOpenDocument(pfad.c_str())) return nullptr;
        doc->SetPathName(pfad, true);
        return doc;
    }
    // The records of the area as lines joined by '\n'.
    static std::string Saetze(CKalDoc* doc) {
        std::string s;
        std::u16string puf(static_cast<size_t>(satzpuflen) + 1, u'\0');
        for (FarRef r = doc->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, doc, nullptr)) {
            SatzKopf* kopf = Get_Satz(r, doc);
            const size_t n = kopf && kopf->laenge > 0 ? static_cast<size_t>(kopf->laenge) : 0;
            Get_SatzText(r, doc, puf.data());
            s += kalw::U16ToUtf8(std::u16string_view(puf.data(), n)) + "\n";
        }
        return s;
    }
    static void Aendere(CKalDoc* doc, int32_t zeilnum, std::u16string_view text) {
        ASSERT_EQ(0, Einf_SatzMitNummer(zeilnum, text.data(), static_cast<int>(text.size()), doc, 0, nullptr,
                                        1, nullptr));
        doc->Set_Modif();
    }
    static bool ImKdoMem(std::u16string_view zeile) {
        return kdomempuf &&
               std::u16string_view(kdomempuf, KDOMEM_PUFLEN).find(zeile) != std::u16string_view::npos;
    }
    bool Gemeldet(std::u16string_view teil) const {
        for (const auto& b : host.boxesShown)
            if (b.text.find(teil) != std::u16string::npos) return true;
        return false;
    }
};

TEST_F(DocOpen, OpenReadsTheFileIntoANumberedUnmodifiedArea) {
    SchreibDatei(verz / "a.txt", "eins\nzwei\ndrei\n");
    CKalDoc* doc = Oeffne("a.txt");
    ASSERT_NE(nullptr, doc);
    EXPECT_EQ("eins\nzwei\ndrei\n", Saetze(doc));
    EXPECT_EQ(3, doc->m_liste.satzanz);
    ASSERT_GE(doc->m_doknum, 0);
    EXPECT_EQ(doc, doktab[doc->m_doknum]);
    // The number File New gave it, and no second one that would outlive the area.
    EXPECT_EQ(1, std::count(doktab, doktab + DOKTAB_SLOTS, doc));
    EXPECT_EQ(Pfad("a.txt"), doc->m_dateiname);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_NE(0, doc->m_dateistand.dateizeit);
}

TEST_F(DocOpen, OpenOfAMissingFileIsReportedAndTakesNoNumber) {
    auto* doc = static_cast<CKalDoc*>(Prog_Objekte().dokumente.OpenNewDocument());
    const int frei = doc->m_doknum;
    const std::u16string fehlt = Pfad("fehlt.txt");
    CKalDoc* zweit = new CKalDoc;
    EXPECT_FALSE(zweit->OnOpenDocument(fehlt.c_str()));
    EXPECT_TRUE(Gemeldet(u"fehlt.txt"));
    EXPECT_EQ(doc, doktab[frei]);
    EXPECT_EQ(888, zweit->m_doknum);
    delete zweit;
}

TEST_F(DocOpen, SaveWritesTheChangedRecordAndKeepsThePermissions) {
    SchreibDatei(verz / "a.txt", "eins\nzwei\n");
    ASSERT_EQ(0, ::chmod((verz / "a.txt").c_str(), 0640));
    CKalDoc* doc = Oeffne("a.txt");
    ASSERT_NE(nullptr, doc);
    Aendere(doc, 20000, u"ZWEI");
    ASSERT_TRUE(doc->IsModified());

    Menue_Sichern(doc);
    EXPECT_EQ("eins\nZWEI\n", LiesDatei(verz / "a.txt"));
    struct stat st {};
    ASSERT_EQ(0, ::stat((verz / "a.txt").c_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 0777);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(0, doc->m_sicherergebnis);
    EXPECT_NE(std::u16string::npos, host.statusText.find(u"a.txt"));
}

// The folder of the file went away (and a plain file took its name): Save says so,
// still tries, fails, and the area stays modified.
TEST_F(DocOpen, SaveToAVanishedFolderReportsAndKeepsTheAreaModified) {
    std::filesystem::create_directories(verz / "sub");
    SchreibDatei(verz / "sub/a.txt", "alt\n");
    CKalDoc* doc = Oeffne("sub/a.txt");
    ASSERT_NE(nullptr, doc);
    Aendere(doc, 10000, u"neu");
    std::filesystem::rename(verz / "sub", verz / "weg");
    SchreibDatei(verz / "sub", "kein Ordner\n");

    Menue_Sichern(doc);
    EXPECT_TRUE(Gemeldet(u"Kein Zugriff auf Laufwerk/Datei"));
    EXPECT_TRUE(Gemeldet(u"a.txt\n\n"));
    EXPECT_EQ("alt\n", LiesDatei(verz / "weg/a.txt"));
    EXPECT_EQ("kein Ordner\n", LiesDatei(verz / "sub"));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(3, doc->m_sicherergebnis);
}

TEST_F(DocOpen, SaveAsWritesTheNewFileAndRemembersTheCommand) {
    SchreibDatei(verz / "a.txt", "eins\n");
    CKalDoc* doc = Oeffne("a.txt");
    ASSERT_NE(nullptr, doc);
    Aendere(doc, 10000, u"EINS");
    namechangesaveas = 1;
    host.fileAnswers.push_back({Pfad("b.txt")});

    Menue_SichernAls(doc);
    EXPECT_EQ("EINS\n", LiesDatei(verz / "b.txt"));
    EXPECT_EQ("eins\n", LiesDatei(verz / "a.txt"));
    EXPECT_EQ(Pfad("b.txt"), doc->GetPathName());
    EXPECT_EQ(Pfad("b.txt"), doc->m_dateiname2);
    EXPECT_EQ(verz.pfad, kalw::U16ToUtf8(letztoeffnenverz));
    EXPECT_TRUE(ImKdoMem(u"WRITE '" + Pfad("b.txt") + u"'"));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(0, doc->m_sicherergebnis);
}

TEST_F(DocOpen, SaveOfAnAreaWithoutANameAsksForOne) {
    CKalDoc* doc = Neu();
    ASSERT_NE(nullptr, doc);
    Aendere(doc, 10000, u"neu");
    host.fileAnswers.push_back({Pfad("neu.txt")});

    Menue_Sichern(doc);
    EXPECT_TRUE(host.fileAnswers.empty());
    // An area that was never read ends its records with LF.
    EXPECT_EQ("neu\n", LiesDatei(verz / "neu.txt"));
    EXPECT_EQ(Pfad("neu.txt"), doc->m_dateiname);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(DocOpen, CloseOfAModifiedAreaAsks) {
    struct Fall {
        const char* bild;
        int antwort;
        const char* datei; // afterwards
        bool offen;        // area still open
    };
    const Fall faelle[] = {
        {"Yes: saved, closed", kalw::ID_YES, "NEU\n", false},
        {"No: discarded, closed", kalw::ID_NO, "alt\n", false},
        {"Cancel: kept open", kalw::ID_CANCEL, "alt\n", true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.bild);
        SchreibDatei(verz / "a.txt", "alt\n");
        CKalDoc* doc = Oeffne("a.txt");
        ASSERT_NE(nullptr, doc);
        const int n = doc->m_doknum;
        Aendere(doc, 10000, u"NEU");
        host.boxAnswers = {f.antwort};
        host.boxesShown.clear();

        Menue_Schliessen(doc);
        ASSERT_EQ(1u, host.boxesShown.size());
        EXPECT_EQ(kalw::BOX_YESNOCANCEL, host.boxesShown[0].buttons);
        EXPECT_EQ(f.datei, LiesDatei(verz / "a.txt"));
        EXPECT_EQ(f.offen, doktab[n] == doc);
        if (f.offen) doc->OnCloseDocument();
    }
}

TEST_F(DocOpen, CloseIsRefusedWhileACommandRuns) {
    CKalDoc* doc = Neu();
    ASSERT_NE(nullptr, doc);
    kdolaeuft = 1;
    EXPECT_FALSE(Sichern_VorSchliessen(doc));
    kdolaeuft = 0;
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_NE(std::u16string::npos, host.boxesShown[0].text.find(u"Prozedur"));
}

TEST_F(DocOpen, AppendToAnEmptyAreaTakesTheFilesName) {
    SchreibDatei(verz / "a.txt", "eins\nzwei\n");
    CKalDoc* doc = Neu();
    ASSERT_NE(nullptr, doc);
    host.fileAnswers.push_back({Pfad("a.txt")});

    Menue_Anhaengen(doc);
    EXPECT_EQ("eins\nzwei\n", Saetze(doc));
    EXPECT_EQ(Pfad("a.txt"), doc->m_dateiname);
    EXPECT_EQ(Pfad("a.txt"), doc->GetPathName());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(ImKdoMem(u"READ '" + Pfad("a.txt") + u"'"));
    EXPECT_EQ(-1, vorwahldoknum);
    EXPECT_EQ(0, doc->m_anhaengen);
}

TEST_F(DocOpen, AppendToAnAreaWithRecordsNamesItDateiAndMarksIt) {
    SchreibDatei(verz / "a.txt", "eins\n");
    SchreibDatei(verz / "b.txt", "zwei\n");
    CKalDoc* doc = Oeffne("a.txt");
    ASSERT_NE(nullptr, doc);
    host.fileAnswers.push_back({Pfad("b.txt")});

    Menue_Anhaengen(doc);
    EXPECT_EQ("eins\nzwei\n", Saetze(doc));
    EXPECT_TRUE(doc->m_dateiname.empty());
    EXPECT_EQ(kalw::Str_Format(u"DATEI.%.3d", doc->m_doknum), doc->GetPathName());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(0, doc->m_dateistand.dateizeit);
    // A later Save asks for a name instead of overwriting the first file.
    host.fileAnswers.push_back({Pfad("c.txt")});
    Menue_Sichern(doc);
    EXPECT_EQ("eins\n", LiesDatei(verz / "a.txt"));
    EXPECT_EQ("eins\nzwei\n", LiesDatei(verz / "c.txt"));
}

// WRITE ALL once wrote the files directly: a file changed on disk was overwritten
// unasked and an area without a name was left out.
TEST_F(DocOpen, SaveAllRunsEachModifiedAreasOwnSave) {
    for (const char* n : {"a.txt", "b.txt", "c.txt"})
        SchreibDatei(verz / n, "alt\n");
    CKalDoc* geaendert = Oeffne("a.txt");
    CKalDoc* unveraendert = Oeffne("b.txt");
    CKalDoc* neuerAufPlatte = Oeffne("c.txt");
    CKalDoc* ohneName = Neu();
    ASSERT_TRUE(geaendert && unveraendert && neuerAufPlatte && ohneName);
    Aendere(geaendert, 10000, u"A");
    Aendere(neuerAufPlatte, 10000, u"C");
    Aendere(ohneName, 10000, u"N");
    SchreibDatei(verz / "c.txt", "von anderen\n");
    std::filesystem::last_write_time(verz / "c.txt",
                                     std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
    host.boxAnswers = {kalw::ID_NO}; // the newer c.txt is kept
    host.fileAnswers.push_back({Pfad("n.txt")});

    CKalView().Save_AllArb();
    EXPECT_EQ("A\n", LiesDatei(verz / "a.txt"));
    EXPECT_FALSE(geaendert->IsModified());
    EXPECT_EQ("alt\n", LiesDatei(verz / "b.txt"));
    EXPECT_EQ("von anderen\n", LiesDatei(verz / "c.txt"));
    EXPECT_TRUE(neuerAufPlatte->IsModified());
    EXPECT_TRUE(Gemeldet(u"c.txt"));
    EXPECT_EQ("N\n", LiesDatei(verz / "n.txt"));
    EXPECT_EQ(Pfad("n.txt"), ohneName->m_dateiname);
    EXPECT_FALSE(ohneName->IsModified());
    EXPECT_EQ(1u, host.boxesShown.size());
    EXPECT_TRUE(host.fileAnswers.empty());
}

TEST_F(DocOpen, RemoteWriteBackAnswersThatItIsNotAvailable) {
    CKalDoc* doc = Neu();
    ASSERT_NE(nullptr, doc);
    Aendere(doc, 10000, u"x");
    doc->m_fernname = u"DATA.FILE";
    doc->m_fernprofil = u"HOST1";
    host.boxAnswers = {kalw::ID_YES};
    fernpasswort = u"geheim";

    Menue_Sichern(doc);
    EXPECT_EQ(1, doc->m_sicherergebnis);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(fernpasswort.empty());
}

} // namespace
