// The last error of each thread and the system texts of error codes, plus the
// fault simulation counter that tests use to fail the n-th write step. The
// helpers of native_int.h live here because every platform source needs them.
// strerror_r is the GNU variant (it may return a static text instead of filling
// the buffer), which g++ selects by defining _GNU_SOURCE.
#include "platform/fehler.h"
#include "platform/native_int.h"
#include "platform/ustring.h"

#include <atomic>
#include <cerrno>
#include <cstring>

namespace kalw {

namespace {
thread_local int letzterCode = 0;
thread_local std::u16string letztesDetail;

std::atomic<int> simSchritte{0}; // steps left until the simulated failure; 0 = off
std::atomic<int> simCode{EIO};
} // namespace

int Fehler_Set(int code, std::u16string_view detail) {
    letzterCode = code;
    letztesDetail.assign(detail);
    return code;
}

int Fehler_GetLetzter() {
    return letzterCode;
}

std::u16string Fehler_GetLetzterText() {
    if (!letztesDetail.empty()) return letztesDetail;
    return Fehler_GetText(letzterCode);
}

std::u16string Fehler_GetText(int code) {
    char puffer[256];
    const char* text = strerror_r(code, puffer, sizeof puffer);
    return Utf8ToU16(text ? text : "");
}

void Fehlersim_Set(int n, int code) {
    simCode = code;
    simSchritte = n < 0 ? 0 : n;
}

namespace intern {

int NativName(std::u16string_view name, std::string& out) {
    if (name.find(u'\0') != std::u16string_view::npos) return Fehler_Set(EINVAL);
    out = NameToNative(name);
    return 0;
}

int SysFehler() {
    return Fehler_Set(errno != 0 ? errno : EIO);
}

int Fehlersim_Step() {
    int n = simSchritte.load();
    while (n > 0) {
        if (simSchritte.compare_exchange_weak(n, n - 1)) return n == 1 ? Fehler_Set(simCode.load()) : 0;
    }
    return 0;
}

std::string_view NamensTeil(std::string_view pfad) {
    while (pfad.size() > 1 && pfad.back() == '/')
        pfad.remove_suffix(1);
    const size_t p = pfad.rfind('/');
    if (p == std::string_view::npos) return pfad;
    if (pfad.size() == 1) return {};
    return pfad.substr(p + 1);
}

std::string OrdnerTeil(std::string_view pfad) {
    while (pfad.size() > 1 && pfad.back() == '/')
        pfad.remove_suffix(1);
    const size_t p = pfad.rfind('/');
    if (p == std::string_view::npos) return ".";
    if (p == 0) return "/";
    return std::string(pfad.substr(0, p));
}

} // namespace intern
} // namespace kalw
