// The filter page of the options sheet through its model, on real settings files.
// - Entries: description|pattern accepted; no '|', nothing after it, no
//   description or a second '|' refused with 3134.
// - Lines: split from the list in force; new entries before or after the
//   selection, changed in place; the last one is never deleted (3128); a dialog
//   cancelled changes nothing.
// - Check: puts the list in force at once and a save writes it; beyond 8000
//   characters 3103 and nothing stored; the file dialogs' index stays in range.
// - In the sheet: leaving the page puts the list in force even when the sheet is
//   then cancelled; a refused list keeps the page shown; "OK" on the page too.
#include "core/options_test.h"

#include "core/meldung.h"
#include "dialogs/optfilter.h"
#include "platform/ustring.h"

#include <source_location>

namespace {

using kalw::DialogKind;
using kalw::HeadlessDialogHost;

class OptFilter : public Optionen {
  protected:
    HeadlessDialogHost dialoge;
    COptFilter seite;

    void SetUp() override {
        Optionen::SetUp();
        Set_ResSprache(SPRACHE_DEU, {});
        kalw::SetDialogs(&dialoge);
        SchreibDatei(prv, "[Filter]\nSel0=Text (*.txt)|*.txt\nSel1=Proc (*.prc)|*.prc\nSel2=Alle (*.*)|*.*\n"
                          "LastSel=3\n");
        Mach_Filter(EINST_LESEN);
        seite.Vorbereiten();
    }
    void TearDown() override {
        kalw::SetDialogs(nullptr);
        Optionen::TearDown();
    }
    // The user's answer in the next entry dialog: OK with the text (and place).
    void Antwort(std::u16string text, int ort = 0) {
        dialoge.answers.push_back({kalw::ID_OK, [text, ort](kalw::DialogModel& m) {
                                       static_cast<CFilterEintrag&>(m).m_text = text;
                                       if (auto* n = dynamic_cast<CFiltern*>(&m)) n->m_ort = ort;
                                   }});
    }
    std::vector<std::u16string> Meldungen() {
        std::vector<std::u16string> texte;
        for (const kalw::BoxRequest& b : host.boxesShown)
            texte.push_back(b.text);
        host.boxesShown.clear();
        return texte;
    }
};

using Texte = std::vector<std::u16string>;
const std::u16string FEHLAUFBAU = u"Der Filter-Eintrag hat fehlerhaften Aufbau";

TEST_F(OptFilter, EntryNeedsADescriptionOneBarAndAPattern) {
    struct Fall {
        std::u16string text;
        int ok;
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {u"Textdateien (*.txt)|*.txt", 1},
        {u"A|b", 1},
        {u"ohne Strich", 0},
        {u"Text|", 0},
        {u"|*.txt", 0},
        {u"A|*.a|B", 0},
        {u"", 0},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(f.ok, Check_FilterEintrag(f.text)) << "row at line " << f.wo.line();
        EXPECT_EQ(f.ok ? Texte{} : Texte{FEHLAUFBAU}, Meldungen()) << "row at line " << f.wo.line();
    }
    CFiltern n;
    n.m_text = u"kaputt";
    EXPECT_FALSE(n.OK());
    CFilterd d; // deleting needs no check
    d.m_text = u"kaputt";
    EXPECT_TRUE(d.OK());
    Meldungen();
}

TEST_F(OptFilter, LinesAreEditedAroundTheSelection) {
    EXPECT_EQ((Texte{u"Text (*.txt)|*.txt", u"Proc (*.prc)|*.prc", u"Alle (*.*)|*.*"}), seite.m_zeilen);
    EXPECT_EQ(0, seite.m_wahl);

    seite.m_wahl = 2;
    Antwort(u"Neu|*.neu", 1); // "&Nach aktueller Selektion"
    seite.Neu();
    ASSERT_EQ(4u, seite.m_zeilen.size());
    EXPECT_EQ(u"Neu|*.neu", seite.m_zeilen[3]);
    EXPECT_EQ(3, seite.m_wahl);
    EXPECT_EQ(DialogKind::Filtern, dialoge.shown.back().kind);

    seite.m_wahl = 1;
    Antwort(u"Vor|*.vor", 0);
    seite.Neu();
    EXPECT_EQ(u"Vor|*.vor", seite.m_zeilen[1]);
    EXPECT_EQ(u"Proc (*.prc)|*.prc", seite.m_zeilen[2]);
    EXPECT_EQ(1, seite.m_wahl);

    seite.m_wahl = 2;
    Antwort(u"Prozeduren|*.prc");
    seite.Aendern();
    EXPECT_EQ(DialogKind::Filterm, dialoge.shown.back().kind);
    EXPECT_EQ(u"Proc (*.prc)|*.prc", dialoge.shown.back().question) << "the dialog shows the line";
    EXPECT_EQ(u"Prozeduren|*.prc", seite.m_zeilen[2]);

    // Cancelled dialogs change nothing.
    const Texte vorher = seite.m_zeilen;
    dialoge.answers.push_back(
        {kalw::ID_CANCEL, [](kalw::DialogModel& m) { static_cast<CFilterEintrag&>(m).m_text = u"X|y"; }});
    seite.Neu();
    dialoge.answers.push_back({kalw::ID_CANCEL, {}});
    seite.Loeschen();
    EXPECT_EQ(vorher, seite.m_zeilen);

    // Deleting asks with the line and selects line 0; the last line stays.
    seite.m_wahl = 3;
    while (seite.m_zeilen.size() > 1) {
        const std::u16string zeile = seite.m_zeilen[static_cast<size_t>(seite.m_wahl)];
        dialoge.answers.push_back({kalw::ID_OK, {}});
        seite.Loeschen();
        EXPECT_EQ(DialogKind::Filterd, dialoge.shown.back().kind);
        EXPECT_EQ(zeile, dialoge.shown.back().question);
        EXPECT_EQ(0, seite.m_wahl);
    }
    EXPECT_EQ(Texte{}, Meldungen());
    const size_t gefragt = dialoge.shown.size();
    seite.Loeschen();
    EXPECT_EQ(Texte{u"Es muß mindestens ein Eintrag noch vorhanden sein"}, Meldungen());
    EXPECT_EQ(gefragt, dialoge.shown.size()) << "no deletion dialog for the last line";
    EXPECT_EQ(1u, seite.m_zeilen.size());
}

TEST_F(OptFilter, CheckPutsTheListInForceAndASaveWritesIt) {
    Antwort(u"Neu|*.neu", 1);
    seite.Neu();
    dialoge.answers.push_back({kalw::ID_OK, {}});
    seite.m_wahl = 0;
    seite.Loeschen();
    dialoge.answers.push_back({kalw::ID_OK, {}});
    seite.m_wahl = 1;
    seite.Loeschen();
    EXPECT_EQ((Texte{u"Neu|*.neu", u"Alle (*.*)|*.*"}), seite.m_zeilen);
    EXPECT_EQ(u"Text (*.txt)|*.txt|Proc (*.prc)|*.prc|Alle (*.*)|*.*||", std::u16string(dateifilter))
        << "the list in force changes only with the check";

    seite.m_wahl = 1;
    EXPECT_EQ(1, seite.Pruefen());
    EXPECT_EQ(u"Neu|*.neu|Alle (*.*)|*.*||", std::u16string(dateifilter));
    EXPECT_EQ(2, filterindex) << "LastSel 3 no longer exists";

    Ini_Einstellungen(OPT_SCHREIBEN);
    EXPECT_EQ("Neu|*.neu", Roh(prv, u"Filter", u"Sel0"));
    EXPECT_EQ("Alle (*.*)|*.*", Roh(prv, u"Filter", u"Sel1"));
    EXPECT_EQ("<fehlt>", Roh(prv, u"Filter", u"Sel2"));
    EXPECT_EQ("2", Roh(prv, u"Filter", u"LastSel"));
    Mach_Filter(EINST_LESEN);
    EXPECT_EQ(u"Neu|*.neu|Alle (*.*)|*.*||", std::u16string(dateifilter));
}

TEST_F(OptFilter, ListBeyond8000CharactersIsRefusedAndNothingStored) {
    const std::u16string vorher = dateifilter;
    // Lines of 999 and 998 characters with their bars and the closing bar: 8000, still accepted.
    seite.m_zeilen.assign(7, u"A|" + std::u16string(997, u'x'));
    seite.m_zeilen.push_back(u"B|" + std::u16string(996, u'x'));
    EXPECT_EQ(1, seite.Pruefen());
    EXPECT_EQ(8000u, std::u16string(dateifilter).size());
    EXPECT_EQ(Texte{}, Meldungen());

    Filter_Setzen(vorher);
    seite.m_zeilen.back() += u'x';
    EXPECT_EQ(0, seite.Pruefen());
    EXPECT_EQ(Texte{u"Die Summe der Filter-Einträge ist zu lang"}, Meldungen());
    EXPECT_EQ(vorher, std::u16string(dateifilter));
    Ini_Einstellungen(OPT_SCHREIBEN);
    EXPECT_EQ("Text (*.txt)|*.txt", Roh(prv, u"Filter", u"Sel0"));
}

// A list of entries as long as the entry dialogs take them, filling the 8000
// characters the check accepts, comes back whole from the settings file.
TEST_F(OptFilter, AFullListIsReadBackWhole) {
    seite.m_zeilen.clear();
    for (int i = 0; i < 100; ++i) {
        std::u16string zeile = u"T" + kalw::Utf8ToU16(std::to_string(100 + i)) + u"|";
        zeile.resize(i < 99 ? 79 : 78, u'x');
        seite.m_zeilen.push_back(zeile);
    }
    ASSERT_EQ(1, seite.Pruefen());
    const std::u16string voll = dateifilter;
    ASSERT_EQ(8000u, voll.size());
    Ini_Einstellungen(OPT_SCHREIBEN);
    Filter_Setzen(u"Alle (*.*)|*.*||");
    Mach_Filter(EINST_LESEN);
    EXPECT_EQ(voll, std::u16string(dateifilter));
}

TEST_F(OptFilter, LeavingThePageInTheSheetPutsTheListInForce) {
    const std::u16string vorher = dateifilter;
    {
        COptNeu blatt;
        blatt.Oeffnen();
        ASSERT_EQ(1, blatt.Seite_Waehlen(OPTS_FILTER));
        auto& filter = static_cast<COptFilter&>(blatt.Seite(OPTS_FILTER));
        EXPECT_EQ(3u, filter.m_zeilen.size());
        filter.m_wahl = 2;
        Antwort(u"Neu|*.neu", 1);
        filter.Neu();

        filter.m_zeilen.push_back(u"Lang|" + std::u16string(8000, u'x'));
        EXPECT_EQ(0, blatt.Seite_Waehlen(OPTS_BEARBEITEN));
        EXPECT_EQ(OPTS_FILTER, blatt.m_aktseite);
        EXPECT_EQ(Texte{u"Die Summe der Filter-Einträge ist zu lang"}, Meldungen());
        EXPECT_EQ(vorher, std::u16string(dateifilter));

        filter.m_zeilen.pop_back();
        EXPECT_EQ(1, blatt.Seite_Waehlen(OPTS_BEARBEITEN));
    } // "Abbrechen": the sheet ends without applying
    EXPECT_EQ(vorher.substr(0, vorher.size() - 1) + u"Neu|*.neu||", std::u16string(dateifilter));
    Ini_Einstellungen(OPT_SCHREIBEN);
    EXPECT_EQ("Neu|*.neu", Roh(prv, u"Filter", u"Sel3"));

    COptNeu blatt;
    blatt.Oeffnen();
    ASSERT_EQ(1, blatt.Seite_Waehlen(OPTS_FILTER));
    EXPECT_EQ(u"Neu|*.neu", static_cast<COptFilter&>(blatt.Seite(OPTS_FILTER)).m_zeilen.at(3));
    Antwort(u"Text|*.txt");
    static_cast<COptFilter&>(blatt.Seite(OPTS_FILTER)).Aendern();
    EXPECT_EQ(kalw::ID_OK, blatt.OK());
    EXPECT_EQ(u"Text|*.txt|Proc (*.prc)|*.prc|Alle (*.*)|*.*|Neu|*.neu||", std::u16string(dateifilter));
}

} // namespace
