// The global buffer table: one row per buffer (the variable that receives it,
// its element count, its element size), walked in table order to allocate or
// free them all. The rows keep the order and sizes the program has always
// used; their users give the unnamed record work buffers their purposes.
#include "core/puffertab.h"

#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/speicher.h"
#include "core/satz.h"
#include "core/undo.h"
#include "core/optionen.h"
#include "interp/kdomem.h"

#include <cassert>
#include <cstring>

int32_t pufgroesse1 = 0, pufgroesse2 = 0, pufgroesse3 = 0;
char16_t* tabpuffer = nullptr;
char16_t* satzpuffer[26] = {};
char16_t* kurzpuffer[11] = {};
char16_t* lesepuffer = nullptr;
int32_t* langpuffer = nullptr;
char16_t* kdomempuf = nullptr;
char16_t* tabscmdo = nullptr;
char16_t *protdatei = nullptr, *debugdatei = nullptr, *einsttext7 = nullptr;
char16_t* folgetext = nullptr;
char16_t* dateifilter = nullptr;
char16_t* multidateiname = nullptr;

namespace {

// The backup, temporary and autosave directories and the backup extension are
// growing strings of the settings (kalglobals.h); their rows stay in the table
// so that its order and the memory it takes are unchanged.
char16_t *rowbdir = nullptr, *rowtdir = nullptr, *rowbext = nullptr, *rowadir = nullptr;

int32_t anz102 = 102, anz260 = 260, anz261 = 261, anz8004 = 8004, anz16004 = 16004;

// The variable a row fills, by the type it points to.
enum class Art { U16, I32, U8, Malloc };

struct PufferZeile {
    Art art;
    void* ziel; // address of the pointer variable
    int32_t* anzahl;
    int32_t groesse;
};

void Setze(const PufferZeile& z, void* p) {
    switch (z.art) {
    case Art::U16:
        *static_cast<char16_t**>(z.ziel) = static_cast<char16_t*>(p);
        break;
    case Art::I32:
        *static_cast<int32_t**>(z.ziel) = static_cast<int32_t*>(p);
        break;
    case Art::U8:
        *static_cast<uint8_t**>(z.ziel) = static_cast<uint8_t*>(p);
        break;
    case Art::Malloc:
        *static_cast<MallocEintrag**>(z.ziel) = static_cast<MallocEintrag*>(p);
        break;
    }
}

void* Hole(const PufferZeile& z) {
    switch (z.art) {
    case Art::U16:
        return *static_cast<char16_t**>(z.ziel);
    case Art::I32:
        return *static_cast<int32_t**>(z.ziel);
    case Art::U8:
        return *static_cast<uint8_t**>(z.ziel);
    case Art::Malloc:
        return *static_cast<MallocEintrag**>(z.ziel);
    }
    return nullptr;
}

// Builds the table in its fixed order; returns the number of rows.
int Baue_Tabelle(PufferZeile* t) {
    int n = 0;
    auto u16 = [&](char16_t** v, int32_t* anz) { t[n++] = {Art::U16, v, anz, 2}; };
    t[n++] = {Art::Malloc, &malloctab, &anz102, static_cast<int32_t>(sizeof(MallocEintrag))};
    u16(&tabpuffer, &pufgroesse2);
    for (int i = 0; i < 17; ++i)
        u16(&satzpuffer[i], &pufgroesse2);
    for (int i = 0; i < 2; ++i)
        u16(&kurzpuffer[i], &pufgroesse1);
    for (int i = 17; i < 22; ++i)
        u16(&satzpuffer[i], &pufgroesse2);
    u16(&lesepuffer, &pufgroesse3);
    for (FensterSchrift* f : {&fensterschrift, &fensterschrift2}) {
        t[n++] = {Art::I32, &f->feld4a, &anz260, 4};
        t[n++] = {Art::I32, &f->feld4b, &anz260, 4};
        t[n++] = {Art::U8, &f->feld12a, &anz260, 12};
        t[n++] = {Art::U8, &f->feld12b, &anz260, 12};
    }
    t[n++] = {Art::I32, &langpuffer, &pufgroesse2, 4};
    for (int i = 22; i < 26; ++i)
        u16(&satzpuffer[i], &pufgroesse2);
    u16(&kdomempuf, &anz16004);
    u16(&tabscmdo, &pufgroesse1);
    for (int i = 2; i < 7; ++i)
        u16(&kurzpuffer[i], &pufgroesse1);
    for (char16_t** v : {&rowbdir, &rowtdir, &protdatei, &debugdatei, &rowbext, &rowadir, &einsttext7})
        u16(v, &anz16004);
    for (int i = 7; i < 11; ++i)
        u16(&kurzpuffer[i], &pufgroesse1);
    u16(&folgetext, &pufgroesse1);
    u16(&dateifilter, &anz8004);
    u16(&multidateiname, &anz261);
    t[n] = {Art::U16, nullptr, nullptr, 0};
    return n;
}

constexpr int ZEILEN = 61;

} // namespace

int Handle_Areas(int modus) {
    PufferZeile tab[ZEILEN + 1];
    const int n = Baue_Tabelle(tab);
    assert(n == ZEILEN);
    auto freigeben = [&] {
        for (int i = 0; i < n; ++i) {
            if (void* p = Hole(tab[i])) {
                Mem_Free(p);
                Setze(tab[i], nullptr); // no variable is left pointing at freed memory
            }
        }
    };
    if (modus == 1) {
        // A second allocation replaces the first one whole: its buffers and the
        // command memory that lived in them are gone.
        freigeben();
        pufgroesse1 = maxsatzlen + 4;
        pufgroesse2 = 2 * pufgroesse1;
        pufgroesse3 = 3 * pufgroesse1;
        // One free-memory check for the whole table: a check reads /proc/meminfo
        // and the cgroup's memory files, and one a row made about a seventh of
        // the start of a run without display.
        size_t bytes[ZEILEN];
        void* bloecke[ZEILEN];
        for (int i = 0; i < n; ++i)
            bytes[i] = static_cast<size_t>(*tab[i].anzahl) * static_cast<size_t>(tab[i].groesse);
        if (!Mem_AllocMehrere(bloecke, bytes, static_cast<size_t>(n))) {
            Meld_ERRNr(3051);
            return 0;
        }
        for (int i = 0; i < n; ++i)
            Setze(tab[i], bloecke[i]);
        kdomemschreib = kdomempuf;
        kdomemanz = 0;
        kdomembelegt = 0;
        kdomemfrei = KDOMEM_BYTES;
        static constexpr char16_t standard[] = u"+.!*();-/,?:'=\" \t";
        std::memcpy(delimiters, standard, sizeof standard);
        return 1;
    }
    freigeben();
    if (malloctab == nullptr) malloctabanz = 0;
    return 1;
}
