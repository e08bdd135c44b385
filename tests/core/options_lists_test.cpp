// Settings lists.
// - Colours: defaults, "%.3d %.3d %.3d" on writing, a value without three numbers.
// - Command memory: a list ends where its file changes; writing replaces the section.
// - Selection filters: empty list, duplicates, the old "Selection" key taken over and
//   deleted from three files, LastSel bounded by the entries, the length limit, writing.
// - Language and version; last-used files keep their order; program keys.
#include "options_test.h"

#include "core/optionen_intern.h"

#include <cstdio>
#include <source_location>

using namespace kalw;

namespace {

// Sel0 to Sel19, each entry 499 characters ("E07|" and 495 x), so 15 of them fill the list.
std::string LangeFilter() {
    std::string ini = "[Filter]\n";
    // Twenty entries are more than the 15 that fit, so the limit is reached while keys are still
    // left to read.
    for (int n = 0; n < 20; ++n) {
        char kopf[16]; // room for any int, so no truncation warning at any optimisation level
        std::snprintf(kopf, sizeof kopf, "E%02d|", n);
        ini += "Sel" + std::to_string(n) + "=" + kopf + std::string(495, 'x') + "\n";
    }
    return ini;
}

} // namespace

// The first number goes into the lowest byte: "1 2 3" becomes 0x030201. Extra blanks and text
// after the third number do no harm, but "12 x" fails at the second number and the whole value is
// dropped.
TEST_F(Optionen, ColoursReadWithDefaultsAndWriteThreeDigitsEach) {
    SchreibDatei(std_, "[Colors]\nFCOver=1 2 3\nBCOver=12 x\nBCMarkErr=  7   8 9 trailing\n");
    Ini_Farben(EINST_LESEN);
    EXPECT_EQ(0x030201u, farben[FARB_FCOVER]);
    EXPECT_EQ(0xFFFFFFu, farben[FARB_BCOVER]) << "not three numbers: the default";
    EXPECT_EQ(0x090807u, farben[FARB_BCMARKERR]);
    EXPECT_EQ(0x3F3F3Fu, farben[FARB_BCDATSEL]);
    EXPECT_EQ(0x0080FFu, farben[FARB_BCMARKWARN]);

    Ini_Farben(EINST_SCHREIBEN);
    EXPECT_EQ("001 002 003", Roh(prv, u"Colors", u"FCOver"));
    // The unusable "12 x" is not carried over; the default in force is written in its place.
    EXPECT_EQ("255 255 255", Roh(prv, u"Colors", u"BCOver"));
    EXPECT_EQ("063 063 063", Roh(prv, u"Colors", u"BCDatSel"));
    EXPECT_EQ("159 255 000", Roh(prv, u"Colors", u"BCRecMarkSeke")) << "the key is spelled so";
    // One key for each colour is written, including those that no file had stored.
    EXPECT_EQ(static_cast<size_t>(FARB_ANZ), Profile_GetKeys(U(prv), u"Colors").size());
}

TEST_F(Optionen, CommandMemoryComesFromOneFileAndIsWrittenOldestFirst) {
    SchreibDatei(prv, "[Commands]\nCmd1=WRITE 'eins.txt'\nCmd2=READ 'zwei.txt'\n");
    // Cmd1 is hidden by the private file's entry. Cmd3 would continue the numbering but lies in
    // another file, so it ends the list, and Cmd4 is not reached either.
    SchreibDatei(std_, "[Commands]\nCmd1=nicht\nCmd3=FROM THE STANDARD FILE\nCmd4=NOT EITHER\n");
    // The memory may already hold commands, so the test counts from here and looks only at the end
    // of the list.
    const int vorher = kdomemanz;
    Ini_KdoMem(EINST_LESEN);
    ASSERT_EQ(vorher + 2, kdomemanz) << "the list ends where the file changes";
    std::vector<std::u16string> inhalt = KdoMemInhalt();
    EXPECT_EQ(u"WRITE 'eins.txt'", inhalt[inhalt.size() - 2]);
    EXPECT_EQ(u"READ 'zwei.txt'", inhalt.back());

    // Cmd900 must vanish on writing, while the neighbouring section has to survive.
    SchreibDatei(prv, "[Commands]\nCmd900=alt\n[Other]\nk=v\n");
    // The first argument is the length of the text, 15 characters here.
    CmdMem_Eintragen(15, u"SEQUENCE 10,10'");
    inhalt = KdoMemInhalt();
    Ini_KdoMem(EINST_SCHREIBEN);
    const std::vector<std::u16string> schluessel = Profile_GetKeys(U(prv), u"Commands");
    // At most 499 commands are written. A leftover Cmd900 would make the count one too high.
    ASSERT_EQ(std::min<size_t>(inhalt.size(), 499), schluessel.size());
    EXPECT_EQ(u"Cmd1", schluessel.front());
    EXPECT_EQ(U16ToUtf8(inhalt.front()), Roh(prv, u"Commands", u"Cmd1"));
    EXPECT_EQ("SEQUENCE 10,10'", Roh(prv, u"Commands", schluessel.back()));
    EXPECT_EQ("v", Roh(prv, u"Other", u"k"));
}

TEST_F(Optionen, FilterListIsBuiltFromTheSelKeys) {
    struct Fall {
        std::string ini; // private file
        std::u16string liste;
        int index;
        std::source_location wo = std::source_location::current();
    };
    // The second row asks for entry 5 of 3 and gets 3. In the third the repeated entry is dropped.
    // In the fourth Sel0 is absent, so the numbering ends before it starts and Sel1 is ignored.
    // The last row shows that -1 passes through, so the index is bounded only from above.
    const Fall faelle[] = {
        {"", u"|", 0},
        {"[Filter]\nSel0=Text (*.txt)|*.txt\nSel1=Alle (*.*)|*.*\nSel2=Proc (*.prc)|*.prc\nLastSel=5\n",
         u"Text (*.txt)|*.txt|Alle (*.*)|*.*|Proc (*.prc)|*.prc||", 3},
        {"[Filter]\nSel0=A|*.a\nSel1=A|*.a\nSel2=B|*.b\nLastSel=2\n", u"A|*.a|B|*.b||", 2},
        {"[Filter]\nSel1=A|*.a\n", u"|", 0},
        {"[Filter]\nSel0=A|*.a\nSel1=B|*.b\nLastSel=-1\n", u"A|*.a|B|*.b||", -1},
    };
    for (const Fall& f : faelle) {
        SchreibDatei(prv, f.ini);
        Mach_Filter(EINST_LESEN);
        EXPECT_EQ(f.liste, std::u16string(dateifilter)) << "row at line " << f.wo.line();
        EXPECT_EQ(f.index, filterindex) << "row at line " << f.wo.line();
    }

    // The list stops before an entry that would make it longer than 7,996 characters.
    SchreibDatei(prv, LangeFilter());
    Mach_Filter(EINST_LESEN);
    const std::u16string liste(dateifilter);
    // Each entry takes 499 characters and a separator, so 15 of them make 7,500, and the closing
    // bar makes 7,501. A sixteenth would bring the list to 8,001, beyond the limit.
    EXPECT_EQ(15u * 500 + 1, liste.size());
    // The last entry taken starts after 14 * 500 = 7,000 characters.
    EXPECT_EQ(u"E14|", liste.substr(14 * 500, 4));
}

// Only the private file's old text joins the list, behind the regular entries. The "x" and "y" of
// the other two files are deleted without being used.
TEST_F(Optionen, OldSelectionKeyIsTakenOverAndRemovedFromThreeFiles) {
    SchreibDatei(prv, "[Filter]\nSelection=Alt (*.alt)|*.alt||\n");
    SchreibDatei(std_, "[Filter]\nSel0=Neu|*.neu\nSelection=x\n");
    SchreibDatei(sys, "[Filter]\nSelection=y\n");
    SchreibDatei(zub, "[Filter]\nSelection=z\n");
    Mach_Filter(EINST_LESEN);
    EXPECT_EQ(u"Neu|*.neu|Alt (*.alt)|*.alt||", std::u16string(dateifilter));
    EXPECT_EQ(1, filterindex);
    for (const std::string* datei : {&prv, &std_, &sys})
        EXPECT_EQ("<fehlt>", Roh(*datei, u"Filter", u"Selection")) << *datei;
    EXPECT_EQ("z", Roh(zub, u"Filter", u"Selection")) << "the second system file is never written";
    // Removing the old key must not disturb the rest of the section in that file.
    EXPECT_EQ("Neu|*.neu", Roh(std_, u"Filter", u"Sel0"));

    // An old text that does not fit any more still leaves a closed list.
    SchreibDatei(prv, LangeFilter() + "Selection=" + std::string(500, 'y') + "\n");
    Mach_Filter(EINST_LESEN);
    const std::u16string liste(dateifilter);
    EXPECT_EQ(15u * 500 + 1, liste.size());
    EXPECT_EQ(u"||", liste.substr(liste.size() - 2));
}

TEST_F(Optionen, FilterListIsWrittenEntryByEntry) {
    SchreibDatei(prv, "[Filter]\nSel7=stale\n");
    // Two parts, name and pattern, form one entry, so every second bar separates entries. Four
    // parts give Sel0 and Sel1.
    Setze(dateifilter, u"Text (*.txt)|*.txt|Alle (*.*)|*.*||");
    filterindex = 2;
    Mach_Filter(EINST_SCHREIBEN);
    // The whole file is compared, which also proves that the old Sel7 is gone and LastSel comes
    // after the entries.
    EXPECT_EQ("[Filter]\nSel0=Text (*.txt)|*.txt\nSel1=Alle (*.*)|*.*\nLastSel=2\n", LiesDatei(prv));
    Mach_Filter(EINST_LESEN);
    EXPECT_EQ(u"Text (*.txt)|*.txt|Alle (*.*)|*.*||", std::u16string(dateifilter));
    EXPECT_EQ(2, filterindex);
}

TEST_F(Optionen, LanguageAndVersion) {
    // With no version stored the text is "0.00.00". RulesOnReading relies on a file without a
    // version counting as an old one.
    Ini_LeseVersion();
    EXPECT_EQ(0, sprache);
    EXPECT_EQ(u"0.00.00", iniversion);
    SchreibDatei(sys, "[Settings]\nLanguage=1\nVersion=4.01.02\n");
    Ini_LeseVersion();
    EXPECT_EQ(1, sprache);
    EXPECT_EQ(u"4.01.02", iniversion);
}

TEST_F(Optionen, LastUsedFilesKeepTheirOrder) {
    // Five names go in and four stay, so "eins", the first, drops out.
    for (const char16_t* name : {u"/d/eins", u"/d/zwei", u"/d/drei", u"/d/vier", u"/d/fuenf"})
        Update_LastUsedFiles(name, 1);
    ASSERT_EQ(4u, Prog_Objekte().letztedateien.size());
    const std::list<std::u16string> vorher = Prog_Objekte().letztedateien;
    Ini_LetzteDateien(EINST_SCHREIBEN);
    EXPECT_EQ("/d/zwei", Roh(prv, u"LastUsedFiles", u"File1")) << "File1 is the oldest";
    EXPECT_EQ("/d/fuenf", Roh(prv, u"LastUsedFiles", u"File4"));

    // Without this the comparison below would pass even if nothing were read.
    Prog_Objekte().letztedateien.clear();
    Ini_LetzteDateien(EINST_LESEN);
    EXPECT_EQ(vorher, Prog_Objekte().letztedateien);

    // A shorter setting reads fewer; a list from two files stops where the file changes.
    lastrecentfiles = 2;
    Prog_Objekte().letztedateien.clear();
    Ini_LetzteDateien(EINST_LESEN);
    // File1 and File2 are the two oldest names, and each name read goes in front of the one
    // before. So "drei", read second, stands first.
    EXPECT_EQ((std::list<std::u16string>{u"/d/drei", u"/d/zwei"}), Prog_Objekte().letztedateien);
    lastrecentfiles = 4;
    // File2 exists only in the standard file, so the list must end after the private File1.
    SchreibDatei(prv, "[LastUsedFiles]\nFile1=/p/eins\n");
    SchreibDatei(std_, "[LastUsedFiles]\nFile2=/s/zwei\n");
    Prog_Objekte().letztedateien.clear();
    Ini_LetzteDateien(EINST_LESEN);
    EXPECT_EQ((std::list<std::u16string>{u"/p/eins"}), Prog_Objekte().letztedateien);

    Prog_Objekte().letztedateien.clear();
    Ini_LetzteDateien(EINST_SCHREIBEN);
    EXPECT_TRUE(Profile_GetKeys(U(prv), u"LastUsedFiles").empty()) << "an empty list empties the section";
}

// Key1 is overwritten, while slot 2 has no key and keeps its text. Slot 36 is the last one: Key37
// is ignored and does not return in the file written below.
TEST_F(Optionen, ProgramKeysReplaceOnlyWhatIsStored) {
    for (std::u16string& t : Prog_Objekte().progtasttexte)
        t.clear();
    Prog_Objekte().progtasttexte[1] = u"vorher";
    Prog_Objekte().progtasttexte[2] = u"bleibt";
    SchreibDatei(std_, "[ProgramKeys]\nKey0=WRITE\nKey1=SAVE\nKey36=HALT\nKey37=nie\n");
    Ini_ProgTasten(EINST_LESEN);
    EXPECT_EQ(u"WRITE", Prog_Objekte().progtasttexte[0]);
    EXPECT_EQ(u"SAVE", Prog_Objekte().progtasttexte[1]);
    EXPECT_EQ(u"bleibt", Prog_Objekte().progtasttexte[2]);
    EXPECT_EQ(u"HALT", Prog_Objekte().progtasttexte[36]);

    SchreibDatei(prv, "[ProgramKeys]\nKey5=stale\n");
    // An emptied slot gets no key, so Key0 must be missing from the result, just like the stale
    // Key5.
    Prog_Objekte().progtasttexte[0].clear();
    Ini_ProgTasten(EINST_SCHREIBEN);
    EXPECT_EQ("[ProgramKeys]\nKey1=SAVE\nKey2=bleibt\nKey36=HALT\n", LiesDatei(prv));
}
