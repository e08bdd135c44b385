// The MY profiles written back from the tree and the editor over the tree's nodes:
// - the writer: the stored form byte for byte, sections replaced per level (renamed,
//   emptied and deleted profiles, two levels, '?' and sort letters, no numbering gap);
// - a save that cannot write leaves the file whole and names it; a save killed at any
//   point leaves every level with its sections whole, and its lock blocks no later save;
// - the editor: "Remote" relabels, a head line empties the fields, doubles are refused
//   before writing, deleting the last file profile takes the MY profile along, edits
//   show in the tree at once, "Abbrechen" keeps new profiles in the tree only;
// - the properties of a MY node open the editor on that node.
// Real settings files in a temporary folder.
#include "core/inispeicher.h"
#include "core/meldung.h"
#include "core/store_fixture.h"
#include "dialogs/dialoghost.h"
#include "platform/format.h"
#include "platform/profile.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "transfer/ftprofil.h"
#include "tree/eigenschaften.h"
#include "tree/myprofil.h"
#include "tree/profilbaum.h"

#include "tempverz.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::u16string U(const std::string& s) {
    return kalw::Utf8ToU16(s);
}
std::string A(const std::u16string& s) {
    return kalw::U16ToUtf8(s);
}

// The stored form of the example: MY profile Quellen, one local file profile C
// reading D:\quellen with filter *.c, sorted by date descending.
const std::string QUELLEN = "[MY_Quellen]\n"
                            "FP1=C\n"
                            "FP1Typ=L\n"
                            "FP1ValueW=\n"
                            "FP1ValueR=D:\\quellen\n"
                            "FP1Filter=*.c\n"
                            "FP1PrefixW=\n"
                            "FP1PostR=\n"
                            "FP1RemSucc=\n"
                            "FP1LocSucc=\n"
                            "FP1Sort=d\n";

// The ten keys of one file profile, as written.
std::string Fp(int n, const std::string& name, const std::string& typ = "L", const std::string& sort = "N",
               const std::string& valuer = "") {
    const std::string p = "FP" + std::to_string(n);
    return p + "=" + name + "\n" + p + "Typ=" + typ + "\n" + p + "ValueW=\n" + p + "ValueR=" + valuer + "\n" +
           p + "Filter=\n" + p + "PrefixW=\n" + p + "PostR=\n" + p + "RemSucc=\n" + p + "LocSucc=\n" + p +
           "Sort=" + sort + "\n";
}

class MyProfil : public storetest::StoreTest {
  protected:
    TempVerz tmp;
    kalw::HeadlessDialogHost dialoge;
    std::string privat, standard, system;

    void SetUp() override {
        StoreTest::SetUp();
        privat = tmp / "privat.ini";
        standard = tmp / "KALW.INI";
        system = tmp / "sys.ini";
        Ini_SetzePfade(U(privat), U(standard), U(system), u"");
        for (int m = BAUM_ARB; m <= BAUM_MY; ++m)
            Tree_Baum(m).Alles_Loeschen();
        kalw::SetDialogs(&dialoge);
        inifehler[1] = inifehler[2] = inifehler[3] = 0;
    }
    void TearDown() override {
        kalw::Profile_SetWriteFault(0);
        for (int m = BAUM_ARB; m <= BAUM_MY; ++m)
            Tree_Baum(m).Alles_Loeschen();
        kalw::SetDialogs(nullptr);
        Ini_SetzePfade(u"", u"", u"", u"");
        StoreTest::TearDown();
    }
    static CEigTree& Baum() { return Tree_Baum(BAUM_MY); }
    static CDriveData* Wurzel(char16_t ebene) {
        for (CDriveData* k : Baum().Wurzel().m_items)
            if (k->m_ebene == ebene) return k;
        return nullptr;
    }
    static CDriveData* My(char16_t ebene, const std::u16string& text) {
        if (CDriveData* w = Wurzel(ebene))
            for (CDriveData* k : w->m_items)
                if (k->m_text == text) return k;
        return nullptr;
    }
    // The MY profiles of a level and their file profiles: "A(x,y) B()".
    static std::string Bild(char16_t ebene) {
        std::string s;
        const CDriveData* w = Wurzel(ebene);
        for (const CDriveData* my : w ? w->m_items : std::vector<CDriveData*>{}) {
            s += (s.empty() ? "" : " ") + A(my->m_text) + "(";
            for (const CDriveData* fp : my->m_items)
                s += (fp == my->m_items.front() ? "" : ",") + A(fp->m_text);
            s += ")";
        }
        return s;
    }
    // The editor over the tree as it stands, opened without a start item.
    static CMyProfile2 Editor(CDriveData* start = nullptr) {
        CMyProfile2 dlg;
        dlg.m_start = start;
        dlg.OnInitDialog();
        return dlg;
    }
    // Two "Neu" in the same second. The name is the clock's second, so a pair
    // that straddles a second boundary is taken back and made again.
    void Zwei_Neu(CMyProfile2& dlg) {
        for (int versuch = 0; versuch < 100; ++versuch) {
            const int zeile = dlg.m_mywahl;
            dlg.OnNeuMy();
            CDriveData* erster = dlg.My_Knoten(dlg.m_mywahl);
            dlg.m_mywahl = dlg.m_myakt = zeile;
            dlg.OnNeuMy();
            CDriveData* zweiter = dlg.My_Knoten(dlg.m_mywahl);
            if (erster->m_text == zweiter->m_text) return;
            Baum().Loesche_Knoten(erster);
            Baum().Loesche_Knoten(zweiter);
            dlg.OnInitDialog();
        }
        FAIL() << "no two profiles made within one second";
    }
};

// The example comes out byte for byte, in the standard file only.
TEST_F(MyProfil, TheExampleIsWrittenByteForByte) {
    Baue_MyBaum();
    CDriveData* wurzel = Wurzel(u'2');
    ASSERT_NE(nullptr, wurzel);
    CDriveData* my = Baum().Neu_Item(wurzel, KN_MYPROFIL, u"Quellen", 75);
    my->m_ebene = u'2';
    CDriveData* fp = Baum().Neu_Item(my, KN_FP_LOKAL, u"C", 91);
    fp->m_ebene = u'2';
    fp->m_zusatz = std::make_unique<CDriveZusatz>();
    fp->m_zusatz->m_valuer = u"D:\\quellen";
    fp->m_zusatz->m_fpfilter = u"*.c";
    fp->m_sortkey = 1;
    fp->m_sortab = 1;
    Save_MyProfile();
    EXPECT_EQ(QUELLEN, LiesDatei(standard));
    EXPECT_FALSE(std::filesystem::exists(privat));
    EXPECT_FALSE(std::filesystem::exists(system));
    EXPECT_EQ(0, inifehler[2]);
}

// Settings read into the tree, changed there and written back: each level's MY
// sections are replaced as a whole, other sections stay.
TEST_F(MyProfil, EachLevelsSectionsAreReplacedFromTheTree) {
    const std::string anderes = "[Settings]\nA=1\n";
    const struct {
        const char* fall;
        std::string privat, standard;
        std::function<void()> aendern;
        std::string privat_nach, standard_nach;
    } faelle[] = {
        {"unchanged: read and written back alike", "", QUELLEN, [] {}, "", QUELLEN},
        {"a MY profile without file profiles writes no section, its old one goes", "",
         anderes + "[MY_Leer]\nFP2=x\n" + QUELLEN, [] {}, "", anderes + "\n" + QUELLEN},
        {"a \"Text\" key names the section written, the key is not written", "",
         "[MY_A]\nText=B\n" + Fp(1, "f"), [] {}, "", "[MY_B]\n" + Fp(1, "f")},
        {"each root's profiles into its own file", "[MY_P]\n" + Fp(1, "p"), "[MY_S]\n" + Fp(1, "s"),
         [] { My(u'1', u"P")->m_items[0]->m_zusatz->m_valuer = u"/eins"; },
         "[MY_P]\n" + Fp(1, "p", "L", "N", "/eins"), "[MY_S]\n" + Fp(1, "s")},
        {"size descending is 's', size ascending 'S'", "", "[MY_S]\n" + Fp(1, "a") + Fp(2, "b"),
         [] {
             CDriveData* s = My(u'2', u"S");
             s->m_items[0]->m_sortkey = 2, s->m_items[0]->m_sortab = 1;
             s->m_items[1]->m_sortkey = 2;
         },
         "", "[MY_S]\n" + Fp(1, "a", "L", "s") + Fp(2, "b", "L", "S")},
        {"the rest of a deleted middle profile is numbered without a gap", "",
         "[MY_S]\n" + Fp(1, "a") + Fp(2, "b", "R") + Fp(3, "c", "M", "D"),
         [] { Baum().Loesche_Knoten(My(u'2', u"S")->m_items[1]); }, "",
         "[MY_S]\n" + Fp(1, "a") + Fp(2, "c", "M", "D")},
        {"a type letter read as unknown and choices outside the values are written as '?'", "",
         "[MY_S]\n" + Fp(1, "a", "Q") + Fp(2, "b"),
         [] {
             CDriveData* b = My(u'2', u"S")->m_items[1];
             b->m_fptyp = 7;
             b->m_sortkey = 5;
         },
         "", "[MY_S]\n" + Fp(1, "a", "?") + Fp(2, "b", "?", "?")},
        {"a renamed and a deleted MY profile leave no section behind", "",
         "[MY_Alt]\n" + Fp(1, "a") + "[MY_Weg]\n" + Fp(1, "w"),
         [] {
             Baum().Setze_Text(My(u'2', u"Alt"), u"Neu");
             Baum().Loesche_Knoten(My(u'2', u"Weg"));
         },
         "", "[MY_Neu]\n" + Fp(1, "a")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        std::filesystem::remove(privat);
        std::filesystem::remove(standard);
        if (!f.privat.empty()) SchreibDatei(privat, f.privat);
        SchreibDatei(standard, f.standard);
        Baue_MyBaum();
        f.aendern();
        Save_MyProfile();
        EXPECT_EQ(f.privat_nach, LiesDatei(privat));
        EXPECT_EQ(f.standard_nach, LiesDatei(standard));
        EXPECT_EQ(0, inifehler[1] + inifehler[2] + inifehler[3]);
    }
}

// A level the tree does not show was never read into it: a save keeps its profiles.
TEST_F(MyProfil, ALevelWithoutRootInTheTreeKeepsItsProfiles) {
    SchreibDatei(standard, QUELLEN);
    Save_MyProfile(); // the tree was never built
    EXPECT_EQ(QUELLEN, LiesDatei(standard));
}

// A file that cannot be written stays as it was, and the report names it.
TEST_F(MyProfil, AFileThatCannotBeWrittenStaysWholeAndIsNamed) {
    SchreibDatei(standard, QUELLEN);
    Baue_MyBaum();
    My(u'2', u"Quellen")->m_items[0]->m_zusatz->m_valuer = u"/neu";
    ::chmod(standard.c_str(), 0444);
    Save_MyProfile();
    ::chmod(standard.c_str(), 0644);
    EXPECT_EQ(QUELLEN, LiesDatei(standard));
    host.boxesShown.clear();
    EXPECT_NE(0, Ini_MeldFehler(0));
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_NE(std::u16string::npos, host.boxesShown[0].text.find(U(standard)));

    // A write that fails at any of its steps leaves the old file or the new one, whole.
    const std::string neu = "[MY_Quellen]\n" + Fp(1, "C", "L", "d", "/neu");
    std::string vorher = QUELLEN;
    for (int n = 1; n < 50; ++n) {
        SCOPED_TRACE(n);
        SchreibDatei(standard, QUELLEN);
        kalw::Profile_SetWriteFault(n);
        inifehler[2] = 0;
        Save_MyProfile();
        kalw::Profile_SetWriteFault(0);
        const std::string jetzt = LiesDatei(standard);
        if (inifehler[2] == 0) {
            EXPECT_EQ(neu.substr(0, 13), jetzt.substr(0, 13));
            EXPECT_NE(std::string::npos, jetzt.find("FP1ValueR=/neu\n"));
            break;
        }
        EXPECT_EQ(QUELLEN, jetzt);
    }
    EXPECT_EQ(0, inifehler[2]) << "the save never succeeded";
}

// Every MY section of a file, checked whole: all ten keys of FP1..FPn in order,
// every value of one generation ("a" or "b").
std::string Pruefe_Datei(const std::string& inhalt, const std::vector<std::string>& sektionen, int fps) {
    std::istringstream ein(inhalt);
    std::string zeile, fehler, generation;
    std::map<std::string, std::vector<std::string>> gelesen;
    std::string aktuell;
    while (std::getline(ein, zeile)) {
        if (zeile.empty()) continue;
        if (zeile[0] == '[') {
            aktuell = zeile.substr(1, zeile.size() - 2);
            if (gelesen.count(aktuell)) fehler += "section twice: " + aktuell + "; ";
            gelesen[aktuell];
            continue;
        }
        gelesen[aktuell].push_back(zeile);
    }
    for (const std::string& s : sektionen) {
        if (!gelesen.count(s)) {
            fehler += "missing: " + s + "; ";
            continue;
        }
        const std::vector<std::string>& z = gelesen[s];
        if (z.size() != static_cast<size_t>(fps * 10)) {
            fehler += s + " has " + std::to_string(z.size()) + " lines; ";
            continue;
        }
        for (int n = 1; n <= fps; ++n) {
            const std::string p = "FP" + std::to_string(n);
            const std::string wert = z[static_cast<size_t>((n - 1) * 10)];
            const std::string g = wert.substr(wert.find('=') + 1, 1);
            if (generation.empty()) generation = g;
            if (wert != p + "=" + generation + s + std::to_string(n))
                fehler += s + " mixes generations: " + wert + "; ";
            if (z[static_cast<size_t>((n - 1) * 10 + 9)].rfind(p + "Sort=", 0) != 0) fehler += s + " cut; ";
        }
    }
    if (gelesen.size() != sektionen.size()) fehler += "unexpected sections; ";
    return fehler;
}

// Whether another process holds the lock file's flock.
bool Gesperrt(const std::string& sperre) {
    const int fd = ::open(sperre.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool belegt = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return belegt;
}

// Waits (bounded) until the lock is held.
bool Gesperrt_Warten(const std::string& sperre) {
    const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < ende)
        if (Gesperrt(sperre)) return true;
    return false;
}

// A second instance killed with SIGKILL in the middle of its saves, at many points:
// both levels keep all their MY sections, each whole; the lock it held blocks no
// later save. The kill lands inside a save, at a point that moves from round to
// round; whatever the child was doing then, every outcome must pass.
TEST_F(MyProfil, ASaveKilledAtAnyPointLeavesEveryLevelWhole) {
    const std::vector<std::string> sektionen = {"MY_P1", "MY_P2", "MY_P3"};
    // Both levels' trees: three MY profiles of four file profiles each.
    const auto bauen = [&](char generation) {
        Baum().Alles_Loeschen();
        for (char16_t e : {u'1', u'2'}) {
            CDriveData* w = Baum().Neu_Item(nullptr, KN_MYEBENE, u"x", 59);
            w->m_ebene = e;
            for (const std::string& s : sektionen) {
                CDriveData* my = Baum().Neu_Item(w, KN_MYPROFIL, U(s.substr(3)), 75);
                for (int n = 1; n <= 4; ++n) {
                    const std::string name = std::string(1, generation) + s + std::to_string(n);
                    CDriveData* fp = Baum().Neu_Item(my, KN_FP_LOKAL, U(name), 91);
                    fp->m_zusatz = std::make_unique<CDriveZusatz>();
                    fp->m_zusatz->m_locsucc = std::u16string(200, u'x'); // a file of some size
                }
            }
        }
    };
    bauen('a');
    Save_MyProfile();
    ASSERT_EQ("", Pruefe_Datei(LiesDatei(privat), sektionen, 4));

    for (int runde = 0; runde < 60; ++runde) {
        SCOPED_TRACE(runde);
        int rohr[2];
        ASSERT_EQ(0, ::pipe(rohr));
        const pid_t kind = ::fork();
        ASSERT_GE(kind, 0);
        if (kind == 0) {
            ::close(rohr[0]);
            for (int i = 0;; ++i) {
                bauen(i % 2 ? 'a' : 'b');
                Save_MyProfile();
                const char c = 1;
                if (::write(rohr[1], &c, 1) != 1) ::_exit(0);
            }
        }
        ::close(rohr[1]);
        // After one or two whole saves, wait until the child holds one level's lock
        // (it is inside a save), then let it run a little further, more each round.
        for (int gesehen = 0; gesehen < 1 + runde % 2; ++gesehen) {
            char c;
            ASSERT_EQ(1, ::read(rohr[0], &c, 1));
        }
        const std::string sperre = tmp / (runde % 3 ? ".KALW.INI.lock" : ".privat.ini.lock");
        ASSERT_TRUE(Gesperrt_Warten(sperre));
        for (int i = 0; i < runde * 20; ++i)
            (void)Gesperrt(sperre);
        ::kill(kind, SIGKILL);
        int status = 0;
        ASSERT_EQ(kind, ::waitpid(kind, &status, 0));
        ::close(rohr[0]);
        EXPECT_EQ("", Pruefe_Datei(LiesDatei(privat), sektionen, 4));
        EXPECT_EQ("", Pruefe_Datei(LiesDatei(standard), sektionen, 4));
    }
    // The killed instance's lock file blocks nothing: this save takes the lock at once and writes.
    bauen('b');
    inifehler[1] = inifehler[2] = 0;
    Save_MyProfile();
    EXPECT_EQ(0, inifehler[1] + inifehler[2]);
    EXPECT_NE(std::string::npos, LiesDatei(standard).find("FP1=bMY_P11\n"));
}

// "Remote" relabels the read source and disables the write field "FT-Profil";
// a value outside the three types changes nothing.
TEST_F(MyProfil, TheTypeChoosesLabelAndWriteFields) {
    const struct {
        int typ;
        const char16_t* label;
        bool valuew, prefixw, remsucc;
    } faelle[] = {
        {0, u"Path", false, false, false},
        {1, u"FT-Profil", false, true, true},
        {2, u"Path", true, true, true},
        {3, u"Path", true, true, true}, // as the row before
    };
    CMyProfile2 dlg;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.typ);
        dlg.Set_Typ(f.typ);
        EXPECT_EQ(f.label, dlg.m_valuerlabel);
        EXPECT_EQ(f.valuew, dlg.m_valuew_an);
        EXPECT_EQ(f.prefixw, dlg.m_prefixw_an);
        EXPECT_EQ(f.remsucc, dlg.m_remsucc_an);
    }
}

// The editor opens on the start item, lists heads and MY profiles, and a head
// line empties the fields and the file-profile list.
TEST_F(MyProfil, AHeadLineEmptiesTheFields) {
    SchreibDatei(standard,
                 "[MY_A]\n" + Fp(1, "a1") + Fp(2, "a2", "R", "d", "/quelle") + "[MY_B]\n" + Fp(1, "b1"));
    Baue_MyBaum();
    CMyProfile2 dlg = Editor(My(u'2', u"A")->m_items[1]);
    // Heads of the three levels, the MY profiles under the standard file's.
    ASSERT_EQ(5u, dlg.m_myliste.size());
    EXPECT_EQ(KN_MYEBENE, dlg.m_myliste[1].knoten->m_art);
    EXPECT_EQ(u"A", dlg.m_myliste[2].text);
    EXPECT_EQ(2, dlg.m_mywahl);
    EXPECT_EQ(1, dlg.m_fpwahl);
    EXPECT_EQ(u"a2", dlg.m_fpname);
    EXPECT_EQ(u"A", dlg.m_myname);
    EXPECT_EQ(u"/quelle", dlg.m_valuer);
    EXPECT_EQ(1, dlg.m_typ);
    EXPECT_EQ(1, dlg.m_sortkey);
    EXPECT_EQ(1, dlg.m_sortab);
    EXPECT_EQ(u"FT-Profil", dlg.m_valuerlabel);

    dlg.OnSelMy(1);
    EXPECT_TRUE(dlg.m_fpliste.empty());
    EXPECT_EQ(-1, dlg.m_fpakt);
    EXPECT_EQ(0, dlg.m_typ);
    for (const std::u16string* f : {&dlg.m_myname, &dlg.m_fpname, &dlg.m_valuer, &dlg.m_filter, &dlg.m_postr,
                                    &dlg.m_locsucc, &dlg.m_prefixw, &dlg.m_valuew, &dlg.m_remsucc})
        EXPECT_EQ(u"", *f);
    // Nothing of the emptied fields reaches a node.
    dlg.OnSelMy(3);
    EXPECT_EQ(u"b1", dlg.m_fpname);
    EXPECT_EQ("A(a1,a2) B(b1)", Bild(u'2'));
    EXPECT_EQ(u"/quelle", My(u'2', u"A")->m_items[1]->m_zusatz->m_valuer);
}

// What the fields say reaches the nodes when another line is chosen: the tree
// shows it at once (text, kind, image), and the next save writes it.
TEST_F(MyProfil, EditsReachTheTreeAtOnce) {
    SchreibDatei(standard, "[MY_A]\n" + Fp(1, "a1") + Fp(2, "a2"));
    Baue_MyBaum();
    CMyProfile2 dlg = Editor();
    EXPECT_EQ(u"a1", dlg.m_fpname);
    dlg.m_myname = u"Umbenannt";
    dlg.m_fpname = u"fern";
    dlg.m_typ = 1;
    dlg.m_valuer = u"PROFIL";
    dlg.m_remsucc = u"echo ok";
    dlg.m_sortkey = 2;
    dlg.OnSelFp(1);
    const CDriveData* fp = My(u'2', u"Umbenannt")->m_items[0];
    EXPECT_EQ(u"fern", fp->m_text);
    EXPECT_EQ(KN_FP_FERN, fp->m_art);
    EXPECT_EQ(83, fp->m_bild);
    EXPECT_EQ(u"PROFIL", fp->m_zusatz->m_valuer);
    EXPECT_EQ(u"fern", dlg.m_fpliste[0].text);
    EXPECT_EQ(u"Umbenannt", dlg.m_myliste[2].text);
    EXPECT_EQ(u"a2", dlg.m_fpname);
    dlg.OnUebernehmen();
    const std::string datei = LiesDatei(standard);
    EXPECT_EQ(0u, datei.find("[MY_Umbenannt]\nFP1=fern\nFP1Typ=R\nFP1ValueW=\nFP1ValueR=PROFIL\n")) << datei;
    EXPECT_NE(std::string::npos, datei.find("FP1RemSucc=echo ok\nFP1LocSucc=\nFP1Sort=S\nFP2=a2\n"));
    EXPECT_EQ(std::string::npos, datei.find("MY_A"));
}

// Two "Neu" within one second make two MY profiles of one name: "Übernehmen"
// and "OK" report 3466 and write nothing; a double file-profile name gives 3459.
TEST_F(MyProfil, DoublesAreRefusedBeforeWriting) {
    SchreibDatei(standard, QUELLEN);
    Baue_MyBaum();
    CMyProfile2 dlg = Editor();
    ASSERT_NO_FATAL_FAILURE(Zwei_Neu(dlg));
    const std::u16string name = dlg.m_myname;
    EXPECT_EQ(15u, name.size()); // DDMMYYYY-hhmmss
    EXPECT_EQ(u'-', name[8]);
    host.boxesShown.clear();
    dlg.OnUebernehmen();
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(kalw::Str_Format(Get_ResString(3466), name, Wurzel(u'2')->m_text), host.boxesShown[0].text);
    EXPECT_EQ(QUELLEN, LiesDatei(standard));
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(QUELLEN, LiesDatei(standard));

    // One of them renamed: now a file profile's name is the double.
    dlg.m_myname = u"Andere";
    dlg.m_fpname = u"C";
    dlg.OnNeuFp();
    dlg.m_fpname = u"C";
    host.boxesShown.clear();
    EXPECT_EQ(3, (dlg.OnUebernehmen(), dlg.Check_Doppelt()));
    ASSERT_EQ(2u, host.boxesShown.size());
    EXPECT_EQ(kalw::Str_Format(Get_ResString(3459), u"C", u"Andere", Wurzel(u'2')->m_text),
              host.boxesShown[0].text);
    EXPECT_EQ(QUELLEN, LiesDatei(standard));

    // A double typed just now keeps "OK" from closing as well.
    dlg.m_fpname = u"D";
    dlg.OnSelFp(0);
    dlg.m_fpname = u"D";
    host.boxesShown.clear();
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(QUELLEN, LiesDatei(standard));

    dlg.m_fpname = u"C2";
    host.boxesShown.clear();
    EXPECT_TRUE(dlg.OnOK());
    EXPECT_TRUE(host.boxesShown.empty());
    const std::string datei = LiesDatei(standard);
    EXPECT_NE(std::string::npos, datei.find("[MY_Andere]\nFP1=C2\n"));
    EXPECT_NE(std::string::npos, datei.find("FP2=D\n"));
}

// Deleting the last file profile asks once (3471) and takes the MY profile along;
// "no" changes nothing, and another file profile goes alone.
TEST_F(MyProfil, DeletingTheLastFileProfileRemovesTheMyProfile) {
    SchreibDatei(standard, "[MY_A]\n" + Fp(1, "a1") + Fp(2, "a2") + "[MY_B]\n" + Fp(1, "b1"));
    Baue_MyBaum();
    CMyProfile2 dlg = Editor(My(u'2', u"B"));
    host.boxAnswers = {kalw::ID_NO};
    dlg.OnLoeschenFp();
    EXPECT_EQ("A(a1,a2) B(b1)", Bild(u'2'));

    host.boxesShown.clear();
    host.boxAnswers = {kalw::ID_YES};
    dlg.OnLoeschenFp();
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(kalw::Str_Format(Get_ResString(3471), u"b1", u"B"), host.boxesShown[0].text);
    EXPECT_EQ("A(a1,a2)", Bild(u'2'));
    EXPECT_EQ(0, dlg.m_mywahl);
    EXPECT_TRUE(dlg.m_fpliste.empty());
    EXPECT_TRUE(dlg.m_fragen);

    dlg.OnSelMy(2);
    dlg.m_myname = u"A2";
    host.boxAnswers = {kalw::ID_YES};
    dlg.OnLoeschenFp();
    EXPECT_EQ("A2(a2)", Bild(u'2')); // the store after the delete takes only the MY name
    EXPECT_EQ(u"a2", dlg.m_fpname);
    dlg.OnSichernIni();
    EXPECT_EQ("[MY_A2]\n" + Fp(1, "a2"), LiesDatei(standard));

    // Deleting a MY profile asks 3415 with its name and number of file profiles.
    host.boxesShown.clear();
    host.boxAnswers = {kalw::ID_NO};
    dlg.OnLoeschenMy();
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(kalw::Str_Format(Get_ResString(3415), u"A2", 1), host.boxesShown[0].text);
    EXPECT_EQ("A2(a2)", Bild(u'2'));
}

// "Abbrechen" after "Neu" keeps the new MY profile in the tree; it reaches the
// settings with a later write only.
TEST_F(MyProfil, CancelAfterNewKeepsTheProfileInTheTreeOnly) {
    SchreibDatei(standard, QUELLEN);
    Baue_MyBaum();
    std::u16string name;
    dialoge.answers.push_back({kalw::ID_CANCEL, [&](kalw::DialogModel& m) {
                                   auto& dlg = static_cast<CMyProfile2&>(m);
                                   dlg.OnNeuMy();
                                   name = dlg.m_myname;
                               }});
    EXPECT_EQ(kalw::ID_CANCEL, MyProfil_Dialog(nullptr));
    ASSERT_FALSE(name.empty());
    EXPECT_EQ("Quellen(C) " + A(name) + "(" + A(name) + ")", Bild(u'2'));
    EXPECT_EQ(QUELLEN, LiesDatei(standard));
    Save_MyProfile();
    EXPECT_EQ(QUELLEN + "\n[MY_" + A(name) + "]\n" + Fp(1, A(name)), LiesDatei(standard));
}

// The editor builds the MY tree when it was never shown, so its writer never
// replaces the stored profiles with none.
TEST_F(MyProfil, TheMenusEditorReadsTheTreeFirst) {
    SchreibDatei(standard, QUELLEN);
    std::u16string gezeigt;
    dialoge.answers.push_back({kalw::ID_OK, [&](kalw::DialogModel& m) {
                                   auto& dlg = static_cast<CMyProfile2&>(m);
                                   gezeigt = dlg.m_myname + u'/' + dlg.m_fpname;
                                   EXPECT_TRUE(dlg.OnOK());
                               }});
    EXPECT_EQ(kalw::ID_OK, MyProfil_Dialog(nullptr));
    EXPECT_EQ(u"Quellen/C", gezeigt);
    EXPECT_EQ(QUELLEN, LiesDatei(standard));
}

// "Eigenschaften" of a MY profile or file profile opens the editor on that node.
TEST_F(MyProfil, ThePropertiesOfAMyNodeOpenTheEditor) {
    SchreibDatei(standard, "[MY_A]\n" + Fp(1, "a1") + "[MY_B]\n" + Fp(1, "b1") + Fp(2, "b2"));
    Baue_MyBaum();
    for (CDriveData* k : {My(u'2', u"B")->m_items[1], My(u'2', u"B")}) {
        std::u16string fp;
        dialoge.answers.push_back(
            {kalw::ID_CANCEL, [&](kalw::DialogModel& m) { fp = static_cast<CMyProfile2&>(m).m_fpname; }});
        dialoge.shown.clear();
        Baum().m_knoten = k;
        Tree_Eigenschaften(Baum());
        ASSERT_EQ(1u, dialoge.shown.size());
        EXPECT_EQ(kalw::DialogKind::MyProfile2, dialoge.shown[0].kind);
        EXPECT_EQ(u"B", dialoge.shown[0].question);
        EXPECT_EQ(k->m_art == KN_MYPROFIL ? u"b1" : u"b2", fp);
    }
}

} // namespace
