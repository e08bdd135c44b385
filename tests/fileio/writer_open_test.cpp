// An OPEN-mode area written back into its file reads its texts from the new file.
// - The list of new offsets: steps of every size (up to 40-bit offsets) come
//   back in order, a byte for a step below 128, an offset going back is refused.
// - Headers in memory (M) or in the page file (P, D): records edited, deleted
//   and inserted before the write; afterwards every text still in the file
//   reads right from its new place, and so after a second rewrite.
// - A write that fails at any step leaves file and area reading the old texts.
// - While the write pumps messages: a text changed behind the writer shifts no
//   other record; a record deleted behind it keeps the area on its old file.
#include "writer_fixture.h"

#include "core/textschreiber.h"
#include "fileio/openpositionen.h"
#include "fortschritt_sofort.h"

namespace {

using namespace writertest;
using std::string;

TEST(OpenPositionenListe, OffsetsComeBackInOrderInFewBytes) {
    const uint64_t gross = uint64_t{1} << 32;
    const struct {
        uint64_t offset;
        size_t bytes; // of its step
    } faelle[] = {
        {0, 1},                // the first step starts at 0
        {0, 1},                // a record without text
        {127, 1},              // a step of 127
        {255, 2},              // 128
        {16638, 2},            // 16383
        {33022, 3},            // 16384
        {gross + 5, 5},        // beyond 32 bits
        {(gross << 8) - 1, 6}, // the last 40-bit offset
    };
    OpenPositionen p;
    size_t bytes = 0;
    for (const auto& f : faelle) {
        ASSERT_TRUE(p.Anhaengen(f.offset)) << f.offset;
        bytes += f.bytes;
        EXPECT_EQ(bytes, p.Bytes()) << f.offset;
    }
    EXPECT_FALSE(p.Anhaengen(gross)); // going back
    EXPECT_EQ(bytes, p.Bytes());
    EXPECT_EQ(std::size(faelle), p.Anzahl());
    OpenPositionen::Leser l(p);
    uint64_t off = 0;
    for (const auto& f : faelle) {
        ASSERT_TRUE(l.Naechster(off));
        EXPECT_EQ(f.offset, off);
    }
    EXPECT_FALSE(l.Naechster(off));
}

TEST(OpenPositionenListe, AMillionLinesOf80CharactersTakeAByteEach) {
    OpenPositionen p;
    ASSERT_TRUE(p.Reservieren(1000000));
    for (uint64_t i = 0; i < 1000000; ++i)
        ASSERT_TRUE(p.Anhaengen(i * 81));
    EXPECT_EQ(1000000u, p.Bytes());
}

class WriterOpen : public WriterLeseTest {
  protected:
    // READ of pfad in OPEN mode into a new area whose headers go to ort.
    CKalDoc* LiesOffen(const string& pfad, int ort) {
        CKalDoc* d = Neue_Arb(ort);
        d->m_format.code = codeansi;
        d->Set_CodeBlank();
        kdokontext->doc = aktdoc = d;
        const std::u16string name = kalw::NameFromNative(pfad);
        ReadFileParams r;
        r.name = name;
        r.doc = d;
        r.location = 2;
        EXPECT_EQ(0, Read_FileData(r));
        EXPECT_EQ(1, d->m_exklusiv);
        return d;
    }

    // The area's texts, each with a line end.
    string Texte(CKalDoc* d) {
        string s;
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr))
            s += kalw::U16ToUtf8(Text(d, r)) + "\n";
        return s;
    }
    // The texts still in the file.
    int ImDatei(CKalDoc* d) {
        int n = 0;
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr))
            n += Ref_Art(Get_Satz(r, d)->text) == TEXT_DATEI;
        return n;
    }
    FarRef Nr(CKalDoc* d, int i) {
        FarRef r = d->m_liste.erstsatz;
        while (i-- > 0)
            r = Get_NextSatz(r, d, nullptr);
        return r;
    }

    // Lines of different lengths, so that a text changed in front moves all behind it.
    static std::vector<string> Zeilen(int n) {
        std::vector<string> v;
        for (int i = 0; i < n; ++i)
            v.push_back("zeile " + std::to_string(i) + string(static_cast<size_t>(i % 37), 'x'));
        return v;
    }
    static string Verbunden(const std::vector<string>& v) {
        string s;
        for (const string& z : v)
            s += z + "\n";
        return s;
    }
};

TEST_F(WriterOpen, TextsLeftInTheFileReadFromTheirNewPlaces) {
    for (int ort : {DATENORT_M, DATENORT_P, DATENORT_D}) {
        SCOPED_TRACE(ort);
        pagcacheslots = 3; // paged headers leave the cache all the time
        const string pfad = Datei("offen" + std::to_string(ort));
        std::vector<string> z = Zeilen(300);
        SchreibDatei(pfad, Verbunden(z));
        CKalDoc* d = LiesOffen(pfad, ort);
        ASSERT_EQ(300, ImDatei(d));

        const std::u16string lang = u"a longer second line";
        ASSERT_EQ(0, Satztext_Ersetzen(d, Nr(d, 1), lang.data(), static_cast<int>(lang.size()), 0));
        ASSERT_EQ(0, Satz_Loeschen(d, Nr(d, 3), 0).rc);
        const std::u16string neu = u"inserted";
        NeuerSatz ns;
        ns.text = neu.data();
        ns.laenge = static_cast<int>(neu.size());
        ASSERT_EQ(0, Satz_Einfuegen(d, ns, 4, Nr(d, 9), 0).rc);
        z[1] = "a longer second line";
        z.erase(z.begin() + 3);
        z.insert(z.begin() + 10, "inserted");
        const string erwartet = Verbunden(z);
        ASSERT_EQ(erwartet, Texte(d));

        ASSERT_EQ(0, Schreib(d, pfad));
        EXPECT_TRUE(erwartet == LiesDatei(pfad));
        EXPECT_EQ(1, d->m_exklusiv);
        EXPECT_EQ(298, ImDatei(d));
        EXPECT_EQ(erwartet, Texte(d));

        // Once more, now that every text read stands at the place the first write gave it.
        const std::u16string kurz = u"k";
        ASSERT_EQ(0, Satztext_Ersetzen(d, Nr(d, 0), kurz.data(), 1, 0));
        z[0] = "k";
        ASSERT_EQ(0, Schreib(d, pfad));
        EXPECT_EQ(Verbunden(z), Texte(d));
        EXPECT_EQ(297, ImDatei(d));
        pagcacheslots = 12;
    }
}

// A failed step of the rewrite leaves the old file, and the area reads it still.
TEST_F(WriterOpen, AFailedRewriteKeepsTheOldFileAndItsTexts) {
    const string pfad = Datei("offen");
    std::vector<string> z = Zeilen(3000);
    const string alt = Verbunden(z);
    SchreibDatei(pfad, alt);
    CKalDoc* d = LiesOffen(pfad, DATENORT_P);
    const std::u16string neu = u"neu";
    ASSERT_EQ(0, Satztext_Ersetzen(d, Nr(d, 0), neu.data(), 3, 0));
    z[0] = "neu";
    const string erwartet = Verbunden(z);
    int fehlschlaege = 0;
    for (int n = 1; n < 20; ++n) {
        SCOPED_TRACE("write step " + std::to_string(n) + " fails");
        kalw::Fehlersim_Set(n, ENOSPC);
        const short rc = Schreib(d, pfad);
        kalw::Fehlersim_Set(0, 0);
        EXPECT_TRUE(erwartet == Texte(d));
        if (rc == 0) {
            EXPECT_TRUE(erwartet == LiesDatei(pfad));
            break;
        }
        ++fehlschlaege;
        EXPECT_TRUE(alt == LiesDatei(pfad));
    }
    EXPECT_GE(fehlschlaege, 2);
}

// A command run while the write pumps messages, after the writer passed the record.
TEST_F(WriterOpen, ChangesWhileTheWritePumpsShiftNoText) {
    const FortschrittSofort sofort;
    const struct Fall {
        const char* bild;
        bool loeschen; // else the text is changed
        short rc;
    } faelle[] = {
        {"a text changed: it waits for the next write", false, 0},
        {"a record deleted: the area keeps its old file", true, MELD_SCHR_WIEDEROEFF},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.bild);
        const string pfad = Datei(f.loeschen ? "geloescht" : "geaendert"); // each area holds its file
        std::vector<string> z = Zeilen(4096); // progress, and so the pump, every 1,024 records
        const string alt = Verbunden(z);
        SchreibDatei(pfad, alt);
        CKalDoc* d = LiesOffen(pfad, DATENORT_M);
        const std::u16string neu = u"geaendert";
        bool einmal = false;
        host.onPump = [&] {
            if (std::exchange(einmal, true)) return;
            const FarRef erst = d->m_liste.erstsatz; // not the area's field: the delete changes it
            if (f.loeschen)
                Satz_Loeschen(d, erst, 0);
            else
                Satztext_Ersetzen(d, erst, neu.data(), static_cast<int>(neu.size()), 0);
        };
        EXPECT_EQ(f.rc, Schreib(d, pfad));
        host.onPump = nullptr;
        ASSERT_TRUE(einmal);
        EXPECT_TRUE(alt == LiesDatei(pfad)); // the record was written before the change
        EXPECT_EQ(1, d->m_exklusiv);
        if (f.loeschen)
            z.erase(z.begin());
        else
            z[0] = "geaendert";
        EXPECT_TRUE(Verbunden(z) == Texte(d));
        // The next write takes the change and moves the area to the new file.
        ASSERT_EQ(0, Schreib(d, pfad));
        EXPECT_TRUE(Verbunden(z) == LiesDatei(pfad));
        EXPECT_TRUE(Verbunden(z) == Texte(d));
        EXPECT_EQ(4095, ImDatei(d));
    }
}

} // namespace
