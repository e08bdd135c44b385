// What colouring adds to painting: full repaints of an 80 x 50 view of COBOL
// and of SDF text with and without highlighting, and the repaint of a
// 10,000,000-record C area read in OPEN mode (READ ...,P) with its block
// comments, at the start, the middle and the end, plus what the area-wide
// block-comment scan costs (it runs after reading, renumbering and, at idle
// time, after editing; never per paint).
//
// Usage: bench_farbe_bench [records of the large area, default 10000000]
#include "ansicht_lauf.h"
#include "bench_lauf.h"

#include "core/kaldoc.h"
#include "interp/arbfenster.h"
#include "interp/kdoausf.h"
#include "lang/syhili.h"
#include "lang/syhilidaten.h"
#include "view/canvas.h"
#include "view/festeschrift.h"
#include "view/viewfenster.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Uhr = std::chrono::steady_clock;
constexpr int SPALTEN = 80, ZEILEN = 50;

struct LeerCanvas : Canvas {
    void Fuellen(const Rechteck&, Farbe) override {}
    void Text(int, int, std::u16string_view, Farbe, int, bool) override {}
    void Pixel(int, int, Farbe) override {}
    void Linie(int, int, int, int, Farbe) override {}
    void Ellipse(const Rechteck&, Farbe, Farbe, bool) override {}
    void Vieleck(const Punkt*, int, Farbe, Farbe, bool) override {}
    void Zeichen(const Rechteck&, char16_t, int, Farbe) override {}
};

BenchFenster fenster;
FesteSchrift schrift;
std::vector<std::unique_ptr<CKalView>> views;

double Seit(Uhr::time_point t) {
    return std::chrono::duration<double, std::milli>(Uhr::now() - t).count();
}

// The median of reps full paints, in ms.
double Malen(CKalView* v, int reps) {
    std::vector<double> ms;
    for (int i = 0; i < reps; ++i) {
        LeerCanvas c;
        const auto t = Uhr::now();
        v->OnEraseBkgnd(c);
        v->OnDraw(c);
        ms.push_back(Seit(t));
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// A language of the given kind with its classes and words, straight into slot nr.
void Sprache(int nr, uint8_t kind, const char16_t* trenner, const char16_t* strings, const char16_t* zeilkomm,
             std::initializer_list<const char16_t*> worte) {
    Syhili_Sprache& sp = Syhili_SprachTab[nr - 1];
    sp = Syhili_Sprache{};
    sp.namelong = sp.nameshort = u"L";
    sp.kind = kind;
    sp.delimiters = trenner;
    sp.stringsigns = strings;
    sp.linecomment = zeilkomm;
    const char16_t* namen[] = {u"Comments", u"Strings", u"Paragraphs", u"Keywords"};
    for (int k = 0; k < 4; ++k) {
        sp.classes[k].name = namen[k];
        sp.classes[k].classword = static_cast<uint16_t>(k + 1);
        sp.classes[k].fc = 0x800000u >> k;
        sp.classes[k].column = kind == SHLART_SDF && k == 3 ? u"2" : u"---";
    }
    sp.commentclass = 1;
    sp.stringclass = 2;
    sp.paragraphclass = 3;
    Syhili_WortPuffer& b = sp.keywords;
    for (const char16_t* w : worte) {
        b.eintraege.push_back({4, static_cast<uint16_t>(std::u16string_view(w).size()), nullptr,
                               static_cast<uint32_t>(b.texte.size())});
        b.texte += w;
        b.texte += u'\0';
    }
    b.index.resize(b.eintraege.size());
    for (uint32_t i = 0; i < b.index.size(); ++i)
        b.index[i] = i;
    std::sort(b.index.begin(), b.index.end(), [&b](uint32_t x, uint32_t y) {
        return Syhili_WortVergleich(b.Text(b.eintraege[x]), b.Text(b.eintraege[y]), true) < 0;
    });
    sp.loaded = 1;
}

CKalView* Bereich(const std::string& pfad, const char16_t* optionen, int sprache) {
    Reset_ProgKontext();
    views.clear();
    Prog_Objekte().dokumente.onNewFrame = [](kalw::CDocBase* d) {
        views.push_back(std::make_unique<CKalView>());
        CKalView* v = views.back().get();
        v->m_fenster = &fenster;
        v->AttachDocument(d);
        if (v->OnCreate() != 0) return false;
        v->OnInitialUpdate();
        return true;
    };
    if (Create_Arb(1) < 0 || !doktab[1]) return nullptr;
    CKalView* v = Get_ErsteView(doktab[1]);
    const std::u16string zeile = u"READ '" + kalw::NameFromNative(pfad) + u"'" + optionen;
    if (v->Ausf_KdoZeile(zeile.c_str(), KDOMODUS_INTERN, nullptr) != 0) return nullptr;
    doktab[1]->m_sprache = static_cast<unsigned char>(sprache);
    return v;
}

bool Schreibe(const std::string& pfad, const std::vector<std::string>& muster, int n) {
    std::FILE* f = std::fopen(pfad.c_str(), "wb");
    if (!f) return false;
    for (int i = 0; i < n; ++i) {
        const std::string& z = muster[static_cast<size_t>(i) % muster.size()];
        std::fwrite(z.data(), 1, z.size(), f);
        std::fputc('\n', f);
    }
    return std::fclose(f) == 0;
}

void Vergleich(const char* was, CKalView* v) {
    v->m_schalter.syhili = 0;
    const double ohne = Malen(v, 300);
    v->m_schalter.syhili = 1;
    const double mit = Malen(v, 300);
    std::printf("%-30s plain %7.3f ms  coloured %7.3f ms  (+%.0f%%)\n", was, ohne, mit,
                ohne > 0 ? (mit - ohne) * 100 / ohne : 0.0);
}

} // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 10000000;
    if (n < 100 || n > 20000000) return 2;
    BenchUmgebung umgebung("farbe");
    if (!umgebung.Bereit()) return 1;
    schriftquelle = &schrift;
    fenster.breite = (SPALTEN + 9) * schrift.breite;
    fenster.hoehe = (ZEILEN + 1) * schrift.hoehe;
    Sprache(1, SHLART_COBOL, u" .,;()", u"'\"", u"",
            {u"MOVE", u"TO", u"PERFORM", u"UNTIL", u"IF", u"ELSE", u"END-IF", u"DISPLAY", u"COMPUTE", u"ADD",
             u"GIVING", u"PIC", u"VALUE", u"SECTION", u"DIVISION", u"PROCEDURE", u"WORKING-STORAGE"});
    Sprache(2, SHLART_SDF, u" ,=()", u"'", u"",
            {u"SHOW-FILE", u"DELETE-FILE", u"SET-VARIABLE", u"IF", u"END-IF", u"REMARK", u"START-PROGRAM"});
    Sprache(3, SHLART_CPP, u" \t;,(){}[]=+-*/<>&|!~.:?", u"\"'", u"//",
            {u"int", u"return", u"if", u"else", u"while", u"for", u"static", u"const", u"char", u"void"});
    shlok = 1;
    bool ok = true;
    const std::string cob = umgebung.verz + "/prog.cob", sdf = umgebung.verz + "/proc.sdf",
                      cpp = umgebung.verz + "/gross.c";
    ok = Schreibe(cob,
                  {"000100 MAIN-PARA.", "000200     MOVE 12 TO WS-COUNT.", "000300*    A COMMENT LINE HERE",
                   "000400     DISPLAY 'THE VALUE IS ' WS-COUNT.",
                   "000500     PERFORM CALC-PARA UNTIL WS-COUNT > 100 OR WS-FLAG = 'Y'.",
                   "000600     COMPUTE WS-TOTAL = WS-TOTAL + WS-COUNT * 3."},
                  2000) &&
         ok;
    ok = Schreibe(sdf,
                  {"/SHOW-FILE FILE-NAME=ABC.DATA, -", "/   INFORMATION=*ALL", "/REMARK THIS IS A REMARK",
                   "/SET-VARIABLE VAR='TEXT &(LENGTH(X)) MORE'; DELETE-FILE X", "/IF (A = 1) \"COMMENT\""},
                  2000) &&
         ok;
    if (CKalView* v = Bereich(cob, u"", 1)) Vergleich("COBOL 80x50", v);
    if (CKalView* v = Bereich(sdf, u"", 2)) Vergleich("SDF 80x50", v);
    ok = Schreibe(cpp,
                  {"/* a block comment", "   over three lines */", "static int f(int x) {",
                   "    return x * 2; // twice", "}", "const char* s = \"text /* no comment */\";"},
                  n) &&
         ok;
    if (CKalView* v = Bereich(cpp, u",P", 3)) {
        const auto t = Uhr::now();
        Syhili_CppKommentare(doktab[1]);
        std::printf("block-comment scan of %d records (OPEN mode): %.0f ms, %zu comments\n", n, Seit(t),
                    doktab[1]->m_kommliste.size());
        Vergleich("C, OPEN mode, start", v);
        CKalDoc* doc = doktab[1];
        FarRef r = doc->m_erstsatz;
        for (int i = 0; i < n / 2; ++i)
            r = Get_NextSatz(r, doc, nullptr);
        v->Set_TopSatz(r, n / 2);
        Vergleich("C, OPEN mode, middle", v);
        r = doc->m_letztsatz;
        for (int i = 0; i < ZEILEN - 1; ++i)
            r = Get_PrevSatz(r, doc, nullptr);
        v->Set_TopSatz(r, n - ZEILEN);
        Vergleich("C, OPEN mode, end", v);
    }
    views.clear();
    schriftquelle = nullptr;
    return ok ? 0 : 1;
}
