// DIALOG and TEST in runs of the kalw program without a display.
// - TEST writes its line to the program's standard output.
// - DIALOG in a -c file is refused; in the -i file it suspends the procedure
//   with its message, naming the data area, and the lines behind it wait for
//   RETURN, which nobody types in a run without a display: the run ends.
#include "kalw_prozess.h"

#include <filesystem>

namespace {

TEST_F(Kalw, TestWritesItsLineToStandardOutput) {
    const Ergebnis e = StarteKdo("TEST\n");
    EXPECT_EQ("**abcdefghijklmnopq**abcd**defg**", e.ausgabe) << e.fehler;
    EXPECT_EQ(0, e.rc) << e.fehler;
}

TEST_F(Kalw, DialogIsRefusedInACommandFile) {
    const Ergebnis e = StarteKdo("DIALOG bitte\nWRITE 'danach.txt'\n");
    EXPECT_TRUE(Enthaelt(e.fehler, "Command DIALOG only allowed in input-procedure started with -i"))
        << e.fehler;
    EXPECT_TRUE(std::filesystem::exists(tmp / "danach.txt")) << e.fehler;
    EXPECT_EQ(1, e.rc);
}

TEST_F(Kalw, DialogSuspendsTheInputFile) {
    SchreibDatei(tmp / "job.kal", "@WRITE 'vorher.txt'\n@DIALOG Bitte pruefen\n@WRITE 'danach.txt'\n");
    const Ergebnis e = Starte({"-e", "-i", "job.kal"});
    EXPECT_TRUE(Enthaelt(e.fehler,
                         "Bitte pruefen\n\nProzedur wurde durch Kommando DIALOG in Ebene 0 unterbrochen\n"
                         "Fortsetzung der Prozedur erfolgt durch Kommando RETURN"))
        << e.fehler;
    EXPECT_TRUE(std::filesystem::exists(tmp / "vorher.txt")) << e.fehler;
    EXPECT_FALSE(std::filesystem::exists(tmp / "danach.txt")) << e.fehler;
    EXPECT_EQ(0, e.signal);
}

} // namespace
