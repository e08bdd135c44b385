// The real kalw program with windows under Xvfb, as a user meets it.
// - kalw -m X runs; kalw -m X c.txt -i job.kal hands its line over: the first
//   instance opens c.txt and runs the job (its WAIT counted down by the window's
//   tick) before the second one returns.
//   (-mX: a bare -m names the instance MULTIPLE.)
// - A command file gives the same texts with and without windows, whatever the
//   setting LowMode says.
// - kalw killed with modified areas: their autosave copies bring them back at the
//   next start, after its question; the files on disk are untouched.
// - A sender that goes while the receiver shows a box about its line leaves the
//   receiver running; a receiver that dies after it took a line over does not
//   make the sender run the line a second time.
// - The page file fills its disk while a file opens (a 20 MB tmpfs in a mount
//   namespace of its own, so only as root): the boxes come after the paint, and
//   the window goes on.
// - A named pipe on the command line: the window shows while its READ waits for
//   a writer, and the cancel entry of the Extras menu ends the wait.
// - kalw fixed.txt killed in the file's folder and recovered by a kalw started in
//   another folder: the records show at once, and Ctrl+S writes the user's file,
//   nothing in the other folder.
// - A second kalw of the same user with another runtime folder (after su, ssh or
//   cron) neither offers nor deletes a running editor's copies.
// - SIGHUP and SIGTERM end kalw by that signal after it copied its modified areas,
//   which the next start offers.
// Skipped where Xvfb, xdotool or import are not installed.
#include "x11test.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

using namespace x11test;

class KalwX11 : public BildschirmX11 {
  protected:
    std::vector<pid_t> kalws;
    const std::string kalw = std::string(KALW_BINARY_DIR) + "/kalw";

    void SetUp() override {
        BildschirmX11::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        fs::permissions(verz.pfad, fs::perms::owner_all, fs::perm_options::replace);
        // Private as the program wants them, so no question stops the start.
        for (const char* v : {"config", "config/ZUB", "state", "state/kalw", "state/kalw/backup",
                              "state/kalw/autosave", "arbeit"})
            ASSERT_EQ(0, ::mkdir((verz / v).c_str(), 0700));
        // Autosave after two quiet seconds; no splash window, which also bears the
        // program's name.
        SchreibDatei(verz / "config/ZUB/KALW.INI", "[Backup]\nAutoSaveTime=1\n[Settings]\nSplash=0\n");
    }
    void TearDown() override {
        for (pid_t p : kalws)
            Beende(p);
        BildschirmX11::TearDown();
    }
    // The same user without a display: a run from a script.
    std::map<std::string, std::string> OhneAnzeige() const {
        auto u = Umgebung();
        u["DISPLAY"] = "";
        u["QT_QPA_PLATFORM"] = "";
        return u;
    }
    pid_t Editor(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {kalw};
        argv.insert(argv.end(), args.begin(), args.end());
        const pid_t p = Starte(argv, Umgebung());
        if (p > 0) kalws.push_back(p);
        return p;
    }
    // kalw started in the folder ordner (env changes to it and becomes kalw).
    pid_t Editor_In(const std::string& ordner, const std::vector<std::string>& args) {
        std::vector<std::string> argv = {Suche_Programm("env"), "-C", ordner, kalw};
        argv.insert(argv.end(), args.begin(), args.end());
        const pid_t p = argv[0].empty() ? -1 : Starte(argv, Umgebung());
        if (p > 0) kalws.push_back(p);
        return p;
    }
    // The visible windows whose names match muster, each with its width.
    std::vector<std::pair<std::string, int>> Breiten(const std::string& muster) {
        std::vector<std::pair<std::string, int>> fenster;
        for (const std::string& id : Fenster_Liste(muster))
            if (const int b = Breite(id); b > 0) fenster.emplace_back(id, b);
        return fenster;
    }
    // A question box: it carries the name KALW alone (the main window adds its
    // area); the smallest such window. Empty while none is shown.
    std::string Frage_Box() {
        std::string id_frage;
        int breite = 0;
        for (const auto& [id, b] : Breiten("^KALW$"))
            if (id_frage.empty() || b < breite) id_frage = id, breite = b;
        return id_frage;
    }
    // Return takes the box's default button. A box (narrower than another window
    // of the editor's) is waited for until it is gone: a slow editor still shows
    // it for a moment, and answering it twice would give it the X focus again
    // later than the editor handed the focus back to its main window, and the X
    // server ignores that older hand-back.
    // Whether the box is gone.
    bool Antworten(const std::string& id) {
        Frage({xdotool, "windowfocus", "--sync", id});
        Frage({xdotool, "key", "Return"});
        const auto offen = [&] {
            const auto fenster = Breiten("^KALW");
            const auto box =
                std::find_if(fenster.begin(), fenster.end(), [&](const auto& f) { return f.first == id; });
            return box != fenster.end() && std::any_of(fenster.begin(), fenster.end(),
                                                       [&](const auto& f) { return f.second > box->second; });
        };
        return Warten_Bis([&] { return !offen(); });
    }
    // Answers box id; true when it still stands two minutes later: the window
    // takes no keys. (A slow but working editor may take that long to close it.)
    // A box that stands half a minute after its answer is answered again: the
    // editor may have handed the focus to its main window just as the box showed,
    // and the key went there.
    bool Bleibt(const std::string& id) {
        for (const auto ende = Uhr::now() + std::chrono::seconds(120); Uhr::now() < ende;)
            if (Antworten(id) || Frage_Box() != id) return false;
        return true;
    }
    // The files in verz whose names end in endung, sorted.
    static std::vector<std::string> Dateien(const std::string& verz, const std::string& endung) {
        std::vector<std::string> namen;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(verz, ec))
            if (e.path().filename().string().ends_with(endung)) namen.push_back(e.path().string());
        std::sort(namen.begin(), namen.end());
        return namen;
    }
    static bool Warten_Bis(const std::function<bool()>& bedingung, int sekunden = 30) {
        for (const auto ende = Uhr::now() + std::chrono::seconds(sekunden); Uhr::now() < ende;) {
            if (bedingung()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return bedingung();
    }
    // Every visible window with its name and geometry, for a failure message.
    std::string Fensterliste() {
        std::string liste;
        const std::string ids = Frage({xdotool, "search", "--onlyvisible", "--name", "."});
        for (size_t a = 0, e; (e = ids.find('\n', a)) != std::string::npos; a = e + 1) {
            const std::string id = ids.substr(a, e - a);
            liste += id + " " + Frage({xdotool, "getwindowname", id});
            liste += Frage({xdotool, "getwindowgeometry", id});
        }
        return liste;
    }
    // Answers the recovery question of a starting instance and waits until the
    // areas of the copies alt came back and were copied anew (anzahl copies).
    // A key that reached the box before it had the focus is sent again.
    void Wiederherstellen(const std::vector<std::string>& alt, size_t anzahl) {
        const std::string asv = verz / "state/kalw/autosave";
        std::string id;
        ASSERT_TRUE(Warten_Bis([&] { return !(id = Frage_Box()).empty(); }, 60))
            << "no recovery question; windows:\n"
            << Fensterliste();
        Antworten(id);
        ASSERT_TRUE(Warten_Bis(
            [&] {
                if (const std::string noch = Frage_Box(); !noch.empty()) Antworten(noch);
                for (const std::string& d : alt)
                    if (fs::exists(d)) return false;
                return Dateien(asv, ".ASV").size() == anzahl;
            },
            60))
            << "the areas did not come back";
    }
    // An editor of instance name "-m<name>" that changed "eins" in a.txt (text) to
    // "EINS" through a handed-over job, once it listens (its socket bears its
    // process id); -1 on failure.
    pid_t Editor_MitAenderung(const std::string& name, const std::string& text) {
        SchreibDatei(verz / "arbeit/a.txt", text);
        SchreibDatei(verz / "arbeit/a.kal", "@ON 1-$ CHANGE ALL 'eins' TO 'EINS'\n");
        const pid_t p = Editor({"-m" + name});
        if (p <= 0) return -1;
        const bool hoert = Warten_Bis([&] {
            const auto namen = Dateien(verz / "kalw", ".sock");
            return std::any_of(namen.begin(), namen.end(),
                               [&](const std::string& n) { return n.find(std::to_string(p)) != std::string::npos; });
        });
        // Returns once the editor changed the area.
        if (!hoert || Uebergeben({"-m" + name, verz / "arbeit/a.txt", "-i", verz / "arbeit/a.kal"}) != 0) return -1;
        return p;
    }
    // Waits until an instance listens for hand-overs.
    bool Bereit(size_t anzahl = 1) {
        return Warten_Bis([&] { return Dateien(verz / "kalw", ".sock").size() >= anzahl; });
    }
    // A second instance, without a display unless mitanzeige; not waited for.
    pid_t Sender(const std::vector<std::string>& args, bool mitanzeige = false) {
        std::vector<std::string> argv = {kalw};
        argv.insert(argv.end(), args.begin(), args.end());
        return Starte(argv, mitanzeige ? Umgebung() : OhneAnzeige());
    }
    // The second instance: hands the line over and ends with exit code 0; -2 when
    // it did not end within sekunden (it is killed then). With boxen, the boxes
    // the receiver shows meanwhile are answered and counted; -3 when one stays.
    int Uebergeben(const std::vector<std::string>& args, int sekunden = 60, int* boxen = nullptr) {
        const pid_t p = Sender(args);
        if (p <= 0) return -1;
        int status = 0;
        bool haengt = false;
        if (!Warten_Bis(
                [&] {
                    if (::waitpid(p, &status, WNOHANG) == p) return true;
                    if (const std::string id = boxen ? Frage_Box() : ""; !id.empty()) {
                        ++*boxen;
                        haengt = Bleibt(id);
                    }
                    return haengt;
                },
                sekunden) ||
            haengt) {
            Beende(p);
            return haengt ? -3 : -2;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// Incident: an area without a view took LOWER as on, a new view took the setting
// LowMode: the same command file could give "xab" without windows and "xAB" with them.
TEST_F(KalwX11, ACommandFileGivesTheSameTextsWithAndWithoutWindows) {
    SchreibDatei(verz / "arbeit/ein.txt", "x\n");
    const struct {
        const char* einstellung;
        const char* erwartet;
    } faelle[] = {{"", "xab\n"}, {"LowMode=0\n", "xAB\n"}, {"LowMode=1\n", "xab\n"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.einstellung);
        std::map<std::string, std::string> ergebnis;
        for (const bool fenster : {true, false}) {
            SchreibDatei(verz / "config/ZUB/KALW.INI", std::string("[Settings]\nSplash=0\n") + f.einstellung);
            const std::string aus = verz / (fenster ? "arbeit/fenster.txt" : "arbeit/ohne.txt");
            fs::remove(aus); // WRITE over a file would ask first
            SchreibDatei(verz / "arbeit/kdo.txt", "READ '" + verz / "arbeit/ein.txt" +
                                                      "'\nSUFFIX 1 WITH 'ab'\nWRITE '" + aus + "'\nHALT\n");
            const pid_t p =
                Starte({kalw, "-c", verz / "arbeit/kdo.txt"}, fenster ? Umgebung() : OhneAnzeige());
            ASSERT_GT(p, 0);
            int status = 0;
            const bool zuende = Warten_Bis([&] { return ::waitpid(p, &status, WNOHANG) == p; }, 60);
            if (!zuende) Beende(p);
            ASSERT_TRUE(zuende) << (fenster ? "the window did not end after HALT" : "the run did not end");
            ergebnis[fenster ? "window" : "no display"] = LiesDatei(aus);
        }
        EXPECT_EQ(f.erwartet, ergebnis["window"]);
        EXPECT_EQ(f.erwartet, ergebnis["no display"]);
    }
}

TEST_F(KalwX11, ASecondInstanceReturnsAfterTheFirstOpenedItsFileAndRanItsJob) {
    SchreibDatei(verz / "arbeit/c.txt", "erste Zeile\nzweite Zeile\n");
    // WAIT ends only when the window's tick counts it down.
    SchreibDatei(verz / "arbeit/job.kal", "@WAIT 2\n@WRITE '" + verz / "arbeit/kopie.txt" + "'\n");
    ASSERT_GT(Editor({"-mX"}), 0);
    ASSERT_TRUE(Bereit()) << "the first instance does not listen";

    EXPECT_EQ(0, Uebergeben({"-mX", verz / "arbeit/c.txt", "-i", verz / "arbeit/job.kal"}));
    // Written by the first instance from the area it opened, before the second ended.
    EXPECT_EQ("erste Zeile\nzweite Zeile\n", LiesDatei(verz / "arbeit/kopie.txt"));
    EXPECT_EQ(1u, Dateien(verz / "kalw", ".sock").size()) << "the second instance kept no socket";
    int status = 0;
    EXPECT_EQ(0, ::waitpid(kalws[0], &status, WNOHANG)) << "the first instance still runs";

    // Another instance name is no target: that one runs its job itself.
    fs::remove(verz / "arbeit/kopie.txt");
    EXPECT_EQ(0, Uebergeben({"-mY", verz / "arbeit/c.txt", "-i", verz / "arbeit/job.kal"}));
    EXPECT_EQ("erste Zeile\nzweite Zeile\n", LiesDatei(verz / "arbeit/kopie.txt"));
}

TEST_F(KalwX11, ASenderThatGoesWhileTheReceiverShowsABoxLeavesTheReceiverRunning) {
    SchreibDatei(verz / "arbeit/f.txt", "eins\n");
    SchreibDatei(verz / "arbeit/c.txt", "zwei\n");
    SchreibDatei(verz / "arbeit/job.kal", "@WRITE '" + verz / "arbeit/kopie.txt" + "'\n");
    const pid_t empfaenger = Editor({"-mX", verz / "arbeit/f.txt"});
    ASSERT_GT(empfaenger, 0);
    ASSERT_TRUE(Bereit());
    // The receiver cannot open the file and says so in a box while the sender waits
    // (a sender with a display: one without runs only command files).
    const pid_t sender = Sender({"-mX", verz / "arbeit/fehlt.txt"}, true);
    ASSERT_GT(sender, 0);
    kalws.push_back(sender);
    std::string id;
    ASSERT_TRUE(Warten_Bis([&] { return !(id = Frage_Box()).empty(); }, 60)) << "no box; windows:\n" << Fensterliste();
    // Ctrl+C on the sender, then OK in the box.
    ::kill(sender, SIGINT);
    Warte(sender);
    kalws.pop_back();
    Antworten(id);
    ASSERT_TRUE(Warten_Bis([&] {
        int status = 0;
        if (::waitpid(empfaenger, &status, WNOHANG) == empfaenger) return true;
        if (!Frage_Box().empty()) Antworten(Frage_Box());
        return Frage_Box().empty();
    })) << "the box stays";
    int status = 0;
    ASSERT_EQ(0, ::waitpid(empfaenger, &status, WNOHANG)) << "the receiver ended, signal "
                                                          << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    // It still takes hand-overs.
    EXPECT_EQ(0, Uebergeben({"-mX", verz / "arbeit/c.txt", "-i", verz / "arbeit/job.kal"}));
    EXPECT_EQ("zwei\n", LiesDatei(verz / "arbeit/kopie.txt"));
}

TEST_F(KalwX11, ALineTakenOverByAReceiverThatDiesIsNotRunAgainByTheSender) {
    const std::string buch = verz / "arbeit/ledger.txt";
    SchreibDatei(verz / "arbeit/job.txt", "SYSTEM 'echo run >> " + buch + "' W\nWAIT 4\nHALT\n");
    const pid_t empfaenger = Editor({"-mDX"});
    ASSERT_GT(empfaenger, 0);
    ASSERT_TRUE(Bereit());
    const pid_t sender = Sender({"-mDX", "-c", verz / "arbeit/job.txt"});
    ASSERT_GT(sender, 0);
    kalws.push_back(sender);
    // The receiver ran the job's first line and waits; it dies there.
    ASSERT_TRUE(Warten_Bis([&] { return LiesDatei(buch) == "run\n"; }, 60)) << "the receiver did not run the job";
    ::kill(empfaenger, SIGKILL);
    Warte(empfaenger);
    kalws = {sender};
    int status = 0;
    ASSERT_TRUE(Warten_Bis([&] { return ::waitpid(sender, &status, WNOHANG) == sender; }, 60))
        << "the sender does not end";
    kalws.clear();
    EXPECT_EQ("run\n", LiesDatei(buch)) << "the job ran twice";
}

TEST_F(KalwX11, APageFileThatFillsItsDiskWhileAFileOpensLeavesTheWindowRunning) {
    const std::string unshare = Suche_Programm("unshare");
    if (::geteuid() != 0 || unshare.empty()) GTEST_SKIP() << "needs root and unshare for a small tmpfs";
    std::string zeilen;
    for (int i = 0; i < 480000; ++i)
        zeilen += "Zeile " + std::to_string(1000000 + i) + " mit etwas Text dahinter und noch mehr Text\n";
    SchreibDatei(verz / "arbeit/victim.txt", zeilen);
    SchreibDatei(verz / "arbeit/c.txt", "zwei\n");
    SchreibDatei(verz / "arbeit/job.kal", "@WRITE '" + verz / "arbeit/kopie.txt" + "'\n");
    const std::string klein = verz / "klein";
    ASSERT_EQ(0, ::mkdir(klein.c_str(), 0700));
    // The page file goes to the temporary folder: 16 MB for a file of 32 MB read in page mode (-d 3),
    // whose 480,000 record headers alone take 19 MB there.
    auto umgebung = Umgebung();
    umgebung["TMPDIR"] = umgebung["TMP"] = klein;
    const pid_t p = Starte({unshare, "-m", "--propagation", "private", "/bin/sh", "-c",
                            "mount -t tmpfs -o size=16m,mode=0700 tmpfs \"$0\" && exec \"$@\"", klein, kalw,
                            "-d", "3", "-mP", verz / "arbeit/victim.txt"},
                           umgebung);
    ASSERT_GT(p, 0);
    kalws.push_back(p);
    // Every box is answered with OK until the second area's window shows and no box.
    // The two minutes count from the last box answered: the full disk gives box
    // after box, and a sanitizer build on a busy machine takes minutes for them all.
    // A box still there two minutes after its answer ends the wait: the window
    // takes no keys.
    int status = 0;
    bool beendet = false, erreicht = false, haengt = false;
    for (int boxen = 0; !erreicht && !haengt && boxen < 1000; ++boxen) {
        bool beantwortet = false;
        if (!Warten_Bis(
                [&] {
                    if (::waitpid(p, &status, WNOHANG) == p) return beendet = true;
                    if (const std::string id = Frage_Box(); !id.empty()) {
                        haengt = Bleibt(id);
                        return beantwortet = true;
                    }
                    return !Fenster("DATEI.001").empty();
                },
                120))
            break;
        erreicht = !beantwortet;
    }
    ASSERT_TRUE(erreicht) << (haengt ? "a box stayed after its answer; " : "") << "windows:\n"
                          << Fensterliste();
    ASSERT_FALSE(beendet) << "kalw ended, signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    // The window goes on: it takes a hand-over and runs its job.
    ASSERT_TRUE(Bereit());
    // (Its job cannot write in the full folder; the answer comes after the work all the
    // same. The receiver pages a 32 MB area on a full disk: a sanitizer build on a
    // busy machine takes minutes, so the bound is wide. A box of the full disk that
    // comes after the window showed is answered meanwhile.)
    int boxen = 0;
    EXPECT_EQ(0, Uebergeben({"-mP", verz / "arbeit/c.txt", "-i", verz / "arbeit/job.kal"}, 300, &boxen))
        << boxen << " boxes answered meanwhile; windows:\n"
        << Fensterliste();
    EXPECT_EQ(0, ::waitpid(p, &status, WNOHANG)) << "kalw ended";
}

TEST_F(KalwX11, TheWaitForAPipesWriterCanBeCancelledFromTheWindow) {
    const std::string rohr = verz / "arbeit/rohr";
    ASSERT_EQ(0, ::mkfifo(rohr.c_str(), 0600));
    const pid_t p = Editor({rohr});
    ASSERT_GT(p, 0);
    std::string id;
    ASSERT_TRUE(Warten_Bis([&] { return !(id = Fenster("KALW - ")).empty(); }, 60)) << "no window";
    // Extras > "Pro&zedur oder WAIT abbrechen...": the READ reports the cancelled open.
    // The keys go again only while the editor still holds the pipe open and the last
    // ones had time to arrive: an Escape sent after the cancel would close its box.
    const fs::path echt = fs::canonical(rohr);
    const auto haelt_offen = [&] {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(p) + "/fd", ec))
            if (fs::read_symlink(e.path(), ec) == echt) return true;
        return false;
    };
    std::string box;
    auto gesendet = Uhr::time_point{};
    ASSERT_TRUE(Warten_Bis(
        [&] {
            if (!(box = Frage_Box()).empty()) return true;
            if (!haelt_offen() || Uhr::now() - gesendet < std::chrono::seconds(5)) return false;
            Frage({xdotool, "windowfocus", "--sync", id});
            Frage({xdotool, "key", "Escape", "alt+e", "z"});
            gesendet = Uhr::now();
            return false;
        },
        90))
        << "the wait cannot be cancelled; windows:\n"
        << Fensterliste();
    Bild(box, "fifo_abgebrochen.png");
    Antworten(box);
    ASSERT_TRUE(Warten_Bis([&] { return Frage_Box().empty(); })) << "the box stays";
    int status = 0;
    EXPECT_EQ(0, ::waitpid(p, &status, WNOHANG)) << "kalw ended";
}

TEST_F(KalwX11, AreasOfAKilledEditorComeBackFromTheirAutosaveCopies) {
    SchreibDatei(verz / "arbeit/a.txt", "eins\nzwei\n");
    SchreibDatei(verz / "arbeit/b.txt", "drei\nvier\n");
    SchreibDatei(verz / "arbeit/a.kal", "@ON 1-$ CHANGE ALL 'eins' TO 'EINS'\n");
    SchreibDatei(verz / "arbeit/b.kal", "@ON 1-$ CHANGE ALL 'vier' TO 'VIER'\n");
    const pid_t erster = Editor({"-mR"});
    ASSERT_GT(erster, 0);
    ASSERT_TRUE(Bereit());
    ASSERT_EQ(0, Uebergeben({"-mR", verz / "arbeit/a.txt", "-i", verz / "arbeit/a.kal"}));
    ASSERT_EQ(0, Uebergeben({"-mR", verz / "arbeit/b.txt", "-i", verz / "arbeit/b.kal"}));
    const std::string asv = verz / "state/kalw/autosave";
    ASSERT_TRUE(Warten_Bis([&] {
        return Dateien(asv, ".ASV").size() == 2 && Dateien(asv, ".ASN").size() == 2;
    })) << "no autosave copies of the two modified areas";

    ::kill(erster, SIGKILL);
    Warte(erster);
    kalws.clear();
    const std::vector<std::string> alt = Dateien(asv, ".ASV");

    // The next start asks; the areas come back and are copied again under the new
    // instance at once.
    ASSERT_GT(Editor({"-mR"}), 0);
    Wiederherstellen(alt, 2);
    if (HasFatalFailure()) return;
    std::vector<std::string> inhalte;
    for (const std::string& d : Dateien(asv, ".ASV"))
        inhalte.push_back(LiesDatei(d));
    std::sort(inhalte.begin(), inhalte.end());
    EXPECT_EQ((std::vector<std::string>{"EINS\nzwei\n", "drei\nVIER\n"}), inhalte);
    for (const std::string& d : alt)
        EXPECT_FALSE(fs::exists(d)) << d;
    // Nothing was written over the user's files.
    EXPECT_EQ("eins\nzwei\n", LiesDatei(verz / "arbeit/a.txt"));
    EXPECT_EQ("drei\nvier\n", LiesDatei(verz / "arbeit/b.txt"));
}

// The tryout of a user: kalw fixed.txt in the file's folder, a record changed, the
// program killed; a kalw started in another folder brings the work back.
// Once this painted the empty rows of the new instance's first area, left the
// status panes blank, and Ctrl+S wrote a new fixed.txt into the other folder.
TEST_F(KalwX11, ARecoveryStartedElsewhereShowsTheRecordsAndSavesIntoTheUsersFile) {
    const std::string arbeit = verz / "arbeit", anderswo = verz / "anderswo";
    const std::string datei = arbeit + "/fixed.txt", asv = verz / "state/kalw/autosave";
    ASSERT_EQ(0, ::mkdir(anderswo.c_str(), 0700));
    SchreibDatei(datei, "eins\nzwei\ndrei\n");
    const pid_t erster = Editor_In(arbeit, {"fixed.txt"});
    ASSERT_GT(erster, 0);
    std::string id;
    ASSERT_TRUE(Warten_Bis([&] { return !(id = Fenster("fixed.txt")).empty(); })) << Fensterliste();
    ASSERT_FALSE(Gemalte_Ansicht(id, "kalw-wiederher-vorher.png").isNull());
    // F2 opens the records for input, Tab goes to the first record's text.
    Frage({xdotool, "windowfocus", "--sync", id});
    Frage({xdotool, "key", "--delay", "50", "F2", "Tab"});
    Frage({xdotool, "type", "--delay", "30", "XY"});
    Frage({xdotool, "key", "--delay", "50", "Escape"});
    ASSERT_TRUE(Warten_Bis([&] {
        const std::vector<std::string> kopien = Dateien(asv, ".ASV");
        return kopien.size() == 1 && LiesDatei(kopien[0]) == "XYeins\nzwei\ndrei\n" &&
               Dateien(asv, ".ASN").size() == 1;
    })) << "no autosave copy of the change";
    ::kill(erster, SIGKILL);
    Warte(erster);
    kalws.clear();

    const pid_t zweiter = Editor_In(anderswo, {});
    ASSERT_GT(zweiter, 0);
    ASSERT_TRUE(Warten_Bis([&] { return !(id = Frage_Box()).empty(); }, 60)) << "no recovery question; windows:\n"
                                                                            << Fensterliste();
    Antworten(id);
    // Recovered: the area is copied again under the new instance at once.
    const std::string neu = "KALW_" + std::string(10 - std::to_string(zweiter).size(), '0') +
                            std::to_string(zweiter) + "_";
    ASSERT_TRUE(Warten_Bis(
        [&] {
            if (const std::string noch = Frage_Box(); !noch.empty()) Antworten(noch);
            const std::vector<std::string> kopien = Dateien(asv, ".ASV");
            return kopien.size() == 1 && kopien[0].find(neu) != std::string::npos;
        },
        60))
        << "the area did not come back";
    ASSERT_TRUE(Warten_Bis([&] { return !(id = Fenster("wiederhergestellt")).empty(); })) << Fensterliste();

    // The records show at once, without a key: text in each of the three rows.
    // Until the editor paints after the box closed, the server still shows what
    // lay there: the box over the empty first area.
    ASSERT_FALSE(Gemalte_Ansicht(id, "kalw-wiederhergestellt.png").isNull());
    QImage b;
    QSize zelle; // the view's cell, from the first row (its mark column is white)
    const auto gemalt = [&] {
        b = Ansicht(id, "kalw-wiederhergestellt.png");
        if (b.isNull()) return false;
        zelle = Zelle(b);
        return zelle.height() > 8 && zelle.width() > 4 && Satzzeile(b, zelle, 1) && Satzzeile(b, zelle, 2) &&
               Satzzeile(b, zelle, 3) && !Satzzeile(b, zelle, 4);
    };
    EXPECT_TRUE(Warten_Bis(gemalt, 60)) << "the recovered records are not shown (cell " << zelle.width()
                                        << " x " << zelle.height() << "; see screenshots/)";
    // The status panes are filled: the bar below the view holds text right of the
    // message pane. The panes are filled by the status timer, so a loaded machine
    // may show the first frame without them: wait for the text.
    const auto beschriftet = [&] {
        const QImage fenster = Bild(id, "kalw-wiederhergestellt-fenster.png");
        int dunkel = 0;
        for (int y = std::max(0, fenster.height() - 22); y < fenster.height(); ++y)
            for (int x = fenster.width() / 2; x < fenster.width(); ++x)
                if (qGray(fenster.pixel(x, y)) < 80) ++dunkel;
        return dunkel > 20;
    };
    EXPECT_TRUE(Warten_Bis(beschriftet, 60)) << "the status panes are blank; the X focus is on "
                                             << Frage({xdotool, "getwindowfocus"}) << "windows:\n"
                                             << Fensterliste();

    // Ctrl+S writes the user's file, asks nothing, and the " *" goes.
    Frage({xdotool, "windowfocus", "--sync", id});
    Frage({xdotool, "key", "ctrl+s"});
    EXPECT_TRUE(Warten_Bis([&] { return LiesDatei(datei) == "XYeins\nzwei\ndrei\n"; }))
        << "the user's file was not written: " << LiesDatei(datei);
    EXPECT_TRUE(Warten_Bis([&] { return Titel(id).find('*') == std::string::npos; })) << Titel(id);
    EXPECT_EQ("", Frage_Box()) << "a box was shown";
    EXPECT_TRUE(fs::is_empty(anderswo)) << "something was written into the folder the recovery started in";
    Bild(id, "kalw-wiederhergestellt-gesichert.png");
}

// Found by a probe: a kalw started without XDG_RUNTIME_DIR saw no running
// instance, called the copy orphaned and deleted it on "Nein".
TEST_F(KalwX11, AnotherRuntimeFolderNeitherOffersNorDeletesARunningEditorsCopies) {
    const pid_t erster = Editor_MitAenderung("R", "eins\nzwei\n");
    ASSERT_GT(erster, 0);
    const std::string asv = verz / "state/kalw/autosave";
    ASSERT_TRUE(Warten_Bis([&] { return Dateien(asv, ".ASV").size() == 1; })) << "no autosave copy";
    const std::string kopie = Dateien(asv, ".ASV")[0];

    // The same user after su, ssh or cron: no runtime folder, so its locks and
    // sockets go to the private temporary folder, where it sees no instance.
    auto umgebung = Umgebung();
    umgebung["XDG_RUNTIME_DIR"] = "";
    const pid_t zweiter = Starte({kalw, "-mR"}, umgebung);
    ASSERT_GT(zweiter, 0);
    kalws.push_back(zweiter);
    const std::string privat = verz / ("kalw-" + std::to_string(::geteuid()));
    // It listens once its start-up is over; a recovery question would hold it before.
    EXPECT_TRUE(Warten_Bis([&] { return !Dateien(privat, ".sock").empty(); }, 60))
        << "the start stopped (at a recovery question?); windows:\n"
        << Fensterliste();
    EXPECT_EQ("EINS\nzwei\n", LiesDatei(kopie)) << "the copy is whole";
    int status = 0;
    EXPECT_EQ(0, ::waitpid(erster, &status, WNOHANG)) << "the first editor still runs";
}

// Found by a probe: closing the terminal that started kalw lost every change since
// the last autosave. AutoSaveTime 0 here: only the signal writes the copy.
TEST_F(KalwX11, ASignalEndsTheEditorAfterItCopiedItsModifiedAreas) {
    SchreibDatei(verz / "config/ZUB/KALW.INI", "[Backup]\nAutoSaveTime=0\n[Settings]\nSplash=0\n");
    // Large enough that the copy's writer pumps messages on its way.
    std::string text = "eins\n", geaendert = "EINS\n";
    for (int i = 0; i < 5000; ++i) {
        text += "zwei\n";
        geaendert += "zwei\n";
    }
    const std::string asv = verz / "state/kalw/autosave";
    for (const int sig : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(sig);
        for (const std::string& d : Dateien(asv, ""))
            fs::remove(d);
        const pid_t p = Editor_MitAenderung("S", text);
        ASSERT_GT(p, 0);
        EXPECT_TRUE(Dateien(asv, ".ASV").empty()) << "no copy before the signal";
        ASSERT_EQ(0, ::kill(p, sig));
        int status = 0;
        ASSERT_TRUE(Warten_Bis([&] { return ::waitpid(p, &status, WNOHANG) == p; }, 60)) << "kalw did not end";
        kalws.clear();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
        const std::vector<std::string> kopien = Dateien(asv, ".ASV");
        ASSERT_EQ(1u, kopien.size());
        EXPECT_TRUE(geaendert == LiesDatei(kopien[0])) << "the copy holds the changed area";
        EXPECT_TRUE(text == LiesDatei(verz / "arbeit/a.txt")) << "the file is untouched";
    }
    // The next start offers the copy the signal left.
    const std::vector<std::string> alt = Dateien(asv, ".ASV");
    ASSERT_GT(Editor({"-mS"}), 0);
    Wiederherstellen(alt, 1);
    if (HasFatalFailure()) return;
    const std::vector<std::string> neu = Dateien(asv, ".ASV");
    ASSERT_EQ(1u, neu.size());
    EXPECT_TRUE(geaendert == LiesDatei(neu[0])) << "the recovered area is copied anew";
}

} // namespace
