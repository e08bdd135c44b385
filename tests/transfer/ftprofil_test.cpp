// Transfer profiles stored in real settings files on each level.
#include "transfer/ftprofil.h"

#include "core/codetab.h"
#include "core/inispeicher.h"
#include "platform/ustring.h"
#include "ftebenen.h"
#include "tempverz.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using FtProfilTest = FtEbenenTest;

// A profile with every field set to something other than its default.
CFtProf Voll(const std::u16string& name) {
    // The values include apostrophes, blanks and an ampersand, so a round trip also shows that
    // such characters survive storing. The type is an FTP one; tests that need another set it
    // afterwards.
    CFtProf p;
    p.m_profilname = name;
    p.m_ftname = u"PCSYSTEM";
    p.m_ftpartner = u"$FJAM";
    p.m_host = u"host.example";
    p.m_userid = u"USER1";
    p.m_account = u"ACC";
    p.m_logonpass = u"geheim'1";
    p.m_filepass = u"C'F1'";
    p.m_remsucc = u"/PRINT-FILE &RemFile";
    p.m_remfail = u"rf";
    p.m_locsucc = u"ls";
    p.m_locfail = u"lf";
    p.m_trfile = u"/tmp/tab.txt";
    p.m_transadm = u"ADM12345";
    p.m_execpass = u"exec";
    p.m_execpassuse = 1;
    p.m_port = 2121;
    p.m_uebmode = 1;
    p.m_usercrypt = 2;
    p.m_ftppassiv = 1;
    p.m_sicherueber = 0; // the type's default is 1
    p.m_proftyp = FTTYP_FTP_UNIX;
    p.m_datatype = 17;
    p.m_stdcode = 3;
    p.m_prefix = u"lib.";
    // Reading derives further fields from this text: "4a" gives the byte 0x4A and switches both
    // replacement flags on.
    p.m_leerersatz = u"4a";
    return p;
}

// Compares the stored fields one by one. The name is left out because the caller sets it as the
// search key, and so are the flags and the byte derived from the replacement. Pass false for
// passiv after a scrambled round trip, since that record does not carry the passive flag.
void Gleich(const CFtProf& a, const CFtProf& b, bool passiv) {
    EXPECT_EQ(a.m_ftname, b.m_ftname);
    EXPECT_EQ(a.m_ftpartner, b.m_ftpartner);
    EXPECT_EQ(a.m_host, b.m_host);
    EXPECT_EQ(a.m_userid, b.m_userid);
    EXPECT_EQ(a.m_account, b.m_account);
    EXPECT_EQ(a.m_logonpass, b.m_logonpass);
    EXPECT_EQ(a.m_filepass, b.m_filepass);
    EXPECT_EQ(a.m_remsucc, b.m_remsucc);
    EXPECT_EQ(a.m_remfail, b.m_remfail);
    EXPECT_EQ(a.m_locsucc, b.m_locsucc);
    EXPECT_EQ(a.m_locfail, b.m_locfail);
    EXPECT_EQ(a.m_trfile, b.m_trfile);
    EXPECT_EQ(a.m_transadm, b.m_transadm);
    EXPECT_EQ(a.m_execpass, b.m_execpass);
    EXPECT_EQ(a.m_execpassuse, b.m_execpassuse);
    EXPECT_EQ(a.m_port, b.m_port);
    EXPECT_EQ(a.m_uebmode, b.m_uebmode);
    EXPECT_EQ(a.m_usercrypt, b.m_usercrypt);
    EXPECT_EQ(a.m_sicherueber, b.m_sicherueber);
    if (passiv) {
        EXPECT_EQ(a.m_ftppassiv, b.m_ftppassiv);
    }
    EXPECT_EQ(a.m_proftyp, b.m_proftyp);
    EXPECT_EQ(a.m_datatype, b.m_datatype);
    EXPECT_EQ(a.m_stdcode, b.m_stdcode);
    EXPECT_EQ(a.m_prefix, b.m_prefix);
    EXPECT_EQ(a.m_leerersatz, b.m_leerersatz);
}

TEST_F(FtProfilTest, PlainRoundTripOnEveryLevel) {
    for (int ebene = 1; ebene <= 3; ++ebene) {
        // Each level gets a name of its own, PROF1 to PROF3, so the search over all levels further
        // down can only hit the one just written.
        const std::u16string name = u"PROF" + kalw::AsciiToU16(std::to_string(ebene));
        CFtProf p = Voll(name);
        ASSERT_EQ(1, p.SchreibProfil(ebene)) << ebene;
        CFtProf q;
        // The name is the only input to reading; all other fields must come from the file.
        q.m_profilname = name;
        q.LeseProfil(ebene);
        Gleich(p, q, true);
        // The flags and the byte follow the replacement, whatever was set.
        EXPECT_EQ(1, q.m_blesen);
        EXPECT_EQ(1, q.m_bschreiben);
        EXPECT_EQ(0x4A, q.m_ersatzbyte);
        // Only the level's own file holds it; the file is its owner's alone.
        for (int e = 1; e <= 3; ++e)
            EXPECT_EQ(e == ebene,
                      LiesDatei(datei[e]).find("[FT_" + kalw::U16ToUtf8(name) + "]") != std::string::npos)
                << ebene << " in " << e;
        struct stat st {};
        ASSERT_EQ(0, stat(datei[ebene].c_str(), &st));
        // The mask keeps the permission bits only, and 0600 is reading and writing for the owner
        // with nothing for group and others.
        EXPECT_EQ(0600u, st.st_mode & 0777u) << ebene;
        // Level 0 finds it through the store's order.
        CFtProf r;
        r.m_profilname = name;
        r.LeseProfil(0);
        Gleich(p, r, true);
    }
}

TEST_F(FtProfilTest, OldPlainLayoutsRead) {
    struct Fall {
        const char* sektion;
        int typ;
        const char16_t* partner;
        const char16_t* ftname;
        bool ebcdic8;
    };
    // The type may be a number or a name in any case; 3 gives the POSIX type and 7 the openFT
    // BS2000 type, while 9 and an unknown word give -1. In the first row FTVal is present, so
    // FTName holds the partner and FTVal the name; the second row has the newer pair of keys. Only
    // the first row lacks StdCode, which is why only there the code table is expected to be
    // derived.
    const Fall faelle[] = {
        {"Profiltyp=3\nFTName=$PART\nFTVal=NAME\n", FTTYP_FTP_POSIX, u"$PART", u"NAME", true},
        {"Profiltyp=ftp_unix\nStdCode=2\nFTName=N\nFTPartner=P\n", FTTYP_FTP_UNIX, u"P", u"N", false},
        {"Profiltyp=7\nStdCode=1\n", FTTYP_OPENFT_BS2, u"", u"", false},
        {"Profiltyp=FTP_SSH\nStdCode=1\n", FTTYP_FTP_SSH, u"", u"", false},
        {"Profiltyp=9\nStdCode=1\n", -1, u"", u"", false},
        {"Profiltyp=nonsense\nStdCode=1\n", -1, u"", u"", false},
    };
    for (const Fall& f : faelle) {
        // The file is written anew for each row, so no key of the previous layout can be read by
        // mistake.
        SchreibDatei(datei[2], std::string("[FT_ALT]\n") + f.sektion);
        CFtProf p;
        p.m_profilname = u"ALT";
        p.LeseProfil(2);
        EXPECT_EQ(f.typ, p.m_proftyp) << f.sektion;
        EXPECT_EQ(f.partner, p.m_ftpartner) << f.sektion;
        EXPECT_EQ(f.ftname, p.m_ftname) << f.sektion;
        if (f.ebcdic8) {
            EXPECT_EQ(codeebcdic8, p.m_stdcode) << f.sektion;
        }
    }
}

TEST_F(FtProfilTest, GetFtProfilClassifiesAndTakesTheLevelDigit) {
    // Three profiles on three levels: a complete openFT one on 3, a complete FTP one on 1, and on
    // 2 one without a user id, which does not count as usable.
    CFtProf ft = Voll(u"OFT");
    ft.m_proftyp = FTTYP_OPENFT_UNIX;
    ASSERT_EQ(1, ft.SchreibProfil(3));
    CFtProf ftp = Voll(u"FTPP");
    ASSERT_EQ(1, ftp.SchreibProfil(1));
    CFtProf halb = Voll(u"HALB");
    halb.m_userid.clear();
    ASSERT_EQ(1, halb.SchreibProfil(2));
    struct Fall {
        const char16_t* name;
        int ergebnis;
    };
    // The result is 1 for openFT, 2 for FTP and 0 for missing or incomplete. A leading digit
    // limits the search to that level: "3oft" finds OFT on level 3, while "2oft" looks on level 2
    // and gets 0. Lower case finds the names as well.
    for (const Fall& f : {Fall{u"oft", 1}, Fall{u"3oft", 1}, Fall{u"2oft", 0}, Fall{u"ftpp", 2},
                          Fall{u"1FTPP", 2}, Fall{u"halb", 0}, Fall{u"fehlt", 0}}) {
        CFtProf* p = nullptr;
        EXPECT_EQ(f.ergebnis, Get_FtProfil(f.name, &p)) << kalw::U16ToUtf8(f.name);
        // The pointer is set even when the result is 0, so the result and not the pointer tells
        // whether a profile can be used.
        ASSERT_NE(nullptr, p);
    }
}

} // namespace

namespace {

// The keys P1, P2, ... of a section as the file holds them.
std::vector<std::string> Stuecke(const std::string& inhalt) {
    // Counts up from P1 and stops at the first number missing, so a gap would end the list. It
    // searches the whole text and not one section; callers must therefore pass a file that holds a
    // single scrambled profile.
    std::vector<std::string> r;
    for (int i = 1;; ++i) {
        // The line break in front keeps the key from matching inside a longer one, and the equals
        // sign keeps P1 from matching P10.
        const std::string key = "\nP" + std::to_string(i) + "=";
        const size_t pos = inhalt.find(key);
        if (pos == std::string::npos) break;
        const size_t ende = inhalt.find_first_of("\r\n", pos + key.size());
        // If the text ends without a line break, ende is npos; the count is then far too large and
        // substr cuts it at the end of the text.
        r.push_back(inhalt.substr(pos + key.size(), ende - pos - key.size()));
    }
    return r;
}

void WartPassSetzen(const std::u16string& pass, int ebene) {
    // The call takes a string it can also write to, so the constant argument is copied first.
    std::u16string p = pass;
    FtProf_WartPass(1, p, ebene);
    // Storing the password changes only the file. Names and records are scrambled with the key
    // table, which this call fills from the file.
    FtProf_LadeSchluessel(ebene);
}

TEST(FtProfVerschl, RoundTripAndLowBytes) {
    // The key itself holds characters at 255 and above, so the arithmetic has to cope with those
    // too.
    const std::u16string schl = u"Wartung\x00FF\x0101";
    struct Fall {
        std::u16string ein;
        std::u16string zurueck;
    };
    std::u16string alle;
    // The text covers all 256 byte values, including zero, so nothing on the way may treat it as
    // ending at a zero character.
    for (char16_t c = 0; c < 256; ++c)
        alle += c;
    const Fall faelle[] = {
        {alle, alle},
        {u"a", u"a"},
        {u"\x20AC\x0141x", u"\x00AC\x0041x"}, // above 255 only the low byte comes back
    };
    for (const Fall& f : faelle) {
        // The last argument chooses the direction: 1 scrambles and 0 restores. One character
        // always gives one character, which the size check relies on.
        const std::u16string v = FtProf_Verschl(f.ein, schl, 1);
        ASSERT_EQ(f.ein.size(), v.size());
        for (char16_t c : v)
            EXPECT_LT(c, 256);
        EXPECT_EQ(f.zurueck, FtProf_Verschl(v, schl, 0));
    }
    char16_t aus[4];
    const char16_t ein[] = u"ab";
    // The form with plain pointers reports an empty text as 1 and an empty key as 2; 0 means it
    // worked.
    EXPECT_EQ(1, FtProf_Verschl(ein, 0, aus, schl.data(), 3, 1));
    EXPECT_EQ(2, FtProf_Verschl(ein, 2, aus, schl.data(), 0, 1));
    // (c + k) mod 256 with the key repeated.
    ASSERT_EQ(0, FtProf_Verschl(u"\x00FF\x0001\x0002", 3, aus, u"\x0002\x0003", 2, 1));
    // Worked through: 0xFF + 2 is 0x101, which leaves 1; 1 + 3 is 4; for the third character the
    // key starts again with 2, and 2 + 2 is 4.
    EXPECT_EQ(u"\x0001\x0004\x0004", std::u16string(aus, 3));
}

TEST_F(FtProfilTest, MaintenancePasswordStoredAndMalformedValues) {
    const std::u16string vierzig(40, u'x');
    std::u16string p = vierzig;
    // Mode 1 stores the password and returns the number of hexadecimal digits, two for each of the
    // forty characters. Mode 0 reads it back in clear, and mode 2 delivers the digits as they are
    // stored.
    EXPECT_EQ(80, FtProf_WartPass(1, p, 2));
    std::u16string aus;
    EXPECT_EQ(40, FtProf_WartPass(0, aus, 2));
    EXPECT_EQ(vierzig, aus);
    // The password must not stand in its own file in clear, so not even a run of four x may
    // appear.
    EXPECT_EQ(std::string::npos, LiesDatei(datei[2]).find("xxxx"));
    EXPECT_EQ(80, FtProf_WartPass(2, aus, 2));
    struct Fall {
        std::string wert;
        int laenge;
    };
    // A malformed value counts as no password: an odd number of digits, 82 digits (41 characters,
    // where 40 still fit), a character that is no digit, or nothing at all. Capital and small
    // digits may be mixed, so "4a4B" gives two characters.
    for (const Fall& f :
         {Fall{"414", 0}, Fall{std::string(82, 'A'), 0}, Fall{"4G", 0}, Fall{"", 0}, Fall{"4a4B", 2}}) {
        SchreibDatei(datei[3], "[Sond]\nFTS=" + f.wert + "\n");
        EXPECT_EQ(f.laenge, FtProf_WartPass(0, aus, 3)) << f.wert;
    }
    // Removing it leaves the level without one.
    p.clear();
    // Storing an empty password is the way to remove one.
    FtProf_WartPass(1, p, 2);
    EXPECT_EQ(0, FtProf_WartPass(0, aus, 2));
}

TEST_F(FtProfilTest, ScrambledRecordInPiecesAndShorterRewrite) {
    // The key has to be in place before the profile is written, otherwise it would be stored in
    // plain form.
    WartPassSetzen(u"Wartung1", 2);
    // A record of 95 hexadecimal digits cannot exist (two per character), so the
    // pieces of 40 are checked on the records the fields give.
    CFtProf p = Voll(u"GROSS");
    ASSERT_EQ(1, p.SchreibProfil(2));
    const std::string inhalt = LiesDatei(datei[2]);
    // The section name is built independently here: the profile name is scrambled with the level's
    // current key and then written as hexadecimal digits.
    const std::string sektion =
        "[FT_" + kalw::U16ToUtf8(FtProf_Hex(FtProf_Verschl(u"GROSS", FtProf_Schluessel(2).aktuell, 1))) + "]";
    EXPECT_NE(std::string::npos, inhalt.find(sektion));
    EXPECT_EQ(std::string::npos, inhalt.find("GROSS"));
    EXPECT_EQ(std::string::npos, inhalt.find("geheim"));
    std::vector<std::string> teile = Stuecke(inhalt);
    const size_t gesamt = 2 * p.Satz().size();
    // Adding 39 before dividing by 40 rounds up: 95 digits would give 134 / 40 = 3 pieces, and 80
    // digits give exactly 2.
    ASSERT_EQ((gesamt + 39) / 40, teile.size());
    // Written as i + 1 < size so that an empty list does not wrap around below zero. The last
    // piece is left out because it may be shorter.
    for (size_t i = 0; i + 1 < teile.size(); ++i)
        EXPECT_EQ(40u, teile[i].size());
    CFtProf q;
    q.m_profilname = u"GROSS";
    q.LeseProfil(2);
    Gleich(p, q, false);
    // The profile was written with 1, but the scrambled record has no place for the passive flag,
    // so it comes back as 0.
    EXPECT_EQ(0, q.m_ftppassiv);
    // Level 0 finds the scrambled form.
    CFtProf r;
    r.m_profilname = u"GROSS";
    r.LeseProfil(0);
    Gleich(p, r, false);

    // A shorter record leaves no piece of the longer one behind.
    CFtProf kurz;
    kurz.m_profilname = u"GROSS";
    kurz.m_host = u"h";
    kurz.m_userid = u"u";
    kurz.m_proftyp = FTTYP_FTP_SSH;
    // Writing must also remove the higher P keys of the old record; reading joins the pieces in
    // order and would otherwise append old text to the new record.
    ASSERT_EQ(1, kurz.SchreibProfil(2));
    teile = Stuecke(LiesDatei(datei[2]));
    ASSERT_EQ((2 * kurz.Satz().size() + 39) / 40, teile.size());
    // Makes sure the second record really needs fewer pieces, without which the test would prove
    // nothing about leftovers.
    ASSERT_LT(teile.size(), (gesamt + 39) / 40);
    CFtProf s;
    s.m_profilname = u"GROSS";
    s.LeseProfil(2);
    EXPECT_EQ(u"h", s.m_host);
    EXPECT_EQ(u"", s.m_logonpass);
    EXPECT_EQ(FTTYP_FTP_SSH, s.m_proftyp);
}

TEST_F(FtProfilTest, NinetyFiveDigitsStoredAsThreePieces) {
    // The pieces are cut from whatever hexadecimal text the level holds: 95
    // digits stored by hand read back through P1 (40), P2 (40) and P3 (15); the
    // odd last digit is dropped and the record splits into what it holds.
    WartPassSetzen(u"Wartung1", 1);
    const std::u16string schl = FtProf_Schluessel(1).aktuell;
    // The literal is split after each separator on purpose: in "\x01b" the b would be read as a
    // further hexadecimal digit and give one character, 0x1B.
    std::u16string satz = u"a\x01"
                          u"b\x01"
                          u"c\x01"
                          u"d\x01"
                          u"\x01\x01"
                          u"$P\x01"
                          u"host\x01"
                          u"user\x01";
    // The fields so far take 23 characters, so 24 letters z are added to reach 47.
    while (satz.size() < 47)
        satz += u'z';
    satz += u'\x01';
    // With the closing separator the record has 48 characters or 96 digits, and dropping one
    // leaves 95. The half character at the end is that separator, so the field of z stays
    // unfinished.
    std::u16string hex = FtProf_Hex(FtProf_Verschl(satz, schl, 1)).substr(0, 95);
    ASSERT_EQ(95u, hex.size());
    const std::string sektion = "FT_" + kalw::U16ToUtf8(FtProf_Hex(FtProf_Verschl(u"HAND", schl, 1)));
    const std::string h = kalw::U16ToUtf8(hex);
    // The old content is put in front because it holds the level's maintenance password. The
    // digits are cut into 40, 40 and 15.
    SchreibDatei(datei[1], LiesDatei(datei[1]) + "[" + sektion + "]\nP1=" + h.substr(0, 40) +
                               "\nP2=" + h.substr(40, 40) + "\nP3=" + h.substr(80) + "\n");
    CFtProf p;
    p.m_profilname = u"HAND";
    p.LeseProfil(1);
    EXPECT_EQ(u"a", p.m_remsucc);
    EXPECT_EQ(u"$P", p.m_ftpartner);
    EXPECT_EQ(u"host", p.m_host);
    EXPECT_EQ(u"user", p.m_userid);
    EXPECT_EQ(u"", p.m_account); // cut off with the rest
}

TEST_F(FtProfilTest, MaintenancePasswordChangeRescramblesTheLevel) {
    WartPassSetzen(u"alt1", 2);
    CFtProf a = Voll(u"EINS");
    ASSERT_EQ(1, a.SchreibProfil(2));
    CFtProf b = Voll(u"ZWEI");
    b.m_host = u"zwei.example";
    ASSERT_EQ(1, b.SchreibProfil(2));
    CFtProf c = Voll(u"DREI");
    ASSERT_EQ(1, c.SchreibProfil(3)); // another level stays as it is
    // Kept to be compared at the very end: changing the password of level 2 must not touch a
    // single byte of level 3.
    const std::string drei = LiesDatei(datei[3]);

    std::vector<std::u16string> liste;
    // The three switches choose levels 1 to 3. Each chosen level gives a heading with its file,
    // even with no profiles in it as on level 1, and then one "level::name" entry per profile.
    FuellListe_FtProfile(liste, true, true, true);
    const std::vector<std::u16string> erwartet = {u"1 : > 1: " + kalw::NameFromNative(datei[1]),
                                                  u"2 : > 2: " + kalw::NameFromNative(datei[2]),
                                                  u"2::EINS",
                                                  u"2::ZWEI",
                                                  u"3 : > 3: " + kalw::NameFromNative(datei[3]),
                                                  u"3::DREI"};
    EXPECT_EQ(erwartet, liste);

    // The same password again rewrites nothing.
    const std::string vorher = LiesDatei(datei[2]);
    // Equal old and new keys are the case with nothing to do.
    FtProf_Schluessel(2).neu = FtProf_Schluessel(2).aktuell;
    FtProf_Umschluesseln(liste, 2);
    EXPECT_EQ(vorher, LiesDatei(datei[2]));

    struct Schritt {
        std::u16string pass; // the new maintenance password, empty: removed
    };
    // The rounds cover the three kinds of change: from one key to another, from a key to plain
    // storage, and from plain storage to a key.
    for (const Schritt& s : {Schritt{u"neu22"}, Schritt{u""}, Schritt{u"wieder"}}) {
        std::u16string p = s.pass;
        FtProf_WartPass(1, p, 2);
        // The order matters. The new password is stored and its digits go into neu while aktuell
        // still holds the old key; the profiles can then be read with the old key and written with
        // the new one. Only afterwards is aktuell loaded, since loading it earlier would lose the
        // key needed for reading.
        FtProf_WartPass(2, FtProf_Schluessel(2).neu, 2);
        FtProf_Umschluesseln(liste, 2);
        FtProf_LadeSchluessel(2);
        EXPECT_EQ(FtProf_Schluessel(2).neu, FtProf_Schluessel(2).aktuell);
        const std::string inhalt = LiesDatei(datei[2]);
        // The plain section name may appear only in the round that removed the password.
        EXPECT_EQ(s.pass.empty(), inhalt.find("[FT_EINS]") != std::string::npos) << kalw::U16ToUtf8(s.pass);
        for (const CFtProf* prof : {&a, &b}) {
            CFtProf q;
            q.m_profilname = prof->m_profilname;
            q.LeseProfil(2);
            EXPECT_EQ(prof->m_host, q.m_host) << kalw::U16ToUtf8(s.pass);
            EXPECT_EQ(prof->m_logonpass, q.m_logonpass) << kalw::U16ToUtf8(s.pass);
        }
        std::vector<std::u16string> neu;
        FuellListe_FtProfile(neu, false, true, false);
        // Entries 1 to 3 of the expected list are the heading of level 2 and its two profiles, the
        // same list as before the change.
        EXPECT_EQ(std::vector<std::u16string>(erwartet.begin() + 1, erwartet.begin() + 4), neu);
    }
    EXPECT_EQ(drei, LiesDatei(datei[3]));
}

TEST_F(FtProfilTest, WrongMaintenancePasswordFindsNothing) {
    WartPassSetzen(u"richtig", 2);
    CFtProf a = Voll(u"EINS");
    ASSERT_EQ(1, a.SchreibProfil(2));
    const std::string inhalt = LiesDatei(datei[2]);
    // Another key (a wrong password in the key table) neither finds the profile
    // nor shows its name; the file is left alone.
    std::u16string falsch = FtProf_Hex(FtProf_Verschl(u"falsch", FtProf_EingebauterSchluessel(), 1));
    // Only the key table is changed; the file keeps what was written with the right password.
    FtProf_Schluessel(2).aktuell = falsch;
    CFtProf q;
    q.m_profilname = u"EINS";
    // Here 2 means that no section matches the name as scrambled with this key.
    EXPECT_EQ(2, q.LeseProfilHex(u"EINS", 2));
    q.LeseProfil(2);
    // A profile that is not found leaves the fields at their empty defaults instead of reporting
    // an error.
    EXPECT_EQ(u"", q.m_host);
    EXPECT_EQ(u"", q.m_logonpass);
    std::vector<std::u16string> liste;
    FuellListe_FtProfile(liste, false, true, false);
    // The heading and one entry: the section is still listed, but its name comes out as something
    // else under the wrong key.
    ASSERT_EQ(2u, liste.size());
    EXPECT_NE(u"2::EINS", liste[1]);
    EXPECT_EQ(inhalt, LiesDatei(datei[2]));
}

TEST_F(FtProfilTest, SectionNamesScrambledOnlyWithAKey) {
    EXPECT_EQ(u"FT_ABC", FtProf_Sektion(u"ABC", 2));
    EXPECT_EQ(u"ABC", FtProf_NameEntschl(u"ABC", 2));
    WartPassSetzen(u"Wartung1", 2);
    const std::u16string s = FtProf_Sektion(u"ABC", 2);
    // Three characters for the prefix "FT_" and two digits for each of the three letters of the
    // name.
    ASSERT_EQ(3u + 6u, s.size());
    EXPECT_EQ(u"ABC", FtProf_NameEntschl(s.substr(3), 2));
    // An odd length or another level is taken as it stands.
    EXPECT_EQ(u"ABCDE", FtProf_NameEntschl(u"ABCDE", 2));
    // Level 3 has no key, so the digits are returned unchanged even though they would be valid on
    // level 2.
    EXPECT_EQ(s.substr(3), FtProf_NameEntschl(s.substr(3), 3));
}

// Profiles stored before the safe overwrite existed, plain or scrambled, read
// back with the default of their type; a stored value wins over it.
TEST_F(FtProfilTest, SafeOverwriteDefaultsByTypeWhenNotStored) {
    struct Fall {
        const char* typ;
        int vorgabe;
    };
    // The last row names its type by the old number 2, which must lead to the same default as the
    // name of that type.
    const Fall faelle[] = {{"FTP_UNIX", 1}, {"FTP_SSH", 1},  {"FTP_BS2", 0},    {"FTP_POSIX", 0},
                           {"FTP_MVS", 0},  {"FTP_OMVS", 0}, {"openFT_BS2", 0}, {"2", 1}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.typ);
        for (const char* gespeichert : {"", "SicherUeberschreiben=0\n", "SicherUeberschreiben=1\n"}) {
            SchreibDatei(datei[2],
                         std::string("[FT_ALT]\nStdCode=1\nHost=h\nProfiltyp=") + f.typ + "\n" + gespeichert);
            CFtProf p;
            p.m_profilname = u"ALT";
            p.LeseProfil(2);
            // "SicherUeberschreiben=" has 21 characters, so index 21 is the stored digit. The
            // empty string stands for a missing key, where the type's default applies.
            const int erwartet = *gespeichert ? gespeichert[21] - '0' : f.vorgabe;
            EXPECT_EQ(erwartet, p.m_sicherueber) << gespeichert;
        }
        // The scrambled record of an older version ends after UserCrypt.
        WartPassSetzen(u"Wartung1", 1);
        CFtProf alt;
        alt.m_profilname = u"ALTHEX";
        alt.m_proftyp = FtProf_TypIndex(kalw::AsciiToU16(f.typ));
        // Numbers are not known as type names; a negative index therefore leads on to the lookup
        // for old numbers, as with "2".
        if (alt.m_proftyp < 0) alt.m_proftyp = FtProf_AltTyp(kalw::AsciiToU16(f.typ));
        // The field about to be cut off holds the opposite of the default, so the test would
        // notice if it were still read.
        alt.m_sicherueber = 1 - f.vorgabe;
        std::u16string satz = alt.Satz();
        ASSERT_EQ(u"\x01", satz.substr(satz.size() - 1));
        // The search starts before the closing separator and finds the one ahead of the last
        // field, which is kept. With two fields "a" and "b", each followed by a separator, the
        // size 4 shrinks to 2 and only the first field remains.
        satz.resize(satz.rfind(u'\x01', satz.size() - 2) + 1); // without the last field
        const std::u16string hex = FtProf_Hex(FtProf_Verschl(satz, FtProf_Schluessel(1).aktuell, 1));
        const std::u16string sektion = FtProf_Sektion(u"ALTHEX", 1);
        Ini_SchreibString(sektion.c_str(), nullptr, nullptr, 1); // the pieces of the case before
        // The whole record goes into one piece here, so reading may not depend on pieces of 40
        // digits.
        ASSERT_NE(0, Ini_SchreibString(sektion.c_str(), u"P1", hex.c_str(), 1));
        CFtProf q;
        q.m_profilname = u"ALTHEX";
        q.LeseProfil(1);
        EXPECT_EQ(alt.m_proftyp, q.m_proftyp);
        EXPECT_EQ(f.vorgabe, q.m_sicherueber);
        // Written again, the value it holds now is kept.
        q.m_sicherueber = 1 - f.vorgabe;
        // Storing the opposite of the default shows on reading back that the value came from the
        // record.
        ASSERT_EQ(1, q.SchreibProfil(1));
        CFtProf r;
        r.m_profilname = u"ALTHEX";
        r.LeseProfil(1);
        EXPECT_EQ(1 - f.vorgabe, r.m_sicherueber);
        WartPassSetzen(u"", 1);
    }
}

} // namespace
