// CHECK: while it is on, every record an editing command changes is written to
// the output protocol with its line number and area and gets view 1's hit mark,
// so the changes can be reviewed (and deleted with DMR) afterwards. A byte limit
// set with CHECK ...,n makes character input report records that grow past it.
// CHECK [ON|OFF][,n]
// The protocol line of a changed record is Check_ProtSatz (core/protokoll.h).
#include "commands/check.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/protokoll.h"
#include "interp/kdohandler.h"
#include "interp/kdotext.h"
#include "platform/format.h"

#include <string>
#include <string_view>

namespace {
constexpr int ZEILNUM_RECHTS = 2; // line number right-aligned with leading blanks
} // namespace

int Kdo_Check(KdoZiel&, const char16_t*, char16_t* text, int laenge) {
    const std::u16string_view op(text ? text : u"", text && laenge > 0 ? static_cast<size_t>(laenge) : 0);
    const size_t komma = op.find(u',');
    const std::u16string_view modus = op.substr(0, komma);
    auto gross = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
    int neumodus = -1; // -1 keeps the mode
    if (op.empty())
        neumodus = 1;
    else if (modus.size() == 2 && gross(modus[0]) == u'O' && gross(modus[1]) == u'N')
        neumodus = 1;
    else if (!modus.empty() && gross(modus[0]) == u'O')
        neumodus = 0;
    else if (!modus.empty())
        return Meld_Fehler(MELD_3021);
    long limit = -1;
    if (komma != std::u16string_view::npos) {
        const std::u16string_view zahl = op.substr(komma + 1);
        if (zahl.empty()) return Meld_Fehler(MELD_3021);
        limit = 0;
        for (char16_t c : zahl) {
            if (c < u'0' || c > u'9') return Meld_Fehler(MELD_3021);
            if (limit <= maxsatzlen) limit = limit * 10 + (c - u'0');
        }
        if (limit < 1 || limit > maxsatzlen) return Meld_Fehler(MELD_3021);
    }
    if (neumodus >= 0) checkmodus = static_cast<unsigned char>(neumodus);
    if (limit > 0) checklimit = static_cast<short>(limit);
    return 0;
}

int Check_SatzLimit(int laenge, int32_t zeilnum) {
    if (checklimit <= 0 || laenge <= checklimit) return 0;
    Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3194), Format_Zeilennummer(zeilnum, ZEILNUM_RECHTS), laenge,
                              static_cast<int>(checklimit)));
    return 1;
}
