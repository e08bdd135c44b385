// Names, paths, dates and listing lines of the FTP client, the masking of
// passwords in its trace, and the TLS session cache.
#include "transfer/ftp.h"
#include "transfer/ftpliste.h"
#include "transfer/ftptls.h"

#include "platform/ustring.h"
#include "platform/zeit.h"

#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Turns UTF-16 results into UTF-8, so expectations can be plain narrow literals and a failed
// comparison prints readable text.
std::string U8(std::u16string_view s) {
    return kalw::U16ToUtf8(std::u16string(s));
}

// Each row parses one listing line and compares every field. A link keeps the blank before its
// arrow in the full name, "/home/u/ln ", while the short name is the link's target. The day may
// stand before or after the month: "5. Mai" and "Mar 9" both parse.
TEST(FtpNamen, UnixLines) {
    // A line that shows a time in place of the year, such as "Jan 5 12:30", is expected to get the
    // current local year. Lines with a year get the time 00:00.
    const int jahr = kalw::Zeit_GetLokalJetzt().jahr;
    struct Fall {
        const char* zeile;
        // The pattern the listing was asked for, from which the full name is built.
        // "/x/./y/../sub" is normalised to "/x/sub" before "b.txt" is added, whereas
        // "/home/u/a.txt" already names the file and stays as it is.
        const char16_t* listverz;
        int nr;
        const char* voll;
        const char* kurz;
        int tag, monat, jahrw, stunde, minute;
        bool verz;
    } faelle[] = {
        {"drwxr-xr-x 2 u g 4096 Jan 5 12:30 src", u"/home/u/*", 2, "/home/u/src", "src", 5, 1, jahr, 12, 30,
         true},
        {"lrwxrwxrwx 1 u g 7 Feb 1 2020 ln -> target", u"/home/u/*", 2, "/home/u/ln ", "target", 1, 2, 2020,
         0, 0, false},
        {"-rw-r--r-- 1 u g 10 5. Mai 2021 datei mit blank", u"*", 3, "/home/u/datei mit blank",
         "datei mit blank", 5, 5, 2021, 0, 0, false},
        {"-rw-r--r-- 1 u g 3 Mar 9 2019 a.txt", u"/home/u/a.txt", 1, "/home/u/a.txt", "a.txt", 9, 3, 2019, 0,
         0, false},
        {"-rw-r--r-- 1 u g 3 Mar 9 2019 b.txt", u"/x/./y/../sub", 2, "/x/sub/b.txt", "b.txt", 9, 3, 2019, 0,
         0, false},
    };
    // The parser works with the globals ftpaktverz and ftplistverz, so both must be set before the
    // call. The row with the bare pattern "*" takes its directory "/home/u" from here.
    ftpaktverz = u"/home/u";
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.zeile);
        ftplistverz = f.listverz;
        FtpListEintrag e;
        ASSERT_EQ(0, Ftp_ZeileUnix(kalw::Latin1ToU16(f.zeile), e, f.nr));
        EXPECT_EQ(f.voll, U8(e.vollname));
        EXPECT_EQ(f.kurz, U8(e.kurzname));
        EXPECT_EQ(f.tag, e.tag);
        EXPECT_EQ(f.monat, e.monat);
        EXPECT_EQ(f.jahrw, e.jahr);
        EXPECT_EQ(f.stunde, e.stunde);
        EXPECT_EQ(f.minute, e.minute);
        EXPECT_EQ(f.verz, e.verzeichnis);
    }
    FtpListEintrag e;
    ftplistverz = u"*";
    ASSERT_EQ(0, Ftp_ZeileUnix(u"-rw-r--r-- 1 u g 5000000000 Dec 31 2019 gross", e, 2));
    // This size does not fit in 32 bits, so both the entry and the text column must carry it in a
    // wider type.
    EXPECT_EQ(5000000000LL, e.groesse);
    EXPECT_NE(std::u16string::npos, Ftp_UnixZeileText(e, u'F').find(u" 5000000000  -----  31.12.2019"));
    // Return value 1 means that the line is no entry. The second line is the directory line from
    // the table with one blank in front, so the blank alone makes the difference.
    EXPECT_EQ(1, Ftp_ZeileUnix(u"total 12", e, 1));
    EXPECT_EQ(1, Ftp_ZeileUnix(u" drwxr-xr-x 2 u g 4096 Jan 5 12:30 src", e, 1));
}

TEST(FtpNamen, UnixListingLineForms) {
    ftpaktverz = u"/home/u";
    ftplistverz = u"/home/u/*";
    FtpListEintrag e;
    // The line carries a year so that the date column expected below does not change with the day
    // the test runs.
    ASSERT_EQ(0, Ftp_ZeileUnix(u"drwxr-xr-x 2 u g 4096 Jan 5 2020 src", e, 2));
    // The form letter picks the layout: S gives the short name, L the full name. An \x02 separates
    // the name from the D of a directory. The literal is split because "\x02D" would be read as
    // one longer hex escape.
    EXPECT_EQ("src\x02"
              "D\r\n",
              U8(Ftp_UnixZeileText(e, u'S')));
    EXPECT_EQ("/home/u/src\x02"
              "D\r\n",
              U8(Ftp_UnixZeileText(e, u'L')));
    const std::string lang = U8(Ftp_UnixZeileText(e, u'F'));
    // The name column is 256 characters wide. "/home/u/src" takes 11 of them, which leaves 245
    // blanks before the size.
    EXPECT_EQ("/home/u/src" + std::string(256 - 11, ' ') +
                  "       4096  ----D  05.01.2020  00:00:00 drwxr-xr-x 2 " +
                  "      u        g       \x02"
                  "D\r\n",
              lang);
    // A find result of 0 says that the text begins with the short name, not just that it contains
    // it.
    EXPECT_EQ(0u, U8(Ftp_UnixZeileText(e, u'M')).find("src   "));
}

TEST(FtpNamen, PathsMonthsAndMvsNames) {
    const struct {
        const char16_t* ein;
        const char16_t* aus;
        int rc;
    } pfade[] = {{u"/a/./b/../c", u"/a/c", 0}, {u"x/../y", u"x/../y", 1}, {u"/a/b/c", u"/a/b/c", 0}};
    for (const auto& p : pfade) {
        std::u16string t = p.ein;
        // The path is rewritten in place, hence the copy in t. The relative "x/../y" returns 1 and
        // must come back unchanged.
        EXPECT_EQ(p.rc, Norm_FtpPfad(t)) << U8(p.ein);
        EXPECT_EQ(U8(p.aus), U8(t));
    }
    const struct {
        const char16_t* t;
        int m;
    } monate[] = {{u"Jan", 1}, {u"Mar", 3},  {u"M\u00e4r", 3}, {u"Mrz", 0}, {u"Mai", 5},
                  {u"May", 5}, {u"Okt", 10}, {u"Dez", 12},     {u"07", 7},  {u"xyz", 0}};
    // German and English short names and plain numbers are accepted; 0 stands for a name that is
    // no month.
    for (const auto& m : monate)
        EXPECT_EQ(m.m, Ftp_Monat(m.t)) << U8(m.t);

    const std::u16string member = u"X";
    const struct {
        const char16_t* name;
        const std::u16string* member;
        const char* aus;
        int rc;
    } mvs[] = {{u"DATA.SET", nullptr, "'HLQ.DATA.SET'", 0},
               {u"$SYS1.X", nullptr, "'SYS1.X'", 0},
               {u"'A.B'", nullptr, "'A.B'", 0},
               {u"MVS:A.B", nullptr, "'A.B'", 0},
               {u"'A.B", nullptr, "'A.B'", 0},
               {u"'HLQ.LIB(*)'", &member, "'HLQ.LIB(X)'", 0},
               {u"HLQ.LIB", &member, "HLQ.LIB", 1}};
    // A bare name gets the prefix and quotes. A leading "$" or "MVS:" is dropped and no prefix is
    // added, and a missing closing quote is supplied. A member replaces the asterisk in the
    // parentheses; a name without parentheses returns 1 and stays untouched.
    for (const auto& f : mvs) {
        std::u16string n = f.name;
        EXPECT_EQ(f.rc, Ftp_MvsName(n, u"HLQ.", f.member)) << U8(f.name);
        EXPECT_EQ(f.aus, U8(n));
    }
}

TEST(FtpNamen, PasswordMaskAndErrorTexts) {
    // The mask tells nothing of the password's length either.
    EXPECT_EQ("PASS ***", Ftp_MaskiertesKommando("PASS geheim"));
    EXPECT_EQ("PASS ***", Ftp_MaskiertesKommando("PASS x"));
    // Only the argument of PASS is masked; the same word after USER stays readable.
    EXPECT_EQ("USER geheim", Ftp_MaskiertesKommando("USER geheim"));
    EXPECT_STREQ("Cmdo RETR", Ftp_FehlerText(FTP_RETR));
    EXPECT_STREQ("Cmdo SITE CHMOD", Ftp_FehlerText(FTP_CHMOD));
    EXPECT_STREQ("PASV not allowed", Ftp_FehlerText(FTP_FEHLER_MAX + 1));
    EXPECT_STREQ("Cmdo AUTH", Ftp_FehlerText(FTP_AUTH));
}

TEST(FtpTlsCache, FiftyFirstSessionDropsTheOldest) {
    // The cache outlives a single test, and the positions checked below count from an empty one.
    FtpTls_CacheLeeren();
    std::vector<SSL_SESSION*> s;
    // The loop runs once more than the cache has places. Only that last call returns 1, the sign
    // that an entry was dropped.
    for (int i = 0; i <= TLS_CACHE_MAX; ++i) {
        s.push_back(SSL_SESSION_new());
        EXPECT_EQ(i == TLS_CACHE_MAX ? 1 : 0, FtpTls_SessionMerken(s.back(), "P" + std::to_string(i)));
    }
    EXPECT_EQ(TLS_CACHE_MAX, FtpTls_CacheAnzahl());
    // With P0 gone the others move up by one: P1 is at position 0 and the newest session at
    // TLS_CACHE_MAX - 1.
    EXPECT_EQ(-1, FtpTls_SessionSuchen("P0"));
    EXPECT_EQ(0, FtpTls_SessionSuchen("P1"));
    EXPECT_EQ(s[TLS_CACHE_MAX], FtpTls_SessionAusCache(TLS_CACHE_MAX - 1));
    // Names are kept to 31 characters.
    SSL_SESSION* lang = SSL_SESSION_new();
    FtpTls_SessionMerken(lang, std::string(40, 'N'));
    EXPECT_EQ(TLS_CACHE_MAX - 1, FtpTls_SessionSuchen(std::string(31, 'N')));
    // Returns the references this test got from SSL_SESSION_new.
    for (SSL_SESSION* x : s)
        SSL_SESSION_free(x);
    SSL_SESSION_free(lang);
    FtpTls_CacheLeeren();
}

} // namespace

// Incident: a TLS write to a connection the host had dropped raised SIGPIPE and
// ended the program, its unsaved areas with it. The write fails instead.
TEST(FtpTlsSchreiben, AConnectionGoneMakesTheWriteFailNotTheProgramEnd) {
    // The statement runs in a child process, so a SIGPIPE would end only the child and show up as
    // a wrong exit status. Codes 3 and 4 mean that the setup failed, 5 that the write returned
    // something other than 0. _Exit leaves without running the exit handlers inherited from the
    // test program.
    EXPECT_EXIT(
        {
            int fds[2];
            if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) std::_Exit(3);
            ::close(fds[1]);
            Tls_InitOpenSsl();
            SSL_CTX* ctx = FtpTls_CreateContext(nullptr);
            SSL* s = ctx ? SSL_new(ctx) : nullptr;
            if (!s || SSL_set_fd(s, fds[0]) != 1) std::_Exit(4);
            SSL_set_connect_state(s);
            // the handshake the write starts goes to the closed end
            const int n = FtpTls_Write(fds[0], s, "daten", 5);
            SSL_free(s);
            SSL_CTX_free(ctx);
            std::_Exit(n == 0 ? 0 : 5);
        },
        testing::ExitedWithCode(0), "");
}
