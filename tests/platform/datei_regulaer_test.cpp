// Files that are read whole: only a regular file of bounded size is opened.
// - Datei_OeffneRegulaer by kind: a regular file up to the limit opens; a folder,
//   a named pipe (no writer: the open must not wait), /dev/zero, /dev/null, a file
//   over the limit and a missing one give their codes.
// - The settings files: KALW.INI as a named pipe, /dev/zero or over 16 MiB counts
//   as missing for reads, reports why, and a write into it is refused and leaves it.
// Each step that blocked or never ended before runs in a child process with a
// bound, so a regression fails instead of hanging the suite.
#include <gtest/gtest.h>

#include "begrenzt.h"
#include "platform/datei.h"
#include "platform/profile.h"
#include "platform/ustring.h"
#include "tempverz.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

std::u16string Regulaer_Name(const std::string& pfad) {
    return kalw::NameFromNative(pfad);
}

// A file of groesse bytes that takes no room on the disk.
void Duenne_Datei(const std::string& pfad, int64_t groesse) {
    std::ofstream{pfad};
    std::filesystem::resize_file(pfad, static_cast<uintmax_t>(groesse));
}

TEST(DateiRegulaer, OnlyARegularFileUpToTheLimitOpens) {
    TempVerz tmp;
    ASSERT_FALSE(tmp.pfad.empty());
    constexpr int64_t GRENZE = 1000;
    Duenne_Datei(tmp / "genau", GRENZE);
    Duenne_Datei(tmp / "gross", GRENZE + 1);
    ASSERT_EQ(0, mkfifo((tmp / "rohr").c_str(), 0600));
    const struct {
        std::string pfad;
        int rc;
    } faelle[] = {
        {tmp / "genau", 0},    {tmp.pfad, EISDIR},     {tmp / "rohr", ENODEV},  {"/dev/zero", ENODEV},
        {"/dev/null", ENODEV}, {tmp / "gross", EFBIG}, {tmp / "fehlt", ENOENT},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.pfad);
        const auto ergebnis = Begrenzt_Laufen([&] {
            kalw::Datei d;
            const int rc = kalw::Datei_OeffneRegulaer(Regulaer_Name(f.pfad), GRENZE, d);
            // An open file must read as one that waits no more: a plain blocking read.
            char puffer[16];
            size_t gelesen = 0;
            const int rd = d.IsOpen() ? d.Read(puffer, sizeof puffer, gelesen) : -1;
            return std::to_string(rc) + " " + std::to_string(d.IsOpen()) + " " + std::to_string(rd);
        });
        ASSERT_TRUE(ergebnis) << "the open did not return";
        EXPECT_EQ(std::to_string(f.rc) + (f.rc ? " 0 -1" : " 1 0"), *ergebnis);
    }
}

TEST(DateiRegulaer, ASettingsFileThatIsNoRegularFileIsNeitherReadNorReplaced) {
    TempVerz tmp;
    ASSERT_FALSE(tmp.pfad.empty());
    ASSERT_EQ(0, mkfifo((tmp / "rohr.ini").c_str(), 0600));
    Duenne_Datei(tmp / "gross.ini", kalw::PROFILE_MAXGROESSE + 1);
    const struct {
        std::string pfad;
        int rc;
    } faelle[] = {{tmp / "rohr.ini", ENODEV}, {"/dev/zero", ENODEV}, {tmp / "gross.ini", EFBIG}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.pfad);
        const auto ergebnis = Begrenzt_Laufen([&] {
            std::u16string wert;
            const bool gelesen = kalw::Profile_GetString(Regulaer_Name(f.pfad), u"Settings", u"Key", wert);
            const size_t sektionen = kalw::Profile_GetSections(Regulaer_Name(f.pfad)).size();
            return std::to_string(gelesen) + " " + std::to_string(sektionen) + " " +
                   std::to_string(kalw::Profile_LeseFehler(Regulaer_Name(f.pfad)));
        });
        ASSERT_TRUE(ergebnis) << "the read did not return";
        EXPECT_EQ("0 0 " + std::to_string(f.rc), *ergebnis);
    }
    // A write would read the file first, then put a regular file in its place.
    for (const char* name : {"rohr.ini", "gross.ini"}) {
        SCOPED_TRACE(name);
        const auto rc = Begrenzt_Laufen([&] {
            return std::to_string(kalw::Profile_WriteString(Regulaer_Name(tmp / name), u"S", u"K", u"v"));
        });
        ASSERT_TRUE(rc) << "the write did not return";
        EXPECT_NE("0", *rc);
    }
    EXPECT_TRUE(std::filesystem::is_fifo(tmp / "rohr.ini"));
    EXPECT_EQ(static_cast<uintmax_t>(kalw::PROFILE_MAXGROESSE + 1),
              std::filesystem::file_size(tmp / "gross.ini"));
    EXPECT_EQ(0, kalw::Profile_LeseFehler(Regulaer_Name(tmp / "fehlt.ini")));
}

} // namespace
