// Byte counts with unit letters and the file-name helpers.
#include <gtest/gtest.h>

#include "commands/dateiname.h"
#include "core/kalglobals.h"
#include "platform/ustring.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Converts results to UTF-8 so they compare with the narrow expected texts and print readably when
// a check fails.
std::string Utf8(const std::u16string& s) {
    return kalw::U16ToUtf8(s);
}

TEST(PosfilterBytes, FormatByteCountFlags) {
    struct Fall {
        int64_t wert;
        int flags;
        const char* text;
    };
    // Rows that differ in one flag bit show its effect: 1536 gives 2K without 0x80 and 1,50K with
    // it, and -2048 loses its sign once 0x200 is set. Rests round up, so 1025 / 1024 = 1.00098
    // becomes 1,01K, yet 1048575 stays at 1023,99K. INT64_MIN has no positive counterpart in
    // int64_t; its size 2^63 / 2^50 is the 8192 shown.
    const Fall faelle[] = {
        {1536, 0x140, "2K"},
        {1536, 0x1C0, "1,50K"},
        {1025, 0x1C0, "1,01K"},
        {1023, 0x140, "1023B"},
        {1023, 0x1C0, "1023B"}, // no decimals below 1024
        {-2048, 0x142, "-2K"},
        {-2048, 0x342, "2K"},
        {1234567, 0x01, "1.234.567"},
        {-1234567, 0x01, "-1.234.567"},
        {123, 0x01, "123"},
        {0, 0x400, "+0"},
        {5, 0x500, "+5B"},
        {1024, 0x102, "1K"},
        {1, 0x102, "1K"},             // a rest rounds up
        {1, 0x182, "1K"},             // decimals only from 1024 on
        {int64_t{3} << 20, 0x104, "3M"},
        {int64_t{5} << 30, 0x140, "5G"},
        {int64_t{7} << 40, 0x140, "7T"},
        {int64_t{9} << 50, 0x140, "9P"},
        {(int64_t{1} << 20) - 1, 0x1C0, "1023,99K"},
        {(int64_t{1} << 30) + 1, 0x1C0, "1,01G"},
        {int64_t{1} << 21, 0x106, "2048K"}, // K is tested before M
        {1500000000, 0x141, "2G"},
        {1500000000, 0x105, "1.431M"},
        {INT64_MIN, 0x01, "-9.223.372.036.854.775.808"},
        {INT64_MIN, 0x1C0, "-8192,00P"},
        {INT64_MAX, 0x140, "8192P"},
    };
    // Both overloads run over the same table, so the one filling a caller's buffer and the one
    // returning its text must agree.
    for (const Fall& f : faelle) {
        char16_t puffer[BYTES_PUFLEN];
        Format_ByteCount(puffer, f.wert, f.flags);
        EXPECT_EQ(f.text, Utf8(puffer)) << f.wert << " flags " << std::hex << f.flags;
        EXPECT_EQ(f.text, Utf8(Format_ByteCount(f.wert, f.flags)));
    }
}

// Each test runs inside "sub" of a fresh temporary directory, because relative names resolve
// against the process-wide working directory.
class PosfilterNamen : public ::testing::Test {
  protected:
    std::filesystem::path alt, verz;
    void SetUp() override {
        alt = std::filesystem::current_path();
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char muster[] = "/tmp/kalw-names-XXXXXX";
        ASSERT_NE(::mkdtemp(muster), nullptr);
        verz = muster;
        std::filesystem::create_directory(verz / "sub");
        std::filesystem::current_path(verz / "sub");
        // The quoted rows below depend on this global quote character.
        quotezeichen[0] = u'\'';
    }
    // Goes back first, so that the working directory is not inside the tree being removed.
    void TearDown() override {
        std::filesystem::current_path(alt);
        std::filesystem::remove_all(verz);
    }
};

TEST_F(PosfilterNamen, CopyFileNameMakesFullPaths) {
    const std::u16string basis = kalw::Utf8ToU16(verz.string());
    struct Fall {
        std::u16string name, erwartet;
        bool unquoted;
    };
    // Dots resolve by text alone: "./x/../b.txt" works although no directory x is created. Quotes
    // survive Copy_FileName, while the unquoted form drops them, even one that is never closed.
    const Fall faelle[] = {
        {u"a.txt", basis + u"/sub/a.txt", false},
        {u"./x/../b.txt", basis + u"/sub/b.txt", false},
        {u"../c.txt", basis + u"/c.txt", false},
        {u"/etc//./hosts", u"/etc/hosts", false},
        {u"/../..", u"/", false},
        {u"'my file.txt'", basis + u"/sub/'my file.txt'", false},
        {u"'my file.txt'", basis + u"/sub/my file.txt", true},
        {u"'open.txt", basis + u"/sub/open.txt", true},
        {u"plain.txt", basis + u"/sub/plain.txt", true},
    };
    for (const Fall& f : faelle) {
        char16_t puffer[DATEINAME_LEN];
        const std::u16string vorher = f.name;
        if (f.unquoted)
            Copy_FileNameUnquoted(puffer, f.name.c_str());
        else
            Copy_FileName(puffer, f.name.c_str());
        EXPECT_EQ(Utf8(f.erwartet), Utf8(puffer)) << Utf8(f.name);
        EXPECT_EQ(vorher, f.name);
    }
    // A full path that does not fit is copied as given, cut to the buffer.
    const std::u16string lang(300, u'n');
    char16_t puffer[DATEINAME_LEN];
    Copy_FileName(puffer, lang.c_str());
    EXPECT_EQ(std::u16string(255, u'n'), std::u16string(puffer));
    // 250 characters would fit alone, but the directory and separator add at least 27, and 277
    // exceeds the 255 kept above.
    const std::u16string knapp(250, u'k');
    Copy_FileName(puffer, knapp.c_str());
    EXPECT_EQ(knapp, std::u16string(puffer));
}

TEST_F(PosfilterNamen, ChangeDirAndCountChar) {
    EXPECT_EQ(0, Change_Dir(u".."));
    // Both sides are made canonical, since the temporary path may lead through a symbolic link.
    EXPECT_EQ(std::filesystem::canonical(verz), std::filesystem::canonical(std::filesystem::current_path()));
    EXPECT_NE(0, Change_Dir(u"does-not-exist"));
    EXPECT_NE(0, Change_Dir(u""));
    // The two failed changes must leave the working directory where it was.
    EXPECT_EQ(std::filesystem::canonical(verz), std::filesystem::canonical(std::filesystem::current_path()));

    EXPECT_EQ(3, Count_Char(u"a'b'c'", u'\''));
    EXPECT_EQ(0, Count_Char(u"", u'x'));
    // A null text counts like an empty one.
    EXPECT_EQ(0, Count_Char(nullptr, u'x'));
}

} // namespace
