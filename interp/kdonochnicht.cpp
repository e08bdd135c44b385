// The handlers and menu ids of the list of what is not built yet
// (interp/kdonochnicht.h). A command answers with an error, so a procedure stops.
#include "interp/kdonochnicht.h"

#include "core/meldnr.h"
#include "core/meldung.h"
#include "interp/kdohandler.h"
#include "platform/format.h"

#include <algorithm>
#include <iterator>

namespace {

// The command as the user typed it, else its handler's name. Unused while the
// list holds no command.
[[maybe_unused]] int Kdo_NichtVerfuegbar(const char16_t* wort, const char16_t* name) {
    Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3592), wort && *wort ? wort : name));
    return 1;
}

#define KALW_NOCHNICHT_OHNE(x)
#define KALW_NOCHNICHT_ID(id) id,
// The 0 closes the list, so that it is an array even when no entry is left.
constexpr int MENUEIDS_0[] = {KALW_NOCHNICHT(KALW_NOCHNICHT_OHNE, KALW_NOCHNICHT_ID) 0};
constexpr std::span<const int> MENUEIDS(MENUEIDS_0, std::size(MENUEIDS_0) - 1);

} // namespace

#define KALW_NOCHNICHT_KDO(name)                                                                             \
    int Kdo_##name(KdoZiel&, const char16_t* kdowort, char16_t*, int) {                                      \
        return Kdo_NichtVerfuegbar(kdowort, u"" #name);                                                      \
    }
KALW_NOCHNICHT(KALW_NOCHNICHT_KDO, KALW_NOCHNICHT_OHNE)

std::span<const int> NochNicht_MenueIds() {
    return MENUEIDS;
}

bool NochNicht_Menue(int id) {
    return std::find(MENUEIDS.begin(), MENUEIDS.end(), id) != MENUEIDS.end();
}

void NochNicht_Melden(const char16_t* name) {
    Box_Info(kalw::Str_Format(Get_ResString(MELD_3592), name));
}
