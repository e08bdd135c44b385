// Text elements: the ".ete" files (read and written back byte for byte, the end
// lines, empty texts, the overwrite flag, wrong content, texts the file cannot
// hold refused with the file left as it was; named pipes, devices and huge files
// named as unreadable), the list dialog's model (loading,
// saving and their messages), and Ctrl+E in the view (its three refusals, the
// folders beside both settings files, the dialog asked, the insertion through
// the paste engine with the user's clipboard left alone).
#include "ansicht_fixture.h"

#include "begrenzt.h"

#include "core/inispeicher.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "dialogs/textbaustein.h"
#include "platform/format.h"
#include "view/zwischenablage.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <source_location>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using ansichttest::AnsichtTest;
using proctest::U8;

std::string TextBau_Datei(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void TextBau_Anlegen(const fs::path& p, std::string_view bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

fs::path TextBau_Fixture(const char* name) {
    return fs::path(KALW_TEST_DATA) / "textbau" / name;
}

std::u16string TextBau_Pfad(const fs::path& p) {
    return kalw::NameFromNative(p.string());
}

class TextBau : public AnsichtTest {
  protected:
    fs::path tmp;
    std::u16string stdini, sysini;
    std::u16string altstd, altsys, altprv, altzub;
    kalw::HeadlessDialogHost dialoge;

    void SetUp() override {
        AnsichtTest::SetUp();
        tmp = fs::path(verz) / "textbau";
        fs::create_directories(tmp);
        altprv = prvinifile, altstd = standardinifile, altsys = systeminifile, altzub = systeminifile_zub;
        stdini = TextBau_Pfad(tmp / "benutzer" / "KALW.INI");
        sysini = TextBau_Pfad(tmp / "programm" / "KALW.INI");
        Ini_SetzePfade(u"", stdini, sysini, u"");
        kalw::SetDialogs(&dialoge);
    }
    void TearDown() override {
        kalw::SetDialogs(nullptr);
        Ini_SetzePfade(altprv, altstd, altsys, altzub);
        AnsichtTest::TearDown();
    }
    // An element file in the folder beside the standard (or system) settings file.
    fs::path Element(const char* name, std::string_view bytes, bool system = false) {
        const fs::path p = tmp / (system ? "programm" : "benutzer") / "TextElements" / name;
        TextBau_Anlegen(p, bytes);
        return p;
    }
};

// ---- The files --------------------------------------------------------------

// What is read is written back byte for byte.
TEST_F(TextBau, FixturesReadAndWriteBackByteForByte) {
    for (const char* name : {"klammer.ete", "zeilen.ete", "leer.ete", "umlaut.ete"}) {
        TextBaustein el;
        ASSERT_EQ(TEXTBAU_OK, TextBau_Lesen(TextBau_Pfad(TextBau_Fixture(name)), el)) << name;
        const fs::path neu = tmp / name;
        ASSERT_EQ(TEXTBAU_OK, TextBau_Schreiben(TextBau_Pfad(neu), el)) << name;
        EXPECT_EQ(TextBau_Datei(TextBau_Fixture(name)), TextBau_Datei(neu)) << name;
    }
}

// The texts and the flag as the files hold them.
TEST_F(TextBau, TheEndLinesTheEmptyTextAndTheOverwriteFlag) {
    struct Fall {
        const char* name;
        std::u16string vor, nach;
        bool ueber;
    };
    const Fall faelle[] = {
        {"klammer.ete", u"BEGIN(", u")END", true},
        {"zeilen.ete", u"IF X\r\nTHEN ", u"\r\nFI\r\n", false},
        {"leer.ete", u"", u"", false},
        // One byte a character, a tab at a line's end kept.
        {"umlaut.ete", u"Grüße §\t", u"ä\r\n\r\n", false},
    };
    for (const Fall& f : faelle) {
        TextBaustein el;
        ASSERT_EQ(TEXTBAU_OK, TextBau_Lesen(TextBau_Pfad(TextBau_Fixture(f.name)), el)) << f.name;
        EXPECT_EQ(U8(f.vor), U8(el.vor)) << f.name;
        EXPECT_EQ(U8(f.nach), U8(el.nach)) << f.name;
        EXPECT_EQ(f.ueber, el.ueberschreiben) << f.name;
    }
}

// Contents read from memory: the first line's rule, the block lines, other
// marker lines ignored, LF-only files.
TEST_F(TextBau, ContentRules) {
    struct Fall {
        std::string_view bytes;
        int rc;
        std::u16string vor, nach;
        bool ueber;
        std::source_location ort = std::source_location::current();
    };
    const Fall faelle[] = {
        {"", TEXTBAU_FALSCH, u"", u"", false},
        {">>>OVR", TEXTBAU_FALSCH, u"", u"", false},
        {"OVRY\r\n>>>B<<<\r\n", TEXTBAU_FALSCH, u"", u"", false},
        {">>>OVRYY<<<\r\n>>>B<<<\r\n", TEXTBAU_FALSCH, u"", u"", false}, // "<<<" not at the 8th character
        {">>>OVRY<<<\r\ntext\r\n>>>B<<<\r\n", TEXTBAU_FALSCH, u"", u"", false},
        {">>>OVRX<<<\r\n>>>B<<<\r\na\r\n>>>ENDN<<<\r\n", TEXTBAU_OK, u"a", u"", false},
        {">>>OVRY<<< rest\r\n>>>A<<<\r\nz\r\n>>>ENDY<<<\r\n", TEXTBAU_OK, u"", u"z\r\n", true},
        {">>>OVRN<<<\r\n>>>B<<<\r\na\r\n>>>NOTIZ\r\nb\r\n>>>ENDN<<<\r\nweg\r\n>>>A<<<\r\nc", TEXTBAU_OK,
         u"a\r\nb", u"c", false},
        {">>>OVRN<<<\n>>>B<<<\na\nb\n>>>ENDY<<<\n", TEXTBAU_OK, u"a\r\nb\r\n", u"", false},
    };
    for (const Fall& f : faelle) {
        TextBaustein el;
        const int rc = TextBau_Zerlegen(f.bytes, el);
        EXPECT_EQ(f.rc, rc) << "line " << f.ort.line();
        if (rc != TEXTBAU_OK) continue;
        EXPECT_EQ(U8(f.vor), U8(el.vor)) << "line " << f.ort.line();
        EXPECT_EQ(U8(f.nach), U8(el.nach)) << "line " << f.ort.line();
        EXPECT_EQ(f.ueber, el.ueberschreiben) << "line " << f.ort.line();
    }
}

// A text the file cannot hold as it is is refused, and the file stays.
TEST_F(TextBau, ATextTheFileCannotHoldIsRefusedAndTheFileStays) {
    const fs::path p = tmp / "x.ete";
    const std::string alt = TextBau_Datei(TextBau_Fixture("klammer.ete"));
    const std::pair<TextBaustein, int> faelle[] = {
        {{u"Preis 5 \u20ac", u"", false}, TEXTBAU_ZEICHEN},
        {{u"a", u"\u0151", true}, TEXTBAU_ZEICHEN},
        {{u"a\r\n>>>ENDY<<<", u"", false}, TEXTBAU_ZEILE},
        {{u"", u">>>A", false}, TEXTBAU_ZEILE},
        {{u"a\nb", u"", false}, TEXTBAU_ZEILE},
        {{u"a\r", u"", false}, TEXTBAU_ZEILE},
    };
    for (const auto& [el, rc] : faelle) {
        TextBau_Anlegen(p, alt);
        EXPECT_EQ(rc, TextBau_Schreiben(TextBau_Pfad(p), el)) << U8(el.vor) << "|" << U8(el.nach);
        EXPECT_EQ(alt, TextBau_Datei(p));
    }
    // Only the element files of the folder are listed.
    EXPECT_TRUE(TextBau_Dateien(u"KALW.INI").empty());
}

// ---- The dialog's model ---------------------------------------------------------

TEST_F(TextBau, TheDialogLoadsOnSelectionAndSavesWithItsMessages) {
    const fs::path a = Element("a.ete", TextBau_Datei(TextBau_Fixture("klammer.ete")));
    const fs::path b = Element("b.ete", TextBau_Datei(TextBau_Fixture("falsch.ete")));
    CTextBauEinf d;
    d.m_dateien = {TextBau_Pfad(a), TextBau_Pfad(b), TextBau_Pfad(tmp / "fehlt.ete")};
    d.Oeffnen();
    EXPECT_EQ(0, d.m_wahl);
    EXPECT_EQ("BEGIN(", U8(d.m_baustein.vor));
    EXPECT_EQ("", Boxen());
    // Wrong content and a missing file: a message, the fields stay.
    EXPECT_EQ(TEXTBAU_FALSCH, d.Waehlen(1));
    EXPECT_EQ(TEXTBAU_NICHTLESBAR, d.Waehlen(2));
    EXPECT_EQ("Wrong file content|Cannot open the file for reading \n" + (tmp / "fehlt.ete").string(),
              Boxen());
    EXPECT_EQ("BEGIN(", U8(d.m_baustein.vor));
    host.boxesShown.clear();

    // Saving: the file takes the fields; one that cannot be written is named.
    d.Waehlen(0);
    d.m_baustein.nach = u"ENDE\r\n";
    EXPECT_EQ(TEXTBAU_OK, d.Sichern());
    EXPECT_EQ(">>>OVRY<<<\r\n>>>B<<<\r\nBEGIN(\r\n>>>ENDN<<<\r\n>>>A<<<\r\nENDE\r\n>>>ENDY<<<\r\n",
              TextBau_Datei(a));
    d.m_dateien[0] = TextBau_Pfad(tmp / "nicht" / "da.ete");
    EXPECT_EQ(TEXTBAU_NICHTSCHREIBBAR, d.Sichern());
    EXPECT_EQ("Cannot open the file for writing \n" + (tmp / "nicht" / "da.ete").string(), Boxen());
    host.boxesShown.clear();

    // A character the file cannot hold: the message names the file and the character.
    d.m_dateien[0] = TextBau_Pfad(a);
    const std::string vorher = TextBau_Datei(a);
    d.m_baustein.vor = u"\u20ac";
    EXPECT_EQ(TEXTBAU_ZEICHEN, d.Sichern());
    EXPECT_EQ(U8(kalw::Str_Format(Get_ResString(MELD_3598), TextBau_Pfad(a), 0x20AC)), Boxen());
    EXPECT_NE(std::string::npos, Boxen().find("U+20AC"));
    EXPECT_EQ(vorher, TextBau_Datei(a));

    // Einfügen takes the selected entry's path.
    ASSERT_TRUE(d.Einfuegen());
    EXPECT_EQ(TextBau_Pfad(a), d.m_pfad);
}

// A named pipe blocked the dialog, /dev/zero filled the memory: both, and a file
// over the limit, are named as files that cannot be read. Each read runs in a
// child process with a bound, so a regression fails instead of hanging.
TEST_F(TextBau, ANamedPipeADeviceOrAHugeFileIsNamedAsUnreadable) {
    const fs::path rohr = tmp / "benutzer" / "TextElements" / "rohr.ete";
    const fs::path gross = Element("gross.ete", "");
    fs::resize_file(gross, TEXTBAU_DATEI_MAX + 1);
    ASSERT_EQ(0, mkfifo(rohr.c_str(), 0600));
    for (const fs::path& p : {rohr, fs::path("/dev/zero"), gross}) {
        SCOPED_TRACE(p.string());
        const auto ergebnis = Begrenzt_Laufen([&] {
            CTextBauEinf d;
            d.m_dateien = {TextBau_Pfad(p)};
            host.boxesShown.clear();
            const int rc = d.Waehlen(0);
            return std::to_string(rc) + "|" + Boxen();
        });
        ASSERT_TRUE(ergebnis) << "the read did not end";
        EXPECT_EQ(std::to_string(TEXTBAU_NICHTLESBAR) + "|Cannot open the file for reading \n" + p.string(),
                  *ergebnis);
    }
    EXPECT_TRUE(fs::is_fifo(rohr));
}

// ---- Ctrl+E in the view ---------------------------------------------------------

class TextBauKdo : public TextBau {
  protected:
    CKalView* v = nullptr;
    void SetUp() override {
        TextBau::SetUp();
        Fuelle(1, {u"AAAA", u"BBBB"});
        v = View(1);
        Zeige(1, 40, 6);
        Cursor(0, 2);
    }
    std::u16string Text(const FarRef& satz) {
        const SatzKopf* k = Get_Satz(satz, doktab[1]);
        if (!k || k->laenge <= 0) return {};
        std::u16string t(static_cast<size_t>(k->laenge), u' ');
        Get_SatzText(satz, doktab[1], t.data());
        return t;
    }
    void Cursor(int zeile, int spalte) {
        v->m_cursor.imkdofeld = 0;
        v->m_cursor.inmarkspalte = 0;
        v->m_cursor.zeile = zeile;
        v->m_cursor.spalte = spalte;
        Male(1);
    }
};

TEST_F(TextBauKdo, TheCommandRefusesWhereItCannotInsert) {
    Element("a.ete", TextBau_Datei(TextBau_Fixture("klammer.ete")));
    struct Fall {
        const char* was;
        std::function<void()> lage;
        std::string box;
    };
    const Fall faelle[] = {
        {"command field", [&] { v->m_cursor.imkdofeld = 1; }, "Keyboard-Cursor is not in data-area"},
        {"mark column", [&] { v->m_cursor.inmarkspalte = 1; }, "Keyboard-Cursor is not in data-area"},
        {"records", [&] { v->m_sele.zeilen = 1; }, "Selection in data-area not compatible"},
        {"columns", [&] { v->m_sele.spalten = 1; }, "Selection in data-area not compatible"},
        {"command field selection", [&] { v->m_sele.kdosel = 1; }, "Selection in data-area not compatible"},
    };
    for (const Fall& f : faelle) {
        Cursor(0, 2);
        v->m_sele.zeilen = 0;
        v->m_sele.spalten = 0;
        v->m_sele.kdosel = 0;
        f.lage();
        host.boxesShown.clear();
        v->OnTextElement();
        EXPECT_EQ(f.box, Boxen()) << f.was;
    }
    EXPECT_TRUE(dialoge.shown.empty());
}

TEST_F(TextBauKdo, TheFoldersBesideBothSettingsFilesAreListed) {
    // Nothing found: the message, no dialog.
    v->OnTextElement();
    EXPECT_EQ("No Text-Elements found", Boxen());
    EXPECT_TRUE(dialoge.shown.empty());
    host.boxesShown.clear();

    // The standard folder's files first, then the system folder's; no folders, no other names.
    const fs::path b = Element("b.ete", TextBau_Datei(TextBau_Fixture("leer.ete")));
    const fs::path a = Element("a.ete", TextBau_Datei(TextBau_Fixture("klammer.ete")));
    const fs::path s = Element("s.ete", TextBau_Datei(TextBau_Fixture("zeilen.ete")), true);
    Element("notiz.txt", "x");
    fs::create_directories(tmp / "benutzer" / "TextElements" / "ordner.ete");
    std::vector<std::u16string> liste;
    dialoge.answers.push_back(
        {kalw::ID_CANCEL, [&](kalw::DialogModel& m) { liste = static_cast<CTextBauEinf&>(m).m_dateien; }});
    v->OnTextElement();
    ASSERT_EQ(1u, dialoge.shown.size());
    EXPECT_EQ(kalw::DialogKind::TextBauEinf, dialoge.shown[0].kind);
    EXPECT_EQ((std::vector<std::u16string>{TextBau_Pfad(a), TextBau_Pfad(b), TextBau_Pfad(s)}), liste);
    EXPECT_EQ("", Boxen());
    EXPECT_EQ("AAAA\nBBBB", Bild(1)); // cancelled: nothing inserted

    // A settings file without a known folder: a beep, nothing asked.
    Ini_SetzePfade(u"", stdini, u"", u"");
    v->OnTextElement();
    EXPECT_EQ(1u, dialoge.shown.size());
    EXPECT_EQ("", Boxen());
}

// The two texts reach the paste engine from memory: the user's clipboard is
// neither read nor replaced. A "before" text of two lines splits the cursor
// record, the cursor ends behind it on the new record, the "after" text follows.
TEST_F(TextBauKdo, BothTextsArePastedAroundTheCursorPastTheClipboard) {
    Element("a.ete",
            ">>>OVRN<<<\r\n>>>B<<<\r\nIF\r\nTHEN:\r\n>>>ENDN<<<\r\n>>>A<<<\r\n:FI\r\n>>>ENDN<<<\r\n");
    struct Quelle : kalw::ClipQuelle {
        std::vector<std::string> Formate() const override { return {MIME_TEXT}; }
        std::string Liefern(const std::string&) const override { return "vom Benutzer"; }
    };
    const auto quelle = std::make_shared<const Quelle>();
    host.SetClipboard(quelle);
    const int renders = host.clipboardRenders;
    cursorafterdata = 0;
    dialoge.answers.push_back({kalw::ID_OK, [&](kalw::DialogModel& m) {
                                   auto& d = static_cast<CTextBauEinf&>(m);
                                   d.Oeffnen();
                                   ASSERT_TRUE(d.Einfuegen());
                               }});
    Cursor(0, 2);
    const int undo = doktab[1]->m_undo.undoanz;
    v->OnTextElement();
    ASSERT_EQ(1u, dialoge.shown.size());
    EXPECT_EQ("", Boxen());
    EXPECT_EQ("AAIF\nTHEN::FIAA\nBBBB", Bild(1));
    EXPECT_EQ(u"THEN::FIAA", Text(v->m_cursor.satz));
    EXPECT_EQ(5, v->m_cursor.spalte);
    EXPECT_EQ(undo + 2, doktab[1]->m_undo.undoanz); // one undo entry for each paste
    EXPECT_EQ(quelle.get(), host.clipboard.get());
    EXPECT_EQ(renders, host.clipboardRenders);
    EXPECT_EQ(0, cursorafterdata);
}

} // namespace
