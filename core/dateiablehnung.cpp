// Texts of files refused by the reader of whole files; one place, so settings and
// language files word the same refusal alike.
#include "core/dateiablehnung.h"

#include "core/meldnr.h"
#include "core/meldung.h"
#include "platform/format.h"

#include <cerrno>

std::u16string Text_DateiAbgelehnt(std::u16string_view pfad, int rc, int64_t maxGroesse) {
    if (rc == EISDIR || rc == ENODEV) return kalw::Str_Format(Get_ResString(MELD_3616), pfad);
    if (rc == EFBIG)
        return kalw::Str_Format(Get_ResString(MELD_3617), pfad, static_cast<int32_t>(maxGroesse >> 20));
    return {};
}
