// The quicksort of SORT. The partition walks two indices towards each other
// around the middle element; since the callbacks exchange element contents,
// the pivot's index is moved along with it. The smaller part is sorted by
// recursion and the larger one in the loop, so the stack stays at log2(n)
// frames even for a range of millions of records.
#include "interp/sortquick.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

int Sort_Quick(int32_t erster, int32_t letzter, SortVergleich vergleich, SortAdresse adresse,
               SortTausch tausch, void* kontext) {
    while (erster < letzter) {
        int32_t c = erster + (letzter - erster) / 2;
        int32_t i = erster, j = letzter;
        do {
            while (vergleich(adresse(i, kontext), adresse(c, kontext), c, kontext) < 0)
                ++i;
            while (vergleich(adresse(c, kontext), adresse(j, kontext), c, kontext) < 0)
                --j;
            if (i > j) break;
            if (i < j) {
                tausch(adresse(i, kontext), adresse(j, kontext), i, kontext);
                if (c == i)
                    c = j;
                else if (c == j)
                    c = i;
            }
            ++i;
            --j;
        } while (i <= j);
        // Both parts are independent: the smaller one recursively, the larger one here.
        if (j - erster < letzter - i) {
            if (erster < j) Sort_Quick(erster, j, vergleich, adresse, tausch, kontext);
            erster = i;
        } else {
            if (i < letzter) Sort_Quick(i, letzter, vergleich, adresse, tausch, kontext);
            letzter = j;
        }
    }
    return 0;
}

void Sort_Mischen(int32_t erster, int32_t letzter, SortAdresse adresse, SortTausch tausch, void* kontext) {
    const int32_t n = letzter - erster + 1;
    if (n < 16) return;
    const int32_t tausche = std::clamp(n / 32, 8, 22048);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // The generator's values are taken as 0..32767 and scaled to the range.
    auto ziehen = [&]() -> int32_t {
        const int64_t w = std::rand() % 32768;
        int64_t s;
        if (n > 32767)
            s = w * (n / 32767);
        else if (n == 32767)
            s = w;
        else
            s = w / (32767 / n);
        return static_cast<int32_t>(std::min<int64_t>(erster + s, letzter));
    };
    for (int32_t k = 0; k < tausche; ++k) {
        const int32_t a = ziehen(), b = ziehen();
        if (a != b) tausch(adresse(a, kontext), adresse(b, kontext), a, kontext);
    }
}
