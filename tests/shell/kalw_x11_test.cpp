// The real kalw program with windows under Xvfb, as a user meets it.
// - kalw -m X runs; kalw -m X c.txt -i job.kal hands its line over: the first
//   instance opens c.txt and runs the job (its WAIT counted down by the window's
//   tick) before the second one returns.
//   (-mX: a bare -m names the instance MULTIPLE.)
// - kalw killed with modified areas: their autosave copies bring them back at the
//   next start, after its question; the files on disk are untouched.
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
            liste += Frage({xdotool, "getwindowname", id});
            liste += Frage({xdotool, "getwindowgeometry", id});
        }
        return liste;
    }
    // The recovery question carries the name KALW alone (the main window adds its
    // area); the smallest such window is the question. Empty while none is shown.
    std::string FrageFenster() {
        const std::string ids = Frage({xdotool, "search", "--onlyvisible", "--name", "^KALW$"});
        std::string id_frage;
        int breite = 0;
        for (size_t a = 0, e; (e = ids.find('\n', a)) != std::string::npos; a = e + 1) {
            const std::string id = ids.substr(a, e - a);
            const std::string geo = Frage({xdotool, "getwindowgeometry", "--shell", id});
            const size_t w = geo.find("WIDTH=");
            if (w == std::string::npos) continue;
            const int b = std::stoi(geo.substr(w + 6));
            if (id_frage.empty() || b < breite) id_frage = id, breite = b;
        }
        return id_frage;
    }
    // Return takes the question's default, Yes.
    void Antworten(const std::string& id) {
        Frage({xdotool, "windowfocus", "--sync", id});
        Frage({xdotool, "key", "Return"});
    }
    // Answers the recovery question of a starting instance and waits until the
    // areas of the copies alt came back and were copied anew (anzahl copies).
    // A key that reached the box before it had the focus is sent again.
    void Wiederherstellen(const std::vector<std::string>& alt, size_t anzahl) {
        const std::string asv = verz / "state/kalw/autosave";
        std::string id;
        ASSERT_TRUE(Warten_Bis([&] { return !(id = FrageFenster()).empty(); }, 60))
            << "no recovery question; windows:\n"
            << Fensterliste();
        Antworten(id);
        ASSERT_TRUE(Warten_Bis(
            [&] {
                if (const std::string noch = FrageFenster(); !noch.empty()) Antworten(noch);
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
    // The second instance: hands the line over and ends with exit code 0; -2 when
    // it did not end within a minute (it is killed then).
    int Uebergeben(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {kalw};
        argv.insert(argv.end(), args.begin(), args.end());
        const pid_t p = Starte(argv, OhneAnzeige());
        if (p <= 0) return -1;
        int status = 0;
        if (!Warten_Bis([&] { return ::waitpid(p, &status, WNOHANG) == p; }, 60)) {
            Beende(p);
            return -2;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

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
