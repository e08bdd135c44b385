// The program's global objects and the reset of the program context.
// - Reset_ProgKontext closes every work area, empties the global objects and
//   puts the program-wide variables back to their start values, and with them
//   the state of every module in its reset list (one row per module).
// - The document list: File New through the factory, frames that fail, refused
//   documents, views closed with their document, the recent-file hook.
#include "core/dokdatei.h"
#include "core/einstlisten.h"
#include "core/fensterlage.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/optionen.h"
#include "core/puffertab.h"
#include "core/progobjekte.h"
#include "core/satz.h"
#include "core/undo.h"
#include "fileio/kdoread.h"
#include "fileio/leser.h"
#include "interp/bereich.h"
#include "interp/kdoausf.h"
#include "interp/kdohandler.h"
#include "interp/kdomem.h"
#include "interp/kdotext.h"
#include "interp/variablen.h"
#include "openft/packer.h"
#include "shell/cmdzeile.h"
#include "interp/kdodatei.h"
#include "transfer/sftp.h"
#include "doc_kontext.h"
#include "platform/uihost.h"
#include "view/kalview.h"

#include <gtest/gtest.h>

#include <functional>
#include <source_location>
#include <string>
#include <vector>

using namespace kalw;

namespace {

using ProgKontext = SaubererKontext;

TEST_F(ProgKontext, ResetStartsFromACleanProgram) {
    for (int n = 0; n < 3; ++n)
        Neu();
    CKalDoc* intern = Neu(40);
    ASSERT_NE(nullptr, intern);
    aktdoc = doktab[1];
    lastfocusdoc = doktab[2];
    prozstufe = 3;
    batchmodus = 1;
    fehlerflag = 1;
    maxsatzlen = 4000;
    stdopenmode = 2;
    utfheadles = 0;
    quotezeichen[0] = u'"';
    beendenlaeuft = 1;
    protarbanlegen = 1;
    ProgObjekte& alt = Prog_Objekte();
    alt.progtasttexte[36] = u"END";
    alt.suchbegriff[4] = u"x";
    alt.letztedateien.push_front(u"/a");
    alt.outlinetexte[99] = u"o";

    Reset_ProgKontext();

    ProgObjekte& neu = Prog_Objekte();
    EXPECT_TRUE(neu.dokumente.GetDocuments().empty());
    for (CKalDoc* d : doktab)
        EXPECT_EQ(nullptr, d);
    EXPECT_EQ(nullptr, aktdoc);
    EXPECT_EQ(nullptr, lastfocusdoc);
    EXPECT_EQ(-1, vorwahldoknum);
    EXPECT_EQ(0, prozstufe);
    EXPECT_EQ(0, batchmodus);
    EXPECT_EQ(0, fehlerflag);
    EXPECT_EQ(1024, maxsatzlen);
    EXPECT_EQ(1, stdopenmode);
    EXPECT_EQ(2, utfheadles);
    EXPECT_EQ(u'\'', quotezeichen[0]);
    EXPECT_EQ(0, beendenlaeuft);
    EXPECT_EQ(0, protarbanlegen);
    EXPECT_TRUE(neu.progtasttexte[36].empty());
    EXPECT_TRUE(neu.suchbegriff[4].empty());
    EXPECT_TRUE(neu.letztedateien.empty());
    EXPECT_TRUE(neu.outlinetexte[99].empty());

    // Numbering starts again at 0.
    CKalDoc* erster = Neu();
    ASSERT_NE(nullptr, erster);
    EXPECT_EQ(0, erster->m_doknum);
}

// One module's state: changed away from its start value, then checked after the reset.
struct ModulFall {
    const char* modul;
    std::function<void()> aendern;
    std::function<bool()> amAnfang;
};

void PruefeReset(const ModulFall& f, std::source_location ort = std::source_location::current()) {
    SCOPED_TRACE(::testing::Message() << "row at line " << ort.line() << ": " << f.modul);
    const bool vorher = f.amAnfang();
    f.aendern();
    ASSERT_FALSE(f.amAnfang()) << "the row does not change the state";
    Reset_ProgKontext();
    EXPECT_TRUE(vorher);
    EXPECT_TRUE(f.amAnfang());
}

KdoFunktion Keiner(const KdoTabEintrag*) {
    return nullptr;
}

TEST_F(ProgKontext, ResetPutsEveryModulesStateBack) {
    // The command memory lives in the buffer table, which lives for the whole run.
    static const bool puffer = Handle_Areas(1) == 1;
    ASSERT_TRUE(puffer);
    PruefeReset({"options: a number", [] { findposition = 9; }, [] { return findposition == 4; }});
    PruefeReset(
        {"options: a text", [] { syscommand = u"/bin/bash"; }, [] { return syscommand == u"/bin/sh"; }});
    PruefeReset(
        {"options: the delimiters", [] { delimiters[0] = u'#'; }, [] { return delimiters[0] == u'+'; }});
    PruefeReset({"settings lists", [] { iniversion = u"9.99.99"; }, [] { return iniversion == u"0.00.00"; }});
    PruefeReset({"window positions", [] { uwintyp = 3; }, [] { return uwintyp == 1; }});
    PruefeReset({"file opening", [] { fernpasswort = u"geheim"; }, [] { return fernpasswort.empty(); }});
    PruefeReset({"undo", [] { undoaus = 1; }, [] { return undoaus == 0; }});
    PruefeReset({"record store", [] { pagcacheslots = 3; }, [] { return pagcacheslots == 12; }});
    PruefeReset({"command memory", [] { CmdMem_Eintragen(6, u"TOP 10"); }, [] { return kdomemanz <= 0; }});
    PruefeReset({"variables", [] { Set_VarL(5, 7); }, [] { return Get_VarL(5) == 0; }});
    PruefeReset(
        {"handler choice", [] { kdohandlerwahl = Keiner; }, [] { return kdohandlerwahl == nullptr; }});
    PruefeReset({"ranges", [] { zahlbereich = 1; }, [] { return zahlbereich == 0; }});
    PruefeReset({"protocol requests", [] { kdofeldzahlanf = 1; }, [] { return kdofeldzahlanf == 0; }});
    PruefeReset({"reader", [] { pipezeile2aus = 1; }, [] { return pipezeile2aus == 0; }});
    PruefeReset({"READ", [] { readzaehlvar = 3; }, [] { return readzaehlvar == 255; }});
    PruefeReset({"packer", [] { packerfehlerwartezeit = 0; },
                 [] { return packerfehlerwartezeit == PACKER_FEHLERWARTEZEIT; }});
    PruefeReset({"SFTP", [] { sshknownhosts = "/tmp/k"; }, [] { return sshknownhosts.empty(); }});
    PruefeReset({"command line", [] { batchdatei = u"a.cmd"; }, [] { return batchdatei.empty(); }});
    PruefeReset({"DO runner", [] { kdodateido = nullptr; }, [] { return kdodateido == Kdo_Do; }});
}

// While the main window closed, the areas still go (their contents are kept
// from the framework, not their life).
TEST_F(ProgKontext, ResetClosesAreasEvenWhileTheMainWindowCloses) {
    Neu();
    beendenlaeuft = 1;
    Reset_ProgKontext();
    EXPECT_TRUE(Prog_Objekte().dokumente.GetDocuments().empty());
    EXPECT_EQ(nullptr, doktab[0]);
}

TEST_F(ProgKontext, AFailedFrameOrARefusedAreaLeavesNothingBehind) {
    CDocManager& dm = Prog_Objekte().dokumente;
    std::vector<CViewBase*> geschlossen;
    CKalView* view = nullptr;
    dm.onNewFrame = [&](CDocBase* doc) {
        view = new CKalView;
        view->AttachDocument(doc);
        return true;
    };
    dm.onCloseView = [&](CViewBase* v) {
        geschlossen.push_back(v);
        delete v;
    };

    // A refused area (the 33rd) closes the frame made for it.
    for (int n = 0; n < ARB_USERANZ; ++n)
        ASSERT_NE(nullptr, Neu());
    EXPECT_EQ(nullptr, Neu());
    ASSERT_EQ(1u, geschlossen.size());
    EXPECT_EQ(view, geschlossen[0]);
    EXPECT_EQ(32u, dm.GetDocuments().size());

    // Closing an area closes its views.
    CKalDoc* fuenf = doktab[5];
    CViewBase* fuenfView = fuenf->Views().at(0);
    fuenf->OnCloseDocument();
    EXPECT_EQ(fuenfView, geschlossen.back());
    EXPECT_EQ(nullptr, doktab[5]);

    // A frame that cannot be made: no area, no number used.
    dm.onNewFrame = [](CDocBase*) { return false; };
    EXPECT_EQ(nullptr, Neu());
    EXPECT_EQ(nullptr, doktab[5]);
    EXPECT_EQ(31u, dm.GetDocuments().size());

    // The hooks use this test's locals: close the rest while they live.
    dm.CloseAllDocuments();
    EXPECT_EQ(2u + 31u, geschlossen.size()); // the refused one, area 5, the rest
    dm.onNewFrame = nullptr;
    dm.onCloseView = nullptr;
}

TEST_F(ProgKontext, OnlyNamesMeantForTheRecentListReachIt) {
    CDocManager& dm = Prog_Objekte().dokumente;
    std::vector<std::u16string> liste;
    dm.onAddToRecent = [&](std::u16string_view name) { liste.emplace_back(name); };
    CKalDoc* doc = Neu(); // named DATEI.000 without the list
    ASSERT_NE(nullptr, doc);
    EXPECT_TRUE(liste.empty());
    doc->SetPathName(u"/home/u/x.txt", true);
    doc->SetPathName(u"/home/u/y.txt", false);
    EXPECT_EQ((std::vector<std::u16string>{u"/home/u/x.txt"}), liste);
    EXPECT_EQ(u"/home/u/y.txt", doc->GetPathName());
}

} // namespace
