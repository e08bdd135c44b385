// The command-memory list on a real memory, the program-key list, the trace
// functions, the interrupt dialog on a running procedure, and CREATE's question,
// each through its model as the forms drive it.
#include "interp/proc_fixture.h"

#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/progobjekte.h"
#include "core/protokoll.h"
#include "dialogs/cmdmem.h"
#include "dialogs/kdofragen.h"
#include "dialogs/progtast.h"
#include "interp/kdomem.h"
#include "interp/msgpump.h"
#include "platform/uihost.h"
#include "view/kalview.h"

#include <cstring>

namespace {

using kalw::DialogModel;
using kalw::HeadlessDialogHost;
using proctest::U8;

class MemDialoge : public proctest::ProzTest {
  protected:
    HeadlessDialogHost dialoge;

    void SetUp() override {
        ProzTest::SetUp();
        Set_ResSprache(SPRACHE_DEU, {});
        kalw::SetDialogs(&dialoge);
        CmdMem_Leeren();
        CmdMem_FilterLeeren();
    }
    void TearDown() override {
        kalw::SetDialogs(nullptr);
        CmdMem_Leeren();
        ProzTest::TearDown();
    }

    static std::string Text(int id) { return U8(Get_ResString(id)); }
    // Writes the entries into the memory as they stand, equal ones included
    // (remembering a line would move an equal one instead).
    static void Roh(const std::vector<std::u16string>& zeilen) {
        CmdMem_Leeren();
        for (const std::u16string& z : zeilen) {
            const int n = static_cast<int>(z.size());
            kdomemschreib[0] = static_cast<char16_t>(n);
            std::memcpy(kdomemschreib + 1, z.data(), z.size() * sizeof(char16_t));
            kdomemschreib[1 + n] = static_cast<char16_t>(n);
            kdomemschreib += n + 2;
            kdomembelegt += 2 * n + 4;
            kdomemfrei -= 2 * n + 4;
            ++kdomemanz;
        }
    }
    // The memory, oldest first.
    static std::vector<std::u16string> Speicher() {
        std::vector<std::u16string> v;
        KdoMemPos pos = CmdMem_Aeltester();
        if (pos.index < 0) return v;
        KdoMemEintrag e = CmdMem_EintragBei(pos);
        do
            v.emplace_back(e.text, static_cast<size_t>(e.laenge));
        while (CmdMem_Blaettern(false, pos, &e) == 0);
        return v;
    }
};

using KdoZeilen = std::vector<std::u16string>;

// Equal lines: each selected line removes the oldest equal entry left, the
// rest keep their order, and the list shows the memory again.
TEST_F(MemDialoge, DeletingALineRemovesTheOldestEqualEntry) {
    struct Fall {
        const char* bild;
        std::vector<int> wahl; // rows of the list (newest first)
        KdoZeilen danach;      // the memory, oldest first
    };
    const Fall faelle[] = {
        {"one of three equal lines", {0}, {u"WRITE 'b'", u"READ 'a'", u"SORT 1", u"READ 'a'"}},
        {"two of them at once", {0, 2}, {u"WRITE 'b'", u"SORT 1", u"READ 'a'"}},
        {"two unequal lines", {1, 3}, {u"READ 'a'", u"READ 'a'", u"READ 'a'"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.bild);
        Roh({u"READ 'a'", u"WRITE 'b'", u"READ 'a'", u"SORT 1", u"READ 'a'"});
        CCmdMem dlg;
        dlg.m_alle = 1;
        dlg.Init();
        ASSERT_EQ((KdoZeilen{u"READ 'a'", u"SORT 1", u"READ 'a'", u"WRITE 'b'", u"READ 'a'"}), dlg.m_liste);
        EXPECT_EQ((std::vector<int>{0}), dlg.m_wahl);
        dlg.m_wahl = f.wahl;
        EXPECT_EQ(KDOMEM_BLEIBT, dlg.Loeschen());
        EXPECT_EQ(f.danach, Speicher());
        EXPECT_EQ(KdoZeilen(f.danach.rbegin(), f.danach.rend()), dlg.m_liste);
        EXPECT_EQ(-1, kdomemcursor.index);
    }
    // Nothing selected: only a beep.
    CCmdMem dlg;
    dlg.m_alle = 1;
    dlg.Init();
    dlg.m_wahl.clear();
    EXPECT_EQ(KDOMEM_BLEIBT, dlg.Loeschen());
    EXPECT_EQ(3u, Speicher().size());
    EXPECT_EQ(3u, dlg.m_liste.size());
}

// A filter lists in the direction of the key that opened it; a filter that
// matches nothing says so (3085) and lists everything, which also empties it.
TEST_F(MemDialoge, FilteredListFollowsTheKeyAndFallsBackToAll) {
    Roh({u"READ 'a'", u"WRITE 'b'", u"READ 'c'"});
    char16_t feld[KDOMEM_FELDLEN];
    struct Fall {
        const char* bild;
        std::u16string muster;
        int taste;
        KdoZeilen liste;
        bool meldung;
    };
    const Fall faelle[] = {
        {"F5: newest first", u"-RE", TASTE_F5, {u"READ 'c'", u"READ 'a'"}, false},
        {"F6: oldest first", u"-RE", TASTE_F6, {u"READ 'a'", u"READ 'c'"}, false},
        {"anywhere", u"-*'b'", TASTE_F6, {u"WRITE 'b'"}, false},
        {"nothing matches", u"-XY", TASTE_F5, {u"READ 'c'", u"WRITE 'b'", u"READ 'a'"}, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.bild);
        host.boxesShown.clear();
        KdoZeilen gezeigt;
        dialoge.answers = {{kalw::ID_CANCEL, [&](DialogModel& m) {
                                auto& dlg = static_cast<CCmdMem&>(m);
                                dlg.Init();
                                gezeigt = dlg.m_liste;
                            }}};
        std::fill(std::begin(feld), std::end(feld), u' ');
        std::copy(f.muster.begin(), f.muster.end(), feld);
        EXPECT_EQ(0, CmdMem_Dialog(f.taste, feld, 0));
        EXPECT_EQ(f.liste, gezeigt);
        EXPECT_EQ(f.meldung ? Text(MELD_3085) : "", Boxen());
        if (f.meldung) {
            const KdoMemEintrag e = CmdMem_EintragBei(CmdMem_Aeltester());
            EXPECT_TRUE(CmdMem_PasstFilter(e)) << "the filter passes everything afterwards";
        }
    }
}

// OK takes exactly one line; two beep and stay; none, or an empty memory, cancel.
TEST_F(MemDialoge, OkTakesOneLineOnly) {
    Roh({u"READ 'a'", u"WRITE 'b'"});
    struct Fall {
        std::vector<int> wahl;
        int ergebnis;
        std::u16string zeile;
    };
    const Fall faelle[] = {
        {{0, 1}, KDOMEM_BLEIBT, u""},
        {{1}, kalw::ID_OK, u"READ 'a'"},
        {{}, kalw::ID_CANCEL, u""},
    };
    for (const Fall& f : faelle) {
        CCmdMem dlg;
        dlg.m_alle = 1;
        dlg.m_sofort = 1;
        dlg.Init();
        dlg.m_wahl = f.wahl;
        EXPECT_EQ(f.ergebnis, dlg.OK()) << f.wahl.size();
        EXPECT_EQ(f.zeile, dlg.m_zeile);
        if (f.ergebnis == KDOMEM_BLEIBT) {
            EXPECT_EQ(0, dlg.m_sofort) << "a double click's flag is dropped";
        }
    }
    CmdMem_Leeren();
    CCmdMem leer;
    leer.m_alle = 1;
    leer.Init();
    EXPECT_TRUE(leer.m_liste.empty());
    EXPECT_TRUE(leer.m_wahl.empty());
    EXPECT_EQ(kalw::ID_CANCEL, leer.OK());
}

// The sorted list ignores case; the button names the other order. Copying puts
// the selected lines on the clipboard and ends the dialog; emptying leaves nothing.
TEST_F(MemDialoge, SortCopyAndEmpty) {
    Roh({u"write 'b'", u"READ 'a'", u"Sort 1"});
    CCmdMem dlg;
    dlg.m_alle = 1;
    dlg.Init();
    EXPECT_EQ(u"Sortiert", dlg.SortText());
    dlg.SortUnsort();
    EXPECT_EQ((KdoZeilen{u"READ 'a'", u"Sort 1", u"write 'b'"}), dlg.m_liste);
    EXPECT_EQ(u"Unsortiert", dlg.SortText());
    dlg.m_view = View(0);
    dlg.m_wahl = {0, 2};
    EXPECT_EQ(kalw::ID_CANCEL, dlg.Kopieren());
    const auto text = host.GetClipboard("text/plain");
    ASSERT_TRUE(text);
    EXPECT_EQ("READ 'a'\nwrite 'b'\n", *text);
    dlg.m_wahl.clear();
    EXPECT_EQ(KDOMEM_BLEIBT, dlg.Kopieren());
    EXPECT_EQ(KDOMEM_BLEIBT, dlg.AlleLoeschen());
    EXPECT_TRUE(dlg.m_liste.empty());
    EXPECT_EQ(0, kdomemanz);
}

// From the Extras menu: a double click runs the line at once; OK puts it into
// the command field; a line that fails stays there.
TEST_F(MemDialoge, TheMenuRunsADoubleClickedLine) {
    Fuelle(0, {u"eins"});
    CKalView* v = View(0);
    CmdMem_Eintragen(14, u"CREATE 5:'neu'");
    CmdMem_Eintragen(7, u"XYZZY 1");
    const auto klick = [this](int zeile, bool doppelt) {
        dialoge.answers = {{kalw::ID_OK, [zeile, doppelt](DialogModel& m) {
                                auto& dlg = static_cast<CCmdMem&>(m);
                                dlg.Init();
                                if (doppelt) {
                                    dlg.Doppelklick(zeile);
                                } else {
                                    dlg.m_wahl = {zeile};
                                    dlg.OK();
                                }
                            }}};
    };
    const auto feld = [v] {
        std::u16string s(v->m_kdofeld, KDOFELD_LEN);
        return s.substr(0, s.find_last_not_of(u' ') + 1);
    };
    klick(1, false);
    v->OnCmdMemShow();
    EXPECT_EQ(u"CREATE 5:'neu'", feld());
    EXPECT_EQ("eins", Bild(0));

    klick(1, true);
    v->OnCmdMemShow();
    EXPECT_EQ("eins\nNEU", Bild(0)) << Boxen();
    EXPECT_EQ(u"", feld());

    host.boxesShown.clear();
    klick(1, true); // the unknown command, now the older one
    v->OnCmdMemShow();
    EXPECT_FALSE(Boxen().empty());
    EXPECT_EQ(u"XYZZY 1", feld());
}

// The program-key list: 37 lines from F7 to F8+9, each with its text; a change
// of 512 characters is taken whole.
TEST_F(MemDialoge, ProgramKeyListAndChange) {
    Prog_Objekte().progtasttexte[1] = u"<HOME>";
    CProgTast dlg;
    dlg.Init();
    ASSERT_EQ(37u, dlg.m_liste.size());
    EXPECT_EQ(u"F7: ", dlg.m_liste[0]);
    EXPECT_EQ(u"F8+A: <HOME>", dlg.m_liste[1]);
    EXPECT_EQ(u"F8+Z: ", dlg.m_liste[26]);
    EXPECT_EQ(u"F8+0: ", dlg.m_liste[27]);
    EXPECT_EQ(u"F8+9: ", dlg.m_liste[36]);

    const std::u16string lang(PROGTAST_TEXTMAX, u'x');
    std::u16string name;
    dialoge.answers = {
        {kalw::ID_OK,
         [&](DialogModel& m) {
             auto& e = static_cast<CProgtaend&>(m);
             name = e.Name();
             EXPECT_EQ(u"", e.m_text);
             e.m_text = lang;
         }},
        {kalw::ID_CANCEL, [](DialogModel& m) { static_cast<CProgtaend&>(m).m_text = u"weg"; }}};
    dlg.m_wahl = 36;
    EXPECT_EQ(kalw::ID_OK, dlg.Aendern());
    EXPECT_EQ(u"F8+9: ", name);
    EXPECT_EQ(lang, Prog_Objekte().progtasttexte[36]);
    EXPECT_EQ(u"F8+9: " + lang, dlg.m_liste[36]);
    EXPECT_EQ(36, dlg.m_wahl);
    dlg.m_wahl = 1;
    EXPECT_EQ(kalw::ID_CANCEL, dlg.Aendern());
    EXPECT_EQ(u"<HOME>", Prog_Objekte().progtasttexte[1]);
    dlg.AlleLoeschen();
    EXPECT_EQ(u"F8+A: ", dlg.m_liste[1]);
    EXPECT_EQ(u"", Prog_Objekte().progtasttexte[36]);
}

// Select all and OK: the leading flag and the twelve function flags become '1',
// what follows them stays.
TEST_F(MemDialoge, TraceFunctionsWriteTheirFlags) {
    std::u16string trace = u"0010000000001XYZ";
    CDebugOpt dlg;
    dlg.m_trace = &trace;
    dlg.Init();
    ASSERT_EQ(12u, dlg.m_liste.size());
    EXPECT_EQ(u"Hilfe-Schlüssel", dlg.m_liste[0]);
    EXPECT_EQ(u"Auswertung der Markierungsspalte", dlg.m_liste[5]);
    EXPECT_EQ(u"Daten-Formatierung", dlg.m_liste[11]);
    EXPECT_EQ((std::vector<unsigned char>{0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}), dlg.m_wahl);
    dlg.AlleWaehlen(true);
    EXPECT_EQ(kalw::ID_OK, dlg.OK());
    EXPECT_EQ(u"1111111111111XYZ", trace);
    dlg.AlleWaehlen(false);
    dlg.OK();
    EXPECT_EQ(u"1000000000000XYZ", trace);
}

// The cancel entry while a procedure waits: only "&Prozedur abbrechen" and
// "&Wait abbrechen" may be pressed; the first ends the wait and the procedure,
// which says so in the protocol.
TEST_F(MemDialoge, TheCancelEntryEndsAWaitingProcedure) {
    Fuelle(5, {u"@NOTE vorher", u"@CREATE 1:'vor'", u"@WAIT 600", u"@CREATE 2:'nach'"});
    bool gefragt = false;
    CPrWaAbr frei;
    dialoge.answers = {{kalw::ID_OK, [](DialogModel& m) {
                            auto& dlg = static_cast<CPrWaAbr&>(m);
                            dlg.Init();
                            static_cast<CPrWaAbr&>(m).Knopf(IDC_PRWA_PROZEDUR);
                        }}};
    host.onPump = [&] {
        if (gefragt || !waitlaeuft) return;
        gefragt = true;
        frei.Init();
        ASSERT_TRUE(Abbruch_Moeglich());
        Abbruch_Menue(); // the entry, as the window's menu calls it
    };
    EXPECT_EQ(0, Kdo(0, u"DO 5"));
    ASSERT_TRUE(gefragt);
    EXPECT_TRUE(frei.m_prozfrei);
    EXPECT_TRUE(frei.m_waitfrei);
    EXPECT_FALSE(frei.m_dateifrei);
    ASSERT_EQ(1u, dialoge.shown.size());
    EXPECT_EQ(kalw::DialogKind::PrWaAbr, dialoge.shown[0].kind);
    EXPECT_EQ("VOR", Bild(0)) << "the line after the WAIT never ran";
    EXPECT_NE(std::string::npos, Protokoll().find(Text(MELD_3613))) << Protokoll();
    EXPECT_EQ(0, prozstufe);
    EXPECT_EQ(0, waitlaeuft);
    EXPECT_EQ(0, prozabbruch);

    // Nothing runs any more: the entry shows no dialog.
    Abbruch_Menue();
    EXPECT_EQ(1u, dialoge.shown.size());
}

// "&Nichts abbrechen" leaves the run alone.
TEST_F(MemDialoge, NothingToCancelLetsTheProcedureEnd) {
    Fuelle(5, {u"@WAIT 1", u"@CREATE 1:'nach'"});
    dialoge.answers = {{kalw::ID_CANCEL, nullptr}};
    bool gefragt = false;
    host.onPump = [&] {
        if (gefragt || !waitlaeuft) return;
        gefragt = true;
        Abbruch_Menue();
        waitabbruch = 1; // the wait's time is up
    };
    EXPECT_EQ(0, Kdo(0, u"DO 5"));
    EXPECT_TRUE(gefragt);
    EXPECT_EQ("NACH", Bild(0));
    EXPECT_EQ(std::string::npos, Protokoll().find(Text(MELD_3613)));
}

// CREATE R asks its question in its own dialog and creates the record from the answer.
TEST_F(MemDialoge, CreateAsksThroughItsDialog) {
    Fuelle(0, {u"eins"});
    dialoge.answers = {{kalw::ID_OK,
                        [](DialogModel& m) {
                            auto& f = static_cast<CCreafrag&>(m);
                            EXPECT_EQ(u"Wie heißt du?", f.m_frage) << "a lower-case literal stays as written";
                            f.m_antwort = u"Antwort " + std::u16string(1300, u'a');
                        }},
                       {kalw::ID_CANCEL, nullptr}};
    EXPECT_EQ(0, Kdo(0, u"CREATE 5 R:L'Wie heißt du?'")) << Boxen();
    const std::string bild = Bild(0, true);
    const size_t laenge = std::min(CREAFRAG_MAX, static_cast<size_t>(maxsatzlen));
    EXPECT_EQ("10000:eins\n50000:Antwort " + std::string(laenge - 8, 'a'), bild)
        << "the answer holds at most 1200 characters";
    EXPECT_EQ(1, Kdo(0, u"CREATE 6 R 'NOCH?'"));
    EXPECT_EQ(bild, Bild(0, true));
    ASSERT_EQ(2u, dialoge.shown.size());
    EXPECT_EQ(kalw::DialogKind::Creafrag, dialoge.shown[1].kind);
    EXPECT_EQ(u"NOCH?", dialoge.shown[1].question);
}

} // namespace
