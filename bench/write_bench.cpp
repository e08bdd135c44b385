// Writer benchmark: an area of 2,000,000 records of 80 characters in memory
// (data location M) is written as text with LF record ends, in CHAR and in
// UTF-8, to a file in the temporary folder; the figures are seconds and MB/s
// per run, the file's size checked against what the records must give.
// Usage: bench_write_bench [records] [folder]
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/puffertab.h"
#include "core/satz.h"
#include "fileio/schreiber.h"
#include "platform/ustring.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Uhr = std::chrono::steady_clock;
constexpr int SATZLAENGE = 80;
constexpr int32_t SCHRITT = 500; // line-number step: 2,000,000 records stay below 2,000,000,000

// Uhr is a steady clock, so a change of the system time during a run cannot distort the figure.
double Sekunden(Uhr::time_point seit) {
    return std::chrono::duration<double>(Uhr::now() - seit).count();
}

bool Baue(CKalDoc* d, int32_t anzahl) {
    char16_t text[SATZLAENGE];
    leseaktiv = 1;
    for (int32_t i = 0; i < anzahl; ++i) {
        // Record 0 starts with A, record 1 with B, and record 26 with A again. All the text is
        // ASCII, one byte a character in UTF-8 too, which the size check in main relies on.
        for (int j = 0; j < SATZLAENGE; ++j)
            text[j] = static_cast<char16_t>(u'A' + (i + j) % 26);
        SatzKopf* k = nullptr;
        const FarRef r = Mem_AllocSatz(d, &k);
        const FarRef t = Mem_StoreText(text, SATZLAENGE, d);
        if (Ref_Null(r) || Ref_Null(t)) return false;
        // The record is addressed again through r, so the pointer from Mem_AllocSatz is not relied
        // on after Mem_StoreText has run.
        k = Get_Satz(r, d);
        k->text = t;
        k->laenge = SATZLAENGE;
        k->satzende = SATZEND_UNIX;
        Einf_Satz(d, 5, r, nullref);
        // Numbered after the insertion, again through r: 500 for the first record, 1,000,000,000
        // for the 2,000,000th. The product fits int32_t up to 4,294,967 records.
        Get_Satz(r, d)->zeilnum = (i + 1) * SCHRITT;
    }
    leseaktiv = 0;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const int32_t anzahl = argc > 1 ? std::atoi(argv[1]) : 2000000;
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset and gives /tmp.
    const std::string verz = argc > 2 ? argv[2] : (tmp && *tmp ? tmp : "/tmp");
    const std::string pfad = verz + "/kalw-write-bench-" + std::to_string(::getpid()) + ".txt";
    if (Handle_Areas(1) != 1) {
        std::fprintf(stderr, "global buffers could not be had\n");
        return 1;
    }
    codepagefile = kalw::NameFromNative(KALW_SOURCE_DIR + "/resources/data/codepage.txt");
    if (Get_CodePageFile() != 0) return 1;
    CKalDoc* d = new CKalDoc;
    d->m_doknum = 10;
    d->m_datenort = DATENORT_M;
    d->m_format.code = codeansi;
    d->m_formstand.satzende = 2;
    auto t0 = Uhr::now();
    if (!Baue(d, anzahl)) {
        std::fprintf(stderr, "the store failed\n");
        return 1;
    }
    std::printf("built %d records of %d characters in %.2f s\n", anzahl, SATZLAENGE, Sekunden(t0));

    const std::u16string name = kalw::NameFromNative(pfad);
    // Both runs write the same area to the same path; the file is removed only after the second.
    for (unsigned char enc : {ENCODING_CHAR, ENCODING_UTF}) {
        d->m_dateiatt.m_encoding = enc;
        d->m_dateiatt.m_header = HEADER_OFF;
        WriteFileParams p;
        p.name = name;
        p.doc = d;
        p.intern = 1;
        int64_t saetze = 0, bytes = 0;
        p.outrecords = &saetze;
        p.outbytes = &bytes;
        t0 = Uhr::now();
        const short rc = Write_FileData(p);
        const double t = Sekunden(t0);
        // Zeroed first, so a file that is not there shows as 0 bytes and fails the size check.
        struct stat st {};
        ::stat(pfad.c_str(), &st);
        // 80 characters and one LF make 81 bytes a record, 162,000,000 for the default count.
        const int64_t erwartet = static_cast<int64_t>(anzahl) * (SATZLAENGE + 1);
        // The size shown comes from the file system, the rate from the writer's own byte count:
        // 162,000,000 bytes in 0.5 s give 324 MB/s and 250 ns a record.
        std::printf("%-4s: rc %d, %lld records, %lld bytes (%s) in %.3f s = %.0f MB/s, %.0f ns a record\n",
                    enc == ENCODING_CHAR ? "CHAR" : "UTF", rc, static_cast<long long>(saetze),
                    static_cast<long long>(st.st_size), st.st_size == erwartet ? "as expected" : "WRONG SIZE",
                    t, static_cast<double>(bytes) / t / 1e6, t * 1e9 / anzahl);
        // A failed run ends here with exit status 1, before the unlink, so its file stays in the
        // folder.
        if (rc || st.st_size != erwartet) return 1;
    }
    ::unlink(pfad.c_str());
    delete d;
    return 0;
}
