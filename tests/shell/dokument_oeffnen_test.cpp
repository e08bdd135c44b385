// The application's road from a file name to a work area, beyond the command
// line: a ZIP archive opens as the listing of its elements, remembered as the
// area's container, and when every area number is taken the open is refused
// with message 3008.
#include "startup_fixture.h"

#include "core/meldung.h"
#include "core/progobjekte.h"
#include "core/puffertab.h"
#include "shell/hauptfenster.h"
#include "ziptest.h"

#include <string>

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

} // namespace
