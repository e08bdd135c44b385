// Main options (Ini_Einstellungen).
// - Every option of the table survives writing into an empty private file and
//   reading back into changed globals; read-only and early keys are never written.
// - Writing the defaults gives the golden file byte for byte.
// - Rules on reading: low bits of narrow globals, LastRecentFiles, BMode, the
//   checkpoint reset of old files, StdCode, font sizes of old files, DebugArt,
//   Delimiters, an empty SysCommand, TabsCmdo, NumberOfUndos; StdCode written back.
// - Early keys (mode 3) with the key tables of coded files; modes 4 and 5; embedded mode.
// - A file written by the Windows program keeps its values, also when written back.
// - Failed writes are only counted and reported once.
#include "options_test.h"

#include "core/codetab.h"
#include "core/optionen_intern.h"
#include "core/meldung.h"
#include "interp/kdotext.h"
#include "platform/format.h"

#include <functional>
#include <source_location>
#include <type_traits>

using namespace kalw;

namespace {

// Each global of the table, by its key, as text.
std::vector<std::string> Beschreibe() {
    std::vector<std::string> zeilen;
    for (int i = 0; i < optionenanz; ++i) {
        const OptionEintrag& z = optionentab[i];
        // Read-only and early keys are left out because they are never written and so could not
        // survive the round trip. BelegeAlle uses the same condition; the two must stay alike.
        if (!z.ziel || (z.art != OPT_IMMER && z.art != OPT_NURSCHREIBEN)) continue;
        std::string wert;
        switch (z.typ) {
        case OptTyp::Byte:
            wert = std::to_string(*static_cast<unsigned char*>(z.ziel));
            break;
        case OptTyp::Short:
            wert = std::to_string(*static_cast<short*>(z.ziel));
            break;
        case OptTyp::Int:
            wert = std::to_string(*static_cast<int*>(z.ziel));
            break;
        case OptTyp::Text:
            wert = U16ToUtf8(*static_cast<std::u16string*>(z.ziel));
            break;
        // Here the target is the address of a pointer to the buffer, so it takes one more step
        // than OptTyp::Zeichen, where the target is the buffer itself.
        case OptTyp::Puffer:
            wert = U16ToUtf8(*static_cast<char16_t**>(z.ziel));
            break;
        case OptTyp::Zeichen:
            wert = U16ToUtf8(static_cast<char16_t*>(z.ziel));
            break;
        case OptTyp::ZeichenZeiger:
            wert = U16ToUtf8(*static_cast<char16_t**>(z.ziel));
            break;
        // Such an entry has no plain value to print. The standard code and the delimiters are
        // therefore added by hand after the loop.
        case OptTyp::Sonder:
            break;
        }
        zeilen.push_back(U16ToUtf8(z.sektion) + "/" + U16ToUtf8(z.schluessel) + "=" + wert);
    }
    zeilen.push_back("stdcode=" + std::to_string(stdcode));
    zeilen.push_back("inidelimiters=" + U16ToUtf8(inidelimiters));
    return zeilen;
}

// Gives every global of the table a value of its own, different from its default;
// versatz makes a second, different set.
void BelegeAlle(int versatz) {
    for (int i = 0; i < optionenanz; ++i) {
        const OptionEintrag& z = optionentab[i];
        if (!z.ziel || (z.art != OPT_IMMER && z.art != OPT_NURSCHREIBEN)) continue;
        // Row number and offset together make neighbouring rows differ, so a value read into the
        // wrong global is noticed. A short in row 3 gets 1003 in the first set and 1010 with
        // offset 7.
        const int n = i + versatz;
        switch (z.typ) {
        case OptTyp::Byte: {
            // The sum wraps at 256 and can land on the default again: with default 10 and n = 255,
            // (10 + 256) & 0xFF is 10. The next line then moves it on to 11.
            int v = (z.vorgabe + 1 + n) & 0xFF;
            if (v == (z.vorgabe & 0xFF)) ++v;
            *static_cast<unsigned char*>(z.ziel) = static_cast<unsigned char>(v);
            break;
        }
        case OptTyp::Short:
            *static_cast<short*>(z.ziel) = static_cast<short>(1000 + n);
            break;
        // The values are negative so that the sign has to survive as well; n = 2 gives -1026.
        case OptTyp::Int:
            *static_cast<int*>(z.ziel) = -(1000 + 13 * n);
            break;
        // The key's name is part of the text, so a mix-up shows in the failure message which two
        // options were swapped.
        case OptTyp::Text:
            *static_cast<std::u16string*>(z.ziel) =
                u"Wert " + Utf8ToU16(std::to_string(n)) + u" " + z.schluessel;
            break;
        case OptTyp::Puffer:
            Setze(*static_cast<char16_t**>(z.ziel),
                  u"Puffer " + Utf8ToU16(std::to_string(n)) + u" " + z.schluessel);
            break;
        // Only the first character is set, to a letter from A to Z. An offset of 7 always changes
        // the letter, as 7 is not a multiple of 26: n = 25 gives Z, and n = 32 gives G.
        case OptTyp::Zeichen:
            static_cast<char16_t*>(z.ziel)[0] = static_cast<char16_t>(u'A' + n % 26);
            break;
        case OptTyp::ZeichenZeiger:
            (*static_cast<char16_t**>(z.ziel))[0] = static_cast<char16_t>(u'A' + n % 26);
            break;
        case OptTyp::Sonder:
            break;
        }
    }
    // Values that the rules on reading would change.
    lastrecentfiles = static_cast<short>(200 + versatz);
    // Mode 2 with a folder set is a combination that reading leaves alone. An arbitrary number
    // together with bdir could come back changed.
    bmode = 2; // bdir is set above
    // Both texts start with 1 because reading forces the first digit to 1.
    debugarttext = versatz ? u"1010" : u"1100110";
    // The columns ascend, since a text that does not parse would not become the definition in
    // force.
    Setze(tabscmdo, versatz ? u"5,7" : u"10,20,30");
    Setze(protdatei, versatz ? u"prot.txt" : u"'quoted' name"); // begins with a quote
    stdcode = static_cast<unsigned char>(Get_CodeIndex(versatz ? u"DOS" : u"EBCDIC"));
    // The tab has to pass through its written form \t. The blank stands inside the text, because
    // the profile reader trims blanks at the ends.
    inidelimiters = versatz ? u"+-" : u"+-\t_ ;";
}

struct RegelFall {
    std::string ini; // the standard file
    // A function and not a value, because it must be asked after the row's file has been read.
    std::function<std::string()> wert;
    std::string erwartet;
    std::source_location wo = std::source_location::current();
};

// The lambda keeps a reference, so it sees the value at the time of the call. The argument must
// outlive the table, which holds for globals but would not for a temporary. A pointer to text fits
// neither branch and would not compile; such a row has to bring its own lambda.
template <class T> std::function<std::string()> Wert(const T& global) {
    return [&global] {
        if constexpr (std::is_same_v<T, std::u16string> || std::is_array_v<T>) {
            return U16ToUtf8(global);
        } else {
            // The unary plus lifts a byte or short to int, so an unsigned char is printed as a
            // number.
            return std::to_string(+global);
        }
    };
}

} // namespace

// One set of values is written, a second one overwrites the globals, and reading must bring the
// first set back. An option that is missing on either side stays at its second value and shows up
// in the comparison.
TEST_F(Optionen, EveryOptionSurvivesARoundTripThroughAnEmptyPrivateFile) {
    BelegeAlle(0);
    const std::vector<std::string> geschrieben = Beschreibe();
    Ini_Einstellungen(OPT_SCHREIBEN);
    EXPECT_EQ(0, inifehler[INI_PRIVAT]);
    EXPECT_EQ("<fehlt>", Roh(std_, u"Settings", u"InsertMode")) << "writes go to the private file";

    BelegeAlle(7);
    // If the two sets were equal, the final comparison would prove nothing.
    ASSERT_NE(geschrieben, Beschreibe());
    LiesAlles();
    EXPECT_EQ(geschrieben, Beschreibe());

    // The values in force follow their stored copies.
    EXPECT_EQ(insertmode, einfmodus);
    EXPECT_EQ(numberofundos, undoanz_aktiv);
    EXPECT_EQ(iniautofindreset, autofindreset);
    EXPECT_EQ(inicasesensitive, casesensitive);
    EXPECT_EQ(protack, protseitenweise);
    EXPECT_EQ(inidelimiters, std::u16string(delimiters));
    EXPECT_EQ(multipattern[0], multipatternakt[0]);
    EXPECT_EQ(singlepattern[0], singlepatternakt[0]);

    // Both kinds are only ever read. If a write copied them into the private file, later changes
    // in the standard file would no longer take effect.
    for (int i = 0; i < optionenanz; ++i) {
        const OptionEintrag& z = optionentab[i];
        if (z.art == OPT_NURLESEN || z.art == OPT_FRUEH) {
            EXPECT_EQ("<fehlt>", Roh(prv, z.sektion, z.schluessel))
                << U16ToUtf8(z.schluessel) << " is read only";
        }
    }
    // The number matters for the round trip: up to version 3.10.00 reading would set the
    // checkpoints back to 1000.
    EXPECT_EQ("4.39.17", Roh(prv, u"Settings", u"Version"));
    EXPECT_EQ("''quoted' name'", [&] {
        // The value is cut from the file's own text, because the added quotes are what is being
        // checked. "\nFile=" has 6 characters, so the value starts at pos + 6 and runs to the next
        // line end. The "=" keeps keys such as File1 from matching.
        const std::string inhalt = LiesDatei(prv);
        const size_t pos = inhalt.find("\nFile=");
        return inhalt.substr(pos + 6, inhalt.find('\n', pos + 1) - pos - 6);
    }()) << "a value beginning with a quote is enclosed once more";
}

TEST_F(Optionen, WritingTheDefaultsGivesTheGoldenFile) {
    // Reading leaves a slot alone if no key is stored for it, so texts left over from another test
    // would otherwise remain.
    for (std::u16string& t : Prog_Objekte().progtasttexte)
        t.clear();
    Ini_Bars(BARS_UNDOCK);
    LiesAlles();
    Ini_Bars(BARS_LESEN);
    SchreibAlles();
    // Section order, key order and number format count too. A new option or a changed default
    // needs a new golden file.
    EXPECT_EQ(LiesDatei(std::string(KALW_TEST_DATA) + "/options/defaults.ini"), LiesDatei(prv));
}

// BMode is settled together with BDir and Ext. -1 picks 2 if there is a folder, otherwise 1 if
// there is an extension, otherwise 0. A stored 2 without a folder falls back to 1 when Ext is set,
// a stored 1 without an extension turns into 2 when BDir is set, and with neither it becomes 0.
// Other numbers such as 5 stay.
TEST_F(Optionen, RulesOnReading) {
    // A recent version keeps the checkpoints from being reset. The rows put the limit between
    // 3.10.00, which still gives 1000, and 3.10.01, which keeps 7000.
    const std::string neu = "[Settings]\nVersion=4.39.17\n";
    // Narrow globals keep the low bits: 260 - 256 = 4, 70000 - 65536 = 4464, and -1 becomes 255.
    // Negative font sizes are converted in the ratio 100 to 13, so -13 gives 100, -16 gives 1600 /
    // 13 = 123 and -26 gives 200. Positive sizes stay, and SizeFontScreen2 beats the old key.
    const RegelFall faelle[] = {
        {"[Backup]\nLastRecentFiles=260\n", Wert(lastrecentfiles), "4"},
        {"[Backup]\nLastRecentFiles=-1\n", Wert(lastrecentfiles), "255"},
        {"[Backup]\nBMode=2\nBDir=\nExt=BAK\n", Wert(bmode), "1"},
        {"[Backup]\nBMode=-1\nBDir=\nExt=\n", Wert(bmode), "0"},
        {"[Backup]\nBMode=-1\nBDir=/b/\nExt=\n", Wert(bmode), "2"},
        {"[Backup]\nBMode=-1\nBDir=\nExt=BAK\n", Wert(bmode), "1"},
        {"[Backup]\nBMode=1\nBDir=/b/\nExt=\n", Wert(bmode), "2"},
        {"[Backup]\nBMode=1\nBDir=\nExt=\n", Wert(bmode), "0"},
        {"[Backup]\nBMode=5\nBDir=\nExt=\n", Wert(bmode), "5"},
        {"[Backup]\n", Wert(bmode), "2"}, // the default folder for backups exists
        {"[Filetransfer]\nCheckpointT=5000\nCheckpointB=7000\n", Wert(checkpointt), "1000"},
        {"[Filetransfer]\nCheckpointT=5000\nCheckpointB=7000\n", Wert(checkpointb), "1000"},
        {neu + "[Filetransfer]\nCheckpointB=7000\n", Wert(checkpointb), "7000"},
        {"[Settings]\nVersion=3.10.00\n[Filetransfer]\nCheckpointB=7000\n", Wert(checkpointb), "1000"},
        {"[Settings]\nVersion=3.10.01\n[Filetransfer]\nCheckpointB=7000\n", Wert(checkpointb), "7000"},
        {"[Settings]\nStdCode=Auto\n", Wert(stdcode), std::to_string(anzcodes)},
        {"[Settings]\nStdCode=auto\n", Wert(stdcode), std::to_string(anzcodes)},
        {"[Settings]\nStdCode=ebc\n", Wert(stdcode), std::to_string(Get_CodeIndex(u"EBCDIC"))},
        {"[Settings]\nStdCode=" + std::to_string(codeunicode) + "\n", Wert(stdcode),
         std::to_string(anzcodes)},
        {"[Settings]\nStdCode=2\n", Wert(stdcode), "2"},
        {"[Settings]\nStdCode=99\n", Wert(stdcode), std::to_string(codeansi)},
        {"[Settings]\nStdCode=Klingonisch\n", Wert(stdcode), std::to_string(codeansi)},
        {"[Fonts]\nSizeFontScreen=-13\n", Wert(fensterschrift.bildgroesse), "100"},
        {"[Fonts]\nSizeFontScreen=-16\n", Wert(fensterschrift.bildgroesse), "123"},
        {"[Fonts]\nSizeFontScreen=120\n", Wert(fensterschrift.bildgroesse), "120"},
        {"[Fonts]\nSizeFontScreen2=90\nSizeFontScreen=-13\n", Wert(fensterschrift.bildgroesse), "90"},
        {"[Fonts]\nSizeFontPrint=-26\n", Wert(fensterschrift.druckgroesse), "200"},
        {"[Fonts]\n", Wert(fensterschrift.druckgroesse), "100"},
        {"[Protocoll]\nDebugArt=\n", Wert(debugarttext), "1" + std::string(63, '0')},
        {"[Protocoll]\nDebugArt=0101\n", Wert(debugarttext), "1101"},
        {"[Protocoll]\nDebugArt=" + std::string(70, '0') + "\n", Wert(debugarttext), "1" + std::string(63, '0')},
        {"[Find]\nDelimiters=+.!*();-/,?:'=\" \\t\n", Wert(delimiters), "+.!*();-/,?:'=\" \t"},
        {"[Find]\nDelimiters=a\\tb\\\\c\n", Wert(inidelimiters), "a\tb\\\\c"},
        {"[Find]\nDelimiters=" + std::string(300, '+') + "\n", Wert(delimiters), std::string(255, '+')},
        {"[Shell]\nSysCommand=\n", Wert(syscommand), "/bin/sh"},
        {"[Settings]\nNumberOfUndos=-5\n", Wert(numberofundos), "0"},
        {"[Settings]\nNumberOfUndos=-5\n", Wert(undoanz_aktiv), "0"},
        {"[Settings]\nNumberOfUndos=70000\n", Wert(numberofundos), "4464"}, // a short keeps 16 bits
        {"[Settings]\nInsertMode=257\n", Wert(insertmode), "1"},            // a byte keeps 8 bits
        {"[Settings]\nInsertMode=0\n", Wert(einfmodus), "0"},
        {"[Protocoll]\nAck=0\n", Wert(protseitenweise), "0"},
        {"[Find]\nCaseSensitive=0\n", Wert(casesensitive), "0"},
        {"[SingleChars]\nMultiPattern=43\n", [] { return U16ToUtf8(multipatternakt); }, "+"},
        {"[SingleChars]\nCmdChar2=167\n", [] { return U16ToUtf8(cmdchar2); }, "\u00a7"},
    };
    // In the text rows DebugArt is cut to 64 digits and its first digit becomes 1, so "0101" turns
    // into "1101"; an empty value gives a 1 and 63 zeros. In Delimiters only \t is translated, a
    // double backslash stays double, and the text in force ends at 255 characters.
    for (const RegelFall& f : faelle) {
        // The file is replaced as a whole and everything is read again, so keys a row does not
        // name return to their defaults and the rows do not depend on each other.
        SchreibDatei(std_, f.ini);
        LiesAlles();
        EXPECT_EQ(f.erwartet, f.wert()) << "row at line " << f.wo.line() << ":\n" << f.ini;
    }
}

TEST_F(Optionen, TabsCmdoBecomesTheTabDefinitionInForceOnlyWhenItParses) {
    // Starting from 0 shows that the failed text leaves the switch alone and only the valid one
    // turns it on.
    tabsein = 0;
    SchreibDatei(std_, "[Tabulator]\nTabsCmdo=20,10\n");
    LiesAlles();
    EXPECT_EQ(0, tabsein) << "columns not ascending";
    SchreibDatei(std_, "[Tabulator]\nTabsCmdo=:;:10,20\n");
    LiesAlles();
    EXPECT_EQ(1, tabsein);
    // The text is kept as it was stored, with the characters in front of the columns.
    EXPECT_EQ(u":;:10,20", std::u16string(tabscmdo));
}

TEST_F(Optionen, StdCodeIsWrittenByItsMainName) {
    const struct {
        const char* gelesen;
        // Abbreviations and any upper or lower case are accepted on reading, but the full name is
        // written. An unknown name ends up as ANSI, the same fallback as for a number out of
        // range.
        const char* geschrieben;
    } faelle[] = {{"Auto", "Auto"}, {"EBC", "EBCDIC"}, {"ansi", "ANSI"}, {"nichts", "ANSI"}};
    for (const auto& f : faelle) {
        // The private file of the previous round holds a StdCode that would hide the one in the
        // standard file.
        unlink(prv.c_str());
        SchreibDatei(std_, std::string("[Settings]\nStdCode=") + f.gelesen + "\n");
        LiesAlles();
        Ini_Einstellungen(OPT_SCHREIBEN);
        EXPECT_EQ(f.geschrieben, Roh(prv, u"Settings", u"StdCode")) << f.gelesen;
    }
}

TEST_F(Optionen, EarlyKeysSetLimitsDataLocationAndKeyTables) {
    // Wrong values are put in beforehand. The file names neither limit, so 32767 and 64 can only
    // come from the start mode itself.
    maxsatzlen = 5;
    zellmin = 7;
    SchreibDatei(std_, "[Settings]\nSplash=0\nStdOpenMode=2\nRemovePageFile=0\nKalCodeKeys=1,2,3;4,5\n");
    Ini_Einstellungen(OPT_START);
    EXPECT_EQ(32767, maxsatzlen);
    // The buffer is 5 larger than the longest record: 32767 + 5.
    EXPECT_EQ(32772, satzpuflen);
    EXPECT_EQ(64, zellmin);
    EXPECT_EQ(0, splash);
    EXPECT_EQ(2, stdopenmode);
    // The mode in force follows the stored one.
    EXPECT_EQ(2, openmode);
    EXPECT_EQ(0, removepagefile);
    const KodSchluessel& s = Kod_Schluessel();
    // The semicolon separates the standard table from the second one. Each list ends with a 0,
    // which is compared as well so that no value beyond the text slips in.
    EXPECT_EQ((std::vector<int>{1, 2, 3, 0}), (std::vector<int>(s.standard.werte, s.standard.werte + 4)));
    EXPECT_EQ((std::vector<int>{4, 5, 0}), (std::vector<int>(s.zweit.werte, s.zweit.werte + 3)));
    EXPECT_TRUE(host.boxesShown.empty());

    // A bad text is reported and changes nothing; a missing key brings the built-in tables back.
    SchreibDatei(std_, "[Settings]\nKalCodeKeys=1,2,300;4\n");
    Ini_Einstellungen(OPT_START);
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_NE(std::u16string::npos, host.boxesShown[0].text.find(u"KalCodeKeys"));
    // from the message table, in the interface's language
    EXPECT_TRUE(host.boxesShown[0].text.starts_with(u"Ungültige Schlüsseltabellen"))
        << U16ToUtf8(host.boxesShown[0].text);
    EXPECT_EQ(1, Kod_Schluessel().standard.werte[0]);
    SchreibDatei(std_, "[Settings]\n");
    Ini_Einstellungen(OPT_START);
    EXPECT_EQ(Kod_EingebauterSchluessel().standard.werte[0], Kod_Schluessel().standard.werte[0]);

    Ini_Einstellungen(OPT_SCHREIBEN);
    EXPECT_EQ("<fehlt>", Roh(prv, u"Settings", u"KalCodeKeys")) << "the key tables are never copied";
}

// The partial modes are checked first: OPT_SICHERN must write its three switches and nothing else,
// hence the comparison with the whole file.
TEST_F(Optionen, PartialWritesAndEmbeddedMode) {
    LiesAlles();
    saveiniatend = 0;
    savecmdatend = 1;
    savekeyatend = 0;
    Ini_Einstellungen(OPT_SICHERN);
    EXPECT_EQ("[Settings]\nSaveIniAtEnd=0\nSaveCmdAtEnd=1\nSaveKeyAtEnd=0\n", LiesDatei(prv));
    Ini_Einstellungen(OPT_SPLITWND);
    EXPECT_EQ("1", Roh(prv, u"Settings", u"SplitWnd"));

    // The keys from the partial writes have to go, so that what is found below comes from the
    // embedded write alone.
    unlink(prv.c_str());
    embeddingmodus = 1;
    // The list needs an entry, or a missing File1 would say nothing about the embedded mode.
    Update_LastUsedFiles(u"/a.txt", 1);
    Ini_Einstellungen(OPT_SCHREIBEN);
    embeddingmodus = 0;
    EXPECT_EQ("<fehlt>", Roh(prv, u"LastUsedFiles", u"File1")) << "embedded: the user's lists stay";
    EXPECT_EQ("<fehlt>", Roh(prv, u"Filter", u"LastSel"));
    // Only the lists are held back; the colours are still written.
    EXPECT_EQ("000 000 000", Roh(prv, u"Colors", u"FCOver"));
}

TEST_F(Optionen, FailedWritesAreCountedAndReportedOnce) {
    // The folder "fehlt" does not exist, so no write to the private file can succeed. The other
    // three paths stay usable for reading.
    Ini_SetzePfade(U(tmp / "fehlt/privat.ini"), U(std_), U(sys), U(zub));
    LiesAlles();
    SchreibAlles();
    EXPECT_TRUE(host.boxesShown.empty()) << "no box per key";
    // This is a lower bound only, so the test does not break whenever an option is added.
    EXPECT_GT(inifehler[INI_PRIVAT], 150);
    std::u16string systext;
    Get_SysFehlerText(inifehlercode[INI_PRIVAT], systext);
    // The expected text is built from the message table, the path and the system's text for the
    // stored error code. It fits whatever language the system reports in.
    const std::u16string bericht = Str_Format(Get_ResString(3418), U(tmp / "fehlt/privat.ini"), systext);
    // The result is not 0 when there was something to report, and the many failures share a single
    // box.
    EXPECT_NE(0, Ini_MeldFehler(0));
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_NE(std::u16string::npos, host.boxesShown[0].text.find(bericht));
}

TEST_F(Optionen, AFileOfTheWindowsProgramKeepsItsValues) {
    // The sample is copied to the standard file's place, so the writes further down cannot change
    // the test data.
    SchreibDatei(std_, LiesDatei(std::string(KALW_TEST_DATA) + "/options/windows_kalw.ini"));
    for (std::u16string& t : Prog_Objekte().progtasttexte)
        t.clear();
    Ini_Bars(BARS_UNDOCK);
    LiesAlles();
    Ini_Bars(BARS_LESEN);

    EXPECT_EQ(u"C:\\TEMP\\", bdir);
    EXPECT_EQ(u"C:\\TEMP\\", tdir);
    EXPECT_EQ(2, bmode);
    // The variable in the path is kept as text and not expanded; otherwise writing back would
    // replace it with a fixed folder.
    EXPECT_EQ(u"%systemroot%\\system32\\CMD.EXE", syscommand);
    EXPECT_EQ(u"/C", syscommandparam) << "the profile reader trims, as Windows does";
    EXPECT_EQ(u"+.!*();-/,?:'=\" \t", std::u16string(delimiters));
    EXPECT_EQ(u"Courier New", fensterschrift.bildname);
    EXPECT_EQ(100, fensterschrift.bildgroesse);
    EXPECT_EQ(Get_CodeIndex(u"EBCDIC"), stdcode);
    EXPECT_EQ(0, inicasesensitive);
    EXPECT_EQ(5000, checkpointt);
    EXPECT_EQ(0xA7, cmdchar2[0]);
    EXPECT_EQ(0xE0FFFFu, farben[FARB_BCOVER]);
    // The newest name comes first here, while the file counts from the oldest. So the second name
    // is the one found under File1 below.
    EXPECT_EQ((std::list<std::u16string>{u"\\\\server\\freigabe\\PROC.TXT", u"C:\\Daten\\Pr\u00fcfung.txt"}),
              Prog_Objekte().letztedateien);
    const std::vector<std::u16string> kdomem = KdoMemInhalt();
    ASSERT_GE(kdomem.size(), 2u);
    // The memory may hold older commands, so only its last two entries are compared.
    EXPECT_EQ(u"READ 'C:\\Daten\\Pr\u00fcfung.txt'", kdomem[kdomem.size() - 2]);
    EXPECT_EQ(u"ON&F'M\u00fcller'", kdomem.back());
    EXPECT_EQ(u"Textdateien (*.txt)|*.txt|Alle Dateien (*.*)|*.*||", std::u16string(dateifilter));
    EXPECT_EQ(2, filterindex);
    EXPECT_EQ(u"ON&F'\u00e4'", Prog_Objekte().progtasttexte[5]);
    EXPECT_EQ(1, fensterlage.sichtbar[BALKEN_LINKS]);
    EXPECT_EQ(220, fensterlage.rechteck[BALKEN_LINKS].rechts);
    EXPECT_EQ(3, wintyp);
    EXPECT_EQ(1, tundock);

    // Written back, the Windows program reads the same.
    SchreibAlles();
    // The command memory and the program keys have write calls of their own.
    Ini_KdoMem(EINST_SCHREIBEN);
    Ini_ProgTasten(EINST_SCHREIBEN);
    EXPECT_EQ("C:\\TEMP\\", Roh(prv, u"Backup", u"BDir"));
    EXPECT_EQ("2", Roh(prv, u"Backup", u"BMode"));
    EXPECT_EQ("%systemroot%\\system32\\CMD.EXE", Roh(prv, u"Shell", u"SysCommand"));
    // The tab goes back to the two characters \t, since a real tab at the end of the line would be
    // trimmed on the next read.
    EXPECT_EQ("+.!*();-/,?:'=\" \\t", Roh(prv, u"Find", u"Delimiters"));
    // The size is written under the newer key, which needs no conversion on reading.
    EXPECT_EQ("100", Roh(prv, u"Fonts", u"SizeFontScreen2"));
    EXPECT_EQ("EBCDIC", Roh(prv, u"Settings", u"StdCode"));
    // 0xE0FFFF has its lowest byte first: 255, 255 and 0xE0 = 224.
    EXPECT_EQ("255 255 224", Roh(prv, u"Colors", u"BCOver"));
    EXPECT_EQ("C:\\Daten\\Pr\u00fcfung.txt", Roh(prv, u"LastUsedFiles", u"File1"));
    EXPECT_EQ("60 700 0 220", Roh(prv, u"Bars", u"rleftbar"));
    // A stored 3 is written back unchanged, whereas the minimised 6 of the layout test becomes 1.
    EXPECT_EQ("3", Roh(prv, u"Positions", u"wintyp"));
    EXPECT_EQ("Alle Dateien (*.*)|*.*", Roh(prv, u"Filter", u"Sel1"));
    EXPECT_EQ("ON&F'\u00e4'", Roh(prv, u"ProgramKeys", u"Key5"));
}
