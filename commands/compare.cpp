// COMPARE: compares two work areas line by line (longest common subsequence
// on hashed lines, with candidate chains), marks every differing record with
// the hit mark of view 1 and lists the differences into a listing area.
//   COMPARE n [WITH m] [LIST l] [TRANS [ON|OFF]] [,NF]
#include "commands/compare.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/satz.h"
#include "core/satzliste.h"
#include "core/satztext8.h"
#include "core/speicher.h"
#include "core/undo.h"
#include "interp/arbfenster.h"
#include "interp/kdohandler.h"
#include "interp/kdotext.h"
#include "interp/numerierung.h"
#include "interp/satzhilf.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "view/kalview.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

namespace {

constexpr int LISTE_VORGABE = 9;
constexpr int32_t LISTSCHRITT = 100; // 0.0100

struct CompareLine {
    uint32_t hash;
    int32_t serial;
};
struct Kandidat {
    int32_t y, x, pred;
};

// State of the one comparison that runs (GUI thread only).
struct Vergleich {
    CKalDoc* arb[2] = {};
    bool trans = true;
    int code = 0;          // comparison code
    char16_t* puf[4] = {}; // first line, second line, header, listing line
    int ergebnis = 0;
    bool gelistet = false;
    CompareLine* file[2] = {};
    int len[2] = {};
    int pref = 0, suff = 0;
    int* member = nullptr;
    int* klasse = nullptr;
    int* klist = nullptr;
    int* ky = nullptr; // ky[l] = clist[klist[l]].y: the search reads one array, not two
    Kandidat* clist = nullptr;
    int canz = 0, ckap = 0;
    int* match = nullptr;
    FarRef* oldseek = nullptr;
    FarRef* newseek = nullptr;
};
Vergleich vg;

void* Compare_MyAlloc(size_t bytes) {
    void* p = Mem_AllocGross(bytes);
    if (!p) vg.ergebnis = VERGL_SPEICHER;
    return p;
}
void* Compare_MyRealloc(void* block, size_t bytes) {
    void* p = Mem_ReallocGross(block, bytes);
    if (!p) vg.ergebnis = VERGL_SPEICHER;
    return p;
}
template <class T> void Frei(T*& p) {
    Mem_FreeGross(p);
    p = nullptr;
}

// The next record after r that carries text (length not negative).
FarRef Naechster_Text(FarRef r, CKalDoc* d) {
    SatzKopf* k = nullptr;
    do
        r = Get_NextSatz(r, d, &k);
    while (!Ref_Null(r) && k && k->laenge < 0);
    return r;
}

// The text of a record in the comparison code (when translating); its length.
int Hole_Text(const FarRef& r, CKalDoc* d, char16_t* puf) {
    const SatzKopf* k = Get_Satz(r, d);
    if (!k || k->laenge <= 0) return 0;
    const int n = std::min<int>(k->laenge, maxsatzlen);
    if (k->laenge > n) {
        // Longer than the buffers (the limit was lowered after reading): compare its start.
        std::u16string lang(static_cast<size_t>(k->laenge), u' ');
        Get_SatzText(r, d, lang.data());
        std::copy_n(lang.data(), n, puf);
    } else {
        Get_SatzText(r, d, puf);
    }
    if (vg.trans && d->m_code != vg.code) Conv_Code(puf, n, vg.code, d->m_code);
    return n;
}

// The record's bytes when its text is held one byte a character and needs no
// translation: then they are the characters themselves. Null otherwise; n is
// the length Hole_Text would give.
const uint8_t* Text8_Direkt(const SatzKopf* k, const CKalDoc* d, int& n) {
    if (vg.trans && d->m_code != vg.code) return nullptr;
    const uint8_t* t = Get_SatzText8(k);
    if (t) n = std::min<int>(k->laenge, maxsatzlen);
    return t;
}

// CRC-32 (the polynomial of zlib and ZIP) eight bytes a step through eight
// tables: the lines are short, and a general routine took them byte by byte,
// which cost more than all the rest of the comparison.
struct CrcTafeln {
    uint32_t t[8][256];
    constexpr CrcTafeln() : t{} {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t w = i;
            for (int k = 0; k < 8; ++k)
                w = w & 1 ? 0xEDB88320u ^ (w >> 1) : w >> 1;
            t[0][i] = w;
        }
        for (int s = 1; s < 8; ++s)
            for (uint32_t i = 0; i < 256; ++i)
                t[s][i] = t[s - 1][i] >> 8 ^ t[0][t[s - 1][i] & 0xFF];
    }
};
constexpr CrcTafeln CRC;

// The CRC of what came before (0 at the start) carried on over n bytes.
uint32_t Crc_Weiter(uint32_t w, const uint8_t* p, size_t n) {
    const auto& t = CRC.t;
    uint32_t c = ~w;
    for (; n >= 8; n -= 8, p += 8) {
        const uint32_t a =
            c ^ (uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
        c = t[7][a & 0xFF] ^ t[6][a >> 8 & 0xFF] ^ t[5][a >> 16 & 0xFF] ^ t[4][a >> 24] ^ t[3][p[4]] ^
            t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    for (; n > 0; --n, ++p)
        c = c >> 8 ^ t[0][(c ^ *p) & 0xFF];
    return ~c;
}

// Clears view 1's hit mark of every record and hashes the text-carrying ones.
bool Compare_LineVector(int a) {
    CKalDoc* d = vg.arb[a];
    // The record count gives the size; it grows only if the count was short.
    int kap = std::max(d->m_satzanz, 0) + 2;
    CompareLine* v =
        static_cast<CompareLine*>(Compare_MyAlloc(sizeof(CompareLine) * static_cast<size_t>(kap)));
    if (!v) return false;
    int n = 0;
    char16_t* puf = vg.puf[0];
    SatzKopf* k = nullptr;
    for (FarRef r = d->m_erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, &k)) {
        k = Get_Satz(r, d);
        if (!k) break;
        k->markbits &= static_cast<uint8_t>(~1u);
        if (k->laenge < 0) continue;
        const bool weiter = k->satzende == SATZEND_CONT;
        uint32_t hash = 0;
        int l = 0;
        if (const uint8_t* t8 = Text8_Direkt(k, d, l)) {
            // The same bytes Compare_Hash takes of the characters, without the copy.
            static constexpr uint8_t EINS = 1;
            hash = Crc_Weiter(0, t8, static_cast<size_t>(l));
            if (weiter) hash = Crc_Weiter(hash, &EINS, 1);
        } else {
            l = Hole_Text(r, d, puf);
            if (weiter) puf[l++] = u'\x0001';
            hash = Compare_Hash(puf, l);
        }
        if (n + 2 >= kap) {
            kap += std::max(200, kap / 2);
            auto* neu = static_cast<CompareLine*>(
                Compare_MyRealloc(v, sizeof(CompareLine) * static_cast<size_t>(kap)));
            if (!neu) {
                Mem_FreeGross(v);
                return false;
            }
            v = neu;
        }
        v[++n] = {hash, 0};
    }
    v[0] = v[n + 1] = {0, 0};
    vg.file[a] = v;
    vg.len[a] = n;
    return true;
}

void Compare_CommonEnds() {
    const int m = vg.len[0], n = vg.len[1];
    CompareLine *a = vg.file[0], *b = vg.file[1];
    int p = 0;
    while (p < m && p < n && a[p + 1].hash == b[p + 1].hash)
        ++p;
    int s = 0;
    while (s < m - p && s < n - p && a[m - s].hash == b[n - s].hash)
        ++s;
    vg.pref = p;
    vg.suff = s;
    for (int j = 0; j < 2; ++j) {
        CompareLine* f = vg.file[j] + p;
        const int l = vg.len[j] - p - s;
        for (int i = 0; i <= l; ++i)
            f[i].serial = i;
    }
}

// Sorts a[1..n] by hash (unsigned), then serial. The lines come in serial
// order, so a stable radix sort over the hash's four bytes gives that order;
// it touches each line eight times where a comparison sort compared it some
// forty times. Without memory for the second array, a comparison sort.
void Compare_SortLines(CompareLine* a, int n) {
    const auto anzahl = static_cast<size_t>(std::max(n, 0));
    std::unique_ptr<CompareLine[]> zweite(anzahl > 1 ? new (std::nothrow) CompareLine[anzahl] : nullptr);
    CompareLine* b = zweite.get();
    if (!b) {
        std::sort(a + 1, a + 1 + n, [](const CompareLine& x, const CompareLine& y) {
            return x.hash != y.hash ? x.hash < y.hash : x.serial < y.serial;
        });
        return;
    }
    size_t zahl[4][256] = {};
    CompareLine* von = a + 1;
    for (size_t i = 0; i < anzahl; ++i)
        for (int s = 0; s < 4; ++s)
            ++zahl[s][von[i].hash >> (8 * s) & 0xFF];
    CompareLine* nach = b;
    for (int s = 0; s < 4; ++s) { // an even number of passes: the last one writes into a
        size_t pos = 0;
        for (size_t& z : zahl[s]) {
            const size_t c = z;
            z = pos;
            pos += c;
        }
        for (size_t i = 0; i < anzahl; ++i)
            nach[zahl[s][von[i].hash >> (8 * s) & 0xFF]++] = von[i];
        std::swap(von, nach);
    }
}

// Classes of the first part (kept in its serial order afterwards) and the member vector.
bool Compare_Classes(CompareLine* a, int m1, CompareLine* b, int n1) {
    vg.member = static_cast<int*>(Compare_MyAlloc(sizeof(int) * static_cast<size_t>(n1 + 2)));
    vg.klasse = static_cast<int*>(Compare_MyAlloc(sizeof(int) * static_cast<size_t>(m1 + 2)));
    int* tmp = static_cast<int*>(Compare_MyAlloc(sizeof(int) * static_cast<size_t>(m1 + 1)));
    if (!vg.member || !vg.klasse || !tmp) {
        Mem_FreeGross(tmp);
        return false;
    }
    int i = 1, j = 1;
    while (i <= m1 && j <= n1) {
        if (a[i].hash < b[j].hash)
            tmp[a[i++].serial] = 0;
        else if (a[i].hash == b[j].hash)
            tmp[a[i++].serial] = j;
        else
            ++j;
    }
    while (i <= m1)
        tmp[a[i++].serial] = 0;
    int* c = vg.member;
    for (j = 1; j <= n1; ++j) {
        c[j] = -b[j].serial;
        while (j < n1 && b[j + 1].hash == b[j].hash) {
            ++j;
            c[j] = b[j].serial;
        }
    }
    c[0] = 0;
    c[n1 + 1] = -1;
    // Compare_Unsort: the classes back into line order.
    vg.klasse[0] = 0;
    for (i = 1; i <= m1; ++i)
        vg.klasse[i] = tmp[i];
    vg.klasse[m1 + 1] = 0;
    Mem_FreeGross(tmp);
    return true;
}

int Neuer_Kandidat(int x, int y, int pred) {
    if (vg.canz >= vg.ckap) {
        const int kap = vg.ckap + std::max(50, vg.ckap / 2);
        auto* neu =
            static_cast<Kandidat*>(Compare_MyRealloc(vg.clist, sizeof(Kandidat) * static_cast<size_t>(kap)));
        if (!neu) return -1;
        vg.clist = neu;
        vg.ckap = kap;
    }
    vg.clist[vg.canz] = {y, x, pred};
    return vg.canz++;
}

// The l in low..high with ky[l-1] < y <= ky[l], high being the top whose
// candidate lies beyond every line; 0 when ky[low] >= y. Files that mostly
// agree append at the top, which the first look finds.
int Compare_SearchK(int low, int high, int y) {
    const int* ky = vg.ky;
    if (ky[low] >= y) return 0;
    if (ky[high - 1] < y) return high;
    int mid = (low + high) / 2;
    while (mid > low) {
        const int t = ky[mid];
        if (t > y)
            high = mid;
        else if (t < y)
            low = mid;
        else
            return mid;
        mid = (low + high) / 2;
    }
    return low + 1;
}

// The k-candidates; returns k, or -1 when memory ran out.
int Compare_Candidates(int m1, int n1) {
    int* kl = vg.klist;
    int* ky = vg.ky;
    const auto setzen = [&](int l, int c) {
        kl[l] = c;
        ky[l] = vg.clist[c].y;
    };
    const int c0 = Neuer_Kandidat(0, 0, -1);
    const int c1 = Neuer_Kandidat(m1 + 1, n1 + 1, -1);
    if (c0 < 0 || c1 < 0) return -1;
    setzen(0, c0);
    setzen(1, c1);
    int top = 1;
    for (int i = 1; i <= m1; ++i) {
        int j = vg.klasse[i];
        if (j == 0) continue;
        int low = 0;
        int held = kl[0];
        for (;;) {
            const int y = std::abs(vg.member[j]);
            const int l = Compare_SearchK(low, top, y);
            if (l != 0 && ky[l] > y) {
                setzen(low, held);
                held = Neuer_Kandidat(i, y, kl[l - 1]);
                if (held < 0) return -1;
                low = l;
                if (l >= top) {
                    setzen(top + 1, kl[top]);
                    ++top;
                    break;
                }
            }
            ++j;
            if (vg.member[j] <= 0) break;
        }
        setzen(low, held);
    }
    return top - 1;
}

bool Compare_MatchVector(int k) {
    const int m = vg.len[0], n = vg.len[1];
    vg.match = static_cast<int*>(Compare_MyAlloc(sizeof(int) * static_cast<size_t>(m + 2)));
    if (!vg.match) return false;
    for (int i = 0; i <= m; ++i)
        vg.match[i] = i <= vg.pref ? i : i > m - vg.suff ? i + n - m : 0;
    vg.match[m + 1] = n + 1;
    for (int c = vg.klist[k]; c >= 0; c = vg.clist[c].pred)
        if (vg.clist[c].x > 0) vg.match[vg.clist[c].x + vg.pref] = vg.clist[c].y + vg.pref;
    return true;
}

bool Compare_SameText(const char16_t* a, int la, const char16_t* b, int lb) {
    return la == lb && std::equal(a, a + la, b);
}

// Notes the records of the unmatched lines and checks every matched pair.
bool Compare_Verify() {
    const int m = vg.len[0], n = vg.len[1];
    vg.oldseek = static_cast<FarRef*>(Compare_MyAlloc(sizeof(FarRef) * static_cast<size_t>(m + 2)));
    vg.newseek = static_cast<FarRef*>(Compare_MyAlloc(sizeof(FarRef) * static_cast<size_t>(n + 2)));
    if (!vg.oldseek || !vg.newseek) return false;
    CKalDoc *a = vg.arb[0], *b = vg.arb[1];
    FarRef ra = Get_ErsterSatz(a), rb = Get_ErsterSatz(b);
    int j = 1;
    for (int i = 1; i <= m; ++i) {
        if (vg.match[i] == 0) {
            vg.oldseek[i] = ra;
            ra = Naechster_Text(ra, a);
            continue;
        }
        while (j < vg.match[i]) {
            vg.newseek[j++] = rb;
            rb = Naechster_Text(rb, b);
        }
        // Compare_NextLine of each area.
        int la = 0, lb = 0;
        const uint8_t* ta = Text8_Direkt(Get_Satz(ra, a), a, la);
        const uint8_t* tb = ta ? Text8_Direkt(Get_Satz(rb, b), b, lb) : nullptr;
        bool gleich = false;
        if (tb) {
            gleich = la == lb && std::equal(ta, ta + la, tb);
        } else {
            la = Hole_Text(ra, a, vg.puf[0]);
            lb = Hole_Text(rb, b, vg.puf[1]);
            gleich = Compare_SameText(vg.puf[0], la, vg.puf[1], lb);
        }
        ra = Naechster_Text(ra, a);
        rb = Naechster_Text(rb, b);
        ++j;
        if (!gleich) {
            vg.ergebnis = VERGL_UNVOLLST;
            return false;
        }
    }
    for (; j <= n; ++j) {
        vg.newseek[j] = rb;
        rb = Naechster_Text(rb, b);
    }
    return true;
}

// Appends a text of the program's internal code as a listing line in the comparison code.
bool Anhaengen(std::u16string text) {
    if (!text.empty() && text.back() == u'\n') text.pop_back();
    if (!text.empty()) Conv_Code(text.data(), static_cast<int>(text.size()), vg.code, codeunicode);
    if (Append_SatzListe(&satzlisten[0], text.data(), static_cast<int>(text.size()), 0, nullptr)) {
        vg.ergebnis = VERGL_SPEICHER;
        return false;
    }
    return true;
}

bool Kopfzeile(int a) {
    CKalDoc* d = vg.arb[a];
    const std::u16string_view f2 =
        a == 0 ? u"LINE#(%2d)            FILENAME: %s %s\n" : u"           LINE#(%2d) FILENAME: %s %s\n";
    const std::u16string_view f1 =
        a == 0 ? u"LINE#(%2d)            FILENAME: %s\n" : u"           LINE#(%2d) FILENAME: %s\n";
    std::u16string s =
        !d->m_fernprofil.empty() && !d->m_fernname.empty()
            ? kalw::Str_Format(f2, static_cast<int>(d->m_doknum), d->m_fernprofil, d->m_fernname)
            : kalw::Str_Format(f1, static_cast<int>(d->m_doknum), d->m_dateiname);
    std::replace(s.begin(), s.end(), u'\\', u'/');
    return Anhaengen(std::move(s));
}

bool Compare_ListRange(int a, int von, int bis) {
    CKalDoc* d = vg.arb[a];
    const FarRef* seek = a == 0 ? vg.oldseek : vg.newseek;
    static const std::u16string zehn(10, u' ');
    for (int i = von; i <= bis; ++i) {
        const FarRef r = seek[i];
        SatzKopf* k = Get_Satz(r, d);
        if (!k) continue;
        k->markbits |= 1;
        const int32_t zeilnum = k->zeilnum;
        vg.gelistet = true;
        const std::u16string nummer = Format_Zeilennummer(zeilnum, 4);
        std::u16string zeile = a == 0 ? nummer + u" " + zehn + u" " : zehn + u" " + nummer + u" ";
        Conv_Code(zeile.data(), static_cast<int>(zeile.size()), vg.code, codeunicode);
        const int l = Hole_Text(r, d, vg.puf[3]);
        zeile.append(vg.puf[3], static_cast<size_t>(l));
        if (zeile.size() > static_cast<size_t>(maxsatzlen)) zeile.resize(static_cast<size_t>(maxsatzlen));
        if (Append_SatzListe(&satzlisten[0], zeile.data(), static_cast<int>(zeile.size()), 0, nullptr)) {
            vg.ergebnis = VERGL_SPEICHER;
            return false;
        }
    }
    return true;
}

bool Compare_Hunk(int i0, int i1, int j0, int j1) {
    if (i0 > i1 && j0 > j1) return true;
    return Compare_ListRange(0, i0, i1) && Compare_ListRange(1, j0, j1);
}

bool Compare_List() {
    if (!Kopfzeile(0) || !Kopfzeile(1) || !Anhaengen(std::u16string(72, u'-'))) return false;
    const int m = vg.len[0], n = vg.len[1];
    int* J = vg.match;
    J[0] = 0;
    J[m + 1] = n + 1;
    if (m == 0) return Compare_Hunk(1, 0, 1, n);
    for (int i0 = 1; i0 <= m;) {
        while (i0 <= m && J[i0] == J[i0 - 1] + 1)
            ++i0;
        const int j0 = J[i0 - 1] + 1;
        int i1 = i0 - 1;
        while (i1 < m && J[i1 + 1] == 0)
            ++i1;
        const int j1 = J[i1 + 1] - 1;
        J[i1] = j1;
        if (!Compare_Hunk(i0, i1, j0, j1)) return false;
        i0 = i1 + 1;
    }
    return true;
}

void Compare_Frei() {
    for (int a = 0; a < 2; ++a)
        Frei(vg.file[a]);
    Frei(vg.member);
    Frei(vg.klasse);
    Frei(vg.klist);
    Frei(vg.ky);
    Frei(vg.clist);
    vg.canz = vg.ckap = 0;
    Frei(vg.match);
    Frei(vg.oldseek);
    Frei(vg.newseek);
}

int Compare_Run() {
    vg.ergebnis = 0;
    vg.gelistet = false;
    vg.canz = 0;
    bool ok = Compare_LineVector(0) && Compare_LineVector(1);
    if (ok) {
        Compare_CommonEnds();
        const int m1 = vg.len[0] - vg.pref - vg.suff, n1 = vg.len[1] - vg.pref - vg.suff;
        CompareLine *a = vg.file[0] + vg.pref, *b = vg.file[1] + vg.pref;
        Compare_SortLines(a, m1);
        Compare_SortLines(b, n1);
        ok = Compare_Classes(a, m1, b, n1);
        Frei(vg.file[0]);
        Frei(vg.file[1]);
        if (ok) vg.klist = static_cast<int*>(Compare_MyAlloc(sizeof(int) * static_cast<size_t>(m1 + 2)));
        if (ok && vg.klist)
            vg.ky = static_cast<int*>(Compare_MyAlloc(sizeof(int) * static_cast<size_t>(m1 + 2)));
        const int k = ok && vg.klist && vg.ky ? Compare_Candidates(m1, n1) : -1;
        Frei(vg.klasse);
        Frei(vg.member);
        ok = k >= 0 && Compare_MatchVector(k);
        Frei(vg.klist);
        Frei(vg.ky);
        Frei(vg.clist);
        vg.canz = vg.ckap = 0;
        ok = ok && Compare_Verify() && Compare_List();
    }
    if (!ok && vg.ergebnis == 0) vg.ergebnis = VERGL_SPEICHER;
    if (vg.ergebnis == 0 && !vg.gelistet) vg.ergebnis = VERGL_GLEICH; // Compare_SetEqual
    Compare_Frei();
    return vg.ergebnis;
}

// The number right behind position p of the text; -1 when there is none.
int Zahl_Bei(const std::u16string& t, size_t p) {
    if (p >= t.size() || t[p] < u'0' || t[p] > u'9') return -1;
    int n = 0;
    while (p < t.size() && t[p] >= u'0' && t[p] <= u'9' && n < 1000)
        n = n * 10 + (t[p++] - u'0');
    return n;
}

int Fehler_Nr(int nr, int arb) {
    Meld_ERR(kalw::Str_Format(Get_ResString(nr), arb));
    return 1;
}

} // namespace

uint32_t Compare_Hash(const char16_t* text, int count) {
    // The characters become their bytes (two for one above 0xFF) in pieces,
    // and the CRC-32 runs over them.
    constexpr int STUECK = 2048;
    unsigned char bytes[2 * STUECK];
    uint32_t w = 0;
    for (int i = 0; i < count;) {
        int n = 0;
        for (const int ende = std::min(count, i + STUECK); i < ende; ++i) {
            const char16_t c = text[i];
            bytes[n++] = static_cast<unsigned char>(c & 0xFF);
            if (c > 0xFF) bytes[n++] = static_cast<unsigned char>(c >> 8);
        }
        w = Crc_Weiter(w, bytes, static_cast<size_t>(n));
    }
    return w;
}

int Kdo_Compare(CKalDoc* doc, CKalView*, const char16_t*, char16_t* text, int laenge) {
    if (!text || laenge < 1 || laenge > 25) return Meld_ERRNr(MELD_3021), 1;
    std::u16string t(text, static_cast<size_t>(laenge));
    Conv_UpperUni(t.data(), t.data(), std::min(laenge, 30));
    if (t[0] < u'0' || t[0] > u'9') return Meld_ERRNr(MELD_3021), 1;
    const int erste = Zahl_Bei(t, 0);
    const size_t w = t.find(u'W'), i = t.find(u'I'), l = t.find(u'L'), tr = t.find(u'T');
    const bool nf = t.find(u",NF") != std::u16string::npos;
    int liste = LISTE_VORGABE;
    if (i != std::u16string::npos)
        liste = Zahl_Bei(t, i + 1);
    else if (l != std::u16string::npos)
        liste = Zahl_Bei(t, l + 1);
    int a1 = 0, a2 = 0;
    if (w != std::u16string::npos) {
        a1 = erste;
        a2 = Zahl_Bei(t, w + 1);
    } else {
        a1 = doc ? doc->m_doknum : -1;
        a2 = erste;
    }
    auto gueltig = [](int n) { return n >= 0 && n < ARB_USERANZ; };
    if (!gueltig(a1) || !gueltig(a2) || !gueltig(liste) || a1 == a2 || a1 == liste || a2 == liste)
        return Meld_ERRNr(MELD_3021), 1;
    CKalDoc* d1 = doktab[a1];
    if (!d1) return Fehler_Nr(MELD_3039, a1);
    CKalDoc* d2 = doktab[a2];
    if (!d2) return Fehler_Nr(MELD_3039, a2);
    if (d1->m_satzanz == 0) return Fehler_Nr(MELD_3040, a1);
    if (d2->m_satzanz == 0) return Fehler_Nr(MELD_3040, a2);
    openmode = d1->m_datenort == DATENORT_M && d2->m_datenort == DATENORT_M ? DATENORT_M : DATENORT_D;
    const unsigned char datenort = openmode;
    vg.trans = !d1->m_keinconv && !d2->m_keinconv;
    if (tr != std::u16string::npos) {
        const std::u16string_view rest = std::u16string_view(t).substr(tr + 1);
        if (rest.empty() || rest.starts_with(u"ON") || rest.starts_with(u","))
            vg.trans = true;
        else if (rest[0] == u'O')
            vg.trans = rest.size() > 1 && rest[1] == u'N';
        else
            return Meld_ERRNr(MELD_3021), 1;
    }
    CKalDoc* ld = doktab[liste];
    if (ld && Frage_ArbUeberschreib(ld) != kalw::ID_YES) return 1;

    Get_SatzListe(0);
    const unsigned char undovorher = undoaus;
    undoaus = 1;
    int rc = 1;
    bool puffer = true;
    for (char16_t*& p : vg.puf) {
        p = static_cast<char16_t*>(Mem_AllocTab(sizeof(char16_t) * (static_cast<size_t>(satzpuflen) + 2)));
        puffer = puffer && p;
    }
    if (puffer) {
        vg.arb[0] = d1;
        vg.arb[1] = d2;
        vg.code = d1->m_code == d2->m_code                                 ? d1->m_code
                  : d1->m_code == codeunicode || d2->m_code == codeunicode ? codeunicode
                                                                           : codeansi;
        const int ergebnis = Compare_Run();
        undoaus = undovorher;
        switch (ergebnis) {
        case VERGL_UNTERSCHIEDE: {
            fehlerflag = 1;
            const bool neu = ld == nullptr;
            const short vorherfokus = focusdoknum;
            if (ld) {
                ld->Reset_Modif();
                Clear_Arb(ld);
            }
            if (Create_Arb(liste) < 0 || !(ld = doktab[liste])) break;
            ld->m_code = static_cast<unsigned char>(vg.code);
            ld->Set_CodeBlank();
            ld->m_datenort = datenort;
            openmode = datenort;
            undoaus = 1;
            const CKalView* lv = Get_ErsteView(ld);
            const int kopie = Copy_SatzListeInArb(ld, lv ? lv->m_viewbit : 1, &satzlisten[0], LISTSCHRITT,
                                                  LISTSCHRITT, vg.puf[2]);
            undoaus = undovorher;
            if (kopie) {
                Meld_ERRNr(MELD_3014);
                break;
            }
            Arb_NeuNumerieren(ld, 1, 0);
            ld->Reset_Modif();
            if (!nf) {
                focusdoknum = static_cast<short>(liste);
                if (!neu) Zeige_ArbFenster(ld);
            } else if (neu && vorherfokus >= 0) {
                Aktiv_Arb(vorherfokus);
            }
            d1->UpdateViews();
            d2->UpdateViews();
            ld->m_dateiname.clear();
            ld->m_arbart = ARBART_VERGLEICH;
            ld->m_verglarb1 = static_cast<short>(a1);
            ld->m_verglarb2 = static_cast<short>(a2);
            ld->SetPathName(kalw::Str_Format(u"%s.%.3d", std::u16string(Get_ResString(MELD_3080)), liste),
                            false);
            ld->UpdateViews();
            rc = 0;
            break;
        }
        case VERGL_GLEICH:
            d1->UpdateViews();
            d2->UpdateViews();
            Meld_INF(kalw::Str_Format(Get_ResString(MELD_3082), a1, a2));
            rc = 0;
            break;
        case VERGL_UNVOLLST:
            Meld_ERRNr(MELD_3081);
            fehlerflag = 1;
            rc = 0;
            break;
        default:
            Meld_ERRNr(MELD_3014);
            fehlerflag = 1;
            break;
        }
    }
    undoaus = undovorher;
    Free_SatzListe(0);
    for (char16_t*& p : vg.puf) {
        if (p) Mem_FreeTab(p);
        p = nullptr;
    }
    vg.arb[0] = vg.arb[1] = nullptr;
    return rc;
}
