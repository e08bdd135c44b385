// MARK.
// - Letters: N never replaces another marker, E, W and S replace, C clears marker
//   and note; R=n counts records whatever their numbers; a missing record is no error.
// - Notes: replaced, or joined with backslash-n under E=Y.
// - Syntax errors give 3021; S-I-E raises the SDF error flag.
// - Plug-in mode: marker events for the host, none for the host's own call, whose
//   flag lasts one command.
#include "cmdfile_fixture.h"

#include "core/meldung.h"
#include "core/speicher.h"
#include "interp/satzhilf.h"
#include "interp/kdohandler.h"

#include <source_location>

using namespace cmdfiletest;

namespace {

class Mark : public CmdFileTest {
  protected:
    CKalDoc* doc = nullptr;
    std::vector<FarRef> saetze; // line numbers 10, 20, 25, 30

    void SetUp() override {
        CmdFileTest::SetUp();
        Set_ResSprache(SPRACHE_DEU, {});
        doc = Neu(1);
        ASSERT_NE(nullptr, doc);
        ErsteView(doc)->m_schalter.klein = 1; // LOWER ON: notes keep their case
        for (int32_t n : {10, 20, 25, 30}) {
            FarRef r;
            ASSERT_EQ(0, Einf_SatzMitNummer(n * 10000, u"text", 4, doc, SATZEND_AREA, &r, 0, nullptr));
            saetze.push_back(r);
        }
    }

    int Rufe(const std::u16string& arg) {
        std::vector<char16_t> text(arg.begin(), arg.end());
        text.push_back(0);
        return Kdo_Aufruf(Kdo_Mark, doc, ErsteView(doc), u"MARK", text.data(), static_cast<int>(arg.size()));
    }
    // Marker letter and note of a record: "E:note", "E" without note, "-" without marker.
    std::u16string Marke(size_t i) {
        SatzKopf* k = Get_Satz(saetze[i], doc);
        std::u16string s = k->markerbits ? std::u16string(1, static_cast<char16_t>(k->markerbits)) : u"-";
        if (const uint32_t n = Satz_Zusatz(*k).notiz)
            s += u":" + std::u16string(static_cast<const char16_t*>(Mem_HandleZeiger(n)));
        return s;
    }
    std::u16string Marken() {
        std::u16string s;
        for (size_t i = 0; i < saetze.size(); ++i)
            s += (i ? u" " : u"") + Marke(i);
        return s;
    }
};

TEST_F(Mark, LettersAndNotes) {
    struct Fall {
        std::u16string kdo;
        std::u16string nachher; // markers of lines 10, 20, 25, 30
        std::source_location wo = std::source_location::current();
    };
    // one sequence: each row starts from the state the row before left
    const Fall faelle[] = {
        {u"10,E", u"E - - -"},
        {u"10,N", u"E - - -"}, // N never replaces another marker
        {u"20,N", u"E N - -"},
        {u"20,W", u"E W - -"}, // W replaces N
        {u"20,S,'first'", u"E S:first - -"},
        {u"20,N,'second'", u"E S:second - -"}, // the note changes, the marker stays
        {u"20,N,'third',E=Y", u"E S:second\\nthird - -"},
        {u"20,C", u"E - - -"},
        {u"25,W,'new',e=y", u"E - W:new -"}, // nothing to join to
        {u"R=4,W,'fourth'", u"E - W:new W:fourth"},
        {u"R=3,C", u"E - - W:fourth"},
        {u"11,W", u"E - - W:fourth"}, // no line 11: nothing, no error
        {u"R=9,W", u"E - - W:fourth"},
        {u"$,n", u"E - - W:fourth"}, // line-number operands: the last record
        {u"%,c", u"- - - W:fourth"},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(0, Rufe(f.kdo)) << "row at line " << f.wo.line();
        EXPECT_EQ(f.nachher, Marken()) << "row at line " << f.wo.line();
    }
    EXPECT_EQ(Texte{}, Boxen());
    EXPECT_EQ(4, Satz_Zusatz(*Get_Satz(saetze[3], doc)).markerpos); // R= keeps the count for the host
}

TEST_F(Mark, SyntaxErrorsAreReported) {
    for (const std::u16string kdo : {u"", u"10", u"10,", u"10,X", u"10,NE", u"R=0,N", u"R=,N", u"R=x,N",
                                     u"0,N", u"10;N", u"10,N,#S100", u"10,N,'a'x"}) {
        host.boxesShown.clear();
        EXPECT_EQ(1, Rufe(kdo)) << kalw::U16ToUtf8(kdo);
        EXPECT_EQ(Texte{u"Ungültige oder fehlende Parameter"}, Boxen()) << kalw::U16ToUtf8(kdo);
    }
    EXPECT_EQ(u"- - - -", Marken());
}

TEST_F(Mark, SdfErrorOption) {
    EXPECT_EQ(0, Rufe(u"10,E,'bad',S-I-E"));
    EXPECT_EQ(1, sdffehler);
    EXPECT_EQ(u"E:bad - - -", Marken());
}

// A marker event as the host fetches it: the fields joined by 0x1A.
std::u16string Ereignis(int art, int zeile, int markerart, std::u16string_view text) {
    std::u16string e;
    for (int zahl : {art, zeile, markerart})
        e += kalw::Utf8ToU16(std::to_string(zahl)) + u'\x1A';
    return e + std::u16string(text);
}

TEST_F(Mark, PluginHostHearsOfMarkersButNotOfItsOwn) {
    embeddingmodus = 1;
    EXPECT_EQ(0, Rufe(u"20,W,'note'"));
    EXPECT_EQ(0, Rufe(u"20,W,'more',E=Y"));
    EXPECT_EQ(0, Rufe(u"R=4,N"));
    EXPECT_EQ(0, Rufe(u"20,C"));
    // the host numbers the records with text from 1: line 20 is its line 2; R= gives it the count
    EXPECT_EQ((Texte{Ereignis(2, 2, 1, u"delete all markers"), Ereignis(1, 2, 1, u"note"),
                     Ereignis(1, 2, 1, u"note\\nmore"), Ereignis(2, 4, 0, u"delete all markers"),
                     Ereignis(1, 4, 0, u""), Ereignis(2, 2, 2, u"delete all markers")}),
              doc->m_ereignisse.ereignis2002);
    // the host's own call: no events, and the flag goes with that one call
    doc->m_ereignisse.ereignis2002.clear();
    markvonplugin = 1;
    EXPECT_EQ(1, Rufe(u"bad"));
    EXPECT_EQ(0, markvonplugin);
    markvonplugin = 1;
    EXPECT_EQ(0, Rufe(u"10,E"));
    EXPECT_EQ(0, markvonplugin);
    EXPECT_EQ(Texte{}, doc->m_ereignisse.ereignis2002);
    EXPECT_EQ(0, Rufe(u"25,S"));
    EXPECT_EQ(2u, doc->m_ereignisse.ereignis2002.size());
}

} // namespace
