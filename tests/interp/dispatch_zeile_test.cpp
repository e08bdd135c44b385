// Command lines through the execution entry.
//  - splitting: the separator outside quotes, empty commands, the first failing
//    command ends the line and stays in the command field; @PARAMS lines whole
//  - lines of blanks, internal lines beginning with a blank, leading blanks of a
//    typed line, the previous command kept for recall, the command memory
//  - NOTE and REMARK pass over the rest of their line, CONTINUE does not; a NOTE
//    in a nested line ends only that line; with the real handlers of the table
//  - the argument text: raw rows as typed, others without blanks and with option
//    words cut, the position map, the first '-' of PARAMS and EDIT; unknown words
//  - the undo bracket, the automatic undo of an overflowing command
//  - the focus view as target, follow-up lines, the command record, which a
//    nested line gives back to the command that ran it
//  - the trace lines of typed and internal lines
#include "dispatch_fixture.h"

#include "core/undo.h"
#include "interp/kdokontext.h"
#include "interp/kdomem.h"
#include "interp/satzhilf.h"
#include "core/protokoll.h"
#include "core/puffertab.h"
#include "tempverz.h"

#include <source_location>

using namespace dispatchtest;

namespace {

// An internal line, the calls it makes and the number of commands it counts.
struct ZeilenFall {
    std::u16string zeile;
    std::string log;
    short anzahl;
    std::source_location ort = std::source_location::current();
};

class DispatchZeile : public DispatchTest {
  protected:
    void Pruefe(const std::vector<ZeilenFall>& faelle) {
        for (const ZeilenFall& f : faelle) {
            aufrufe.clear();
            short anzahl = -1;
            EXPECT_EQ(0, Intern(f.zeile, &anzahl)) << "line " << f.ort.line();
            EXPECT_EQ(f.log, Log()) << "line " << f.ort.line();
            EXPECT_EQ(f.anzahl, anzahl) << "line " << f.ort.line();
        }
    }
    std::vector<std::u16string> Gedaechtnis() const {
        std::vector<std::u16string> v;
        if (kdomemanz == 0) return v;
        KdoMemPos pos{0, 0};
        KdoMemEintrag e = CmdMem_EintragBei(pos);
        do
            v.emplace_back(e.text, static_cast<size_t>(e.laenge));
        while (CmdMem_Blaettern(false, pos, &e) == 0);
        return v;
    }
};

TEST_F(DispatchZeile, TheFirstFailingCommandEndsTheLine) {
    short anzahl = -1;
    EXPECT_EQ(1, Intern(u"BEEP 1;CHECK 2;BEEP 3", &anzahl));
    EXPECT_EQ("BEEP(1) CHECK(2)", Log());
    EXPECT_EQ(2, anzahl);

    aufrufe.clear();
    EXPECT_EQ(1, Tastatur(u"BEEP 1;CHECK 2;BEEP 3", &anzahl));
    EXPECT_EQ("BEEP(1) CHECK(2)", Log());
    // The failing command and the ones behind it stay for correction.
    EXPECT_EQ(u"CHECK 2;BEEP 3", Ohne_EndBlanks(view.m_kdofeld));
    EXPECT_EQ(u"", Ohne_EndBlanks(view.m_kdo.letzt));

    aufrufe.clear();
    EXPECT_EQ(0, Intern(u"BEEP 1;BEEP 3", &anzahl));
    EXPECT_EQ("BEEP(1) BEEP(3)", Log());
}

TEST_F(DispatchZeile, SplittingAtTheSeparator) {
    Pruefe({
        {u"ON 'a;b' C;BEEP 1", "ON('a;b' C) BEEP(1)", 2},
        {u"BEEP 'x;y';BEEP z", "BEEP('x;y') BEEP(z)", 2},
        {u"BEEP 1;;BEEP 2;", "BEEP(1) BEEP(2)", 2},
        {u"BEEP 1;   ;BEEP 2", "BEEP(1) BEEP(2)", 2},
        {u";", "", 0},
        {u"@PARAMS a;b", "PARAMS(a;b)", 1},
        {u"  @ params x;y", "", 0}, // an internal line that begins with a blank is ignored
        {u"PARAMS a;BEEP 2", "PARAMS(a) BEEP(2)", 2},
    });
    aufrufe.clear();
    EXPECT_EQ(0, Tastatur(u"  @ params x;y"));
    EXPECT_EQ("PARAMS(x;y)", Log());
}

TEST_F(DispatchZeile, ABlankKeyboardLineRunsNothingButRenumbers) {
    Satz_Neu(doc, 10000, u"a");
    Satz_Neu(doc, 100000000, u"b");
    short anzahl = -1;
    EXPECT_EQ(0, Tastatur(u"", &anzahl));
    EXPECT_EQ(0, anzahl);
    EXPECT_EQ("", Log());
    // The last number lies above 9999.9999: renumbered with a notice in the status line.
    EXPECT_EQ(0, doc->m_neunumer);
    EXPECT_FALSE(host.statusText.empty());

    doc->m_neunumer = 1;
    host.statusText.clear();
    EXPECT_EQ(0, Intern(u"BEEP"));
    EXPECT_EQ(0, doc->m_neunumer);
    EXPECT_TRUE(host.statusText.empty()); // quietly
}

TEST_F(DispatchZeile, AKeyboardLineLosesItsLeadingBlanksAndIsKeptForRecall) {
    CmdMem_Leeren();
    EXPECT_EQ(0, Tastatur(u"   BEEP 12345;BEEP 67890"));
    EXPECT_EQ("BEEP(12345) BEEP(67890)", Log());
    EXPECT_EQ(u"", Ohne_EndBlanks(view.m_kdofeld));
    EXPECT_EQ(u"BEEP 12345;BEEP 67890", Ohne_EndBlanks(view.m_kdo.letzt));
    EXPECT_EQ((std::vector<std::u16string>{u"BEEP 12345;BEEP 67890", u"BEEP 12345", u"BEEP 67890"}),
              Gedaechtnis());
    EXPECT_EQ(0, host.waitCursorDepth);

    // Internal lines: mode 2 remembers the line only, mode 1 nothing.
    CmdMem_Leeren();
    EXPECT_EQ(0, Intern(u"BEEP 11111;BEEP 22222", nullptr, KDOMODUS_MERKEN));
    EXPECT_EQ(0, Intern(u"BEEP 33333", nullptr, KDOMODUS_INTERN));
    EXPECT_EQ((std::vector<std::u16string>{u"BEEP 11111;BEEP 22222"}), Gedaechtnis());

    // A line of three characters is not kept for recall.
    EXPECT_EQ(0, Tastatur(u"O 1"));
    EXPECT_EQ(u"BEEP 12345;BEEP 67890", Ohne_EndBlanks(view.m_kdo.letzt));
}

TEST_F(DispatchZeile, NoteStopsTheLineContinueDoesNot) {
    Pruefe({
        {u"NOTE x;BEEP 1", "", 2},
        {u"N x;BEEP 1", "", 2},
        {u"REMARK x;BEEP 1", "", 2},
        {u"CONTINUE x;BEEP 1", "BEEP(1)", 2},
        {u"BEEP 1;NOTE;BEEP 2", "BEEP(1)", 3},
    });
    // The next line runs again.
    aufrufe.clear();
    EXPECT_EQ(0, Intern(u"BEEP 3"));
    EXPECT_EQ("BEEP(3)", Log());
}

// A comment line of a procedure used to end the line that called the procedure.
TEST_F(DispatchZeile, ANoteInANestedLineEndsOnlyThatLine) {
    verhalten = [this](CKalDoc*, CKalView*, const char16_t*, char16_t* text, int) {
        if (text[0] == u'1') return static_cast<int>(Ausf_KdoZeile(view, u"NOTE inner;BEEP 9", 1, nullptr));
        return 0;
    };
    EXPECT_EQ(0, Intern(u"BEEP 1;BEEP 2"));
    EXPECT_EQ("BEEP(1) BEEP(2)", Log());
}

TEST_F(DispatchZeile, WithTheTablesOwnHandlers) {
    kdohandlerwahl = nullptr;
    // VAR without operand reports its error; behind NOTE it does not run.
    EXPECT_EQ(0, Intern(u"NOTE x;VAR"));
    EXPECT_TRUE(host.boxesShown.empty());
    EXPECT_EQ(1, Intern(u"CONTINUE x;VAR"));
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(u"Ungültige oder fehlende Parameter", host.boxesShown[0].text);
}

TEST_F(DispatchZeile, TheArgumentTextEachRowReceives) {
    struct Fall {
        std::u16string zeile;
        std::u16string wort;
        std::u16string param;
        std::source_location ort = std::source_location::current();
    };
    const Fall faelle[] = {
        {u"on  'a b'  x ", u"ON", u"'a b'  x "}, // raw rows keep blanks and case
        {u"PROC Free  Used", u"PROC", u"Free  Used"},
        {u"system ls -l", u"SYSTEM", u"ls -l"},
        {u"DIALOG a b", u"DIALOG", u"a b"},
        {u"! echo  x", u"!", u"echo  x"},
        {u"beep 'a b' c", u"BEEP", u"'a b'c"},   // blanks outside quotes go
        {u"COPY 1 , 2 to 5", u"COPY", u"1,2t5"}, // option words cut as typed
        {u"COPY 1 AFTER 5", u"COPY", u"1A5"},
        {u"PARAMS a-b-c", u"PARAMS", u"ab-c"}, // the first '-' is a blank
        {u"EDIT -long", u"EDIT", u"l"},
        {u"@beep 1", u"BEEP", u"1"},
        {u"\u00A7 beep 2", u"BEEP", u"2"},
    };
    for (const Fall& f : faelle) {
        aufrufe.clear();
        EXPECT_EQ(0, Intern(f.zeile)) << "line " << f.ort.line();
        ASSERT_EQ(1u, aufrufe.size()) << "line " << f.ort.line();
        EXPECT_EQ(f.wort, aufrufe[0].wort) << "line " << f.ort.line();
        EXPECT_EQ(f.param, aufrufe[0].param) << "line " << f.ort.line();
    }
    EXPECT_EQ(1, view.m_kdo.prefix);
    // The position map leads each argument character back to the raw text.
    std::u16string roh;
    std::vector<short> pos;
    verhalten = [&](CKalDoc*, CKalView* v, const char16_t*, char16_t*, int laenge) {
        roh = v->m_kdo.roh;
        pos.assign(v->m_kdo.pos, v->m_kdo.pos + laenge);
        return 0;
    };
    EXPECT_EQ(0, Intern(u"BEEP 'a b' c"));
    EXPECT_EQ(u"'a b' c", roh);
    EXPECT_EQ((std::vector<short>{0, 1, 2, 3, 4, 6}), pos);
}

TEST_F(DispatchZeile, AnUnknownCommandIsReported) {
    EXPECT_EQ(1, Intern(u"BEEP 1;xyzzy 1;BEEP 2"));
    EXPECT_EQ("BEEP(1)", Log());
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(u"Eingegebenes Kommando\nXYZZY 1\nist unbekannt", host.boxesShown[0].text);
}

TEST_F(DispatchZeile, EachCommandIsOneUndoEntry) {
    Satz_Neu(doc, 10000, u"alt");
    verhalten = [](CKalDoc* d, CKalView* v, const char16_t*, char16_t* text, int) {
        if (text[0] == u'x') Einf_SatzMitNummer(10000, u"neu", 3, d, 0, nullptr, 1, v);
        return 0;
    };
    EXPECT_EQ(0, Intern(u"BEEP x;BEEP y"));
    EXPECT_EQ(1, doc->m_undo.undoanz);
    EXPECT_EQ(1, doc->m_undo.undovorher); // of the last command, which changed nothing
    EXPECT_EQ(1, doc->m_undo.undonachher);
    EXPECT_EQ("10000:neu", Bild(doc));
    EXPECT_EQ(0, Exec_Undo(doc, &view, 0));
    EXPECT_EQ("10000:alt", Bild(doc));
}

TEST_F(DispatchZeile, AnOverflowingCommandIsUndoneAtOnce) {
    Satz_Neu(doc, 10000, u"alt");
    verhalten = [](CKalDoc* d, CKalView* v, const char16_t* wort, char16_t* text, int laenge) {
        if (text[0] != u'x') return 0;
        Einf_SatzMitNummer(10000, u"zu lang", 7, d, 0, nullptr, 1, v);
        Meld_SatzlaengeUeber(d, wort, std::u16string_view(text, static_cast<size_t>(laenge)));
        return 0;
    };
    EXPECT_EQ(0, Intern(u"BEEP x;BEEP y"));
    EXPECT_EQ("BEEP(x) BEEP(y)", Log()); // the line goes on behind it
    EXPECT_EQ("10000:alt", Bild(doc));
    EXPECT_EQ(0, doc->m_undo.undoanz);
    EXPECT_EQ(0, doc->m_undo.undonachrueck);
    EXPECT_EQ(0, doc->m_formstand.satzueberlauf);
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(u"Maximale Satzlänge bei Ausführung von Kommando \nBEEP x\nüberschritten",
              host.boxesShown[0].text);

    // Inside a procedure nothing is recorded, so nothing can be undone.
    prozstufe = 1;
    EXPECT_EQ(0, Intern(u"BEEP x"));
    EXPECT_EQ("10000:zu lang", Bild(doc));
    EXPECT_EQ(1, doc->m_formstand.satzueberlauf);
}

TEST_F(DispatchZeile, CommandsRunInTheViewThatHasTheFocus) {
    CKalDoc* doc2 = Neue_Arb(DATENORT_M, 1);
    CKalView view2;
    view2.AttachDocument(doc2);
    verhalten = [&view2](CKalDoc*, CKalView*, const char16_t*, char16_t* text, int) {
        if (text[0] == u'1') focusview = &view2;
        return 0;
    };
    EXPECT_EQ(0, Tastatur(u"BEEP 1;BEEP 2"));
    ASSERT_EQ(2u, aufrufe.size());
    EXPECT_EQ(&view, aufrufe[0].view);
    EXPECT_EQ(&view2, aufrufe[1].view);
    EXPECT_EQ(doc2, kdokontext->doc);

    // While a procedure runs, the commands stay in the line's view.
    aufrufe.clear();
    focusview = nullptr;
    prozstufe = 1;
    EXPECT_EQ(0, Intern(u"BEEP 1;BEEP 2"));
    ASSERT_EQ(2u, aufrufe.size());
    EXPECT_EQ(&view, aufrufe[1].view);
    focusview = nullptr;
    view2.DetachDocument();
}

TEST_F(DispatchZeile, AFollowUpLineRunsOnceAfterTheLine) {
    verhalten = [](CKalDoc*, CKalView*, const char16_t* wort, char16_t* text, int) {
        if (wort[0] == u'C') return 1;
        const std::u16string_view folge = text[0] == u'1'   ? u"BEEP 2"
                                          : text[0] == u'2' ? u"BEEP 3"
                                          : text[0] == u'4' ? u"CHECK 5;BEEP 6"
                                                            : u"";
        if (folge.empty()) return 0;
        std::fill(std::begin(folgekdo), std::end(folgekdo), u'\0');
        folge.copy(folgekdo, folge.size());
        folgekdoflag = 1;
        return 0;
    };
    short anzahl = -1;
    // The follow-up asks for another one, which does not run.
    EXPECT_EQ(0, Intern(u"BEEP 1", &anzahl));
    EXPECT_EQ("BEEP(1) BEEP(2)", Log());
    EXPECT_EQ(1, anzahl);
    EXPECT_EQ(0, folgekdoflag);
    // The follow-up's result is the entry's result.
    aufrufe.clear();
    EXPECT_EQ(1, Intern(u"BEEP 4"));
    EXPECT_EQ("BEEP(4) CHECK(5)", Log());
}

TEST_F(DispatchZeile, TheCommandRecordDescribesTheCommand) {
    KdoKontext gesehen{};
    verhalten = [&gesehen](CKalDoc*, CKalView*, const char16_t*, char16_t*, int) {
        gesehen = *kdokontext;
        return 0;
    };
    EXPECT_EQ(0, Intern(u"COPY 1 , 2"));
    EXPECT_EQ(doc, gesehen.doc);
    EXPECT_EQ(&view, gesehen.view);
    EXPECT_EQ(u"COPY", std::u16string(gesehen.kdowort));
    EXPECT_EQ(3, gesehen.paramlaenge);
    EXPECT_EQ(u"1,2", std::u16string(view.m_kdo.param));
}

TEST_F(DispatchZeile, ACommandReadsItsOwnRecordAfterANestedLine) {
    // A command that runs a line of its own (a procedure, DO) on another area
    // then reads its record and keyword as before the line.
    CKalDoc* doc2 = Neue_Arb(DATENORT_M, 1);
    KdoZiel ander(doc2);
    KdoKontext gesehen{};
    std::u16string wortgesehen;
    verhalten = [&](CKalDoc*, CKalView*, const char16_t* wort, char16_t*, int) {
        if (wort[0] != u'C') return 0;
        EXPECT_EQ(0, Ausf_KdoZeile(ander, u"BEEP 12345;BEEP 6", KDOMODUS_INTERN, nullptr));
        gesehen = *kdokontext;
        wortgesehen = wort;
        return 0;
    };
    EXPECT_EQ(0, Intern(u"COPY 1 , 2"));
    EXPECT_EQ("COPY(1,2) BEEP(12345) BEEP(6)", Log());
    EXPECT_EQ(doc, gesehen.doc);
    EXPECT_EQ(&view, gesehen.view);
    EXPECT_EQ(u"COPY", std::u16string(gesehen.kdowort));
    EXPECT_EQ(u"COPY", wortgesehen);
    EXPECT_EQ(3, gesehen.paramlaenge);
}

TEST_F(DispatchZeile, TypedAndInternalLinesAreTraced) {
    char16_t* altdatei = debugdatei;
    std::u16string datei = kalw::NameFromNative(verz + "/trace.txt");
    debugdatei = datei.data();
    std::u16string arten(64, u'0');
    arten[4] = arten[5] = u'1';
    Set_DebugArt(arten);
    debugwrite = 1;
    EXPECT_EQ(0, Tastatur(u"BEEP 1;BEEP 2"));
    EXPECT_EQ(0, Intern(u"CONTINUE 3"));
    debugwrite = 0;
    Set_DebugArt(u"");
    debugdatei = altdatei;
    const std::string text = LiesDatei(verz + "/trace.txt");
    EXPECT_NE(std::string::npos, text.find(" ( 0) Keybrd-Cmdo:BEEP 1;BEEP 2\n")) << text;
    EXPECT_NE(std::string::npos, text.find(" ( 0) Intern-Cmdo:CONTINUE 3\n")) << text;
}

} // namespace
