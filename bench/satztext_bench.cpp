// Record text command benchmark: an area of records of 80 lower-case
// characters in memory (location M) gets UPPER, PREFIX with a 4-character text
// and RENUMBER 0.0001 (steps of 0.0001, so a million records fit) over all
// records, each through its handler inside an open undo entry as the
// dispatcher opens one, so the undo items are counted in;
// UPPER and PREFIX are then taken back with UNDO. The records are checked to
// come back unchanged.
// Usage: bench_satztext_bench [records]   (codepage.txt beside the program)
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/puffertab.h"
#include "core/satz.h"
#include "core/undo.h"
#include "interp/kdohandler.h"
#include "interp/kdoziel.h"
#include "platform/uihost.h"
#include "platform/ustring.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using Uhr = std::chrono::steady_clock;

constexpr int LAENGE = 80;

double Sekunden(Uhr::time_point seit) {
    return std::chrono::duration<double>(Uhr::now() - seit).count();
}

void Zeige(const char* was, double t, int32_t anzahl, int rc) {
    std::printf("%-22s %7.3f s  %6.3f us/record  rc %d\n", was, t, 1e6 * t / anzahl, rc);
}

double Kommando(CKalDoc* d, const char16_t* wort, std::u16string arg, int32_t anzahl, KdoFunktion handler) {
    const std::u16string zeile = std::u16string(wort) + u" " + arg;
    const auto t0 = Uhr::now();
    Open_UndoText(0, zeile.c_str(), d);
    KdoZiel allein(d);
    const int rc = handler(allein, wort, arg.data(), static_cast<int>(arg.size()));
    Close_Undo(d, 0);
    const double t = Sekunden(t0);
    Zeige(std::string(zeile.begin(), zeile.end()).c_str(), t, anzahl, rc);
    return t;
}

double Rueckgaengig(CKalDoc* d, int32_t anzahl) {
    const auto t0 = Uhr::now();
    const int rc = Exec_Undo(d, nullptr, 0);
    const double t = Sekunden(t0);
    Zeige("UNDO", t, anzahl, rc);
    return t;
}

// 1 when record i of d is not what the builder put there, or not numbered 0.0001 * (i + 1).
int Pruefe(CKalDoc* d, int32_t anzahl) {
    char16_t puf[LAENGE + 8];
    int32_t i = 0;
    for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr), ++i) {
        const SatzKopf* k = Get_Satz(r, d);
        if (k->laenge != LAENGE || k->zeilnum != i + 1 || Get_SatzText(r, d, puf) != 0) {
            std::printf("record %d: length %d line %d\n", i, k->laenge, k->zeilnum);
            return 1;
        }
        for (int j = 0; j < LAENGE; ++j)
            if (puf[j] != static_cast<char16_t>(u'a' + (i + j) % 26)) {
                std::printf("record %d: column %d\n", i, j);
                return 1;
            }
    }
    return i == anzahl ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const int32_t anzahl = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const std::filesystem::path programm = std::filesystem::canonical("/proc/self/exe").parent_path();
    codepagefile = kalw::NameFromNative((programm / "codepage.txt").string());
    if (Get_CodePageFile() != 0) return 1;
    maxsatzlen = 1024;
    satzpuflen = maxsatzlen + 5;
    if (Handle_Areas(1) != 1) return 1;
    kalw::HeadlessUiHost host;
    host.echoToStderr = false;
    kalw::SetUi(&host);
    undoanz_aktiv = 10;

    CKalDoc* d = new CKalDoc;
    d->m_doknum = 5;
    d->m_datenort = DATENORT_M;
    d->m_format.code = codeansi;
    d->Set_CodeBlank();
    char16_t text[LAENGE];
    for (int32_t i = 0; i < anzahl; ++i) {
        for (int j = 0; j < LAENGE; ++j)
            text[j] = static_cast<char16_t>(u'a' + (i + j) % 26);
        SatzKopf* k = nullptr;
        const FarRef r = Mem_AllocSatz(d, &k);
        const FarRef t = Mem_StoreText(text, LAENGE, d);
        k = Get_Satz(r, d);
        k->text = t;
        k->laenge = LAENGE;
        Einf_Satz(d, 5, r, nullref);
        Get_Satz(r, d)->zeilnum = 7 * i + 3;
    }
    std::printf("%d records of %d characters in memory\n", anzahl, LAENGE);
    double gesamt = Kommando(d, u"UPPER", u"", anzahl, Kdo_LowerUpper);
    gesamt += Kommando(d, u"PREFIX", u"&W'>>> '", anzahl, Kdo_PrefixSuffix);
    gesamt += Kommando(d, u"RENUMBER", u"0.0001", anzahl, Kdo_Renumber);
    gesamt += Rueckgaengig(d, anzahl);
    gesamt += Rueckgaengig(d, anzahl);
    const int fehler = Pruefe(d, anzahl);
    std::printf("total %.3f s, records %s\n", gesamt, fehler ? "DIFFER" : "unchanged");
    delete d;
    kalw::SetUi(nullptr);
    return fehler;
}
