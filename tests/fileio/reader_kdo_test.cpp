// READ and FILE, called as the dispatcher calls them (blanks outside quotes
// removed, option words cut to their letter).
// - Operands: encodings, option letters, ranges, syntax errors (3059), no
//   operand, "?", the protocol area; errors shown with name and system error.
// - FILE only names the area; FILE with a number is RENUMBER.
// - Standard input ("sdin"), list files, wildcard walks with and without the
//   size question, subdirectories; a failing file empties the area (3485);
//   the counts go to the integer variables.
// - OPEN mode options, the split warning, reading the area's file again,
//   remote names answered as not available, a ZIP element of a missing archive.
#include "reader_fixture.h"

#include "interp/kdohandler.h"
#include "interp/variablen.h"

#include <fcntl.h>
#include <filesystem>
#include <source_location>
#include <unistd.h>

namespace {

using readertest::ReaderTest;
using namespace std::string_literals;

// Runs command strings against work areas and checks the return code, the stored records, the
// message boxes and the integer variables. Each test writes its input files to the test folder,
// gets an area from Arb, sends the operand through Kdo and then looks at the area and at what the
// fake host recorded. Answers to questions are queued in host.boxAnswers before the command that
// asks. Boxes pile up in host.boxesShown within a test, so a test with several commands clears the
// list or counts on the total.
class ReaderKdo : public ReaderTest {
  protected:
    // The handler gets a writable pointer into a local UTF-16 copy plus its length, so the text
    // lives only until the call returns. Kdo_Read serves every command word; READ, R, FILE and FI
    // differ only by 'wort'.
    int Kdo(CKalDoc* d, const char16_t* wort, const std::string& arg) {
        std::u16string t = U(arg);
        return Kdo_Aufruf(Kdo_Read, d, static_cast<KdoZiel*>(nullptr), wort, t.data(),
                          static_cast<int>(t.size()));
    }
    // 'path' of a file of the test folder.
    std::string Q(const std::string& name) const { return "'" + (tmp / name) + "'"; }
};

TEST_F(ReaderKdo, OperandsAndOptions) {
    Datei("f.txt", "00010000eins\n00020000zwei\n00030000drei\n");
    struct Fall {
        // Appended directly to the quoted file name, hence the leading comma. In the last case the
        // file has 39 bytes and $5-$0 selects the final five, "drei" and its line feed.
        const char* arg;
        int rc;
        // K drops the eight-digit number in front of each line, S leaves it in the text.
        std::string texte;
        bool fehlerbox;
    } faelle[] = {
        {",UTF,K", 0, "eins\nzwei\ndrei", false},
        {",K,2-3", 0, "zwei\ndrei", false},
        {",2-3,1,S", 0, "00020000zwei\n00030000drei\n00010000eins", false}, // one pass per range
        {",3,R,1", 1, "", true},                                            // a second range
        {",U", 1, "", true}, // U is no option: an empty range, then a second one
        {",C", 1, "", true},
        {",SUBX", 1, "", true}, // SUB, then X as a range that does not parse
        {",B,$5-$0", 0, "drei<0A>", false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.arg);
        host.boxesShown.clear();
        CKalDoc* d = Arb();
        EXPECT_EQ(f.rc, Kdo(d, u"READ", Q("f.txt") + f.arg));
        EXPECT_EQ(f.texte, Texte(d));
        // Compares two truth values, so a box that appears in a case expected to succeed fails the
        // test as well.
        EXPECT_EQ(f.fehlerbox, Boxen().find("Angaben zu lesender Datei fehlerhaft") != std::string::npos)
            << Boxen();
    }
}

TEST_F(ReaderKdo, ErrorsAreShownWithNameAndSystemError) {
    CKalDoc* d = Arb();
    EXPECT_EQ(MELD_OEFFNEN, Kdo(d, u"READ", Q("fehlt.txt")));
    // Must stop the test on failure, because the next line indexes the first box.
    ASSERT_EQ(1u, host.boxesShown.size());
    const std::string box = kalw::U16ToUtf8(host.boxesShown[0].text);
    EXPECT_EQ(0u, box.find("Fehler beim Eröffnen der Datei zum Lesen\n")) << box;
    EXPECT_NE(std::string::npos, box.find("fehlt.txt\n\n")) << box;
    std::u16string sys; // the system's text, in German where the system has a German locale
    // Asking the same function for the ENOENT text keeps the comparison independent of the
    // machine's language.
    Get_SysFehlerText(ENOENT, sys);
    EXPECT_NE(std::string::npos, box.find("fehlt.txt\n\n" + kalw::U16ToUtf8(sys))) << box;

    CKalDoc* p = Arb(32);
    EXPECT_EQ(1, Kdo(p, u"READ", Q("f.txt")));
    CKalDoc* e = Arb();
    EXPECT_EQ(1, Kdo(e, u"READ", "''"));
}

TEST_F(ReaderKdo, NoOperandOrQuestionMarkOnAnEmptyAreaReadsNothing) {
    CKalDoc* d = Arb();
    // A fresh area has no file name, so there is nothing to read again; with a named area the same
    // call reloads the file.
    EXPECT_EQ(0, Kdo(d, u"READ", ""));
    EXPECT_EQ(0, Kdo(d, u"R", "?"));
    EXPECT_EQ(0, d->m_liste.satzanz);
    EXPECT_EQ("", Boxen());
}

TEST_F(ReaderKdo, FileOnlyNamesTheArea) {
    CKalDoc* d = Arb();
    EXPECT_EQ(0, Kdo(d, u"FILE", Q("neu.txt")));
    EXPECT_EQ(U(tmp / "neu.txt"), d->m_dateiname);
    EXPECT_EQ(U(tmp / "neu.txt"), d->GetPathName());
    EXPECT_EQ(1, d->m_namebehalten);
    EXPECT_EQ(0, d->m_liste.satzanz);
    // The name is taken over although no such file exists, and naming the area must not create
    // one.
    EXPECT_FALSE(std::filesystem::exists(tmp / "neu.txt"));
}

TEST_F(ReaderKdo, FileOrRWithANumberIsRenumber) {
    CKalDoc* d = Arb();
    for (int32_t z : {10000, 20000})
        ASSERT_EQ(0, Einf_SatzMitNummer(z, u"x", 1, d, 0, nullptr, 0, nullptr));
    // Looks up the first record anew on each call, so no record pointer is held across a
    // renumbering. Line numbers carry four decimals: operand 5 becomes 50000.
    const auto erste = [d] { return Get_Satz(d->m_liste.erstsatz, d)->zeilnum; };
    EXPECT_EQ(0, Kdo(d, u"FI", "5"));
    EXPECT_EQ(50000, erste());
    EXPECT_EQ(0, Kdo(d, u"R", "7"));
    EXPECT_EQ(70000, erste());
    EXPECT_EQ(0u, host.boxesShown.size()) << Boxen();
    // READ takes 5 as a file operand, never as a start number: an operand that
    // is no text is refused, and the records stay as they were.
    EXPECT_EQ(1, Kdo(d, u"READ", "5"));
    EXPECT_EQ("Angaben zu lesender Datei fehlerhaft\noder Numerierungsangaben fehlerhaft", Boxen());
    EXPECT_EQ("x\nx", Texte(d));
    EXPECT_EQ(70000, erste());
}

TEST_F(ReaderKdo, StandardInput) {
    const std::string pfad = Datei("ein.txt", "s1\ns2\n");
    // Keeps the real standard input so it can be put back. Redirecting waits until the open is
    // known to have worked, and the result is checked only after the restore.
    const int alt = ::dup(STDIN_FILENO);
    const int fd = ::open(pfad.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ::dup2(fd, STDIN_FILENO);
    ::close(fd);
    CKalDoc* d = Arb(6);
    const int rc = Kdo(d, u"READ", "SDIN");
    ::dup2(alt, STDIN_FILENO);
    ::close(alt);
    EXPECT_EQ(0, rc);
    EXPECT_EQ("s1\ns2", Texte(d));
    // Standard input supplies no path, so the area falls back to a name built from its number, 6.
    EXPECT_EQ(u"DATEI.006", d->GetPathName());
}

TEST_F(ReaderKdo, ListFileReadsEachNamedFileIntoAMultiFileArea) {
    Datei("a.txt", "a\n");
    Datei("b c.txt", "b\n");
    Datei("d.txt", "d\n");
    // Covers the accepted line forms: a bare path, a quoted path containing a blank and ending in
    // CR LF, an empty line that is skipped, and a path followed by blanks and a remark.
    Datei("liste.txt",
          (tmp / "a.txt") + "\n\"" + (tmp / "b c.txt") + "\"\r\n\n" + (tmp / "d.txt") + "     Bemerkung\n");
    readzaehlvar = 1;
    readfehlervar = 2;
    // Presetting both variables to -1 shows that the error count of 0 was really written.
    Set_VarI(1, -1);
    Set_VarI(2, -1);
    CKalDoc* d = Arb();
    EXPECT_EQ(0, Kdo(d, u"READ", "'(" + (tmp / "liste.txt") + ")'"));
    const std::string t = Texte(d);
    EXPECT_EQ(3, Get_VarI(1));
    EXPECT_EQ(0, Get_VarI(2));
    // Each one-line file adds three records, its text and two more, one of which gives name and
    // size: 3 files make 9.
    EXPECT_EQ(9, d->m_liste.satzanz);
    EXPECT_NE(std::string::npos, t.find("b c.txt size=2")) << t;
    EXPECT_EQ(1, Check_MultiFile(d));
    EXPECT_EQ(0, dateilauf);
}

TEST_F(ReaderKdo, FailingFileOfAListEmptiesTheArea) {
    Datei("a.txt", "a\n");
    Datei("liste.txt", (tmp / "a.txt") + "\n" + (tmp / "fehlt.txt") + "\n");
    readzaehlvar = 1;
    readfehlervar = 2;
    CKalDoc* d = Arb();
    // The command itself returns 0 even though a file failed; the failure shows only in the count,
    // the box and the status text.
    EXPECT_EQ(0, Kdo(d, u"READ", "'(" + (tmp / "liste.txt") + ")'"));
    EXPECT_EQ(0, d->m_liste.satzanz);
    // a.txt was read before the failure and still counts, although its records are gone with the
    // rest.
    EXPECT_EQ(1, Get_VarI(1));
    EXPECT_EQ(1, Get_VarI(2));
    EXPECT_NE(std::string::npos, Boxen().find("DER UNVOLLSTÄNDIGE ARBEITSBEREICH WIRD GELÖSCHT")) << Boxen();
    std::u16string sys;
    Get_SysFehlerText(ENOENT, sys);
    EXPECT_EQ(u"Fehler beim Eröffnen der Datei zum Lesen\n" + U(tmp / "fehlt.txt") + u"\n\n" + sys,
              host.statusText);
}

TEST_F(ReaderKdo, MissingListFileIsReadAsAPlainName) {
    CKalDoc* d = Arb();
    EXPECT_EQ(MELD_OEFFNEN, Kdo(d, u"READ", "'(" + (tmp / "keine.txt") + ")'"));
    // The parentheses stay part of the reported name once the list file cannot be found.
    EXPECT_NE(std::string::npos, Boxen().find("(" + (tmp / "keine.txt") + ")")) << Boxen();
    EXPECT_EQ(1, dmsflag);
}

TEST_F(ReaderKdo, WildcardsAndSubdirectoriesWalkTheFilesInOrder) {
    std::filesystem::create_directories(tmp / "v/unter");
    Datei("v/b1.txt", "b1\n");
    Datei("v/a1.txt", "a1\n");
    Datei("v/c.dat", "c\n");
    Datei("v/unter/a2.txt", "a2\n");
    CKalDoc* d = Arb();
    ASSERT_EQ(0, Kdo(d, u"READ", Q("v/*.txt")));
    std::string t = Texte(d);
    // b1.txt is created before a1.txt, so creation order would not give this result. The
    // surrounding line feeds match only a whole record, not a path in a heading.
    EXPECT_LT(t.find("\na1\n"), t.find("\nb1\n")) << t;
    EXPECT_EQ(std::string::npos, t.find("\nc\n")) << t;
    EXPECT_EQ(std::string::npos, t.find("a2")) << t;

    CKalDoc* s = Arb();
    ASSERT_EQ(0, Kdo(s, u"READ", Q("v/*.txt") + ",SUB"));
    t = Texte(s);
    EXPECT_NE(std::string::npos, t.find("\na2\n")) << t;
    // a1, b1 and a2 at three records each; c.dat does not match the pattern.
    EXPECT_EQ(9, s->m_liste.satzanz);
}

TEST_F(ReaderKdo, ManyFilesAreReadOnlyAfterTheQuestion) {
    std::filesystem::create_directories(tmp / "viele");
    for (int i = 0; i < 130; ++i)
        Datei("viele/f" + std::to_string(i) + ".txt", "x\n");
    CKalDoc* d = Arb();
    // No answer is queued here, so the question goes unconfirmed and nothing is read. The 260
    // bytes are 130 files of two bytes.
    EXPECT_EQ(0, Kdo(d, u"READ", Q("viele/*")));
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(0u, Boxen().find("Es wurden 130 Dateien mit einer Gesamtlänge von 260 Bytes gefunden!"))
        << Boxen();
    EXPECT_EQ(1, host.boxesShown[0].defaultButton);
    EXPECT_EQ(0, d->m_liste.satzanz);

    host.boxAnswers.push_back(kalw::ID_YES);
    EXPECT_EQ(0, Kdo(d, u"READ", Q("viele/*")));
    EXPECT_EQ(130 * 3, d->m_liste.satzanz);

    // Batch mode reads without asking. The flag is global and is reset before the checks.
    batchmodus = 1;
    host.boxesShown.clear();
    CKalDoc* b = Arb();
    EXPECT_EQ(0, Kdo(b, u"READ", Q("viele/*")));
    batchmodus = 0;
    EXPECT_EQ(130 * 3, b->m_liste.satzanz);
    EXPECT_EQ("", Boxen());
}

TEST_F(ReaderKdo, OpenOptionsSetTheDataLocation) {
    Datei("o.txt", "o\n");
    Datei("p.txt", "p\n");
    CKalDoc* d = Arb();
    ASSERT_EQ(0, Kdo(d, u"READ", Q("o.txt") + ",O"));
    // Option O leads to DATENORT_P, while P with a range below ends at DATENORT_D: the letters do
    // not match the constants.
    EXPECT_EQ(DATENORT_P, d->m_datenort);
    EXPECT_EQ(1, d->m_exklusiv);
    EXPECT_EQ("3", Arten(d));
    CKalDoc* r = Arb();
    ASSERT_EQ(0, Kdo(r, u"READ", Q("p.txt") + ",P,1"));
    EXPECT_EQ(DATENORT_D, r->m_datenort);
    EXPECT_EQ(0, r->m_exklusiv); // with a range the texts are never left in the file
}

TEST_F(ReaderKdo, SplitLinesAreAWarningAndTheReadSucceeds) {
    maxsatzlen = 64;
    // Has to follow maxsatzlen. The 70 characters are cut into pieces of half the maximum, 32, 32
    // and 6, giving three records.
    satzpuflen = maxsatzlen + 5;
    Datei("l.txt", std::string(70, 'l') + "\n");
    CKalDoc* d = Arb();
    EXPECT_EQ(0, Kdo(d, u"READ", Q("l.txt") + ",R"));
    EXPECT_EQ(3, d->m_liste.satzanz);
    EXPECT_EQ("Datei enthält zu lange Sätze\n" + (tmp / "l.txt"), Boxen());
    EXPECT_EQ(U(tmp / "l.txt"), d->m_dateiname);
}

TEST_F(ReaderKdo, ReadWithoutOperandReadsTheAreasFileAgain) {
    const std::string pfad = Datei("w.txt", "alt\n");
    CKalDoc* d = Arb();
    ASSERT_EQ(0, Kdo(d, u"READ", Q("w.txt")));
    SchreibDatei(pfad, "neu\nzwei\n");
    // The modified mark is what makes the reload ask. After the answer No it still stands, so the
    // second READ asks again.
    d->Set_Modif();
    host.boxAnswers.push_back(kalw::ID_NO);
    EXPECT_EQ(0, Kdo(d, u"READ", ""));
    EXPECT_EQ("alt", Texte(d));
    host.boxAnswers.push_back(kalw::ID_YES);
    EXPECT_EQ(0, Kdo(d, u"READ", ""));
    EXPECT_EQ("neu\nzwei", Texte(d));
    EXPECT_EQ(U(pfad), d->m_dateiname);
    // One question per reload and no further message.
    EXPECT_EQ(2u, host.boxesShown.size());
}

TEST_F(ReaderKdo, AnUnknownProfileAndAMissingArchiveAreReported) {
    CKalDoc* d = Arb();
    // The blank inside the quotes makes the operand a profile call rather than a file name, and
    // the message names its first word.
    EXPECT_EQ(1, Kdo(d, u"READ", "'keinprofil R=datei'"));
    EXPECT_NE(std::string::npos, Boxen().find("Weder ein Filetransfer-Profil noch eine Batch-Datei"))
        << Boxen();
    EXPECT_NE(std::string::npos, Boxen().find("keinprofil")) << Boxen();
    host.boxesShown.clear();
    EXPECT_EQ(1, Kdo(d, u"READ", Q("archiv.zip(teil.txt)")));
    EXPECT_NE(std::string::npos, Boxen().find("kann nicht geöffnet werden")) << Boxen();
    EXPECT_NE(std::string::npos, Boxen().find("archiv.zip")) << Boxen();
    // FILE accepts the same element that READ just refused, since it needs no existing archive to
    // name the area.
    EXPECT_EQ(0, Kdo(d, u"FILE", Q("archiv.zip(teil.txt)")));
    EXPECT_EQ(10, d->m_arbstand.arbart);
    EXPECT_EQ(0, d->m_liste.satzanz);
}

} // namespace
