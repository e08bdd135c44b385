// The outline of 1,000,000-record sources: a COBOL program (divisions,
// sections, paragraphs, nested data items, COPY, statements and comments) and
// an assembler program (CSECT, USING, labels of EQU, DS and DC, instructions,
// macro calls, comments), each as the build without tree window runs it
// (mode 0: one pass) and as the refresh at idle time (mode 2: the pass looks for
// typed input before each record). The areas are built once, untimed.
//
// Usage: bench_outline_bench [--benchmark_filter=...]
#include "bench/bench_lauf.h"

#include "core/kaldoc.h"
#include "core/satzliste.h"
#include "interp/arbfenster.h"
#include "interp/satzhilf.h"
#include "lang/outline.h"
#include "lang/syhilidaten.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int32_t SAETZE = 1000000;

// One block of the COBOL program's body; the divisions come once at the top.
const std::vector<std::u16string> COB_KOPF = {
    u"       IDENTIFICATION DIVISION.",
    u"       PROGRAM-ID. GROSS.",
    u"       ENVIRONMENT DIVISION.",
    u"       INPUT-OUTPUT SECTION.",
    u"       FILE-CONTROL.",
    u"           SELECT EINGABE ASSIGN TO 'IN'.",
    u"       DATA DIVISION.",
    u"       FILE SECTION.",
    u"       FD  EINGABE.",
    u"       01  EIN-SATZ PIC X(80).",
    u"       WORKING-STORAGE SECTION.",
};
const std::vector<std::u16string> COB_DATEN = {
    u"       01  WS-GRUPPE.",
    u"           05  WS-NAME         PIC X(30).",
    u"           05  WS-BETRAG       PIC S9(7)V99 COMP-3.",
    u"           05  WS-TEILE.",
    u"               10  WS-TEIL     PIC X OCCURS 10.",
    u"      * DATA OF THE NEXT GROUP FOLLOWS",
    u"       COPY KOPIE.",
};
const std::vector<std::u16string> COB_CODE = {
    u"       ABSCHNITT SECTION.",
    u"       ANFANG.",
    u"           MOVE WS-NAME TO WS-TEIL (1)",
    u"           IF WS-BETRAG > 0",
    u"              ADD 1 TO WS-BETRAG",
    u"           END-IF.",
    u"      * A COMMENT LINE OF THE PROCEDURE",
    u"           PERFORM WEITER.",
    u"       WEITER.",
    u"           DISPLAY 'BETRAG: ' WS-BETRAG.",
    u"           EXIT.",
};
const std::vector<std::u16string> ASS_MUSTER = {
    u"PROG     CSECT",
    u"         USING PROG,12",
    u"*        A COMMENT LINE OF THE PROGRAM",
    u"START    LA    1,FELD",
    u"         L     2,0(1)",
    u"         MVC   FELD(8),KONST",
    u"         GETMAIN R,LV=100",
    u"         MYMAC A,B",
    u"LOOP     ST    2,SUMME",
    u"         B     LOOP",
    u"FELD     DS    CL8",
    u"KONST    DC    CL8'ABCDEFGH'",
    u"LEN      EQU   *-FELD",
    u"         DROP  12",
};

// Language 1 COBOL, language 2 assembler, with keywords as their files give them.
void Sprachen() {
    struct Def {
        Syhili_Art art;
        std::vector<std::pair<uint16_t, std::u16string>> worte;
    } defs[] = {
        {SHLART_COBOL,
         {{4, u"MOVE"},
          {4, u"IF"},
          {4, u"END-IF"},
          {4, u"ADD"},
          {4, u"PERFORM"},
          {4, u"DISPLAY"},
          {4, u"EXIT"},
          {4, u"PIC"},
          {4, u"FILLER"},
          {4, u"COPY"}}},
        {SHLART_ASS,
         {{6, u"LA"},
          {6, u"L"},
          {6, u"ST"},
          {6, u"MVC"},
          {6, u"B"},
          {6, u"BR"},
          {6, u"END"},
          {4, u"EQU"},
          {4, u"DS"},
          {4, u"DC"},
          {9, u"GETMAIN"},
          {9, u"FREEMAIN"}}},
    };
    for (int nr = 1; nr <= 2; ++nr) {
        Syhili_Sprache& sp = Syhili_SprachTab[nr - 1];
        sp = Syhili_Sprache{};
        sp.namelong = sp.nameshort = nr == 1 ? u"COBOL" : u"ASS";
        sp.kind = defs[nr - 1].art;
        for (auto& [klasse, w] : defs[nr - 1].worte) {
            Syhili_WortEintrag e;
            e.klasse = klasse;
            e.laenge = static_cast<uint16_t>(w.size());
            e.text = static_cast<uint32_t>(sp.keywords.texte.size());
            sp.keywords.texte += w;
            sp.keywords.texte += u'\0';
            sp.keywords.eintraege.push_back(e);
        }
        std::vector<uint32_t>& index = sp.keywords.index;
        for (uint32_t i = 0; i < sp.keywords.eintraege.size(); ++i)
            index.push_back(i);
        std::sort(index.begin(), index.end(), [&sp](uint32_t a, uint32_t b) {
            return sp.keywords.Text(sp.keywords.eintraege[a]) < sp.keywords.Text(sp.keywords.eintraege[b]);
        });
        sp.keywords.gross = 0;
        sp.loaded = 1;
    }
    shlok = 1;
}

CKalDoc* Bereich(int nr, int sprache) {
    if (!doktab[nr]) Create_Arb(nr);
    CKalDoc* d = doktab[nr];
    Clear_Arb(d);
    int32_t z = 0;
    auto neu = [&](const std::u16string& t) {
        ++z;
        Einf_SatzMitNummer(z, t.data(), static_cast<int>(t.size()), d, 0, nullptr, 0, nullptr);
    };
    if (sprache == 1) {
        for (const std::u16string& t : COB_KOPF)
            neu(t);
        // Data items for the first tenth, then the procedure.
        while (z < SAETZE / 10)
            neu(COB_DATEN[static_cast<size_t>(z) % COB_DATEN.size()]);
        neu(u"       PROCEDURE DIVISION.");
        while (z < SAETZE)
            neu(COB_CODE[static_cast<size_t>(z) % COB_CODE.size()]);
    } else {
        while (z < SAETZE)
            neu(ASS_MUSTER[static_cast<size_t>(z) % ASS_MUSTER.size()]);
    }
    d->m_sprache = static_cast<unsigned char>(sprache);
    return d;
}

void Outline(benchmark::State& state, int nr, int sprache, int modus) {
    CKalDoc* d = Bereich(nr, sprache);
    // One pass untimed: the store is still faulting in the pages of the area just built.
    Outline_Aufbau(d, modus);
    for (auto _ : state) {
        if (Outline_Aufbau(d, modus) != 0) state.SkipWithError("no outline");
    }
    state.SetItemsProcessed(state.iterations() * SAETZE);
    Clear_Arb(d);
}

void BM_OutlineCobol(benchmark::State& state) {
    Outline(state, 1, 1, OUTLINE_BAUM);
}
BENCHMARK(BM_OutlineCobol)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OutlineCobolRefresh(benchmark::State& state) {
    Outline(state, 1, 1, OUTLINE_NEUAUFBAU);
}
BENCHMARK(BM_OutlineCobolRefresh)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OutlineAssembler(benchmark::State& state) {
    Outline(state, 2, 2, OUTLINE_BAUM);
}
BENCHMARK(BM_OutlineAssembler)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OutlineAssemblerRefresh(benchmark::State& state) {
    Outline(state, 2, 2, OUTLINE_NEUAUFBAU);
}
BENCHMARK(BM_OutlineAssemblerRefresh)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    BenchUmgebung umgebung("outline");
    if (!umgebung.Bereit()) return 1;
    Bench_Neustart();
    // The parse and the model alone: the work-area tree's share is measured by
    // outline_baum_qt_bench (an area node exists only in the window).
    Set_OutlineAnzeige(nullptr);
    Sprachen();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
