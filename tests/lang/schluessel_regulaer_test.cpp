// Keyword files that are no files to read: a named pipe (which blocked the load
// until a writer came), /dev/zero (read for ever) and a file over the limit are
// refused by name, the language's other classes still load, and the one reader
// of the language files reads none of them. Each load runs in a child process
// with a bound, so a regression fails instead of hanging the suite.
#include "syhili_fixture.h"

#include "begrenzt.h"

#include <sys/stat.h>

namespace shltest {
namespace {

TEST_F(SyhiliTest, AKeywordFileThatIsNoRegularFileIsRefusedByName) {
    struct Fall {
        const char* name;
        std::string inc;   // the keyword file named by Color1Inc1
        std::string pfad;  // the file the message names
        std::string grund; // the message's end
    };
    const std::string KEINE = "keine reguläre Datei (ein Ordner, eine benannte Pipe oder ein Gerät).";
    const Fall faelle[] = {
        {"named pipe", "rohr.txt", inst + "rohr.txt", KEINE},
        {"/dev/zero", "/dev/zero", "/dev/zero", KEINE},
        {"over the limit", "gross.txt", inst + "gross.txt", "größer als 64 MiB."},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Frisch();
        ASSERT_EQ(0, mkfifo((inst + "rohr.txt").c_str(), 0600));
        Datei("inst/gross.txt", "");
        std::filesystem::resize_file(inst + "gross.txt", SHL_DATEI_MAX + 1);
        Datei("inst/gut.txt", "GUT\n");
        Definitionen(Sektion(1, "L", "", {"a||" + f.inc, "b||gut.txt"}));
        const auto ergebnis = Begrenzt_Laufen([&] {
            fehlerflag2 = 0;
            host.boxesShown.clear();
            Syhili_HandleFile(0, 1);
            const bool gelesen =
                Syhili_DateiLesen(kalw::Utf8ToU16(f.pfad), [](std::u16string&) { return true; });
            return std::to_string(shlok) + std::to_string(fehlerflag2) + std::to_string(gelesen) +
                   std::to_string(Klasse(1, u"GUT")) + "|" + Boxen();
        });
        ASSERT_TRUE(ergebnis) << "the keyword file's load did not end";
        EXPECT_EQ("0102|Die Datei\n" + f.pfad + "\nwird nicht gelesen: sie ist " + f.grund, *ergebnis);
    }
}

} // namespace
} // namespace shltest
