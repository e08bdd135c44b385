// Copying a view's selection: the entries each kind of selection puts into the
// internal clipboard list (whole records in stored form; streams, rectangles and
// columns in display form), and the bytes the data source renders for the
// private MIME types and for text/plain, only when a reader asks.
#include "ansicht_fixture.h"
#include "clipstrom.h"

#include "core/codetab.h"
#include "interp/satzhilf.h"
#include "shell/menue.h"
#include "view/kopieren.h"
#include "view/zwischenablage.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using ansichttest::AnsichtTest;

struct ListenEintrag {
    int32_t zeilennr;
    int satzende;
    std::u16string text;
    bool operator==(const ListenEintrag&) const = default;
};

std::ostream& operator<<(std::ostream& o, const ListenEintrag& e) {
    return o << "{" << e.zeilennr << ", " << e.satzende << ", \"" << proctest::U8(e.text) << "\"}";
}

// The stream of entries as the receiving side reads it.
std::string Strom(const std::vector<ListenEintrag>& eintraege, uint8_t code) {
    std::string s;
    for (const ListenEintrag& e : eintraege)
        s += clipstrom::Eintrag(e.zeilennr, e.text, static_cast<uint8_t>(e.satzende), code);
    return s + clipstrom::Ende(code);
}

class KopierTest : public AnsichtTest {
  protected:
    CKalDoc* d = nullptr;
    CKalView* v = nullptr;

    void SetUp() override {
        AnsichtTest::SetUp();
        Vorbereiten();
    }
    // Area 1 with four records of different record-end types; one holds a tab.
    void Vorbereiten() {
        d = Arb(1);
        const std::pair<std::u16string, int> saetze[] = {{u"Zeile eins", SATZEND_DOS},
                                                         {u"ab", SATZEND_UNIX},
                                                         {u"x\ty", SATZEND_AREA},
                                                         {u"0123456789", SATZEND_MAC}};
        int32_t nr = 10000;
        for (const auto& [t, ende] : saetze) {
            ASSERT_EQ(0, Einf_SatzMitNummer(nr, t.data(), static_cast<int>(t.size()), d, ende, nullptr, 0,
                                            nullptr));
            nr += 10000;
        }
        v = View(1);
        v->m_schalter.tabweite = 8;
        v->m_schalter.hexa = 0;
    }
    FarRef Satz(int i) {
        FarRef r = d->m_liste.erstsatz;
        while (i-- > 0 && !Ref_Null(r))
            r = Get_NextSatz(r, d, nullptr);
        return r;
    }
    std::vector<ListenEintrag> Liste() {
        std::vector<ListenEintrag> l;
        for (const CKalSatzOle& e : clipliste)
            l.push_back({e.m_zeilennr, e.m_satzende, e.m_text});
        return l;
    }
    std::string Liefere(const std::string& mime) {
        const auto b = host.GetClipboard(mime);
        return b ? *b : std::string("(not offered)");
    }
};

// Each kind of selection, its entries and both renderings. The records:
// 0 "Zeile eins" CR LF, 1 "ab" LF, 2 "x<tab>y" (display "x<tab>" and six fill
// blanks, then "y"), 3 "0123456789" CR.
TEST_F(KopierTest, EachSelectionGivesItsEntriesAndBothRenderings) {
    struct Fall {
        const char* was;
        int art; // 0 whole records, 1 rectangle, 2 stream, 3 columns, 4 command field
        int von, vonspalte, bis, bisspalte; // records (whole records: first and last) and columns
        short format;
        std::vector<ListenEintrag> eintraege;
        std::string text;
        int hexa = 0;
    };
    const std::u16string tabform = u"x\t      y";
    const Fall faelle[] = {
        {"whole records keep their stored text",
         0,
         1,
         0,
         2,
         0,
         CLIPF_ZEILEN,
         {{20000, 3, u"ab"}, {30000, 0, u"x\ty"}},
         "ab\nx\ty\n"},
        {"stream in one record ending inside its text is continued",
         2,
         0,
         2,
         0,
         5,
         CLIPF_ZEILEN,
         {{10000, 1, u"ile"}},
         "ile"},
        {"stream in one record ending beyond its text keeps the record end",
         2,
         1,
         7,
         1,
         1,
         CLIPF_ZEILEN,
         {{20000, 3, u"b"}},
         "b\n"},
        {"stream over three records ending at column 0 of the last has no entry for it",
         2,
         0,
         6,
         2,
         0,
         CLIPF_ZEILEN,
         {{10000, 2, u"eins"}, {20000, 3, u"ab"}},
         "eins\nab\n"},
        {"stream made upwards takes the middle record whole, tabs expanded",
         2,
         3,
         4,
         1,
         1,
         CLIPF_ZEILEN,
         {{20000, 3, u"b"}, {30000, 0, tabform}, {40000, 1, u"0123"}},
         "b\nx\t      y\n0123"},
        {"rectangle over a record shorter than the start column gives an empty piece",
         1,
         2,
         6,
         0,
         3,
         CLIPF_SPALTEN,
         {{10000, 2, u"le "}, {20000, 3, u""}, {30000, 0, u"   "}},
         "le \n\n   \n"},
        {"column selection over every record",
         3,
         0,
         3,
         0,
         1,
         CLIPF_SPALTEN,
         {{10000, 2, u"ei"}, {20000, 3, u"b"}, {30000, 0, u"\t "}, {40000, 4, u"12"}},
         "ei\nb\n\t \n12\n"},
        {"command field", 4, 0, 5, 0, 0, CLIPF_UNICODE, {{1, 1, u"COPY "}}, "COPY "},
        {"hexadecimal display takes the stored text",
         2,
         2,
         0,
         2,
         3,
         CLIPF_ZEILEN,
         {{30000, 1, u"x\ty"}},
         "x\ty",
         1},
    };
    for (const Fall& f : faelle) {
        Neu();
        Vorbereiten();
        v->m_schalter.hexa = static_cast<unsigned char>(f.hexa);
        switch (f.art) {
        case 0:
            v->Sele_SatzBereich(Satz(f.von), Satz(f.bis), 0);
            break;
        case 1:
        case 2:
        case 3:
            v->m_sele.anf.Setze(d, Satz(f.von));
            v->m_sele.end.Setze(d, Satz(f.bis));
            v->m_sele.anfspalte = f.vonspalte;
            v->m_sele.endspalte = f.bisspalte;
            if (f.art == 3)
                v->m_sele.spalten = 1;
            else
                v->m_sele.art = static_cast<unsigned char>(f.art);
            break;
        default:
            std::fill(std::begin(v->m_kdofeld), std::end(v->m_kdofeld), u' ');
            std::copy_n(u"COPY 1", 6, v->m_kdofeld);
            v->m_sele.kdosel = 1;
            v->m_sele.kdoanf = f.vonspalte;
            v->m_sele.kdoend = f.von;
        }
        host.clipboard.reset();
        host.clipboardRenders = 0;
        std::shared_ptr<const kalw::ClipQuelle> quelle;
        ASSERT_EQ(1, v->Get_DataSource(d, &quelle, 0)) << f.was;
        ASSERT_TRUE(quelle) << f.was;
        EXPECT_EQ(quelle, host.clipboard) << f.was << ": the source on the clipboard is the one handed back";
        EXPECT_EQ(0, host.clipboardRenders) << f.was << ": nothing is rendered before a reader asks";
        EXPECT_EQ(f.format, clipformat) << f.was;
        std::vector<ListenEintrag> soll = f.eintraege;
        const uint8_t code = f.art == 4 ? codeunicode : d->m_format.code;
        soll.push_back({0, 0, u""});
        EXPECT_EQ(soll, Liste()) << f.was;
        EXPECT_EQ(code, clipliste.back().m_code) << f.was << ": the end entry has the source's code";
        if (f.art == 1 || f.art == 3) {
            EXPECT_EQ(std::abs(f.bisspalte - f.vonspalte), clipbreite) << f.was;
        }
        EXPECT_EQ(f.text, Liefere(MIME_TEXT)) << f.was;
        if (f.format == CLIPF_UNICODE) {
            EXPECT_EQ((std::vector<std::string>{MIME_TEXT}), quelle->Formate()) << f.was;
        } else {
            EXPECT_EQ((std::vector<std::string>{MIME_TEXT, Clip_Mime(f.format)}), quelle->Formate()) << f.was;
            EXPECT_EQ(Strom(f.eintraege, code), Liefere(Clip_Mime(f.format))) << f.was;
        }
    }
}

// The private stream, byte for byte as another editor reads it.
TEST_F(KopierTest, ThePrivateStreamIsLittleEndianHeadersAndUtf16Text) {
    v->Sele_SatzBereich(Satz(1), Satz(1), 0);
    ASSERT_EQ(1, v->Get_DataSource(d, nullptr, 0));
    const char c = static_cast<char>(d->m_format.code);
    using namespace std::string_literals;
    const std::string soll = "\0\0\0\0\0\0\0\0"s // not read
                             "\x20\x4e\0\0"s     // line number 2 (20000)
                             "\2\0"s             // two characters
                             "\3"s +
                             c +                                    // LF, the area's code
                             "a\0b\0"s +                            // the text
                             "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"s + c; // the end entry
    EXPECT_EQ(soll, Liefere(MIME_ZEILEN));
    EXPECT_EQ("(not offered)", Liefere(MIME_SPALTEN));
}

// A record in a byte code travels in its code in the private stream and as
// Unicode in text/plain, its NUL as a blank; rendering resets the count of
// characters a conversion could not map, as nothing reports them.
TEST_F(KopierTest, TextIsConvertedFromTheEntrysCodeAndNulBecomesBlank) {
    ASSERT_LT(codeebcdic8, anzcodes);
    Neu();
    d = Arb(1);
    d->m_format.code = codeebcdic8;
    const char16_t text[] = {0xC1, 0x00, 0xC2}; // "A", NUL, "B" in EBCDIC
    ASSERT_EQ(0, Einf_SatzMitNummer(10000, text, 3, d, SATZEND_AREA, nullptr, 0, nullptr));
    v = View(1);
    v->Sele_SatzBereich(d->m_liste.erstsatz, d->m_liste.erstsatz, 0);
    ASSERT_EQ(1, v->Get_DataSource(d, nullptr, 0));
    codefehler = 5;
    EXPECT_EQ("A B\n", Liefere(MIME_TEXT));
    EXPECT_EQ(0, codefehler);
    EXPECT_EQ(Strom({{10000, 0, std::u16string(text, 3)}}, codeebcdic8), Liefere(MIME_ZEILEN));
}

// Nothing selected: nothing copied, the clipboard keeps what it had. A later
// copy replaces the list; the earlier source then renders nothing.
TEST_F(KopierTest, NothingSelectedCopiesNothingAndAnOldSourceGoesQuiet) {
    EXPECT_EQ(0, v->Get_DataSource(d, nullptr, 0));
    EXPECT_FALSE(host.clipboard);
    v->Sele_SatzBereich(Satz(0), Satz(0), 0);
    std::shared_ptr<const kalw::ClipQuelle> alt;
    ASSERT_EQ(1, v->Get_DataSource(d, &alt, 0));
    EXPECT_EQ("Zeile eins\n", alt->Liefern(MIME_TEXT));
    v->Reset_Sele(3);
    EXPECT_EQ(0, v->Get_DataSource(d, nullptr, 0));
    EXPECT_EQ(alt, host.clipboard) << "a failed copy leaves the clipboard alone";
    v->Sele_SatzBereich(Satz(3), Satz(3), 0);
    ASSERT_EQ(1, v->Get_DataSource(d, nullptr, 0));
    EXPECT_EQ("", alt->Liefern(MIME_TEXT));
    EXPECT_EQ("0123456789\n", Liefere(MIME_TEXT));
    // A stream that holds only the line end of its first record copies
    // nothing; the emptied list is no longer offered.
    v->Reset_Sele(3);
    v->m_sele.anf.Setze(d, Satz(0));
    v->m_sele.end.Setze(d, Satz(1));
    v->m_sele.anfspalte = 10;
    v->m_sele.endspalte = 0;
    v->m_sele.art = 2;
    EXPECT_EQ(0, v->Get_DataSource(d, nullptr, 0));
    EXPECT_FALSE(host.clipboard);
}

// The lines of a list and a text split at CR LF travel as plain text.
TEST_F(KopierTest, ListLinesAndATextSplitAtCrLf) {
    const std::vector<std::u16string> zeilen = {u"eins", u"", u"drei"};
    ASSERT_EQ(1, v->Get_DataSource(nullptr, nullptr, 1, &zeilen));
    EXPECT_EQ((std::vector<ListenEintrag>{{1, 2, u"eins"}, {2, 2, u""}, {3, 2, u"drei"}, {0, 0, u""}}),
              Liste());
    EXPECT_EQ("eins\n\ndrei\n", Liefere(MIME_TEXT));
    EXPECT_EQ((std::vector<std::string>{MIME_TEXT}), host.clipboard->Formate());

    const std::vector<std::u16string> text = {u"a\r\nb\r\n\r\nc\rd"};
    ASSERT_EQ(1, v->Get_DataSource(nullptr, nullptr, 2, &text));
    EXPECT_EQ(
        (std::vector<ListenEintrag>{{1, 2, u"a"}, {2, 2, u"b"}, {3, 2, u""}, {4, 1, u"c\rd"}, {0, 0, u""}}),
        Liste());
    EXPECT_EQ("a\nb\n\nc\rd", Liefere(MIME_TEXT));
    const std::vector<std::u16string> weit = {u"\u00c4\u20ac\U0001F600\r\n"};
    ASSERT_EQ(1, v->Get_DataSource(nullptr, nullptr, 2, &weit));
    EXPECT_EQ("\xc3\x84\xe2\x82\xac\xf0\x9f\x98\x80\n", Liefere(MIME_TEXT))
        << "UTF-8, a pair as one character";
    // A line longer than an entry holds goes on in continued entries.
    const std::vector<std::u16string> lang = {std::u16string(40000, u'x'), u"y"};
    ASSERT_EQ(1, v->Get_DataSource(nullptr, nullptr, 1, &lang));
    ASSERT_EQ(4u, clipliste.size());
    EXPECT_EQ(32767, clipliste[0].m_laenge);
    EXPECT_EQ(CLIPENDE_WEITER, clipliste[0].m_satzende);
    EXPECT_EQ(40000 - 32767, clipliste[1].m_laenge);
    EXPECT_EQ(CLIPENDE_CRLF, clipliste[1].m_satzende);
    EXPECT_EQ(std::string(40000, 'x') + "\ny\n", Liefere(MIME_TEXT));
    const std::vector<std::u16string> leer = {u""};
    EXPECT_EQ(0, v->Get_DataSource(nullptr, nullptr, 2, &leer));
    EXPECT_EQ(0, v->Get_DataSource(nullptr, nullptr, 1, nullptr));
}

// Edit > Kopieren copies the view's selection; its second key is Ctrl+Ins.
TEST_F(KopierTest, TheMenuCommandCopiesAndHasCtrlInsAsSecondKey) {
    EXPECT_EQ(MenueHandlung::Kopieren, Menue_Handlung(ID_KOPIEREN));
    EXPECT_EQ(u"Ctrl+C", Menue_Taste(ID_KOPIEREN));
    EXPECT_EQ(u"Ctrl+Ins", Menue_Zweittaste(ID_KOPIEREN));
    v->Sele_SatzBereich(Satz(0), Satz(1), 0);
    v->OnKopieren();
    EXPECT_EQ("Zeile eins\nab\n", Liefere(MIME_TEXT));
}

} // namespace
