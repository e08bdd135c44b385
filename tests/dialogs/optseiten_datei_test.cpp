// The options pages "Sicherung", "Drucken", "Code / Shell", "Protokoll" and
// "Sichern INI" without windows, on real settings files.
// - every field is loaded from a settings file, applied into the globals and
//   reaches the file the settings save writes;
// - the backup mode: "Kein" stores 0 with an empty extension, none chosen 255;
//   the folder checks refuse the page with their own message and write nothing;
// - the enabled states follow the backup mode, the print layout and "hexadecimal";
// - leaving "Code / Shell" sets the standard code at once, the sheet cancelled;
// - the trace dialog's OK sets the trace settings at once, its cancel nothing;
// - "Sichern INI": the clicked flags are written at once; "save now" writes what
//   is in force; "save as" fills a new file, asks again for a refused folder, leaves
//   the run's own file and its next save as they were; a failed save names the
//   file and leaves it whole.
#include "core/options_test.h"

#include "begrenzt.h"
#include "core/arbverz.h"
#include "core/codeconv.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/protokoll.h"
#include "dialogs/dialoghost.h"
#include "dialogs/kdofragen.h"
#include "dialogs/optseiten_datei.h"
#include "platform/format.h"

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <variant>
#include <vector>

using namespace kalw;

namespace {

// One setting of a page: where it is stored, the page's field, the value the file
// holds at first and the value the user gives it.
struct Wert {
    const char16_t* sektion;
    const char16_t* schluessel;
    std::variant<int*, std::u16string*> feld;
    std::string datei;
    std::string neu;
};

class OptDatei : public Optionen {
  protected:
    HeadlessDialogHost dialoge;

    void SetUp() override {
        Optionen::SetUp();
        SetDialogs(&dialoge);
    }
    void TearDown() override {
        SetDialogs(nullptr);
        Optionen::TearDown();
    }

    // Loads the page from a file holding the rows' first values, checks the fields,
    // gives them the new values, applies, and looks at the globals and at the file
    // the settings save writes.
    void Durchlauf(OptSeite& seite, const std::vector<Wert>& werte) {
        for (const Wert& w : werte)
            ASSERT_TRUE(Profile_WriteString(U(prv), w.sektion, w.schluessel, U(w.datei)) == 0);
        LiesAlles();
        seite.Laden();
        seite.Vorbereiten();
        for (const Wert& w : werte) {
            SCOPED_TRACE(U16ToUtf8(w.schluessel));
            if (auto* z = std::get_if<int*>(&w.feld)) {
                EXPECT_EQ(std::stoi(w.datei), **z);
                **z = std::stoi(w.neu);
            } else {
                auto* t = std::get<std::u16string*>(w.feld);
                EXPECT_EQ(U(w.datei), *t);
                *t = U(w.neu);
            }
        }
        seite.Anwenden();
        Ini_Einstellungen(OPT_SCHREIBEN);
        for (const Wert& w : werte) {
            SCOPED_TRACE(U16ToUtf8(w.schluessel));
            if (std::holds_alternative<int*>(w.feld))
                EXPECT_EQ(std::stoi(w.neu), Opt_Zahl(w.sektion, w.schluessel));
            else
                EXPECT_EQ(U(w.neu), Opt_Text(w.sektion, w.schluessel));
            EXPECT_EQ(w.neu, Roh(prv, w.sektion, w.schluessel));
        }
    }
    // The texts of the message boxes shown, one after the other.
    std::string Meldungen() {
        std::string m;
        for (const BoxRequest& b : host.boxesShown)
            m += U16ToUtf8(b.text) + "\n";
        return m;
    }
    // The binding of a control.
    static OptBindung Bindung(OptSeite& seite, int id) {
        for (OptBindung& b : seite.Bindungen())
            if (b.id == id) return b;
        ADD_FAILURE() << "no control " << id;
        return {};
    }
};

} // namespace

TEST_F(OptDatei, EveryFieldGoesFromTheFileThroughThePageIntoTheSavedFile) {
    const std::string b1 = tmp / "b1", b2 = tmp / "b2", a1 = tmp / "a1", a2 = tmp / "a2";
    COptSicherung sicherung;
    COptDrucken drucken;
    COptCodeShell code;
    COptProtokoll protokoll;
    COptSichern sichern;
    const struct {
        OptSeite& seite;
        std::vector<Wert> werte;
    } seiten[] = {
        {sicherung,
         {{u"Backup", u"BMode", &sicherung.m_bmode, "1", "2"},
          {u"Backup", u"Ext", &sicherung.m_ext, "OLD", "SAV"},
          {u"Backup", u"BDir", &sicherung.m_bdir, b1, b2},
          {u"Backup", u"AutoSaveTime", &sicherung.m_autosave, "120", "600"},
          {u"Backup", u"ADir", &sicherung.m_adir, a1, a2},
          {u"Backup", u"TDir", &sicherung.m_tdir, "/var/tmp", "/tmp"},
          {u"Backup", u"CheckModifyTime", &sicherung.m_checkmodify, "30", "90"},
          {u"Backup", u"WrTemp", &sicherung.m_wrtemp, "1", "0"}}},
        {drucken,
         {{u"Settings", u"UsePicForPrn", &drucken.m_format, "0", "1"},
          {u"Print", u"PrintHexa", &drucken.m_hexa, "1", "0"},
          {u"Print", u"PrintHexaArt", &drucken.m_hexaart, "1", "0"},
          {u"Print", u"PrintLong", &drucken.m_long, "0", "1"},
          {u"Print", u"PrintLineNr", &drucken.m_linenr, "0", "1"},
          {u"Print", u"PrintScale", &drucken.m_scale, "1", "0"},
          {u"Print", u"PrintTop", &drucken.m_top, "5", "7"},
          {u"Print", u"PrintBottom", &drucken.m_bottom, "6", "8"},
          {u"Print", u"PrintLeft", &drucken.m_left, "9", "11"},
          {u"Print", u"PrintRight", &drucken.m_right, "10", "12"},
          {u"Print", u"PrintHeadFoot", &drucken.m_headfoot, "0", "1"}}},
        {code,
         {{u"Shell", u"UtfHeadLes", &code.m_utf, "1", "0"},
          {u"Shell", u"SysCommand", &code.m_syscommand, "/bin/bash", "/bin/dash"},
          {u"Shell", u"SysCommandParam", &code.m_sysparam, "-x", "-y"}}},
        {protokoll,
         {{u"Protocoll", u"Lines", &protokoll.m_lines, "500", "800"},
          {u"Protocoll", u"Erase", &protokoll.m_erase, "0", "1"},
          {u"Protocoll", u"Ack", &protokoll.m_ack, "0", "1"},
          {u"Protocoll", u"File", &protokoll.m_file, "a.txt", "b.txt"},
          {u"Protocoll", u"Write", &protokoll.m_write, "1", "0"},
          {u"Protocoll", u"Ovr", &protokoll.m_ovr, "1", "0"}}},
        {sichern,
         {{u"Settings", u"SaveIniAtEnd", &sichern.m_ini, "0", "1"},
          {u"Settings", u"SaveKeyAtEnd", &sichern.m_key, "0", "1"},
          {u"Settings", u"SaveCmdAtEnd", &sichern.m_cmd, "1", "0"}}},
    };
    for (const auto& s : seiten) {
        SCOPED_TRACE(testing::Message() << "page " << s.seite.m_nummer);
        Durchlauf(s.seite, s.werte);
    }
}

// The standard code is stored as a name and held as the code's number, "Auto"
// being the number of codes.
TEST_F(OptDatei, TheStandardCodeIsALineOfTheCodeListEndingInAuto) {
    ASSERT_GE(anzcodes, 3);
    ASSERT_TRUE(Profile_WriteString(U(prv), u"Settings", u"StdCode", Get_CodeName(2)) == 0);
    LiesAlles();
    COptCodeShell seite;
    seite.Laden();
    seite.Vorbereiten();
    EXPECT_EQ(2, seite.m_code);
    ASSERT_EQ(static_cast<size_t>(anzcodes) + 1, seite.m_codes.size());
    EXPECT_EQ(Get_CodeComboZeilen(true), seite.m_codes);
    EXPECT_EQ(u"Auto", seite.m_codes.back());
    EXPECT_EQ(&seite.m_codes, Bindung(seite, IDC_OPT_STDCODE).eintraege);
    seite.m_code = anzcodes;
    seite.Anwenden();
    Ini_Einstellungen(OPT_SCHREIBEN);
    EXPECT_EQ("Auto", Roh(prv, u"Settings", u"StdCode"));
}

// Choosing another code and leaving the page sets it for new work areas, though
// the sheet is cancelled afterwards.
TEST_F(OptDatei, LeavingCodeShellSetsTheStandardCodeAtOnce) {
    LiesAlles();
    stdcode = 1;
    COptNeu blatt;
    blatt.Oeffnen();
    ASSERT_EQ(1, blatt.Seite_Waehlen(OPTS_CODESHELL));
    auto& seite = static_cast<COptCodeShell&>(blatt.Seite(OPTS_CODESHELL));
    EXPECT_EQ(1, seite.m_code);
    seite.m_code = 2;
    EXPECT_EQ(1, stdcode);
    ASSERT_EQ(1, blatt.Seite_Waehlen(OPTS_SICHERUNG));
    EXPECT_EQ(2, stdcode);
    // "Abbrechen": nothing applied, the code stays.
    EXPECT_EQ(2, stdcode);
    EXPECT_EQ(Get_CodeName(2), Opt_Text(u"Settings", u"StdCode"));
}

// The backup mode is the radio index's low byte: "Kein" needs no extension, and a
// group without a chosen button is stored as 255.
TEST_F(OptDatei, BackupModeStoresNoneAsZeroAndNoChoiceAs255) {
    const std::string adir = tmp / "auto";
    std::filesystem::create_directory(adir);
    const struct {
        int modus;
        int gespeichert;
    } faelle[] = {{0, 0}, {-1, 255}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.modus);
        LiesAlles();
        COptSicherung seite;
        seite.Laden();
        seite.m_bmode = f.modus;
        seite.m_ext.clear();
        seite.m_adir = U(adir);
        seite.m_bdir = U(adir);
        seite.m_tdir.clear();
        ASSERT_EQ(1, seite.Pruefen()) << Meldungen();
        seite.Anwenden();
        EXPECT_EQ(f.gespeichert, bmode);
        EXPECT_EQ(u"", bext);
        Ini_Einstellungen(OPT_SCHREIBEN);
        EXPECT_EQ(std::to_string(f.gespeichert), Roh(prv, u"Backup", u"BMode"));
        EXPECT_EQ("", Roh(prv, u"Backup", u"Ext"));
    }
}

// The folder checks refuse the page with their own message; no setting changes.
TEST_F(OptDatei, BackupPageRefusesAFolderTheChecksRefuse) {
    const std::string datei = tmp / "datei";
    SchreibDatei(datei, "x");
    const std::string gut = tmp / "gut";
    std::filesystem::create_directory(gut);
    const std::u16string ist_datei = Str_Format(Get_ResString(MELD_3263), U(datei));
    const std::u16string leer = Get_ResString(MELD_3358);
    const std::u16string backup = Get_ResString(MELD_3352), autosave = Get_ResString(MELD_3356);
    const struct {
        int modus;
        std::string bdir, adir, tdir;
        std::u16string meldung;
    } faelle[] = {
        {2, datei, gut, "", ist_datei},  {2, "", gut, "", backup + u"\n" + leer},
        {0, gut, datei, "", ist_datei},  {0, gut, "", "", autosave + u"\n" + leer},
        {0, gut, gut, datei, ist_datei},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.bdir + " " + f.adir + " " + f.tdir);
        LiesAlles();
        const std::u16string altbdir = bdir, altadir = adir;
        host.boxesShown.clear();
        COptNeu blatt;
        blatt.Oeffnen();
        ASSERT_EQ(1, blatt.Seite_Waehlen(OPTS_SICHERUNG));
        auto& seite = static_cast<COptSicherung&>(blatt.Seite(OPTS_SICHERUNG));
        seite.m_bmode = f.modus;
        seite.m_bdir = U(f.bdir);
        seite.m_adir = U(f.adir);
        seite.m_tdir = U(f.tdir);
        seite.m_autosave = 300;
        EXPECT_EQ(0, blatt.Seite_Waehlen(OPTS_DRUCKEN));
        EXPECT_EQ(OPTS_SICHERUNG, blatt.m_aktseite);
        EXPECT_EQ(0, blatt.Apply_Werte());
        ASSERT_FALSE(host.boxesShown.empty());
        EXPECT_EQ(f.meldung, host.boxesShown.front().text);
        EXPECT_EQ(altbdir, bdir);
        EXPECT_EQ(altadir, adir);
    }
}

TEST_F(OptDatei, BackupFieldsAreEnabledAsTheModeNeedsThem) {
    const struct {
        int modus;
        bool ext, verz;
    } faelle[] = {{0, false, false}, {1, true, false}, {2, false, true}, {255, true, true}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.modus);
        COptSicherung geladen;
        geladen.m_bmode = f.modus;
        geladen.Vorbereiten();
        EXPECT_EQ(f.ext, geladen.m_extaktiv);
        EXPECT_EQ(f.verz, geladen.m_bdiraktiv);
        // A click on the button does the same.
        COptSicherung geklickt;
        geklickt.m_bmode = f.modus;
        Bindung(geklickt, IDC_OPT_BKEIN).aktion();
        EXPECT_EQ(f.ext, geklickt.m_extaktiv);
        EXPECT_EQ(f.verz, geklickt.m_bdiraktiv);
    }
}

TEST_F(OptDatei, PrintFieldsFollowTheLayoutAndHexadecimal) {
    const struct {
        int format, hexa;
        bool hier, zeilen;
    } faelle[] = {{0, 1, false, false}, {1, 0, true, false}, {1, 1, true, true}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.format << " " << f.hexa);
        COptDrucken seite;
        seite.m_format = f.format;
        seite.m_hexa = f.hexa;
        seite.Vorbereiten();
        EXPECT_EQ(f.hier, seite.m_hieraktiv);
        EXPECT_EQ(f.zeilen, seite.m_hexaartaktiv);
        for (int id : {IDC_OPT_PHEXA, IDC_OPT_PLONG, IDC_OPT_PLINENR, IDC_OPT_PSCALE})
            EXPECT_EQ(&seite.m_hieraktiv, Bindung(seite, id).aktiv) << id;
        EXPECT_EQ(&seite.m_hexaartaktiv, Bindung(seite, IDC_OPT_PHEXA2).aktiv);
    }
    // Unchecking "hexadecimal" disables the two line counts; "as in the edit
    // window" and back again restores what "hexadecimal" says.
    COptDrucken seite;
    seite.m_format = 1;
    seite.m_hexa = 1;
    seite.Vorbereiten();
    seite.m_hexa = 0;
    Bindung(seite, IDC_OPT_PHEXA).aktion();
    EXPECT_FALSE(seite.m_hexaartaktiv);
    seite.m_hexa = 1;
    seite.m_format = 0;
    Bindung(seite, IDC_OPT_PWIEEDITOR).aktion();
    EXPECT_FALSE(seite.m_hieraktiv);
    EXPECT_FALSE(seite.m_hexaartaktiv);
    seite.m_format = 1;
    Bindung(seite, IDC_OPT_PWIEEDITOR).aktion();
    EXPECT_TRUE(seite.m_hieraktiv);
    EXPECT_TRUE(seite.m_hexaartaktiv);
}

// "Ack" is stored; the confirmation in force follows at the next start.
TEST_F(OptDatei, ProtocolAckChangesOnlyTheStoredValue) {
    LiesAlles();
    protseitenweise = 1;
    COptProtokoll seite;
    seite.Laden();
    seite.m_ack = 0;
    seite.Anwenden();
    EXPECT_EQ(0, protack);
    EXPECT_EQ(1, protseitenweise);
}

// The trace dialog gets the trace settings; its OK sets them at once, outside the
// sheet's apply, and its cancel leaves them.
TEST_F(OptDatei, TraceDialogSetsTheTraceSettingsOnOk) {
    ASSERT_TRUE(Profile_WriteString(U(prv), u"Protocoll", u"DebugFile", u"alt.txt") == 0);
    ASSERT_TRUE(Profile_WriteString(U(prv), u"Protocoll", u"DebugArt", u"1010") == 0);
    LiesAlles();
    debugwrite = 0;
    debugovr = 0;
    COptProtokoll seite;
    CDebugOpt gefragt;
    dialoge.answers = {{ID_CANCEL,
                        [](DialogModel& m) {
                            auto& d = static_cast<CDebugOpt&>(m);
                            d.m_datei = u"weg.txt";
                            d.m_aktiv = 1;
                        }},
                       {ID_OK, [&](DialogModel& m) {
                            auto& d = static_cast<CDebugOpt&>(m);
                            gefragt.m_datei = d.m_datei;
                            gefragt.m_aktiv = d.m_aktiv;
                            gefragt.m_modus = d.m_modus;
                            d.Init();
                            gefragt.m_wahl = d.m_wahl;
                            d.m_datei = u"neu.txt";
                            d.m_aktiv = 1;
                            d.m_modus = 1;
                            d.AlleWaehlen(true);
                            d.OK();
                        }}};
    seite.Trace();
    EXPECT_EQ(u"alt.txt", Opt_Text(u"Protocoll", u"DebugFile"));
    EXPECT_EQ(0, debugwrite);
    Bindung(seite, IDC_OPT_TRACE).aktion();
    ASSERT_EQ(2u, dialoge.shown.size());
    EXPECT_EQ(DialogKind::DebugOpt, dialoge.shown[1].kind);
    EXPECT_EQ(u"alt.txt", gefragt.m_datei);
    EXPECT_EQ(0, gefragt.m_aktiv);
    EXPECT_EQ(0, gefragt.m_modus);
    ASSERT_GE(gefragt.m_wahl.size(), 3u);
    EXPECT_EQ(0, gefragt.m_wahl[0]);
    EXPECT_EQ(1, gefragt.m_wahl[1]);
    EXPECT_EQ(0, gefragt.m_wahl[2]);
    EXPECT_EQ(u"neu.txt", Opt_Text(u"Protocoll", u"DebugFile"));
    EXPECT_EQ(1, debugwrite);
    EXPECT_EQ(1, debugovr);
    EXPECT_EQ(std::u16string(13, u'1'), debugarttext.substr(0, 13));
    Ini_Einstellungen(OPT_SCHREIBEN);
    EXPECT_EQ("neu.txt", Roh(prv, u"Protocoll", u"DebugFile"));
    EXPECT_EQ("1", Roh(prv, u"Protocoll", u"DebugWrite"));
}

// Clicked flags reach the settings file with the apply, without the rest of the
// settings; unclicked ones wait for the next save.
TEST_F(OptDatei, ClickedSaveFlagsAreWrittenAtOnce) {
    for (bool geklickt : {false, true}) {
        SCOPED_TRACE(geklickt);
        SchreibDatei(prv, "[Settings]\nSaveIniAtEnd=1\nSaveKeyAtEnd=1\nSaveCmdAtEnd=1\n");
        LiesAlles();
        scrollspeed = 77;
        COptSichern seite;
        seite.Laden();
        seite.Vorbereiten();
        seite.m_key = 0;
        if (geklickt) Bindung(seite, IDC_OPT_SAVEKEY).aktion();
        seite.Anwenden();
        EXPECT_EQ(0, savekeyatend);
        EXPECT_EQ(geklickt ? "0" : "1", Roh(prv, u"Settings", u"SaveKeyAtEnd"));
        EXPECT_EQ("<fehlt>", Roh(prv, u"Settings", u"ScrollSpeed"));
        EXPECT_FALSE(seite.m_geaendert);
    }
}

// "Save now" writes the settings in force, not what the sheet holds unapplied.
TEST_F(OptDatei, SaveNowWritesTheSettingsInForce) {
    LiesAlles();
    printtop = 33;
    COptSichern seite;
    seite.Laden();
    seite.m_ini = 0;
    Bindung(seite, IDC_OPT_JETZTSICHERN).aktion();
    EXPECT_EQ("33", Roh(prv, u"Print", u"PrintTop"));
    EXPECT_EQ("1", Roh(prv, u"Settings", u"SaveIniAtEnd"));
    EXPECT_TRUE(host.boxesShown.empty()) << Meldungen();
}

// "Save as" into a new file while no private file is in use: the file holds all
// settings, bars, program keys and the command memory; afterwards there is again
// no private file, and the standard file is untouched.
TEST_F(OptDatei, SaveAsFillsANewFileAndLeavesNoPrivateFile) {
    Ini_SetzePfade(u"", U(std_), U(sys), U(zub));
    SchreibDatei(std_, "[Print]\nPrintTop=5\n");
    LiesAlles();
    printtop = 44;
    Prog_Objekte().progtasttexte[1] = u"<HOME>";
    const std::u16string kdo = u"DELETE 5-9";
    CmdMem_Eintragen(static_cast<int>(kdo.size()), kdo.c_str());
    const std::string ziel = tmp / "kopie";
    host.fileAnswers = {{U(ziel)}};
    COptSichern seite;
    Bindung(seite, IDC_OPT_SICHERNUNTER).aktion();
    ASSERT_EQ(1u, host.fileDialogsShown.size());
    const FileDialogRequest& r = host.fileDialogsShown[0];
    EXPECT_TRUE(r.save);
    EXPECT_EQ(Get_ResString(MELD_3255), r.title);
    EXPECT_EQ(Get_ResString(MELD_3256), r.filter);
    EXPECT_EQ(u"", prvinifile);
    const std::string datei = ziel + ".INI";
    EXPECT_EQ("44", Roh(datei, u"Print", u"PrintTop"));
    EXPECT_EQ("1", Roh(datei, u"Settings", u"SaveIniAtEnd"));
    EXPECT_EQ("<HOME>", Roh(datei, u"ProgramKeys", u"Key1"));
    EXPECT_EQ("DELETE 5-9", Roh(datei, u"Commands", u"Cmd1"));
    EXPECT_FALSE(Profile_GetKeys(U(datei), u"Bars").empty());
    EXPECT_EQ("[Print]\nPrintTop=5\n", LiesDatei(std_));
    // The next run of the dialog offers the file chosen last.
    seite.Sichern_Unter();
    ASSERT_EQ(2u, host.fileDialogsShown.size());
    EXPECT_EQ(U(datei), host.fileDialogsShown[1].initialName);
}

// A folder the directory check refuses brings the file dialog back; the private
// file in use is the one in use afterwards.
TEST_F(OptDatei, SaveAsAsksAgainForARefusedFolder) {
    LiesAlles();
    const std::string datei = tmp / "datei";
    SchreibDatei(datei, "x");
    const std::string falsch = datei + "/x.ini", gut = tmp / "gut.ini";
    host.fileAnswers = {{U(falsch)}, {U(gut)}};
    COptSichern seite;
    seite.Sichern_Unter();
    ASSERT_EQ(2u, host.fileDialogsShown.size());
    EXPECT_EQ(U(falsch), host.fileDialogsShown[1].initialName);
    EXPECT_EQ(Str_Format(Get_ResString(MELD_3263), U(datei)), host.boxesShown.at(0).text);
    EXPECT_EQ(U(prv), prvinifile);
    EXPECT_EQ("20", Roh(gut, u"Print", u"PrintTop"));
    EXPECT_EQ("x", LiesDatei(datei));
}

// Incident: the save as remembered its values as stored, so the end-of-run save
// skipped them and the run's own file kept the old ones.
TEST_F(OptDatei, SaveAsLeavesTheNextSaveOfTheOwnFileWhole) {
    SchreibDatei(prv, "[Print]\nPrintTop=5\n[ProgramKeys]\nKey1=alt\n");
    LiesAlles();
    printtop = 44;
    Prog_Objekte().progtasttexte[1] = u"neu";
    host.fileAnswers = {{U(tmp / "kopie.ini")}};
    COptSichern seite;
    seite.Sichern_Unter();
    ASSERT_EQ("44", Roh(tmp / "kopie.ini", u"Print", u"PrintTop"));
    // The save at the end of the run.
    Ini_SicherungBeginn();
    Ini_Einstellungen(OPT_SCHREIBEN);
    Ini_ProgTasten(EINST_SCHREIBEN);
    Ini_SicherungEnde();
    EXPECT_EQ("44", Roh(prv, u"Print", u"PrintTop"));
    EXPECT_EQ("neu", Roh(prv, u"ProgramKeys", u"Key1"));
}

// A save that cannot write its file reports the file, and the file keeps its old
// content whole. The limit of the file size makes the write fail even for root.
TEST_F(OptDatei, FailedSaveNamesTheFileAndKeepsItWhole) {
    std::string alt = "[Print]\nPrintTop=5\n[Commands]\n";
    for (int n = 1; n <= 20; ++n)
        alt += "Cmd" + std::to_string(n) + "=ALT-" + std::to_string(n) + "\n";
    SchreibDatei(prv, alt);
    LiesAlles();
    printtop = 44;
    const auto text = Begrenzt_Laufen([&] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit grenze{static_cast<rlim_t>(alt.size()), static_cast<rlim_t>(alt.size())};
        setrlimit(RLIMIT_FSIZE, &grenze);
        COptSichern seite;
        seite.Jetzt_Sichern();
        return Meldungen();
    });
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(std::string::npos, text->find(prv)) << *text;
    EXPECT_NE(std::string::npos, text->find("Es sind Fehler aufgetreten beim Sichern der Einstellungen"))
        << *text;
    EXPECT_EQ(alt, LiesDatei(prv));
}
