// The live variables of the command language and the in-memory variable sets.
// String variables are capped at the maximum record length on every way in,
// because readers copy them into buffers of that size; a set may hold longer
// texts (a file's S record has a 16-bit length) until they reach the live store.
#include "interp/variablen.h"

#include "core/codetab.h"
#include "core/kalglobals.h"
#include "core/modulreset.h"

#include <algorithm>
#include <new>

namespace {

// One number addresses four independent variables, one per array. The initialisers make a fresh
// object the all-zero, empty-text state that Reset_Variablen assigns over the live one.
struct VariSpeicher {
    int64_t i[VARI_ANZ] = {};
    int32_t l[VARI_ANZ] = {};
    double f[VARI_ANZ] = {};
    std::u16string s[VARI_ANZ];
};

// Being local to the function, the store is built at the first call, so code running during static
// initialisation already finds it ready.
VariSpeicher& Speicher() {
    static VariSpeicher speicher;
    return speicher;
}

bool Gueltig(int n) {
    return n >= 0 && n < VARI_ANZ;
}

// Cuts against the limit in force at the call, so a text stored under a larger maxsatzlen is still
// shortened when read. A limit of zero or less gives length 0.
size_t Maxlaenge(size_t len) {
    return std::min(len, static_cast<size_t>(maxsatzlen > 0 ? maxsatzlen : 0));
}

// The order fixes a set's layout: index / VARI_ANZ picks the kind, the remainder the number, so
// entry 250 is L 50. The case numbers in Write_VariData and Read_VariData follow it too.
constexpr char VARI_ARTEN[4] = {'F', 'I', 'L', 'S'};

} // namespace

void Reset_Variablen() {
    Speicher() = VariSpeicher{};
    Loesche_VariSets();
}
KALW_MODULRESET(RESET_VARIABLEN, Reset_Variablen)

int64_t Get_VarI(int n) {
    return Gueltig(n) ? Speicher().i[n] : 0;
}
void Set_VarI(int n, int64_t wert) {
    if (Gueltig(n)) Speicher().i[n] = wert;
}
int Get_VarL(int n) {
    return Gueltig(n) ? Speicher().l[n] : 0;
}
void Set_VarL(int n, int wert) {
    if (Gueltig(n)) Speicher().l[n] = wert;
}
double Get_VarF(int n) {
    return Gueltig(n) ? Speicher().f[n] : 0.0;
}
void Set_VarF(int n, double wert) {
    if (Gueltig(n)) Speicher().f[n] = wert;
}

int Get_VarS(int n, char16_t* puffer, bool abschliessen) {
    size_t len = 0;
    if (Gueltig(n)) {
        const std::u16string& s = Speicher().s[n];
        len = Maxlaenge(s.size());
        std::copy_n(s.data(), len, puffer);
    }
    if (abschliessen) puffer[len] = 0;
    return static_cast<int>(len);
}

void Set_VarS(int n, const char16_t* text, int len) {
    if (!Gueltig(n)) return;
    std::u16string& s = Speicher().s[n];
    // A negative len must become 0 before the cast; converted directly it would turn into a huge
    // size and pass as maxsatzlen characters.
    const size_t neu = Maxlaenge(len > 0 ? static_cast<size_t>(len) : 0);
    try {
        s.assign(text, neu);
    } catch (const std::bad_alloc&) {
        s.clear();
        fehlerflag = 1;
    }
}

VariData* Get_NeuVariData() {
    VariData* set = new (std::nothrow) VariData;
    if (set) Init_VariData(set);
    return set;
}

void Init_VariData(VariData* set) {
    for (int k = 0; k < VARIDATA_ANZ; ++k) {
        VariEintrag& e = set->eintrag[k];
        e.art = VARI_ARTEN[k / VARI_ANZ];
        e.nummer = static_cast<uint8_t>(k % VARI_ANZ);
        e.unbesetzt = 1;
        e.f = 0;
        e.i = 0;
        e.l = 0;
        // Swapping with a temporary gives up the old text's heap memory; clear() would usually
        // keep it allocated.
        std::u16string().swap(e.s);
    }
}

void Free_VariData(VariData* set) {
    delete set;
}

int Copy_VariData(VariData* ziel, const VariData* quelle) {
    try {
        for (int k = 0; k < VARIDATA_ANZ; ++k)
            ziel->eintrag[k] = quelle->eintrag[k];
    } catch (const std::bad_alloc&) {
        // Entries before the failing one are already overwritten, so ziel is then a mixture.
        return 1;
    }
    return 0;
}

int Mix_VariData(VariData* ziel, const VariData* quelle, const short* liste) {
    try {
        for (int k = 0; k < VARIDATA_ANZ; ++k) {
            const VariEintrag& q = quelle->eintrag[k];
            if (q.unbesetzt || liste[k] < 0 || liste[k] >= VARI_ANZ) continue;
            // The target stays within the source's block: for k = 105 (I 5) and a list value of 7,
            // 100 + 7 gives entry 107. If two sources name the same target, the later one wins.
            VariEintrag& z = ziel->eintrag[k / VARI_ANZ * VARI_ANZ + liste[k]];
            z.f = q.f;
            z.i = q.i;
            z.l = q.l;
            // May throw, hence before unbesetzt is cleared: a target that was unset is not marked
            // as carrying a value when its text is missing.
            z.s = q.s;
            z.unbesetzt = 0;
        }
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

int Write_VariData(const VariData* set) {
    VariSpeicher& sp = Speicher();
    int rc = 0;
    for (int k = 0; k < VARIDATA_ANZ; ++k) {
        const VariEintrag& e = set->eintrag[k];
        if (e.unbesetzt) continue;
        const int n = k % VARI_ANZ;
        switch (k / VARI_ANZ) {
        case 0:
            sp.f[n] = e.f;
            break;
        case 1:
            sp.i[n] = e.i;
            break;
        case 2:
            sp.l[n] = e.l;
            break;
        default:
            try {
                sp.s[n].assign(e.s, 0, Maxlaenge(e.s.size()));
                sp.s[n].shrink_to_fit();
            } catch (const std::bad_alloc&) {
                // Only this text is lost; the loop goes on, so the remaining variables are still
                // written although the result is 1.
                sp.s[n].clear();
                rc = 1;
            }
        }
    }
    return rc;
}

int Read_VariData(VariData* set) {
    const VariSpeicher& sp = Speicher();
    try {
        for (int k = 0; k < VARIDATA_ANZ; ++k) {
            VariEintrag& e = set->eintrag[k];
            const int n = k % VARI_ANZ;
            e.art = VARI_ARTEN[k / VARI_ANZ];
            e.nummer = static_cast<uint8_t>(n);
            e.unbesetzt = 0;
            switch (k / VARI_ANZ) {
            case 0:
                e.f = sp.f[n];
                break;
            case 1:
                e.i = sp.i[n];
                break;
            case 2:
                e.l = sp.l[n];
                break;
            default:
                e.s = sp.s[n];
            }
        }
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

// Reads a variable number; false when no digit follows or the value exceeds 99.
static bool Lies_VariNummer(const char16_t*& p, int& wert) {
    if (*p < u'0' || *p > u'9') return false;
    wert = 0;
    while (*p >= u'0' && *p <= u'9') {
        wert = wert * 10 + (*p++ - u'0');
        // Checked after each digit, which keeps wert below 100 before the next multiplication, so
        // a long number cannot overflow it. Leading zeros pass: 007 gives 7.
        if (wert >= VARI_ANZ) return false;
    }
    return true;
}

int Ausw_VariListe(short* liste, const char16_t* text, bool ziele) {
    if (!text) {
        for (int k = 0; k < VARIDATA_ANZ; ++k)
            liste[k] = static_cast<short>(k % VARI_ANZ);
        return 0;
    }
    std::fill_n(liste, VARIDATA_ANZ, static_cast<short>(-1));
    const char16_t* p = text;
    for (;;) {
        if (*p == variablesign[0]) ++p;
        const char16_t art = Gross_Uni(*p);
        const char* block = std::find(std::begin(VARI_ARTEN), std::end(VARI_ARTEN), static_cast<char>(art));
        // The cast keeps only the low byte, so U+4E46 would look like F; the test against 0x7F
        // rejects it. An empty text or a trailing comma fails here too, since NUL is no kind
        // letter.
        if (art > 0x7F || block == std::end(VARI_ARTEN)) return 1;
        const int basis = static_cast<int>(block - std::begin(VARI_ARTEN)) * VARI_ANZ;
        ++p;
        int von = 0, bis = VARI_ANZ - 1;
        if (*p != 0 && *p != u',' && *p != u'>') {
            if (!Lies_VariNummer(p, von)) return 1;
            bis = von;
            if (*p == u'-') {
                ++p;
                if (!Lies_VariNummer(p, bis) || bis < von) return 1;
            }
        }
        int ziel = von;
        if (*p == u'>') {
            ++p;
            // The whole shifted range has to fit: I90-99>5 ends at 14, while I90-99>91 would end
            // at 100 and is refused.
            if (!ziele || !Lies_VariNummer(p, ziel) || ziel + (bis - von) >= VARI_ANZ) return 1;
        }
        // I5-7>20 sets entries 105 to 107 to 20, 21 and 22. A later item naming the same source
        // overwrites the earlier one.
        for (int n = von; n <= bis; ++n)
            liste[basis + n] = static_cast<short>(ziel + n - von);
        if (*p == 0) return 0;
        if (*p != u',') return 1;
        ++p;
    }
}
