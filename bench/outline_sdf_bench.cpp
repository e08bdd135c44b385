// The outline of an SDF procedure of 1,000,000 records (nested IF, WHILE and
// BLOCK statements with labels, other commands, continued records, REMARK and
// quotation-mark comments): the build as a read starts it (mode 0) and as the
// idle refresh runs it (mode 2, abortable, asking for input before each
// record). Without a tree window the build parses into the model only; that
// parse is what is measured. The area is built once, untimed.
//
// Usage: bench_outline_sdf_bench [--benchmark_filter=...]
#include "bench/bench_lauf.h"

#include "core/kaldoc.h"
#include "core/satzliste.h"
#include "interp/arbfenster.h"
#include "interp/satzhilf.h"
#include "lang/outline.h"
#include "lang/syhilidaten.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace {

constexpr int32_t SAETZE = 1000000;

const std::vector<std::u16string> MUSTER = {
    u"/.ANFANG BEGIN-BLOCK",
    u"/  IF (&A = 1)",
    u"/    SHOW-FILE FILE-NAME=X.Y, -  # which file",
    u"/              INFORMATION=*ALL",
    u"/    WHILE (&B < 10)",
    u"/      SET-VAR B = &B + 1 ; SHOW-FILE Z",
    u"/    END-WHILE",
    u"/  ELSE",
    u"/    REMARK nothing to do",
    u"/    \"a comment\"",
    u"/  END-IF",
    u"/WEITER: SKIP-COMMANDS TO-LABEL=ANFANG",
    u"/END-BLOCK",
};

std::deque<Syhili_ParamSatz> parameter;

// Language 1: SDF with the structure statements as commands.
void Sprache() {
    const char16_t* namen[] = {u"Comments", u"Strings", u"Commands"};
    Syhili_Sprache& sp = Syhili_SprachTab[0];
    sp = Syhili_Sprache{};
    sp.namelong = sp.nameshort = u"SDF";
    sp.kind = SHLART_SDF;
    sp.delimiters = u" ,=()";
    sp.stringsigns = u"'";
    sp.linecomment = u"#";
    sp.linecommentlen = 1;
    for (int k = 0; k < 3; ++k) {
        sp.classes[k].name = namen[k];
        sp.classes[k].classword = static_cast<uint16_t>(k + 1);
        sp.classes[k].column = k == 2 ? u"2" : u"---";
    }
    sp.commentclass = 1;
    sp.stringclass = 2;
    sp.commandclass = 3;
    const std::vector<std::u16string> worte = {u"IF",        u"ELSE",          u"END-IF",    u"WHILE",
                                               u"END-WHILE", u"BEGIN-BLOCK",   u"END-BLOCK", u"SHOW-FILE",
                                               u"SET-VAR",   u"SKIP-COMMANDS", u"REMARK"};
    for (const std::u16string& w : worte) {
        Syhili_WortEintrag e;
        e.klasse = 3;
        e.laenge = static_cast<uint16_t>(w.size());
        e.text = static_cast<uint32_t>(sp.keywords.texte.size());
        if (w != u"REMARK") {
            Syhili_ParamSatz& p = parameter.emplace_back();
            p.name = w;
            p.namelen = e.laenge;
            p.mode = 5;
            p.state = 1;
            e.param = &p;
        }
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
    sp.loaded = 1;
    shlok = 1;
}

CKalDoc* Bereich() {
    if (!doktab[1]) Create_Arb(1);
    CKalDoc* d = doktab[1];
    Clear_Arb(d);
    for (int32_t i = 0; i < SAETZE; ++i) {
        const std::u16string& t = MUSTER[static_cast<size_t>(i) % MUSTER.size()];
        Einf_SatzMitNummer(i + 1, t.data(), static_cast<int>(t.size()), d, 0, nullptr, 0, nullptr);
    }
    d->m_sprache = 1;
    return d;
}

void Outline(benchmark::State& state, int modus) {
    CKalDoc* d = Bereich();
    for (auto _ : state) {
        if (Outline_Aufbau(d, modus) != 0) state.SkipWithError("no outline");
    }
    state.SetItemsProcessed(state.iterations() * SAETZE);
    Clear_Arb(d);
}

void BM_OutlineSdf(benchmark::State& state) {
    Outline(state, OUTLINE_BAUM);
}
BENCHMARK(BM_OutlineSdf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OutlineSdfRefresh(benchmark::State& state) {
    Outline(state, OUTLINE_NEUAUFBAU);
}
BENCHMARK(BM_OutlineSdfRefresh)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    BenchUmgebung umgebung("outline_sdf");
    if (!umgebung.Bereit()) return 1;
    Bench_Neustart();
    // The parse and the model alone: the work-area tree's share is measured by
    // outline_baum_qt_bench (an area node exists only in the window).
    Set_OutlineAnzeige(nullptr);
    Sprache();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
