// The commands of the plug-in host on the real start-up, main window and
// views (offscreen): the event queues and their text (escaping, the null
// result of an empty queue, the cap with its dropped count), going to a line
// (1002, 1003) and to a marker's record (1014, 1016, the walk restarting where
// lines moved), MARK from the host (1011 with its quote, no event of its own)
// and the fields refused before they could change the composed argument, the
// correction of the markers' lines after RENUMBER, the marker event of a
// deleted record, the outline request (1010: no language, aborted), the mark
// column's double click and the ids without a command.
#include "fenster_fixture.h"

#include "core/kalglobals.h"
#include "core/optionen.h"
#include "core/protokoll.h"
#include "core/satz.h"
#include "core/speicher.h"
#include "fileio/sichern.h"
#include "interp/arbfenster.h"
#include "interp/kdohandler.h"
#include "lang/outline.h"
#include "lang/syhilidaten.h"
#include "platform/qt/uihost_qt.h"
#include "shell/pluginbefehl.h"
#include "shell/programminfo.h"
#include "shell/qt/hauptfenster_qt.h"
#include "shell/qt/kalframe_qt.h"
#include "view/kalview.h"
#include "view/qt/kalviewwidget.h"
#include "view/pluginpos.h"
#include "qtargs.h"

#include <QApplication>
#include <QKeyEvent>

#include <optional>
#include <source_location>
#include <string>
#include <vector>

using namespace starttest;

namespace {

// The host's side of an event text: the events (each ended by two 0x1A), each
// split into its fields and the fields restored.
std::vector<std::vector<std::u16string>> Ereignisse(const std::u16string& text) {
    std::vector<std::vector<std::u16string>> aus;
    size_t anf = 0;
    for (size_t ende; (ende = text.find(u"\x1A\x1A", anf)) != std::u16string::npos; anf = ende + 2) {
        std::vector<std::u16string> felder(1);
        for (size_t i = anf; i < ende; ++i) {
            const char16_t c = text[i];
            if (c == 0x1A) {
                felder.emplace_back();
            } else if (c == 0x1B && i + 1 < ende) {
                felder.back() += text[++i] == 0x1C ? char16_t{0x1A} : char16_t{0x1B};
            } else {
                felder.back() += c;
            }
        }
        aus.push_back(felder);
    }
    EXPECT_EQ(anf, text.size()) << "every event ends with two 0x1A";
    return aus;
}

using Felder = std::vector<std::u16string>;

class PluginBefehl : public FensterFixture {
  protected:
    void SetUp() override {
        FensterFixture::SetUp();
        qthost.antwort = kalw::ID_YES;
        pluginversion.clear();
    }
    void TearDown() override {
        pluginversion.clear();
        eingabewartet = 0;
        FensterFixture::TearDown();
    }
    // Starts the program on the text (area 0, its view shown) and serves a host.
    CKalDoc* Starte_Host(const std::string& inhalt, const std::string& name = "a.txt") {
        CKalDoc* doc = Starte_Mit(inhalt, name);
        embeddingmodus = 1;
        aktdoc = doc;
        return doc;
    }
    CKalDoc* Starte(int n) {
        CKalDoc* doc = FensterFixture::Starte(n);
        embeddingmodus = 1;
        aktdoc = doc;
        return doc;
    }
    static PluginAntwort Befehl(CKalDoc* doc, int id, std::u16string_view arg = {}) {
        return Plugin_Befehl(doc, id, arg);
    }
    // The events of a queue as the host fetches them; none for the null result.
    static std::vector<Felder> Hole(CKalDoc* doc, int id) {
        const PluginAntwort a = Befehl(doc, id);
        EXPECT_EQ(PLUGIN_OK, a.status);
        if (a.null) return {};
        EXPECT_FALSE(a.text.empty());
        return Ereignisse(a.text);
    }
    static FarRef Satz_Nr(CKalDoc* doc, int nummer) {
        FarRef r = doc->m_liste.erstsatz;
        for (int i = 0; i < nummer && !Ref_Null(r); ++i)
            r = Get_NextSatz(r, doc, nullptr);
        return r;
    }
    static std::u16string Notiz(CKalDoc* doc, const FarRef& r) {
        const SatzKopf* k = Get_Satz(r, doc);
        const uint32_t h = k ? Satz_Zusatz(*k).notiz : 0;
        return h ? std::u16string(static_cast<const char16_t*>(Mem_HandleZeiger(h))) : u"";
    }
    static int Kdo(CKalDoc* doc, KdoFunktion f, const char16_t* wort, std::u16string arg) {
        const int n = static_cast<int>(arg.size());
        arg.resize(static_cast<size_t>(satzpuflen) + 2, 0);
        return Kdo_Aufruf(f, doc, Get_ErstesZiel(doc), wort, arg.data(), n);
    }
    // The output queue's texts (second field dropped: the protocol writes "0").
    static std::vector<std::u16string> Ausgabe(CKalDoc* doc) {
        std::vector<std::u16string> t;
        for (const Felder& e : Hole(doc, 2000))
            if (e.size() == 4) t.push_back(e[3]);
        return t;
    }
};

TEST_F(PluginBefehl, QueuesEscapeTheirFieldsAndAnEmptyQueueIsNull) {
    CKalDoc* doc = Starte(3);
    ASSERT_NE(nullptr, doc);
    for (int id : {2000, 2001, 2002, 2003}) {
        doc->m_ereignisse = {};
        const PluginAntwort a = Befehl(doc, id, u"host 1.0");
        EXPECT_EQ(PLUGIN_OK, a.status) << id;
        EXPECT_TRUE(a.null) << id << ": an empty queue is the null result, not an empty text";
    }
    EXPECT_EQ(u"host 1.0", pluginversion);

    // 0x1A and 0x1B inside a field travel escaped and come back whole.
    const std::u16string roh = u"a\x1A"
                               u"b\x1B"
                               u"c\x1B\x1C"
                               u"d";
    doc->Plugin_Marker(1, 7, 2, roh);
    const PluginAntwort a = Befehl(doc, 2002);
    EXPECT_NE(std::u16string::npos, a.text.find(u"a\x1B\x1C"
                                                u"b\x1B\x1D"
                                                u"c\x1B\x1D\x1C"
                                                u"d"));
    EXPECT_EQ((std::vector<Felder>{{u"1", u"7", u"2", roh}}), Ereignisse(a.text));
    EXPECT_TRUE(Befehl(doc, 2002).null) << "the fetch emptied the queue";

    // Two 2000 in a row: the second is null unless new lines came; the version stays the first.
    Prot_Text(u"erste Zeile", 0, 1);
    Prot_Text(u"zweite Zeile", 0, 1);
    EXPECT_EQ((std::vector<std::u16string>{u"erste Zeile", u"zweite Zeile"}), Ausgabe(doc));
    EXPECT_TRUE(Befehl(doc, 2000, u"host 2.0").null);
    Prot_Text(u"dritte", 0, 1);
    EXPECT_EQ(std::vector<std::u16string>{u"dritte"}, Ausgabe(doc));
    EXPECT_EQ(u"host 1.0", pluginversion);

    // Each queue on its own: a double click and an outline event.
    doc->Plugin_DoppelKlick(42, 2);
    doc->Plugin_AddOutline(1, -1, 0, 0, u"G\x1A");
    EXPECT_EQ((std::vector<Felder>{{u"42", u"2", u"unused", u"unused"}}), Hole(doc, 2003));
    EXPECT_EQ((std::vector<Felder>{{u"1", u"-1", u"0", u"0", u"G\x1A"}}), Hole(doc, 2001));
}

// A full queue drops what comes and says so once, at its next fetch.
TEST_F(PluginBefehl, AFullQueueDropsAndCountsUntilTheNextFetch) {
    CKalDoc* doc = Starte(3);
    ASSERT_NE(nullptr, doc);
    doc->m_ereignisse = {};
    for (size_t i = 0; i < PLUGIN_QUEUE_MAX + 5; ++i)
        doc->Plugin_Marker(1, static_cast<int32_t>(i), 0, u"m");
    EXPECT_EQ(PLUGIN_QUEUE_MAX, doc->m_ereignisse.ereignis2002.size());
    EXPECT_EQ(0, doc->Plugin_AddOutline(0, 0, 0, 0, u"")) << "an outline event that fits gets its index";
    doc->m_ereignisse.ereignis2001.clear();
    const std::vector<Felder> alle = Hole(doc, 2002);
    ASSERT_EQ(PLUGIN_QUEUE_MAX, alle.size());
    EXPECT_EQ((Felder{u"1", u"99999", u"0", u"m"}), alle.back());
    EXPECT_EQ(0u, doc->m_ereignisse.verworfen[2]);
    const std::vector<std::u16string> zeilen = Ausgabe(doc);
    ASSERT_EQ(1u, zeilen.size());
    EXPECT_NE(std::u16string::npos, zeilen[0].find(u"5 Ereignisse der Warteschlange 2002"))
        << kalw::U16ToUtf8(zeilen[0]);
    doc->Plugin_Marker(1, 1, 0, u"m");
    EXPECT_EQ(1u, Hole(doc, 2002).size());
    EXPECT_TRUE(Ausgabe(doc).empty()) << "the count went with the report";
}

// 1002 and 1003 go to a line: the record gets the cursor and the anchor, the
// top stands half a window above; malformed fields and missing areas do nothing.
TEST_F(PluginBefehl, GoingToALineOfAnArea) {
    CKalDoc* doc = Starte(200);
    ASSERT_NE(nullptr, doc);
    // 1003: a line number in 1/10000 in the host's own area; the view's marker goes.
    CKalView* v0 = Get_ErsteView(doc);
    const int halb = v0->m_raster.datenzeilen / 2;
    ASSERT_GE(halb, 3);
    Plugin_SetMarker(doc, 9);
    EXPECT_EQ(PLUGIN_OK, Befehl(doc, 1003, u"1500000").status);
    EXPECT_EQ(Satz_Nr(doc, 149), FarRef(v0->m_cursor.satz));
    EXPECT_EQ(Satz_Nr(doc, 149 - halb), FarRef(v0->m_topsatz));
    EXPECT_EQ(149 - halb, v0->m_topnummer);
    EXPECT_EQ(0, v0->m_pluginmarker);
    EXPECT_EQ(PLUGIN_OK, Befehl(doc, 1003, u"zehn").status);
    EXPECT_EQ(Satz_Nr(doc, 149), FarRef(v0->m_cursor.satz));
    EXPECT_EQ(PLUGIN_OK, Befehl(nullptr, 1003, u"10000").status) << "no area: nothing";

    for (const char* n : {"b.txt", "c.txt", "d.txt"}) {
        SchreibDatei(tmp / n, "eins\nzwei\ndrei\nvier\n");
        ASSERT_NE(nullptr, theApp.OpenDocumentFile(U(tmp / n)));
    }
    CKalDoc* drei = doktab[3];
    ASSERT_NE(nullptr, drei);
    ASSERT_EQ(0, Kdo(drei, Kdo_Renumber, u"RENUMBER", u"1(0.5)")); // 1.0, 1.5, 2.0, 2.5
    CKalView* v3 = Get_ErsteView(drei);
    ASSERT_NE(nullptr, v3);

    qthost.warnungen = 0;
    struct Fall {
        std::u16string f1;
        int satz; // the record that gets the cursor, -1: nothing happens
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {u"   1.5000(03)", 1},  {u"0002.5000(03) more", 3}, {u"   1.5000(03", -1}, // shorter than 13
        {u"   1.5000 03)", -1},                                                    // no "("
        {u"   1.5000(03(", -1},                                                    // no ")"
        {u"   0.0000(03)", -1},                                                    // line 0
        {u"   1.x000(03)", -1},                                                    // no line number
        {u"   1.5000(09)", -1},                                                    // no area 9
        {u"   1.7500(03)", -1}, // no such line: a higher one comes first
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.wo.line());
        v3->m_cursor.satz = nullref;
        v3->m_sele.anker = nullref;
        EXPECT_EQ(PLUGIN_OK, Befehl(doc, 1002,
                                    f.f1 + u"\x1A"
                                           u"x")
                                 .status);
        const FarRef soll = f.satz < 0 ? nullref : Satz_Nr(drei, f.satz);
        EXPECT_EQ(soll, FarRef(v3->m_cursor.satz));
        EXPECT_EQ(soll, FarRef(v3->m_sele.anker));
    }
    EXPECT_EQ(1, qthost.warnungen) << "only the line that a higher one passed beeps";
}

// Markers from the host, the walk to them, and the lines that follow the records.
TEST_F(PluginBefehl, MarkersOfTheHostFollowTheirRecords) {
    CKalDoc* doc = Starte(6);
    ASSERT_NE(nullptr, doc);
    CKalView* v = Get_ErsteView(doc);
    doc->m_ereignisse = {};

    // 1011 kind 1: W, the text quoted with its quote doubled; MARK queues nothing of its own.
    EXPECT_EQ(PLUGIN_OK, Befehl(doc, 1011,
                                u"3\x1A"
                                u"1\x1Ait's 'here'")
                             .status);
    const FarRef r3 = Satz_Nr(doc, 2);
    const SatzKopf* k = Get_Satz(r3, doc);
    ASSERT_NE(nullptr, k);
    EXPECT_EQ(u'W', k->markerbits);
    EXPECT_EQ(u"it's 'here'", Notiz(doc, r3));
    EXPECT_EQ(3, Satz_Zusatz(*k).markerpos);
    EXPECT_TRUE(Befehl(doc, 2002).null);
    EXPECT_EQ(PLUGIN_OK, Befehl(doc, 1017,
                                u"5\x1A"
                                u"0\x1A")
                             .status)
        << "an empty text marks nothing";
    EXPECT_EQ(0, Get_Satz(Satz_Nr(doc, 4), doc)->markerbits);
    EXPECT_EQ(PLUGIN_OK, Befehl(doc, 1013,
                                u"5\x1A"
                                u"2\x1A"
                                u"x")
                             .status);
    EXPECT_EQ(u'E', Get_Satz(Satz_Nr(doc, 4), doc)->markerbits);

    // 1014 on host line 3: the marked record, the cursor into the command field.
    v->m_cursor.imkdofeld = 0;
    EXPECT_EQ(PLUGIN_OK, Befehl(doc, 1014,
                                u"3\x1A"
                                u"a\x1A"
                                u"b")
                             .status);
    EXPECT_EQ(r3, FarRef(v->m_cursor.satz));
    EXPECT_EQ(1, v->m_cursor.imkdofeld);
    EXPECT_EQ(3, v->m_pluginmarker);

    // The first record goes: the marker's record is now on host line 2 but
    // still known as 3 to the host; the walk finds it by that position.
    ASSERT_EQ(0, Kdo(doc, Kdo_Delete, u"DELETE", u"1"));
    EXPECT_TRUE(Befehl(doc, 2002).null) << "a record without markers went";
    v->m_cursor.satz = nullref;
    EXPECT_EQ(PLUGIN_OK, Befehl(doc, 1014, u"3").status);
    EXPECT_EQ(r3, FarRef(v->m_cursor.satz));
    EXPECT_EQ(3, v->m_pluginmarker);
    EXPECT_EQ(PLUGIN_OK, Befehl(doc, 1014, u"6").status);
    EXPECT_EQ(0, v->m_pluginmarker) << "no record qualifies: the marker is cleared";
    EXPECT_EQ(r3, FarRef(v->m_cursor.satz));

    // RENUMBER: the host is told the new lines once; then they agree.
    ASSERT_EQ(0, Kdo(doc, Kdo_Renumber, u"RENUMBER", u"1(1)"));
    EXPECT_EQ((std::vector<Felder>{{u"3", u"3", u"2", u"correct linenumber"},
                                   {u"3", u"5", u"4", u"correct linenumber"}}),
              Hole(doc, 2002));
    EXPECT_EQ(2, Satz_Zusatz(*Get_Satz(r3, doc)).markerpos);
    ASSERT_EQ(0, Kdo(doc, Kdo_Renumber, u"RENUMBER", u"1(1)"));
    EXPECT_TRUE(Befehl(doc, 2002).null);

    // 1016: a character offset inside the record ("line 2\n" is 7 long, "line 3" follows).
    EXPECT_EQ(PLUGIN_OK, Befehl(doc, 1016, u"9").status);
    EXPECT_EQ(2, v->m_pluginmarker);
    EXPECT_EQ(PLUGIN_OK, Befehl(doc, 1016, u"99999").status);
    EXPECT_EQ(0, v->m_pluginmarker);

    // 1012 clears the markers of a range; the deleted marked record is reported.
    EXPECT_EQ(PLUGIN_OK, Befehl(doc, 1012, u"2").status);
    EXPECT_EQ(0, Get_Satz(r3, doc)->markerbits);
    EXPECT_TRUE(Befehl(doc, 2002).null);
    ASSERT_EQ(0, Kdo(doc, Kdo_Delete, u"DELETE", u"4"));
    EXPECT_EQ((std::vector<Felder>{{u"2", u"4", u"0", u"delete all markers of a line"}}), Hole(doc, 2002));
}

// A WRITE or a save that wrote corrects the markers' lines; one that failed does not.
TEST_F(PluginBefehl, WritingCorrectsTheMarkersLines) {
    CKalDoc* doc = Starte(4);
    ASSERT_NE(nullptr, doc);
    EXPECT_EQ(PLUGIN_OK, Befehl(doc, 1011,
                                u"3\x1A"
                                u"0\x1A"
                                u"n")
                             .status);
    ASSERT_EQ(0, Kdo(doc, Kdo_Delete, u"DELETE", u"1"));
    doc->m_ereignisse = {};
    const std::u16string ziel = U(tmp / "w.txt");
    EXPECT_EQ(0, Kdo(doc, Kdo_Write, u"WRITE", u"'" + ziel + u"'"));
    EXPECT_EQ((std::vector<Felder>{{u"3", u"3", u"2", u"correct linenumber"}}), Hole(doc, 2002));

    ASSERT_EQ(0, Kdo(doc, Kdo_Delete, u"DELETE", u"2"));
    EXPECT_NE(0, Kdo(doc, Kdo_Write, u"WRITE", u"'" + U(tmp / "w.txt/w.txt") + u"'"));
    SichernAuftrag fehlt;
    fehlt.herkunft = SichernHerkunft::Datei;
    fehlt.name = U(tmp / "w.txt/s.txt");
    EXPECT_NE(0, Sichern(doc, fehlt));
    EXPECT_TRUE(Befehl(doc, 2002).null) << "nothing was written";
    SichernAuftrag a;
    a.herkunft = SichernHerkunft::Datei;
    a.name = U(tmp / "s.txt");
    EXPECT_EQ(0, Sichern(doc, a));
    EXPECT_EQ((std::vector<Felder>{{u"3", u"2", u"1", u"correct linenumber"}}), Hole(doc, 2002));
}

// Fields that would change the composed argument are refused with one
// protocol line; nothing is marked or debugged.
TEST_F(PluginBefehl, FieldsThatWouldChangeTheArgumentAreRefused) {
    CKalDoc* doc = Starte(4);
    ASSERT_NE(nullptr, doc);
    Befehl(doc, 2000);
    const std::u16string lang(1100, u'x');
    struct Fall {
        int id;
        std::u16string arg;
        std::u16string meldung; // the start of the protocol line
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {1011,
         u"2\x1A"
         u"3\x1A"
         u"text",
         u"Plug-in-Befehl 1011: die Markierungsart"},
        {1013,
         u"2\x1A"
         u"W\x1A"
         u"text",
         u"Plug-in-Befehl 1013: die Markierungsart"},
        {1011,
         u"2\x1A"
         u"1\x1A" +
             lang,
         u"Plug-in-Befehl 1011: das zusammengesetzte Argument wäre"},
        {1017,
         u"2,W,'x'\x1A"
         u"1\x1A"
         u"text",
         u"Plug-in-Befehl 1017: Feld 1 darf"},
        {1011,
         u"2'\x1A"
         u"1\x1A"
         u"text",
         u"Plug-in-Befehl 1011: Feld 1 darf"},
        {1012, u"2,N", u"Plug-in-Befehl 1012: Feld 1 darf"},
        {1027,
         u"R=2,C1\x1A"
         u"1",
         u"Plug-in-Befehl 1027: Feld 1 darf"},
        {1025,
         u"2\x1A"
         u"1,text",
         u"Plug-in-Befehl 1025: Feld 2 darf"},
        {1028,
         lang + u"\x1A"
                u"1",
         u"Plug-in-Befehl 1028: das zusammengesetzte Argument wäre 1105"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.wo.line());
        EXPECT_EQ(PLUGIN_OK, Befehl(doc, f.id, f.arg).status);
        const std::vector<std::u16string> zeilen = Ausgabe(doc);
        ASSERT_EQ(1u, zeilen.size());
        EXPECT_EQ(f.meldung, zeilen[0].substr(0, f.meldung.size())) << kalw::U16ToUtf8(zeilen[0]);
    }
    for (int i = 0; i < 4; ++i) {
        const SatzKopf* k = Get_Satz(Satz_Nr(doc, i), doc);
        EXPECT_EQ(0, k->markerbits);
        EXPECT_EQ(0, Satz_Zusatz(*k).debughalt);
    }
    EXPECT_TRUE(qthost.boxen.empty());

    // The same fields, well formed, do their work.
    EXPECT_EQ(PLUGIN_OK, Befehl(doc, 1027,
                                u"2\x1A"
                                u"3")
                             .status);
    EXPECT_EQ(3, Satz_Zusatz(*Get_Satz(Satz_Nr(doc, 1), doc)).debughalt);
    EXPECT_EQ(PLUGIN_OK, Befehl(doc, 1025,
                                u"0\x1A"
                                u"1")
                             .status)
        << "range 0: nothing";
    EXPECT_EQ(PLUGIN_OK, Befehl(doc, 1026,
                                u"3\x1A"
                                u"1")
                             .status);
    EXPECT_EQ(1, Satz_Zusatz(*Get_Satz(Satz_Nr(doc, 2), doc)).debughalt);
    EXPECT_TRUE(Ausgabe(doc).empty());
}

TEST_F(PluginBefehl, TheOutlineRequest) {
    std::string quelle = "       IDENTIFICATION DIVISION.\n       PROCEDURE DIVISION.\n";
    for (int i = 0; i < 20000; ++i)
        quelle += "       P" + std::to_string(i) + ".\n           DISPLAY 'X'.\n";
    CKalDoc* doc = Starte_Host(quelle, "gross.cob");
    ASSERT_NE(nullptr, doc);
    doc->m_sprache = 0;
    doc->m_ereignisse = {};
    doc->m_outlinealt = 1;
    doc->m_outline.m_outlinegemeldet = 1;
    EXPECT_TRUE(Befehl(doc, 1010).null) << "no language";
    EXPECT_EQ(0, doc->m_outlinealt);
    EXPECT_EQ(0, doc->m_outline.m_outlinegemeldet);

    Cobol(doc);
    const std::vector<Felder> ganz = Hole(doc, 1010);
    ASSERT_GT(ganz.size(), 20000u);
    EXPECT_EQ((Felder{u"0", u"-1", u"0", u"0", u"COB-Outline"}), ganz[0]);
    EXPECT_TRUE(doc->m_ereignisse.ereignis2001.empty());

    // Input waits: the build gives up and the host hears so, with nothing else.
    CKalView* view = Get_ErsteView(doc);
    QWidget* flaeche = fenster->Rahmen().at(0)->Widget(view)->Flaeche();
    doc->Plugin_AddOutline(-255, -255, -255, -255, u"alt");
    QCoreApplication::postEvent(flaeche, new QKeyEvent(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, u"q"_qs));
    const PluginAntwort a = Befehl(doc, 1010);
    EXPECT_FALSE(a.null);
    EXPECT_EQ(u"-1\x1A-1\x1A"
              u"0\x1A"
              u"0\x1A*Abortion*\x1A\x1A",
              a.text);
    EXPECT_TRUE(doc->m_ereignisse.ereignis2001.empty());
    QApplication::processEvents();
}

// A double click into the mark column toggles the record's double-click state
// and tells the host the record's character offset.
TEST_F(PluginBefehl, TheMarkColumnsDoubleClick) {
    CKalDoc* doc = Starte(5);
    ASSERT_NE(nullptr, doc);
    CKalView* v = Get_ErsteView(doc);
    ASSERT_NE(nullptr, v);
    v->Invalidate_View(false);
    QApplication::processEvents();
    doc->m_ereignisse = {};
    const SegmentTab* seg = nullptr;
    for (const SegmentTab& s : v->m_segtab)
        if ((s.art == SEG_MARKE || s.art == SEG_MARKE_UE) && s.zeilindex == 2) seg = &s;
    ASSERT_NE(nullptr, seg) << "the paint laid out a mark column";
    const int x = seg->spalte * v->m_raster.zellbreite + 1, y = seg->zeile * v->m_raster.zellhoehe + 1;
    const CKalView::MausOrt o = v->Maus_Ort(x, y, 0);
    ASSERT_TRUE(o.art == SEG_MARKE || o.art == SEG_MARKE_UE);
    ASSERT_FALSE(Ref_Null(o.satz));
    const int64_t offset = Plugin_SatzOffset(doc, o.satz);
    EXPECT_EQ(0, offset % 7) << "records of 6 characters and a line feed";

    v->OnLButtonDblClk(0, x, y);
    EXPECT_EQ(2, Satz_Zusatz(*Get_Satz(o.satz, doc)).dblklick);
    EXPECT_EQ(offset, Satz_Zusatz(*Get_Satz(o.satz, doc)).dblpos);
    v->OnLButtonDblClk(0, x, y);
    EXPECT_EQ(0, Satz_Zusatz(*Get_Satz(o.satz, doc)).dblklick);
    const std::u16string n = kalw::Utf8ToU16(std::to_string(offset));
    EXPECT_EQ((std::vector<Felder>{{n, u"2", u"unused", u"unused"}, {n, u"0", u"unused", u"unused"}}),
              Hole(doc, 2003));
}

// 1001 reads a file into the host's area, in place of what it held; a modified
// area asks first, and No keeps it.
TEST_F(PluginBefehl, OpeningAFileIntoTheHostsArea) {
    CKalDoc* doc = Starte(3);
    ASSERT_NE(nullptr, doc);
    SchreibDatei(tmp / "neu.txt", "alpha\nbeta\n");
    const std::u16string name = U(tmp / "neu.txt");
    EXPECT_EQ(PLUGIN_OK, Befehl(doc, 1001, name).status);
    EXPECT_EQ((std::vector<std::u16string>{u"alpha", u"beta"}), Texte(doc));
    EXPECT_EQ(name, doc->m_dateiname);
    EXPECT_EQ(doc, doktab[0]);
    EXPECT_TRUE(qthost.boxen.empty());

    doc->Set_Modif();
    qthost.boxen.clear();
    qthost.antwort = kalw::ID_NO;
    EXPECT_EQ(PLUGIN_OK, Befehl(doc, 1001, U(tmp / "a.txt")).status);
    EXPECT_EQ(1u, qthost.boxen.size());
    EXPECT_EQ((std::vector<std::u16string>{u"alpha", u"beta"}), Texte(doc));
    qthost.antwort = kalw::ID_YES;
    EXPECT_EQ(PLUGIN_OK, Befehl(doc, 1001, U(tmp / "a.txt")).status);
    EXPECT_EQ((std::vector<std::u16string>{u"line 1", u"line 2", u"line 3"}), Texte(doc));
}

TEST_F(PluginBefehl, TheFontAndTheIdsWithoutACommand) {
    CKalDoc* doc = Starte(2);
    ASSERT_NE(nullptr, doc);
    const AnzeigeEinst alt = fensterschrift;
    fensterschrift.aktbildname = u"Mono";
    fensterschrift.bildgroesse = 115;
    const PluginAntwort f = Befehl(doc, 1018);
    fensterschrift = alt;
    EXPECT_FALSE(f.null);
    EXPECT_EQ(u"Mono\x1A"
              u"11\x1A",
              f.text);
    for (int id : {1019, 1020, 1021, 1022, 1023, 1024, 1100, 1101, 1102, 1202, 1204}) {
        const PluginAntwort a = Befehl(doc, id, u"x");
        EXPECT_EQ(PLUGIN_OK, a.status) << id;
        EXPECT_TRUE(a.null) << id;
    }
    for (int id : {0, 1000, 1029, 1099, 1205, 1999, 2004, -1}) {
        const PluginAntwort a = Befehl(doc, id, u"x");
        EXPECT_EQ(PLUGIN_UNBEKANNT, a.status) << id;
        EXPECT_TRUE(a.null) << id;
    }
    // The host's area is gone: the commands do nothing.
    for (int id : {1001, 1010, 1011, 1014, 2000, 2002}) {
        const PluginAntwort a = Befehl(nullptr, id,
                                       u"1\x1A"
                                       u"1\x1A"
                                       u"x");
        EXPECT_EQ(PLUGIN_OK, a.status) << id;
        EXPECT_TRUE(a.null) << id;
    }
}

} // namespace
