// FTPROFILE's operand: the profile looked up by level and exact name, its
// options and the messages of a wrong argument. What the command does to the
// profile tree is tested with the tree (tests/tree/profilbaum_test.cpp).
#include "core/inispeicher.h"
#include "core/meldung.h"
#include "core/store_fixture.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "transfer/ftprofil.h"
#include "view/kalview.h"

#include "tempverz.h"

#include <gtest/gtest.h>

namespace {

// Starts every test with three stored profiles in INI files of a temporary directory: HOST at
// levels 3 and 2, NUR3 at level 3 only. A test passes an operand to Waehle and then reads the
// outcome from the global ftprofilwahl and from the message boxes the headless host has collected.
class FtProfileKdo : public storetest::StoreTest {
  protected:
    TempVerz tmp;
    CKalDoc* doc = nullptr;
    CKalView view;
    kalw::HeadlessUiHost host;
    void SetUp() override {
        StoreTest::SetUp();
        host.echoToStderr = false;
        kalw::SetUi(&host);
        doc = Neue_Arb(DATENORT_M, 0);
        view.AttachDocument(doc);
        // The paths must be set before the profiles are written, so that they land in the
        // temporary directory.
        Ini_SetzePfade(u"", kalw::NameFromNative(tmp / "KALW.INI"), kalw::NameFromNative(tmp / "sys.ini"),
                       u"");
        FtProf_SchluesselLoeschen();
        for (auto [name, ebene] : {std::pair{u"HOST", 3}, std::pair{u"HOST", 2}, std::pair{u"NUR3", 3}}) {
            CFtProf p;
            p.m_profilname = name;
            p.m_host = u"h";
            p.m_userid = u"u";
            p.m_proftyp = FTTYP_FTP_UNIX;
            ASSERT_EQ(1, p.SchreibProfil(ebene));
        }
        ftprofilwahl = FtProfilWahl{};
    }
    // The interface pointer is taken back because the host is a member and ends with the fixture.
    void TearDown() override {
        Ini_SetzePfade(u"", u"", u"", u"");
        kalw::SetUi(nullptr);
        StoreTest::TearDown();
    }
    // Clears the boxes first, so that each call is judged by its own messages.
    int Waehle(std::u16string_view arg) {
        host.boxesShown.clear();
        return FtProfil_Waehlen(arg);
    }
};

TEST_F(FtProfileKdo, ProfilesAndOptions) {
    struct Fall {
        const char16_t* zeile;
        int ebene;
        const char16_t* filter;
        int art, sort;
        bool ab, expand;
    };
    // Without a leading digit HOST is found at level 2 although level 3 has one too; "3HOST" asks
    // for level 3. The type stays 0 without options and becomes 1 as soon as one is given, unless
    // TYPE= says otherwise. An empty sort key before ",D" keeps 0 and still sorts descending.
    // Option words may be in lower case.
    const Fall faelle[] = {
        {u"HOST", 2, u"", 0, 0, false, false},
        {u"3HOST", 3, u"", 0, 0, false, false},
        {u"NUR3,EXPAND", 3, u"", 1, 0, false, true},
        {u"HOST,SORT=D,D", 2, u"", 1, 1, true, false},
        {u"HOST,SORT=,D", 2, u"", 1, 0, true, false},
        {u"HOST,type=s,sort=s", 2, u"", 2, 2, false, false},
        // TEXT= takes the whole rest: the SORT=S behind it is filter text, no option.
        {u"HOST,SORT=D,TEXT=TXT,SORT=S", 2, u"TXT,SORT=S", 1, 1, false, false},
        {u"HOST,TEXT='*.TXT',SORT=N", 2, u"'*.TXT',SORT=N", 1, 0, false, false},
    };
    for (const Fall& f : faelle) {
        // The selection is global, so values left by the case before would otherwise pass for
        // results of this one.
        ftprofilwahl = FtProfilWahl{};
        EXPECT_EQ(0, Waehle(f.zeile)) << kalw::U16ToUtf8(f.zeile);
        EXPECT_EQ(f.ebene, ftprofilwahl.ebene) << kalw::U16ToUtf8(f.zeile);
        EXPECT_EQ(f.filter, ftprofilwahl.filter) << kalw::U16ToUtf8(f.zeile);
        EXPECT_EQ(f.art, ftprofilwahl.art) << kalw::U16ToUtf8(f.zeile);
        EXPECT_EQ(f.sort, ftprofilwahl.sortierung) << kalw::U16ToUtf8(f.zeile);
        EXPECT_EQ(f.ab, ftprofilwahl.absteigend) << kalw::U16ToUtf8(f.zeile);
        EXPECT_EQ(f.expand, ftprofilwahl.expandieren) << kalw::U16ToUtf8(f.zeile);
        EXPECT_TRUE(host.boxesShown.empty()) << kalw::U16ToUtf8(f.zeile);
    }
}

TEST_F(FtProfileKdo, WrongArgumentsFailWithTheirMessage) {
    struct Fall {
        const char16_t* zeile;
        std::u16string text;
    };
    // Profile names are matched exactly, so "host" does not find HOST. "2NUR3" looks at level 2
    // only, and the message names the profile without the digit.
    const Fall faelle[] = {
        {u"", Get_ResString(3703)},
        {u"host", kalw::Str_Format(Get_ResString(3705), u"host")},
        {u"2NUR3", kalw::Str_Format(Get_ResString(3705), u"NUR3")},
        {u"HOST,SIZE=1", Get_ResString(3704)},
        {u"HOST,SORT=X", Get_ResString(3704)},
        {u"HOST,TYPE=Q", Get_ResString(3704)},
        // The rest "*.TXT,SORT=N" is the filter, and a plain word of a filter
        // must not begin with '*' (a conjunction): quoted it is a literal.
        {u"HOST,TEXT=*.TXT,SORT=N", Get_ResString(3704)},
    };
    for (const Fall& f : faelle) {
        EXPECT_NE(0, Waehle(f.zeile)) << kalw::U16ToUtf8(f.zeile);
        ASSERT_EQ(1u, host.boxesShown.size()) << kalw::U16ToUtf8(f.zeile);
        EXPECT_EQ(f.text, host.boxesShown[0].text) << kalw::U16ToUtf8(f.zeile);
        // Nothing resets the selection inside this loop, so the 0 from SetUp also shows that no
        // failing operand so far has set a level.
        EXPECT_EQ(0, ftprofilwahl.ebene);
    }
}

} // namespace
