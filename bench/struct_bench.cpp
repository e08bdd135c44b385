// STRUCT over 1,000,000 records: the bracket check of a C area (functions with
// nested brackets, strings, character constants and comments) and the SDF
// structure check of a procedure (nested IF, WHILE and BLOCK statements, other
// commands and continued records), each run through the command-line entry as
// a user's command runs. The area is built once, untimed.
//
// Usage: bench_struct_bench [--benchmark_filter=...]
#include "bench/bench_lauf.h"

#include "core/kaldoc.h"
#include "core/satzliste.h"
#include "interp/arbfenster.h"
#include "interp/kdoausf.h"
#include "interp/satzhilf.h"
#include "lang/syhilidaten.h"
#include "view/kalview.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace {

constexpr int32_t SAETZE = 1000000;

// The brackets in the comment, the strings and the character constant have no partners, so the
// pattern balances only for a check that leaves them out. Eight records make one whole function,
// and 1,000,000 / 8 = 125,000, so the area ends with a closed one.
const std::vector<std::u16string> C_MUSTER = {
    u"static int f(const char* s, int a[4]) {",
    u"    /* a block comment with ( and [ */",
    u"    if ((a[0] > 1) && s[1] == '{') {",
    u"        printf(\"%d ) %s\\n\", a[(1)], \"]\");  // ) ]",
    u"    }",
    u"    return g(h(a[2]), 3);",
    u"}",
    u"",
};
const std::vector<std::u16string> SDF_MUSTER = {
    u"/BEGIN-BLOCK",
    u"/  IF (&A = 1)",
    u"/    SHOW-FILE FILE-NAME=X.Y, -",
    u"/              INFORMATION=*ALL",
    u"/    WHILE (&B < 10)",
    u"/      SET-VAR B = &B + 1 ; SHOW-FILE Z",
    u"/    END-WHILE",
    u"/  ELSE",
    u"/    REMARK nothing to do",
    u"/  END-IF",
    u"/END-BLOCK",
};

// Keyword entries hold pointers into this container. Appending to a deque leaves references to its
// elements valid, which a growing vector would not.
std::deque<Syhili_ParamSatz> parameter;

// Language 1 C/C++, language 2 SDF with the structure statements as commands.
void Sprachen() {
    const char16_t* namen[] = {u"Comments", u"Strings", u"Commands"};
    for (int nr = 1; nr <= 2; ++nr) {
        Syhili_Sprache& sp = Syhili_SprachTab[nr - 1];
        // Starts from an empty entry, so the text offsets and positions built below count from 0.
        sp = Syhili_Sprache{};
        sp.namelong = sp.nameshort = nr == 1 ? u"C" : u"SDF";
        sp.kind = nr == 1 ? SHLART_CPP : SHLART_SDF;
        sp.delimiters = nr == 1 ? u" ;,(){}[]=+-*/<>&|!" : u" ,=()";
        sp.stringsigns = nr == 1 ? u"\"'" : u"'";
        sp.linecomment = nr == 1 ? u"//" : u"#";
        for (int k = 0; k < 3; ++k) {
            sp.classes[k].name = namen[k];
            // Class numbers are 1-based, k = 0 to 2 giving 1 to 3; commentclass, stringclass,
            // commandclass and each keyword's klasse use the same numbers.
            sp.classes[k].classword = static_cast<uint16_t>(k + 1);
            sp.classes[k].column = k == 2 && nr == 2 ? u"2" : u"---";
        }
        sp.commentclass = 1;
        sp.stringclass = 2;
        sp.commandclass = 3;
        std::vector<std::u16string> worte = {u"int", u"return", u"if"};
        if (nr == 2)
            worte = {u"IF",          u"ELSE",      u"END-IF",    u"WHILE",   u"END-WHILE",
                     u"BEGIN-BLOCK", u"END-BLOCK", u"SHOW-FILE", u"SET-VAR", u"REMARK"};
        for (const std::u16string& w : worte) {
            Syhili_WortEintrag e;
            e.klasse = 3;
            e.laenge = static_cast<uint16_t>(w.size());
            // The offset is taken before the word is appended. With the closing null counted, IF
            // lies at 0, ELSE at 3 and END-IF at 8.
            e.text = static_cast<uint32_t>(sp.keywords.texte.size());
            if (nr == 2) {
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
        // Only the positions are sorted by text; entries and their offsets stay put. For the C
        // words int, return, if the index becomes 2, 0, 1.
        std::sort(index.begin(), index.end(), [&sp](uint32_t a, uint32_t b) {
            return sp.keywords.Text(sp.keywords.eintraege[a]) < sp.keywords.Text(sp.keywords.eintraege[b]);
        });
        sp.loaded = 1;
    }
    shlok = 1;
}

// Fills area nr with SAETZE records by repeating the pattern, numbered from 1. An area left from
// an earlier call is reused, and clearing it first keeps the record count the same.
CKalView* Bereich(int nr, int sprache, const std::vector<std::u16string>& muster) {
    if (!doktab[nr]) Create_Arb(nr);
    CKalDoc* d = doktab[nr];
    Clear_Arb(d);
    for (int32_t i = 0; i < SAETZE; ++i) {
        const std::u16string& t = muster[static_cast<size_t>(i) % muster.size()];
        Einf_SatzMitNummer(i + 1, t.data(), static_cast<int>(t.size()), d, 0, nullptr, 0, nullptr);
    }
    // The 1-based language number; Sprachen fills its entry at index sprache - 1.
    d->m_sprache = static_cast<unsigned char>(sprache);
    return Get_ErsteView(d);
}

// The area is built before the loop over state, where timing begins. A result other than soll
// marks the run as failed.
void Struct(benchmark::State& state, int nr, int sprache, const std::vector<std::u16string>& muster,
            int soll) {
    CKalView* v = Bereich(nr, sprache, muster);
    for (auto _ : state) {
        const short rc = Ausf_KdoZeile(*v, u"STRUCT", KDOMODUS_INTERN, nullptr);
        if (rc != soll) state.SkipWithError("STRUCT failed");
    }
    // Three iterations count as 3,000,000 items, so the reported rate is records per second.
    state.SetItemsProcessed(state.iterations() * SAETZE);
    Clear_Arb(doktab[nr]);
}

void BM_StructC(benchmark::State& state) {
    Struct(state, 1, 1, C_MUSTER, 0);
}
// A fixed count spares the trial runs that would otherwise find one, each of which would build the
// area again.
BENCHMARK(BM_StructC)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StructSdf(benchmark::State& state) {
    Struct(state, 2, 2, SDF_MUSTER, 0);
}
BENCHMARK(BM_StructSdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    BenchUmgebung umgebung("struct");
    if (!umgebung.Bereit()) return 1;
    Bench_Neustart();
    // Must precede the benchmarks, as their areas carry only a number into the language table.
    Sprachen();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
