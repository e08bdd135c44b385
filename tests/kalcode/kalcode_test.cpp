// The kalcode program, run as a process on real files in a fresh temporary folder:
// - round trips of text, binary, empty, block-boundary and multi-megabyte files through every
//   option give the original bytes, and the coded files have the documented layout;
// - kalw's reader (Kodier_Zeichen 'e' for headers 0 and 1, 'b' for header 2) decodes them;
// - every exit code with its exact message; wrong passwords, mismatched options, truncated and
//   foreign files are refused, and a refused run leaves the output and the folder untouched;
// - failed reads and writes change nothing; in-place runs, links, permissions;
// - key tables from KALCODE_KEYS.
#include <gtest/gtest.h>

#include "kalcode/kodedatei.h"
#include "alsbenutzer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Must be an absolute path: Starte changes into the test folder before it executes this path, so a
// relative one would be looked up there.
const std::string KALCODE = KALW_BINARY_DIR + "/kalcode";

// Compared as a whole with standard output, so a change to the program's usage text has to be made
// here too. The option -n is not in the text, though the tests below run it.
const std::string GEBRAUCH =
    "Error in Parameters\n"
    "Usage: \n-f password_in_file input_file output_file\n"
    "-p password         input_file output_file\n"
    "-o                  input_file output_file\n"
    "\nPrefer -f: a password given with -p is visible to other users in the process list.\n"
    "Coding is obfuscation, not encryption: whoever has the key tables can decode a\n"
    "coded file and read the password stored in it.\n"
    "Key tables: KALCODE_KEYS=\"s1,...,s15;t1,...,t15\" (standard;second table,\n"
    "1 to 15 values from 1 to 255 each); unset: built-in tables.\n";

// Result of one run. rc keeps -1 when the pipe cannot be made or the child is ended by a signal;
// no test expects -1, so both show up as a failed comparison.
struct Lauf {
    int rc = -1;
    std::string aus; // standard output
};

// Each test gets its own object and its own folder. Helpers on the test's side reach files by full
// path through Pfad, while kalcode runs inside the folder and gets the bare names, which is why
// the expected messages contain names without a folder.
class KalcodeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string muster = (fs::temp_directory_path() / "kalcode-test-XXXXXX").string();
        // mkdtemp writes the final name over the X characters, hence the writable data(). m_ordner
        // is set only after success; if this fails it stays empty, and TearDown then finds nothing
        // to remove.
        ASSERT_NE(nullptr, mkdtemp(muster.data()));
        m_ordner = muster;
    }
    void TearDown() override {
        std::error_code ec;
        // The owner's rights are added to the top folder only, not below it. Removing an empty
        // read-only subfolder needs no more than that, but one with files in it would resist a
        // user without privileges. Errors go into ec, so cleaning up does not throw.
        fs::permissions(m_ordner, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_ordner, ec);
    }

    // Runs kalcode in the folder; keys set KALCODE_KEYS, nullptr removes it; a size limit
    // makes every write beyond that many bytes of a file fail.
    Lauf Starte(const std::vector<std::string>& args, const char* keys = nullptr, rlim_t groessenlimit = 0) {
        // Everything that needs memory is prepared before the fork. Standard error is not
        // redirected, so the result holds standard output alone.
        int rohr[2];
        if (pipe(rohr) != 0) return {};
        std::vector<std::string> umgebung;
        // The 13 characters are the name with its equals sign, so a variable whose name merely
        // begins the same way is kept. The inherited value is dropped so that the caller's
        // environment cannot change the key tables under test.
        for (char** e = environ; *e != nullptr; ++e)
            if (std::string_view(*e).substr(0, 13) != "KALCODE_KEYS=") umgebung.emplace_back(*e);
        if (keys != nullptr) umgebung.push_back(std::string("KALCODE_KEYS=") + keys);
        std::vector<char*> argv{const_cast<char*>(KALCODE.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // The pointers are taken only once umgebung is complete: a later push_back could move the
        // strings and leave earlier pointers dangling.
        std::vector<char*> envp;
        for (std::string& e : umgebung)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            // From here to the exec the child leaves with _exit, not exit, so that the test
            // program's exit handlers and buffered output do not run a second time. The codes 125
            // to 127 lie outside the 0 to 9 the tests expect, so a failed start is not taken for
            // an answer of kalcode.
            dup2(rohr[1], 1);
            close(rohr[0]);
            close(rohr[1]);
            if (chdir(m_ordner.c_str()) != 0) _exit(126);
            if (m_ohnerechte) {
                // The program is opened while its path can still be reached.
                const int programm = open(argv[0], O_RDONLY | O_CLOEXEC);
                // On this branch a size limit passed to Starte is not applied, as the limit is set
                // further down. Executing by descriptor with O_CLOEXEC works for a binary; a
                // script would fail, because its interpreter could no longer open the descriptor.
                if (programm < 0 || !Rechte_Abgeben()) _exit(125);
                fexecve(programm, argv.data(), envp.data());
                _exit(127);
            }
            if (groessenlimit != 0) {
                // Set in the child, so the test process can go on writing large files. Both the
                // limit and the ignored signal survive the exec.
                const rlimit limit{groessenlimit, groessenlimit};
                signal(SIGXFSZ, SIG_IGN); // write then fails with EFBIG instead of ending the process
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        // The parent has to close its copy of the write end, or the read loop below would never
        // see the end of the output.
        close(rohr[1]);
        Lauf lauf;
        char puf[4096];
        ssize_t n;
        // The output is read to its end before waitpid. The other way round, a child with more
        // output than the pipe holds would block in write while the parent waits for it to end.
        while ((n = read(rohr[0], puf, sizeof puf)) > 0)
            lauf.aus.append(puf, static_cast<size_t>(n));
        close(rohr[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        lauf.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return lauf;
    }

    std::string Pfad(const std::string& name) const { return (m_ordner / name).string(); }

    // Replaces an existing file. A failed write is not reported here and shows only in the checks
    // that follow.
    void Schreibe(const std::string& name, const std::string& inhalt) {
        std::ofstream(Pfad(name), std::ios::binary) << inhalt;
    }

    // A missing file reads as an empty string, so where the difference matters the tests ask
    // fs::exists or compare Namen.
    std::string Lese(const std::string& name) const {
        std::ifstream datei(Pfad(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(datei), {});
    }

    // Lists hidden files and dangling links too, but does not descend into subfolders. Comparing
    // the whole set is how the tests notice a temporary file left behind.
    std::set<std::string> Namen() const {
        std::set<std::string> namen;
        for (const auto& e : fs::directory_iterator(m_ordner))
            namen.insert(e.path().filename().string());
        return namen;
    }

    // Arguments of one option: -f writes the password file "pw.txt" first.
    std::vector<std::string> Optionen(char option, const std::string& passwort) {
        // With 'o' the password is ignored. With 'f' the line end \r\n is written after it, and
        // the round trip expects the stored length without those two characters: "aus-datei!"
        // counts 10, not 12. The file pw.txt stays in the folder and so appears in Namen.
        if (option == 'o') return {"-o"};
        if (option == 'f') {
            Schreibe("pw.txt", passwort + "\r\n");
            return {"-f", "pw.txt"};
        }
        return {std::string("-") + option, passwort};
    }

    // Serves for coding and decoding alike, since kalcode has no option for the direction: the
    // first byte of the input decides. Content meant to be coded must therefore not begin with 0,
    // 1 or 2.
    Lauf Kodiere(char option, const std::string& passwort, const std::string& ein, const std::string& aus,
                 const char* keys = nullptr) {
        std::vector<std::string> args = Optionen(option, passwort);
        args.push_back(ein);
        args.push_back(aus);
        return Starte(args, keys);
    }

    fs::path m_ordner;
    // Stays set until the end of the test that sets it; the next test starts with a new object.
    bool m_ohnerechte = false; // runs kalcode without privileges (see alsbenutzer.h)
};

// The same seed gives the same bytes on every platform, because the output of mt19937 is fixed by
// the standard. The results of the library's distributions are not, hence the plain mask.
std::string Zufall(size_t laenge, unsigned saat) {
    std::mt19937 gen(saat);
    std::string s(laenge, '\0');
    for (char& c : s)
        c = static_cast<char>(gen() & 0xFF);
    return s;
}

std::string Coded(const std::string& ein, const std::string& aus) {
    return "\nfile '" + ein + "' successfully coded to file '" + aus + "'\n";
}
std::string Decoded(const std::string& ein, const std::string& aus) {
    return "\nfile '" + ein + "' successfully decoded to file '" + aus + "'\n";
}

// Contents that start with a byte above 2, so that kalcode codes them.
std::vector<std::pair<const char*, std::string>> Inhalte() {
    // The X is needed because the bytes that follow begin with 00, which as a first byte would be
    // read as a header.
    std::string binaer = "X";
    for (int i = 0; i < 256; ++i)
        binaer.push_back(static_cast<char>(i));
    // The first random byte is overwritten here and in the next content, as it could happen to be
    // 0, 1 or 2.
    std::string gross = Zufall(5 * 1024 * 1024 + 17, 1);
    gross[0] = 'G';
    // The sum works out for the one-letter password "x": 2 header bytes + 1 + 65533 = 65536. With
    // three more bytes, as in the content of 65536 bytes below, the plain data alone fills the
    // block.
    std::string grenze = Zufall(65536 - 3, 2); // header plus data end exactly at a block
    grenze[0] = 'B';
    return {
        {"text \"Zeile 1\\r\\nZeile 2\\n\"", "Zeile 1\r\nZeile 2\n\xE4\xF6\xFC"},
        {"binary X 00 01 .. FF", binaer},
        {"empty", ""},
        {"one byte", "z"},
        {"65533 bytes", grenze},
        {"65536 bytes", grenze + "abc"},
        {"5 MiB + 17", gross},
    };
}

struct Modus {
    char option;
    std::string passwort;
    // The first byte expected in the coded file.
    uint8_t kopf;
};

// The list covers each header byte, the shortest password accepted with -p (one letter) and the
// longest, KOD_PASSMAX. Several tests loop over it, so a new entry is tried in all of them.
const Modus MODI[] = {
    {'p', "geheim12", KODKOPF_STANDARD},
    {'p', "x", KODKOPF_STANDARD},
    {'p', std::string(KOD_PASSMAX, 'L'), KODKOPF_STANDARD},
    {'f', "aus-datei!", KODKOPF_STANDARD},
    {'n', "zweiter-schluessel", KODKOPF_ZWEIT},
    {'o', "", KODKOPF_OHNEPASSWORT},
};

} // namespace

TEST_F(KalcodeTest, RoundTripsGiveTheOriginalBytes) {
    for (const auto& [bild, inhalt] : Inhalte()) {
        Schreibe("ein", inhalt);
        for (const Modus& m : MODI) {
            SCOPED_TRACE(std::string(bild) + " with -" + m.option + " " + m.passwort.substr(0, 12));
            Lauf lauf = Kodiere(m.option, m.passwort, "ein", "kod");
            ASSERT_EQ(0, lauf.rc) << lauf.aus;
            EXPECT_EQ(Coded("ein", "kod"), lauf.aus);
            const std::string kodiert = Lese("kod");
            // Expected start of the file: a single 0 byte without password, otherwise the header
            // byte and the password's length in one byte. The password follows in coded form and
            // the data after it, one byte for each plain byte. For "geheim12" and the content "z"
            // that makes 2 + 8 + 1 = 11 bytes, with -o 1 + 0 + 1 = 2.
            const std::string kopf = m.kopf == KODKOPF_OHNEPASSWORT
                                         ? std::string(1, '\0')
                                         : std::string(1, char(m.kopf)) + char(m.passwort.size());
            ASSERT_EQ(kopf.size() + (m.kopf ? m.passwort.size() : 0) + inhalt.size(), kodiert.size());
            EXPECT_EQ(kopf, kodiert.substr(0, kopf.size()));
            // Short contents are left out: an empty search text is found in any string, and a very
            // short one could turn up by chance.
            if (inhalt.size() > 64) {
                EXPECT_EQ(std::string::npos, kodiert.find(inhalt.substr(0, 64)));
            }

            // The same arguments as for coding; only the first byte of "kod" turns this run into
            // decoding.
            lauf = Kodiere(m.option, m.passwort, "kod", "aus");
            ASSERT_EQ(0, lauf.rc) << lauf.aus;
            EXPECT_EQ(Decoded("kod", "aus"), lauf.aus);
            EXPECT_TRUE(Lese("aus") == inhalt); // not EXPECT_EQ: megabytes of output on failure
        }
    }
    // pw.txt comes from Optionen. Any further name would be a leftover of one of the runs.
    EXPECT_EQ((std::set<std::string>{"ein", "kod", "aus", "pw.txt"}), Namen());
}

TEST_F(KalcodeTest, KalwReaderDecodesWhatKalcodeWrites) {
    const std::string inhalt = "PROC ;\nON &* CHANGE 'a' TO 'b'\r\n\x01\xFF";
    Schreibe("ein", "#" + inhalt);
    for (const Modus& m : MODI) {
        SCOPED_TRACE(std::string("-") + m.option);
        ASSERT_EQ(0, Kodiere(m.option, m.passwort, "ein", "kod").rc);
        const std::string kodiert = Lese("kod");
        KodKopf kopf;
        // Kod_LeseKopf supplies the kind of header and, in datenab, the index of the first data
        // byte, so the loop below does not have to know the layout.
        ASSERT_EQ(0, Kod_LeseKopf(reinterpret_cast<const uint8_t*>(kodiert.data()), kodiert.size(), kopf));
        // INPUT and the command-file runner read headers 0 and 1 with 'e', the language files
        // header 2 with 'b'.
        const char16_t modus = kopf.art == KODKOPF_ZWEIT ? u'b' : u'e';
        std::string dekodiert;
        char16_t c = 0;
        // Called once for each file before its first byte. The value of c does not matter here, as
        // the loop overwrites it; the data bytes are then passed one at a time in file order.
        Kodier_Zeichen(c, u'0');
        for (size_t i = kopf.datenab; i < kodiert.size(); ++i) {
            // Without the cast, a byte from 80 on would be sign-extended where char is signed: E4
            // would become FFE4 in the 16-bit c.
            c = static_cast<unsigned char>(kodiert[i]);
            Kodier_Zeichen(c, modus);
            dekodiert.push_back(static_cast<char>(c));
        }
        EXPECT_EQ("#" + inhalt, dekodiert);
    }
}

TEST_F(KalcodeTest, DataStreamDoesNotDependOnThePassword) {
    Schreibe("ein", "Gleiche Daten, zwei Passwoerter");
    ASSERT_EQ(0, Kodiere('p', "erstes-pw", "ein", "k1").rc);
    ASSERT_EQ(0, Kodiere('p', "zweites-passwort", "ein", "k2").rc);
    ASSERT_EQ(0, Kodiere('o', "", "ein", "k0").rc);
    // Skips header, length byte and password: "erstes-pw" has 9 letters, "zweites-passwort" 16, so
    // the data begins at 11 and 18, and at 1 in the file coded with -o. Equal rests show that the
    // key sequence starts anew at the first data byte, whatever stands before it. -n is not
    // compared, as it uses the second table.
    EXPECT_EQ(Lese("k1").substr(2 + 9), Lese("k2").substr(2 + 16));
    EXPECT_EQ(Lese("k1").substr(2 + 9), Lese("k0").substr(1));
}

TEST_F(KalcodeTest, ParameterAndPasswordErrors) {
    Schreibe("ein", "Daten");
    Schreibe("leer", "");
    Schreibe("kurz", "1234567\n");
    // One letter above the limit; "grenze" below has exactly 124 and passes because its \r\n is
    // not counted.
    Schreibe("lang", std::string(125, 'x') + "\n");
    Schreibe("grenze", std::string(124, 'x') + "\r\n");
    // Differs from the empty file "leer": a lone line end is a password of length 0 (code 4),
    // while a file without any byte gives nothing to read (code 3).
    Schreibe("nurzeile", "\n");
    Schreibe("blank", "pass word\n");
    struct Fall {
        std::vector<std::string> args;
        int rc;
        std::string aus;
    };
    const std::string gut = Coded("ein", "aus");
    // Cases that are easy to miss: -p takes a single letter, but refuses none and two; a blank is
    // refused in a password file and accepted on the command line. /proc/self/mem can be opened,
    // but reading at address 0 fails, which reaches the read error behind the same code 6 as the
    // open error.
    const Fall faelle[] = {
        {{}, 1, GEBRAUCH},
        {{"-x", "ein", "aus"}, 1, GEBRAUCH},
        {{"-pp", "geheim12", "ein", "aus"}, 1, GEBRAUCH},
        {{"p", "geheim12", "ein", "aus"}, 1, GEBRAUCH},
        {{"-p", "geheim12", "ein"}, 1, GEBRAUCH},
        {{"-p", "geheim12", "ein", "aus", "mehr"}, 1, GEBRAUCH},
        {{"-o", "pw", "ein", "aus"}, 1, GEBRAUCH},
        {{"-o", "ein"}, 1, GEBRAUCH},
        {{"-f", "fehlt", "ein", "aus"}, 2, "Cannot open password-file 'fehlt' \n"},
        {{"-f", "leer", "ein", "aus"}, 3, "Cannot read password from file 'leer' \n"},
        {{"-f", "kurz", "ein", "aus"}, 4, "Password from file 'kurz' wrong length: 7 (8...124)\n"},
        {{"-f", "lang", "ein", "aus"}, 4, "Password from file 'lang' wrong length: 125 (8...124)\n"},
        {{"-f", "nurzeile", "ein", "aus"}, 4, "Password from file 'nurzeile' wrong length: 0 (8...124)\n"},
        {{"-f", "grenze", "ein", "aus"}, 0, gut},
        {{"-f", "blank", "ein", "aus"}, 5, "Passwort from file 'blank' must not contain spaces\n"},
        {{"-p", "", "ein", "aus"}, 4, "Password from command-line wrong length: 0 (8...124)\n"},
        {{"-p", "ab", "ein", "aus"}, 4, "Password from command-line wrong length: 2 (8...124)\n"},
        {{"-n", "1234567", "ein", "aus"}, 4, "Password from command-line wrong length: 7 (8...124)\n"},
        {{"-p", std::string(125, 'y'), "ein", "aus"},
         4,
         "Password from command-line wrong length: 125 (8...124)\n"},
        {{"-p", "a", "ein", "aus"}, 0, gut},
        {{"-p", "mit blank", "ein", "aus"}, 0, gut},
        {{"-p", "geheim12", "fehlt", "aus"}, 6, "Cannot open input-file 'fehlt' \n"},
        {{"-p", "geheim12", ".", "aus"}, 6, "Cannot open input-file '.' \n"},
        {{"-p", "geheim12", "/proc/self/mem", "aus"}, 6, "Cannot read input-file '/proc/self/mem' \n"},
        {{"-p", "geheim12", "ein", "nichtda/aus"}, 7, "Cannot open output-file 'nichtda/aus' \n"},
        {{"-p", "geheim12", "ein", "."}, 7, "Cannot open output-file '.' \n"},
    };
    for (const Fall& f : faelle) {
        std::string bild;
        for (const std::string& a : f.args)
            bild += a.substr(0, 20) + " ";
        SCOPED_TRACE(bild);
        // Removed before each case, so that the existence check below speaks of this run alone:
        // the output must be there exactly when the code is 0.
        fs::remove(Pfad("aus"));
        const Lauf lauf = Starte(f.args);
        EXPECT_EQ(f.rc, lauf.rc);
        EXPECT_EQ(f.aus, lauf.aus);
        EXPECT_EQ(f.rc == 0, fs::exists(Pfad("aus")));
    }
}

TEST_F(KalcodeTest, RefusedDecodingLeavesTheOutputAlone) {
    Schreibe("ein", "Vertrauliche Prozedur\n");
    ASSERT_EQ(0, Kodiere('p', "richtig1", "ein", "std").rc);
    ASSERT_EQ(0, Kodiere('n', "richtig1", "ein", "zwei").rc);
    ASSERT_EQ(0, Kodiere('o', "", "ein", "ohne").rc);
    // The literal is split because a hex escape takes in all hex digits that follow, and a to f
    // are such digits. The second byte, 'a', is 97 and so a possible length, though only 25 bytes
    // come after it; the expected answer is still a wrong password. "gekappt" below stores the
    // matching length 8 with 4 of its 8 bytes and is reported as truncated.
    Schreibe("plain01", "\x01"
                        "abcdefghijklmnopqrstuvwxyz"); // a plain file that looks coded
    // C8 is 200, above the maximum of 124. Header 2 with length 5 in the next file is impossible
    // as well, being below 8, whereas header 1 also allows 0 and 1.
    Schreibe("fremd", std::string("\x01\xC8") + "Daten");
    Schreibe("laenge5", std::string("\x02\x05") + "12345Daten");
    Schreibe("kopfnur", "\x01");
    Schreibe("gekappt", Lese("std").substr(0, 6));
    // The explicit length 2 keeps the zero byte, at which the string would otherwise end.
    Schreibe("leer1", std::string("\x01\x00", 2) + "Daten");
    // Created beforehand because the case with -f writes this file between the two calls of Namen
    // and would otherwise change the set.
    Schreibe("pw.txt", "");
    struct Fall {
        const char* bild;
        char option;
        const char* passwort;
        const char* ein;
        std::string aus;
    };
    const auto falsch = [](const char* ein) {
        return "Password to decode file '" + std::string(ein) + "' is wrong\n";
    };
    const Fall faelle[] = {
        {"wrong password", 'p', "falsch12", "std", falsch("std")},
        {"password one letter longer", 'p', "richtig12", "std", falsch("std")},
        {"-f on header 1 with another password", 'f', "anderes1", "std", falsch("std")},
        {"-n on header 1", 'n', "richtig1", "std", falsch("std")},
        {"-p on header 2", 'p', "richtig1", "zwei", falsch("zwei")},
        {"-o on header 1", 'o', "", "std", falsch("std")},
        {"-p on header 1 with empty password", 'p', "richtig1", "leer1", falsch("leer1")},
        {"plain file beginning with 01", 'p', "richtig1", "plain01", falsch("plain01")},
        {"01 C8: impossible length", 'p', "richtig1", "fremd",
         "File 'fremd' is not a coded file: its password length 200 is impossible\n"},
        {"02 05: impossible length", 'n', "richtig1", "laenge5",
         "File 'laenge5' is not a coded file: its password length 5 is impossible\n"},
        {"header byte only", 'p', "richtig1", "kopfnur",
         "Coded file 'kopfnur' is truncated: its password part is incomplete\n"},
        {"cut inside the password", 'p', "richtig1", "gekappt",
         "Coded file 'gekappt' is truncated: its password part is incomplete\n"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.bild);
        // Written anew for every case, so that one wrongly replaced output does not make the later
        // cases fail too.
        Schreibe("aus", "alter Inhalt");
        const auto vorher = Namen();
        const Lauf lauf = Kodiere(f.option, f.passwort, f.ein, "aus");
        EXPECT_EQ(8, lauf.rc);
        EXPECT_EQ(f.aus, lauf.aus);
        EXPECT_EQ("alter Inhalt", Lese("aus"));
        EXPECT_EQ(vorher, Namen());
    }
    // What does match: header 0 with any option, -f and -p share header 1, -o and a stored
    // empty password.
    const struct {
        char option;
        const char* passwort;
        const char* ein;
        // nullptr leaves the content unchecked: the data in "leer1" was written plain, so decoding
        // turns it into other bytes. What counts there is that -o accepts header 1 with a stored
        // length of 0.
        const char* inhalt;
    } gute[] = {
        {'p', "beliebig", "ohne", "Vertrauliche Prozedur\n"},
        {'n', "beliebig", "ohne", "Vertrauliche Prozedur\n"},
        {'f', "richtig1", "std", "Vertrauliche Prozedur\n"},
        {'o', "", "leer1", nullptr},
    };
    for (const auto& g : gute) {
        SCOPED_TRACE(std::string(g.ein) + " -" + g.option);
        const Lauf lauf = Kodiere(g.option, g.passwort, g.ein, "aus");
        EXPECT_EQ(0, lauf.rc);
        EXPECT_EQ(Decoded(g.ein, "aus"), lauf.aus);
        if (g.inhalt != nullptr) {
            EXPECT_EQ(g.inhalt, Lese("aus"));
        }
    }
}

TEST_F(KalcodeTest, SameFileInPlaceLosesNothing) {
    // Larger than three blocks of 64 KiB, so a run that wrote into its own input while still
    // reading it would lose data. The coded size below is 2 + 8 + 200006 = 200016.
    const std::string inhalt = "Zeile\n" + Zufall(200000, 3);
    Schreibe("datei", inhalt);
    ASSERT_EQ(Coded("datei", "datei"), Kodiere('p', "geheim12", "datei", "datei").aus);
    const std::string kodiert = Lese("datei");
    EXPECT_EQ(2 + 8 + inhalt.size(), kodiert.size());
    // The same file by another name.
    EXPECT_EQ(8, Kodiere('p', "falsch12", "datei", "./datei").rc);
    EXPECT_TRUE(kodiert == Lese("datei"));
    ASSERT_EQ(0, Kodiere('p', "geheim12", "./datei", "datei").rc);
    EXPECT_TRUE(inhalt == Lese("datei"));
    EXPECT_EQ(std::set<std::string>{"datei"}, Namen());
}

TEST_F(KalcodeTest, FailedWritesLeaveTheOldOutput) {
    // 300001 bytes, coded 300011. The last limit, 300000, is thus too small by one byte for the
    // decoded output and by 11 for the coded one, so it makes both directions fail.
    const std::string inhalt = "W" + Zufall(300000, 4);
    Schreibe("ein", inhalt);
    ASSERT_EQ(0, Kodiere('p', "geheim12", "ein", "kod").rc);
    // The limit cuts the header, the first block, a later block, the last block.
    for (rlim_t limit : {rlim_t{1}, rlim_t{5000}, rlim_t{70000}, rlim_t{inhalt.size() - 1}}) {
        SCOPED_TRACE(limit);
        Schreibe("aus", "alter Inhalt");
        for (const char* ein : {"ein", "kod"}) {
            // "ein" tests coding and "kod" decoding. The message arrives even with a limit of 1
            // byte, because the limit applies to files and not to the pipe on standard output.
            const Lauf lauf = Starte({"-p", "geheim12", ein, "aus"}, nullptr, limit);
            EXPECT_EQ(9, lauf.rc);
            EXPECT_EQ("Cannot close output-file 'aus' \n", lauf.aus);
            EXPECT_TRUE("alter Inhalt" == Lese("aus"));
        }
        // In place: the input survives whole.
        EXPECT_EQ(9, Starte({"-p", "geheim12", "kod", "kod"}, nullptr, limit).rc);
        // Only the length is compared here; that the content survived all the failed runs is shown
        // by the decoding after the loop.
        EXPECT_EQ(2 + 8 + inhalt.size(), Lese("kod").size());
        EXPECT_EQ((std::set<std::string>{"ein", "kod", "aus"}), Namen());
    }
    ASSERT_EQ(0, Kodiere('p', "geheim12", "kod", "aus").rc);
    EXPECT_TRUE(inhalt == Lese("aus"));
}

TEST_F(KalcodeTest, OutputThroughLinksKeepsLinkAndPermissions) {
    Schreibe("ein", "Daten");
    Schreibe("ziel", "alt");
    fs::permissions(Pfad("ziel"), fs::perms(0640));
    fs::create_symlink("ziel", Pfad("verweis"));
    ASSERT_EQ(0, Kodiere('o', "", "ein", "verweis").rc);
    EXPECT_TRUE(fs::is_symlink(Pfad("verweis")));
    // The 0 byte is the header of -o: the new data reached the link's target, in place of the old
    // text.
    EXPECT_EQ(std::string(1, '\0'), Lese("ziel").substr(0, 1));
    EXPECT_EQ(fs::perms(0640), fs::status(Pfad("ziel")).permissions());
    // A new file gets the permissions the umask allows.
    const mode_t maske = umask(0);
    // The umask can only be read by setting it, so it is put back at once, before the process
    // creates another file. A mask of 022 gives the expected 0644 below.
    umask(maske);
    ASSERT_EQ(0, Kodiere('o', "", "ein", "neu").rc);
    EXPECT_EQ(fs::perms(0666 & ~maske), fs::status(Pfad("neu")).permissions());
    // A link to nowhere is not followed into a new file.
    fs::create_symlink("nirgends/x", Pfad("tot"));
    // "tot" still counts in the list below, since a folder lists the link itself, whether or not
    // its target exists.
    EXPECT_EQ(7, Kodiere('o', "", "ein", "tot").rc);
    EXPECT_EQ((std::set<std::string>{"ein", "ziel", "verweis", "neu", "tot"}), Namen());
}

// A file without any write bit is refused to root as well, as the editor's writers
// refuse it; a read-only folder stops only users without privileges (so a run as
// root checks it with kalcode dropped to one).
TEST_F(KalcodeTest, ReadOnlyOutputAndFolderAreRefused) {
    Schreibe("ein", "Daten");
    Schreibe("schreibgeschuetzt", "alt");
    fs::permissions(Pfad("schreibgeschuetzt"), fs::perms(0444));
    // Runs before privileges are dropped, so a run as root really checks the refusal to root.
    EXPECT_EQ(7, Kodiere('o', "", "ein", "schreibgeschuetzt").rc);
    EXPECT_EQ("alt", Lese("schreibgeschuetzt"));
    if (geteuid() == 0) {
        // mkdtemp creates the folder with rights for its owner alone; without handing it over,
        // kalcode could not even enter it after giving up root.
        Verz_Uebergeben(m_ordner.string());
        m_ohnerechte = true;
    }
    fs::create_directory(Pfad("zu"));
    // No one has the write bit here, so the refusal does not depend on who owns the folder.
    fs::permissions(Pfad("zu"), fs::perms(0555));
    EXPECT_EQ(7, Kodiere('o', "", "ein", "zu/aus").rc);
    EXPECT_TRUE(fs::is_empty(Pfad("zu")));
}

TEST_F(KalcodeTest, KeyTablesFromTheEnvironment) {
    const char* eigene =
        "11,22,33,44,55,66,77,88,99,111,122,133,144,155,166;3,6,9,12,15,18,21,24,27,30,33,36,39,42,45";
    const std::string inhalt = "Mit eigenen Schluesseln";
    Schreibe("ein", inhalt);
    for (const Modus& m : MODI) {
        SCOPED_TRACE(std::string("-") + m.option);
        ASSERT_EQ(0, Kodiere(m.option, m.passwort, "ein", "eigen", eigene).rc);
        ASSERT_EQ(0, Kodiere(m.option, m.passwort, "ein", "std").rc);
        // Guards against a run that ignores the variable: coding and decoding would then still
        // agree with each other.
        EXPECT_NE(Lese("std"), Lese("eigen"));
        ASSERT_EQ(0, Kodiere(m.option, m.passwort, "eigen", "aus", eigene).rc);
        EXPECT_EQ(inhalt, Lese("aus"));
        // The password check notices tables other than the coding ones.
        if (m.option != 'o') {
            // With -o no password is stored, so there is nothing to compare, and wrong tables
            // would give wrong bytes without an error. That is why the option is left out.
            EXPECT_EQ(8, Kodiere(m.option, m.passwort, "eigen", "aus").rc);
        }
    }
    // The built-in tables are the shared source's, and an empty variable means them.
    ASSERT_EQ(0, Kodiere('p', "geheim12", "ein", "std").rc);
    // "" sets the variable to an empty value, while the nullptr of the call above removes it; both
    // must give the same file.
    ASSERT_EQ(0, Kodiere('p', "geheim12", "ein", "leer", "").rc);
    EXPECT_EQ(Lese("std"), Lese("leer"));
    ASSERT_EQ(0, Kodiere('o', "", "ein", "ohne").rc);
    // The first data byte, after the one-byte header, is the plain byte plus the first value of
    // the standard table, modulo 256. 'M' is 77, so a value of 200 would make 277 and be stored as
    // 21.
    EXPECT_EQ(uint8_t(inhalt[0] + Kod_EingebauterSchluessel().standard.werte[0]), uint8_t(Lese("ohne")[1]));

    // In turn: no second table, a value below 1, a value above 255, no numbers.
    for (const char* falsch : {"1,2,3", "0;1", "1,2;300", "x;y"}) {
        SCOPED_TRACE(falsch);
        const Lauf lauf = Kodiere('p', "geheim12", "ein", "fehl", falsch);
        EXPECT_EQ(1, lauf.rc);
        // rfind with position 0 matches only at the start of the output; the rest of the message,
        // which may name the cause, is left open.
        EXPECT_EQ(0u, lauf.aus.rfind("Invalid key tables in environment variable KALCODE_KEYS: ", 0))
            << lauf.aus;
        EXPECT_FALSE(fs::exists(Pfad("fehl")));
    }
}
