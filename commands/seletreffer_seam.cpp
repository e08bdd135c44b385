// Stand-in until the selection filters report hit positions: none.
#include "commands/seletreffer.h"

int Get_SeleTreffer(const int32_t** spalten, const int32_t** laengen) {
    *spalten = nullptr;
    *laengen = nullptr;
    return 0;
}
