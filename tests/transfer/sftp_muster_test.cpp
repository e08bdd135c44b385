// Name patterns of SFTP listings.
#include <gtest/gtest.h>

#include "transfer/sftp.h"

#include <string>

// Checks SFTP_MatchMuster against whole names: '?' takes exactly one character, '*' any run
// including none, and case counts.
TEST(SftpMuster, Tabelle) {
    struct Fall {
        const char* muster;
        const char* name;
        // Compared as a number, so a match must return exactly 1, not just something nonzero.
        int erwartet;
    } faelle[] = {
        {"a?c", "abc", 1},     {"a?c", "ac", 0},      {"*", "", 1},           {"*", "irgendwas", 1},
        {"*.txt", "a.txt", 1}, {"*.txt", "a.dat", 0}, {"*.txt", ".txt", 1},   {"a*", "a", 1},
        {"*a", "", 0},         {"abc", "abcd", 0},    {"abcd", "abc", 0},     {"ABC", "abc", 0},
        {"?", "", 0},          {"a*b*c", "axxbyyc", 1}, {"a*b*c", "axxbyy", 0}, {"*x*", "abxcd", 1},
        {"", "", 1},           {"", "a", 0},          {"*", "*x", 1},         {"a*", "ba", 0},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(f.erwartet, SFTP_MatchMuster(f.muster, f.name)) << f.muster << " / " << f.name;
}

// Many stars against a long name that does not match must still end quickly.
TEST(SftpMuster, VieleSterneOhneTreffer) {
    const std::string name(200, 'a');
    // The name has no 'b', so every way of sharing its letters among the stars fails; trying them
    // all would take practically forever.
    EXPECT_EQ(0, SFTP_MatchMuster("*a*a*a*a*a*a*a*a*a*a*a*a*b", name.c_str()));
    EXPECT_EQ(1, SFTP_MatchMuster("*a*a*a*a*a*a*a*a*a*a*a*a*", name.c_str()));
}
