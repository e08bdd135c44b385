// Command memory.
//  - what is remembered: length and first-character rules, a repeated line moves
//    to the newest place, long lines push out as many old ones as needed
//  - the layout: lengths at both ends, byte counts, walking both ways
//  - F5/F6: newest and oldest from an empty field, stepping on, the ends (3083),
//    filters by beginning and by "*text" anywhere
//  - the dialog: filters from a '-' field, Cancel leaves the field alone, OK puts
//    the chosen line into the field and a double click runs it
#include <gtest/gtest.h>

#include "core/kalglobals.h"
#include "core/puffertab.h"
#include "dialogs/cmdmem.h"
#include "dialogs/dialoghost.h"
#include "interp/kdomem.h"
#include "platform/uihost.h"

#include <string>
#include <vector>

using namespace kalw;

namespace {

class OperandKdoMem : public ::testing::Test {
  protected:
    HeadlessUiHost host;
    HeadlessDialogHost dialoge;
    char16_t feld[KDOMEM_FELDLEN];

    void SetUp() override {
        host.echoToStderr = false;
        SetUi(&host);
        SetDialogs(&dialoge);
        if (!kdomempuf) {
            ASSERT_EQ(1, Handle_Areas(1));
        }
        CmdMem_Leeren();
        Setze(u"");
    }
    void TearDown() override {
        SetDialogs(nullptr);
        SetUi(nullptr); // the host dies with the fixture
        CmdMem_Leeren();
        quotezeichen[0] = u'\'';
    }

    void Merke(const std::u16string& s) { CmdMem_Eintragen(static_cast<int>(s.size()), s.data()); }
    void Setze(const std::u16string& s) {
        std::fill(std::begin(feld), std::end(feld), u' ');
        std::copy(s.begin(), s.end(), feld);
    }
    std::u16string Feld() const {
        std::u16string s(feld, KDOMEM_FELDLEN);
        s.erase(s.find_last_not_of(u' ') + 1);
        return s;
    }
    std::vector<std::u16string> Alle() const {
        std::vector<std::u16string> v;
        if (kdomemanz == 0) return v;
        KdoMemPos pos{0, 0};
        KdoMemEintrag e = CmdMem_EintragBei(pos);
        do
            v.emplace_back(e.text, static_cast<size_t>(e.laenge));
        while (CmdMem_Blaettern(false, pos, &e) == 0);
        return v;
    }
    std::u16string Holen(int taste) {
        CmdMem_Holen(taste, feld);
        return Feld();
    }
    size_t Meldungen() const { return host.boxesShown.size(); }
};

TEST_F(OperandKdoMem, WhatIsRemembered) {
    struct Fall {
        std::u16string zeile;
        int bytes;
    };
    const Fall faelle[] = {
        {u"SAVE", 0},  {u"WRITE", 14}, {u"+5 records", 0},    {u"-", 0},
        {u"<back", 0}, {u">fwd x", 0}, {u"READ 'a.txt'", 28},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(f.bytes, CmdMem_Eintragen(static_cast<int>(f.zeile.size()), f.zeile.data()))
            << std::string(f.zeile.begin(), f.zeile.end());
    EXPECT_EQ((std::vector<std::u16string>{u"WRITE", u"READ 'a.txt'"}), Alle());
    EXPECT_EQ(42, kdomembelegt);
    EXPECT_EQ(KDOMEM_BYTES - 42, kdomemfrei);
    EXPECT_EQ(5, kdomempuf[0]);
    EXPECT_EQ(5, kdomempuf[6]); // the trailing length
}

// A typed password never stays in the memory, not only not in the saved list;
// two lines that differ only in it are one entry.
TEST_F(OperandKdoMem, TypedPasswordsAreMaskedWhenKept) {
    Merke(u"READ 'prof R=datei LP=geheim1 FP=\"a b\"'");
    Merke(u"READ 'prof R=datei LP=anders FP=x'");
    Merke(u"WRITE 'p R=f TA=zulassung LU=ich'");
    Merke(u"READ 'a.txt'");
    const std::vector<std::u16string> alle = Alle();
    EXPECT_EQ((std::vector<std::u16string>{u"READ 'prof R=datei LP=*** FP=***'",
                                           u"WRITE 'p R=f TA=*** LU=ich'", u"READ 'a.txt'"}),
              alle);
    const std::u16string_view puffer(kdomempuf, static_cast<size_t>(kdomembelegt / 2));
    for (const char16_t* geheim : {u"geheim1", u"anders", u"zulassung", u"a b"})
        EXPECT_EQ(std::u16string_view::npos, puffer.find(geheim)) << std::string(geheim, geheim + 3);
}

TEST_F(OperandKdoMem, ARepeatedLineMovesToTheNewestPlace) {
    Merke(u"FIRST");
    Merke(u"SECOND");
    Merke(u"FIRST");
    EXPECT_EQ((std::vector<std::u16string>{u"SECOND", u"FIRST"}), Alle());
    EXPECT_EQ(2, kdomemanz);
    EXPECT_EQ(2 * 6 + 4 + 2 * 5 + 4, kdomembelegt);
}

TEST_F(OperandKdoMem, LongLinesPushOutTheOldest) {
    for (int i = 0; i < 8; ++i)
        Merke(std::u16string(1000, static_cast<char16_t>(u'a' + i)));
    // 8 x 2004 bytes do not fit into 16,000: the first entry gave way.
    ASSERT_EQ(7, kdomemanz);
    EXPECT_EQ(u'b', Alle().front()[0]);
    EXPECT_EQ(7 * 2004, kdomembelegt);
    Merke(u"SHORT LINE");
    EXPECT_EQ(8, kdomemanz); // 24 bytes still fit beside seven long ones
    Merke(std::u16string(1990, u'z'));
    EXPECT_EQ(7, kdomemanz); // 3984 bytes: two gave way, 'b' and 'c'
    EXPECT_EQ(u'd', Alle().front()[0]);
    EXPECT_EQ(KDOMEM_BYTES, kdomembelegt + kdomemfrei);
    EXPECT_EQ(0, CmdMem_Eintragen(8000, std::u16string(8000, u'x').data())); // can never fit
}

TEST_F(OperandKdoMem, RecallFromAnEmptyFieldAndStepping) {
    Merke(u"ONE 1");
    Merke(u"TWO 2");
    Merke(u"THREE 3");
    EXPECT_EQ(u"THREE 3", Holen(TASTE_F5));
    EXPECT_EQ(u"TWO 2", Holen(TASTE_F5));
    EXPECT_EQ(u"ONE 1", Holen(TASTE_F5));
    EXPECT_EQ(0u, Meldungen());
    EXPECT_EQ(u"ONE 1", Holen(TASTE_F5)); // the oldest: message, field unchanged
    ASSERT_EQ(1u, Meldungen());
    EXPECT_EQ(u"Ende des Kommandogedächtnisses\nist erreicht", host.boxesShown[0].text);
    EXPECT_EQ(u"TWO 2", Holen(TASTE_F6));
    Setze(u"");
    EXPECT_EQ(u"ONE 1", Holen(TASTE_F6));
    Setze(u"");
    Merke(u"FOUR 4"); // a change of the memory forgets the recall position
    EXPECT_EQ(u"FOUR 4", Holen(TASTE_F5));
}

TEST_F(OperandKdoMem, TypedTextFiltersByBeginningOrAnywhere) {
    Merke(u"READ 'x'");
    Merke(u"WRITE FILE");
    Merke(u"RENUMBER");
    Merke(u"COPY FILE 1");
    Setze(u"RE");
    EXPECT_EQ(u"RENUMBER", Holen(TASTE_F5));
    EXPECT_EQ(u"READ 'x'", Holen(TASTE_F5));
    EXPECT_EQ(u"READ 'x'", Holen(TASTE_F5));
    EXPECT_EQ(1u, Meldungen());
    Setze(u"re");
    EXPECT_EQ(u"re", Holen(TASTE_F6)); // searching respects case
    EXPECT_EQ(2u, Meldungen());
    casesensitive = 0;
    Setze(u"re");
    EXPECT_EQ(u"READ 'x'", Holen(TASTE_F6));
    casesensitive = 1;
    Setze(u"*FILE");
    EXPECT_EQ(u"COPY FILE 1", Holen(TASTE_F5));
    EXPECT_EQ(u"WRITE FILE", Holen(TASTE_F5));
    Setze(u"*'x'");
    EXPECT_EQ(u"READ 'x'", Holen(TASTE_F5)); // a quote in the text is quoted for the filter
}

TEST_F(OperandKdoMem, EmptyMemoryDoesNothing) {
    Setze(u"");
    EXPECT_EQ(u"", Holen(TASTE_F5));
    Setze(u"RE");
    EXPECT_EQ(u"RE", Holen(TASTE_F6));
    EXPECT_EQ(0u, Meldungen());
}

TEST_F(OperandKdoMem, DialogFromADashField) {
    Merke(u"READ 'x'");
    Setze(u"-RE");
    EXPECT_EQ(0, CmdMem_Dialog(TASTE_F5, feld, 0));
    EXPECT_EQ(u"-RE", Feld()); // Cancel: the field stays
    Setze(u"-RE");
    EXPECT_EQ(u"-RE", Holen(TASTE_F5)); // F5 on a '-' field opens the dialog instead
    EXPECT_EQ(0u, Meldungen());
    ASSERT_EQ(2u, dialoge.shown.size());
    EXPECT_EQ(DialogKind::CmdMem, dialoge.shown[0].kind);
}

TEST_F(OperandKdoMem, DialogAnswerFillsTheField) {
    Merke(u"READ 'x'");
    Merke(u"WRITE 'y'");
    struct Fall {
        const char* bild;
        std::u16string feld;
        int ergebnis;          // button of the dialog
        unsigned char sofort;  // double click
        int rueckgabe;         // of CmdMem_Dialog
        std::u16string danach; // the field
    } faelle[] = {
        {"-RE, OK: the line replaces the field", u"-RE", ID_OK, 0, 0, u"WRITE 'y'"},
        {"-, double click: the line runs", u"-", ID_OK, 1, 1, u"WRITE 'y'"},
        {"-RE, Cancel: the field stays", u"-RE", ID_CANCEL, 1, 0, u"-RE"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.bild);
        int taste = 0;
        dialoge.answers = {{f.ergebnis, [&](DialogModel& d) {
                                auto& dlg = static_cast<CCmdMem&>(d);
                                taste = dlg.m_taste;
                                dlg.m_zeile = u"WRITE 'y'";
                                dlg.m_sofort = f.sofort;
                            }}};
        Setze(f.feld);
        EXPECT_EQ(f.rueckgabe, CmdMem_Dialog(TASTE_F6, feld, 0));
        const std::u16string text = Feld();
        EXPECT_EQ(f.danach, text.substr(0, text.find(u'\0'))); // a chosen line ends in NUL
        EXPECT_EQ(TASTE_F6, taste);
    }
}

} // namespace
