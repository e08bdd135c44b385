// Record-format conversion benchmark: an area of records of 80 characters in
// memory is turned into a length-field stream (UNFORMAT LF) and back (REFORMAT
// LF), then into a CR LF stream and back; each step is timed and the records
// are checked to come back unchanged. From 10,000 records on each rebuild ends
// with the renumbering of the area, which counts in.
// Usage: bench_reformat_bench [records]
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/puffertab.h"
#include "core/satz.h"
#include "interp/kdohandler.h"
#include "interp/kdoziel.h"
#include "platform/uihost.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Uhr = std::chrono::steady_clock;

double Sekunden(Uhr::time_point seit) {
    return std::chrono::duration<double>(Uhr::now() - seit).count();
}

double Schritt(CKalDoc* d, const char16_t* wort, std::u16string arg, int32_t anzahl) {
    const auto t0 = Uhr::now();
    KdoZiel allein(d);
    const int rc = Kdo_Reformat(allein, wort, arg.data(), static_cast<int>(arg.size()));
    const double t = Sekunden(t0);
    std::printf("%-9s %-4s %7.3f s  %6.2f us/record  -> %d records  rc %d\n",
                std::string(wort, wort + 1).c_str(), std::string(arg.begin(), arg.end()).c_str(), t,
                1e6 * t / anzahl, d->m_liste.satzanz, rc);
    return t;
}

// 1 when record i of d is not what the builder put there.
int Pruefe(CKalDoc* d, int32_t anzahl) {
    char16_t puf[1100];
    int32_t i = 0;
    for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr), ++i) {
        if (Get_Satz(r, d)->laenge != 80 || Get_SatzText(r, d, puf) != 0) return 1;
        for (int j = 0; j < 80; ++j)
            if (puf[j] != static_cast<char16_t>(u'A' + (i + j) % 26)) return 1;
    }
    return i == anzahl ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const int32_t anzahl = argc > 1 ? std::atoi(argv[1]) : 1000000;
    maxsatzlen = 1024;
    satzpuflen = maxsatzlen + 5;
    if (Handle_Areas(1) != 1) return 1;
    kalw::HeadlessUiHost host;
    host.echoToStderr = false;
    kalw::SetUi(&host);

    CKalDoc* d = new CKalDoc;
    d->m_doknum = 5;
    d->m_datenort = DATENORT_M;
    char16_t text[80];
    for (int32_t i = 0; i < anzahl; ++i) {
        for (int j = 0; j < 80; ++j)
            text[j] = static_cast<char16_t>(u'A' + (i + j) % 26);
        SatzKopf* k = nullptr;
        const FarRef r = Mem_AllocSatz(d, &k);
        const FarRef t = Mem_StoreText(text, 80, d);
        k = Get_Satz(r, d);
        k->text = t;
        k->laenge = 80;
        Einf_Satz(d, 5, r, nullref);
        Get_Satz(r, d)->zeilnum = i + 1;
    }
    std::printf("%d records of 80 characters\n", anzahl);
    double gesamt = Schritt(d, u"UNFORMAT", u"LF", anzahl);
    gesamt += Schritt(d, u"REFORMAT", u"LF", anzahl);
    gesamt += Schritt(d, u"UNFORMAT", u"DOS", anzahl);
    gesamt += Schritt(d, u"REFORMAT", u"DOS", anzahl);
    const int fehler = Pruefe(d, anzahl);
    std::printf("total %.3f s, records %s\n", gesamt, fehler ? "DIFFER" : "unchanged");
    delete d;
    kalw::SetUi(nullptr);
    return fehler;
}
