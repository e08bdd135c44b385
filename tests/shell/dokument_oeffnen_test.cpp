// The application's road from a file name to a work area, beyond the command
// line: a ZIP archive opens as the listing of its elements, remembered as the
// area's container, and when every area number is taken the open is refused
// with message 3008. A file opened gets the line numbers that a READ followed
// by the renumbering by record count gives, above and below its limits.
#include "startup_fixture.h"

#include "core/meldung.h"
#include "core/progobjekte.h"
#include "core/puffertab.h"
#include "core/satz.h"
#include "core/satzliste.h"
#include "fileio/kdoread.h"
#include "fileio/leser.h"
#include "interp/kdohandler.h"
#include "interp/numerierung.h"
#include "shell/hauptfenster.h"
#include "view/kalview.h"
#include "ziptest.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace starttest;

namespace {

using Oeffnen = StartMitFenster;

TEST_F(Oeffnen, AZipArchiveOpensAsTheListingOfItsElements) {
    const std::string zip = tmp / "paket.zip";
    ASSERT_TRUE(ziptest::Baue(zip, {{"eins.txt", "1\n"}, {"unter/zwei.txt", "2\n"}}));
    CKalDoc* doc = theApp.OpenDocumentFile(U(zip));
    ASSERT_NE(nullptr, doc);
    EXPECT_EQ(4, doc->m_arbstand.arbart);
    EXPECT_EQ(U(zip), std::u16string(doc->m_ferninfo->archiv));
    EXPECT_EQ(-1, vorwahldoknum);
    // The listing names both elements.
    std::u16string alles;
    for (const std::u16string& z : Texte(doc))
        alles += z + u"\n";
    EXPECT_NE(std::u16string::npos, alles.find(u"eins.txt")) << kalw::U16ToUtf8(alles);
    EXPECT_NE(std::u16string::npos, alles.find(u"zwei.txt")) << kalw::U16ToUtf8(alles);
}

TEST_F(Oeffnen, WithEveryAreaNumberTakenTheOpenIsRefusedWith3008) {
    SchreibDatei(tmp / "z.txt", "eine Zeile\n");
    for (int n = 0; n < ARB_USERANZ; ++n)
        ASSERT_NE(nullptr, theApp.OpenDocumentFile(U(tmp / "z.txt"))) << n;
    host.boxesShown.clear();
    vorwahldoknum = 4; // preselected, but it holds records
    EXPECT_EQ(nullptr, theApp.OpenDocumentFile(U(tmp / "z.txt")));
    EXPECT_EQ(-1, vorwahldoknum);
    ASSERT_FALSE(host.boxesShown.empty());
    EXPECT_NE(std::u16string::npos,
              host.boxesShown.back().text.find(std::u16string(Get_ResString(3008)).substr(0, 20)));
}

// What an area's numbering is: every record's number, the next number and
// step, and whether the numbers ran out of room.
struct Numerierung {
    std::vector<int32_t> nummern;
    int32_t naechste = 0, schritt = 0;
    int status = 0;
    bool operator==(const Numerierung&) const = default;
};

Numerierung Nummern_Von(CKalDoc* doc) {
    Numerierung n;
    for (FarRef r = doc->m_liste.erstsatz; !Ref_Null(r);) {
        const SatzKopf* k = Get_Satz(r, doc);
        if (!k) break;
        n.nummern.push_back(k->zeilnum);
        r = k->naechster;
    }
    n.naechste = doc->m_format.zeilschritt[0];
    n.schritt = doc->m_format.zeilschritt[1];
    n.status = doc->m_leser.nummerstatus;
    return n;
}

TEST_F(Oeffnen, AnOpenedFileIsNumberedAsAReadFollowedByTheRenumbering) {
    struct Fall {
        const char* bild;
        int zeilen;
        int breite; // characters of a line before its end
    } faelle[] = {
        {"three lines: read's numbers", 3, 10},
        {"5,000 long lines: below the renumbering, the size's step", 5000, 200},
        {"10,000 short lines: past 9999.9999 while read, then renumbered", 10000, 1},
        {"15,000 short lines: another step than the size's", 15000, 4},
        {"20,000 lines of 80: the size's step is the renumbering's", 20000, 80},
        {"120,000 lines of 1: step 0.01", 120000, 1},
    };
    const std::string leer = tmp / "leer.txt";
    SchreibDatei(leer, "x\n");
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.bild);
        const std::string name = tmp / ("f" + std::to_string(f.zeilen) + ".txt");
        std::string inhalt;
        for (int i = 0; i < f.zeilen; ++i) {
            std::string z = std::to_string(i);
            z.resize(static_cast<size_t>(f.breite), 'a');
            inhalt += z + "\n";
        }
        SchreibDatei(name, inhalt);
        CKalDoc* doc = theApp.OpenDocumentFile(U(name));
        ASSERT_NE(nullptr, doc);
        ASSERT_EQ(f.zeilen, doc->m_liste.satzanz);
        // The reference: the same file read into a new, emptied area by READ
        // alone, then renumbered as the open does.
        CKalDoc* ref = theApp.OpenDocumentFile(U(leer));
        ASSERT_NE(nullptr, ref);
        Clear_Arb(ref);
        std::u16string operand = u"'" + U(name) + u"'";
        ASSERT_EQ(0, Kdo_Aufruf(Kdo_Read, ref, Get_ErsteView(ref), u"READ", operand.data(),
                                static_cast<int>(operand.size())));
        Arb_NeuNumerieren(ref, 0, 0);
        const Numerierung erwartet = Nummern_Von(ref), ist = Nummern_Von(doc);
        EXPECT_EQ(erwartet.naechste, ist.naechste);
        EXPECT_EQ(erwartet.schritt, ist.schritt);
        EXPECT_EQ(erwartet.status, ist.status);
        ASSERT_EQ(erwartet.nummern.size(), ist.nummern.size());
        for (size_t i = 0; i < ist.nummern.size(); ++i)
            ASSERT_EQ(erwartet.nummern[i], ist.nummern[i]) << "record " << i;
        // No numbering is left behind for a later renumbering to trust.
        EXPECT_EQ(nullptr, neunumervoraus.gerade);
        EXPECT_EQ(nullptr, neunumervoraus.folgt);
        // A renumbering afterwards still walks the records.
        SatzKopf* mitte = Get_Satz(Get_NextSatz(doc->m_liste.erstsatz, doc, nullptr), doc);
        if (f.zeilen >= 10000 && mitte) {
            mitte->zeilnum = 5;
            Arb_NeuNumerieren(doc, 0, 0);
            EXPECT_EQ(erwartet.nummern[1], mitte->zeilnum);
        }
        doc->OnCloseDocument();
        ref->OnCloseDocument();
    }
}

// The area's title while a file of 120,000 records is opened into it: it names
// the file once, at the end of the read, and keeps that text.
std::vector<std::u16string> titel_gesehen;
void Titel_Merken(kalw::CDocBase* doc) {
    titel_gesehen.push_back(doc->GetTitle());
}

TEST_F(Oeffnen, TheTitleNamesTheFileOnceAtTheEnd) {
    std::string inhalt;
    for (int i = 0; i < 120000; ++i)
        inhalt += std::to_string(i) + " abcdefghijklmnopqrstuvwxyz\n";
    const std::string name = tmp / "titel.txt";
    SchreibDatei(name, inhalt);
    theApp.Open_NeueArb();
    const int n = Get_LeereArb();
    ASSERT_GE(n, 0);
    CKalDoc* leer = doktab[n];
    titel_gesehen.clear();
    leer->onTitleChanged = Titel_Merken;
    CKalDoc* doc = theApp.OpenDocumentFile(U(name));
    ASSERT_EQ(leer, doc);
    doc->onTitleChanged = nullptr;
    ASSERT_FALSE(titel_gesehen.empty());
    EXPECT_EQ(doc->GetTitle(), titel_gesehen.back());
    EXPECT_NE(std::u16string::npos, titel_gesehen.back().find(u"titel.txt"));
    EXPECT_EQ(1, std::count_if(titel_gesehen.begin(), titel_gesehen.end(), [](const std::u16string& t) {
                  return t.find(u"titel.txt") != std::u16string::npos;
              }));
    EXPECT_LE(titel_gesehen.size(), 2u) << "no title changes during the read";
}

} // namespace
