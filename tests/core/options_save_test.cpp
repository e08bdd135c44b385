// The save at the end of a run.
// - A save killed at any moment leaves the settings file as it was before or after
//   it, whole: every list entry and key of the one state or the other.
// - Two instances saving at once keep each other's command lines, last-used files
//   and changed options.
// - The command memory reaches the file with its passwords masked.
#include "options_test.h"

#include "core/kalglobals.h"

#include <csignal>
#include <random>
#include <source_location>
#include <sys/wait.h>
#include <unistd.h>

using namespace kalw;

namespace {

// The save of CKalApp::ExitInstance.
void Sichere() {
    Ini_SicherungBeginn();
    Ini_Bars(BARS_SICHERN);
    Ini_Einstellungen(OPT_SCHREIBEN);
    Ini_Einstellungen(OPT_SPLITWND);
    Ini_KdoMem(EINST_SCHREIBEN);
    Ini_ProgTasten(EINST_SCHREIBEN);
    Ini_SicherungEnde();
}

void Merke(const std::u16string& zeile) {
    CmdMem_Eintragen(static_cast<int>(zeile.size()), zeile.c_str());
}

// A numbered list of the file, from name1 up to the first gap.
std::vector<std::string> Liste(const std::string& datei, std::u16string_view sektion,
                               const std::string& name) {
    std::vector<std::string> liste;
    for (int n = 1;; ++n) {
        std::u16string v;
        if (!Profile_GetString(U(datei), sektion, AsciiToU16(name + std::to_string(n)), v)) break;
        liste.push_back(U16ToUtf8(v));
    }
    return liste;
}

std::vector<std::string> Zeilen(const std::string& kopf, int anzahl) {
    std::vector<std::string> z;
    for (int n = 0; n < anzahl; ++n)
        z.push_back(kopf + "-" + std::to_string(n));
    return z;
}

int Ende(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST_F(Optionen, KilledSaveLeavesTheOldOrTheNewSettings) {
    // Incident: a save rewrote the file once per key and put the command list back
    // key by key, so a kill in between lost command lines.
    const std::vector<std::string> start = Zeilen("START", 20), alpha = Zeilen("ALPHA", 40),
                                   beta = Zeilen("BETA", 40);
    std::string ini = "[Settings]\nScrollSpeed=50\n[Commands]\n";
    for (size_t n = 0; n < start.size(); ++n)
        ini += "Cmd" + std::to_string(n + 1) + "=" + start[n] + "\n";
    SchreibDatei(prv, ini);

    // A child saves alpha (ScrollSpeed 11) and beta (22) in turn, reporting each save.
    const auto sichernd = [&](int rohr, int runden) {
        LiesAlles();
        for (int r = 0; runden == 0 || r < runden; ++r) {
            CmdMem_Leeren();
            for (const std::string& z : r % 2 ? beta : alpha)
                Merke(AsciiToU16(z));
            scrollspeed = r % 2 ? 22 : 11;
            Sichere();
            const char fertig = 1;
            if (write(rohr, &fertig, 1) != 1) return 1;
        }
        return 0;
    };
    const auto kind = [&](int runden, int& lesen) {
        int rohr[2];
        if (pipe(rohr) != 0) return pid_t(-1);
        const pid_t pid = fork();
        if (pid == 0) {
            close(rohr[0]);
            _exit(sichernd(rohr[1], runden));
        }
        close(rohr[1]);
        lesen = rohr[0];
        return pid;
    };

    // The keys of a whole save, from one that ran to its end.
    int rohr = -1;
    ASSERT_EQ(0, Ende(kind(1, rohr)));
    close(rohr);
    // Sections in name order: a rewritten list section moves to the end of the file.
    const auto sektionen_von = [&] {
        std::vector<std::u16string> s = Profile_GetSections(U(prv));
        std::sort(s.begin(), s.end());
        return s;
    };
    const std::vector<std::u16string> sektionen = sektionen_von();
    std::vector<size_t> schluesselanz;
    for (const std::u16string& s : sektionen)
        schluesselanz.push_back(Profile_GetKeys(U(prv), s).size());
    ASSERT_EQ(alpha, Liste(prv, u"Commands", "Cmd"));

    std::mt19937 zufall(4711);
    for (int runde = 0; runde < 40; ++runde) {
        SCOPED_TRACE(testing::Message() << "round " << runde);
        const pid_t pid = kind(0, rohr);
        ASSERT_GT(pid, 0);
        char puffer[4];
        for (int n = std::uniform_int_distribution<int>(1, 3)(zufall); n > 0; --n)
            ASSERT_EQ(1, read(rohr, puffer, 1));
        usleep(std::uniform_int_distribution<unsigned>(0, 20000)(zufall));
        kill(pid, SIGKILL);
        Ende(pid);
        close(rohr);

        const std::vector<std::string> liste = Liste(prv, u"Commands", "Cmd");
        const std::string tempo = Roh(prv, u"Settings", u"ScrollSpeed");
        const bool ganz = (liste == alpha && tempo == "11") || (liste == beta && tempo == "22");
        ASSERT_TRUE(ganz) << "ScrollSpeed " << tempo << ", " << liste.size() << " commands, first "
                          << (liste.empty() ? "-" : liste.front());
        ASSERT_EQ(sektionen, sektionen_von());
        for (size_t s = 0; s < sektionen.size(); ++s)
            ASSERT_EQ(schluesselanz[s], Profile_GetKeys(U(prv), sektionen[s]).size())
                << U16ToUtf8(sektionen[s]);
    }
}

TEST_F(Optionen, TwoInstancesSavingAtOnceKeepEachOthersChanges) {
    SchreibDatei(prv, "[Settings]\nScrollSpeed=50\nScrollbarHori=1\n"
                      "[Commands]\nCmd1=GEMEINSAM 1\nCmd2=GEMEINSAM 2\n"
                      "[LastUsedFiles]\nFile1=/daten/alt.txt\n");
    int bereit[2], los[2];
    ASSERT_EQ(0, pipe(bereit));
    ASSERT_EQ(0, pipe(los));
    // Both read the file, change their own things, and save when both are ready.
    const auto instanz = [&](int nr) {
        const pid_t pid = fork();
        if (pid != 0) return pid;
        LiesAlles();
        const std::u16string name = nr == 1 ? u"EINS" : u"ZWEI";
        Merke(name + u"-A");
        Merke(name + u"-B");
        Update_LastUsedFiles((u"/daten/" + name + u".txt").c_str(), 1);
        if (nr == 1) scrollspeed = 77;
        if (nr == 2) scrollbarhori = 0;
        char c = 1;
        if (write(bereit[1], &c, 1) != 1 || read(los[0], &c, 1) != 1) _exit(2);
        Sichere();
        _exit(inifehler[INI_PRIVAT] == 0 ? 0 : 1);
    };
    const pid_t eins = instanz(1), zwei = instanz(2);
    char c = 0;
    ASSERT_EQ(1, read(bereit[0], &c, 1));
    ASSERT_EQ(1, read(bereit[0], &c, 1));
    const char zwei_mal[2] = {1, 1};
    ASSERT_EQ(2, write(los[1], zwei_mal, 2));
    EXPECT_EQ(0, Ende(eins));
    EXPECT_EQ(0, Ende(zwei));
    for (int fd : {bereit[0], bereit[1], los[0], los[1]})
        close(fd);

    std::vector<std::string> kdo = Liste(prv, u"Commands", "Cmd");
    std::sort(kdo.begin(), kdo.end());
    EXPECT_EQ(
        (std::vector<std::string>{"EINS-A", "EINS-B", "GEMEINSAM 1", "GEMEINSAM 2", "ZWEI-A", "ZWEI-B"}),
        kdo);
    std::vector<std::string> dateien = Liste(prv, u"LastUsedFiles", "File");
    std::sort(dateien.begin(), dateien.end());
    EXPECT_EQ((std::vector<std::string>{"/daten/EINS.txt", "/daten/ZWEI.txt", "/daten/alt.txt"}), dateien);
    EXPECT_EQ("77", Roh(prv, u"Settings", u"ScrollSpeed"));
    EXPECT_EQ("0", Roh(prv, u"Settings", u"ScrollbarHori"));
}

TEST_F(Optionen, CommandMemoryIsSavedWithSecretsMasked) {
    struct Fall {
        std::u16string_view zeile, gespeichert;
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {u"READ 'prof R=daten.txt LP=geheim'", u"READ 'prof R=daten.txt LP=***'"},
        {u"WRITE 'p R=f FP=\"a b\" M=T'", u"WRITE 'p R=f FP=*** M=T'"},
        {u"SETENV KENNWORT=geheim", u"SETENV KENNWORT=***"},
        {u"SETENV API_TOKEN='ab cd'", u"SETENV API_TOKEN=***"},
        {u"setenv Db_Secret=x; READ a", u"setenv Db_Secret=***; READ a"},
        {u"SETENV PATH=/usr/bin", u"SETENV PATH=/usr/bin"},
        {u"SEQUENCE 10,10", u"SEQUENCE 10,10"},
    };
    CmdMem_Leeren();
    for (const Fall& f : faelle)
        Merke(std::u16string(f.zeile));
    Ini_KdoMem(EINST_SCHREIBEN);
    const std::vector<std::string> liste = Liste(prv, u"Commands", "Cmd");
    ASSERT_EQ(std::size(faelle), liste.size());
    for (size_t n = 0; n < liste.size(); ++n)
        EXPECT_EQ(U16ToUtf8(faelle[n].gespeichert), liste[n]) << "row at line " << faelle[n].wo.line();
    EXPECT_EQ(std::string::npos, LiesDatei(prv).find("geheim"));
    EXPECT_EQ(u"READ 'prof R=daten.txt LP=***'", KdoMemInhalt().front())
        << "the memory masks the value as the line enters";
}
