// Progress of reading and writing in the status line. The percentage is
// shown only when it changes, so a write of millions of records touches the
// status line and the message pump at most a hundred times.
#include "fileio/schreiber.h"

#include "core/kalglobals.h"
#include "interp/msgpump.h"
#include "platform/format.h"
#include "platform/uihost.h"

#include <algorithm>

namespace {
constexpr int64_t MIN_LESEN = 100000;   // bytes below which reading shows nothing
constexpr int64_t MIN_SCHREIBEN = 2000; // records below which writing shows nothing
int letzteprozent = -1;
} // namespace

void Show_Progress(int modus, int64_t fertig, int64_t gesamt) {
    if (modus == 2) {
        letzteprozent = -1;
        return;
    }
    if (prozstufe || batchmodus || startkdomodus) return;
    if (gesamt <= 0 || gesamt < (modus == 0 ? MIN_LESEN : MIN_SCHREIBEN)) return;
    const int64_t hundertstel = gesamt / 100;
    const int prozent = hundertstel ? static_cast<int>(std::min<int64_t>(100, fertig / hundertstel)) : 0;
    if (prozent == letzteprozent || prozent == 0) return;
    letzteprozent = prozent;
    kalw::Ui().SetStatusText(kalw::Str_Format(modus == 0 ? u"RD: %2d%%" : u"WR: %2d%%", prozent));
    Msg_Pump(0);
}
