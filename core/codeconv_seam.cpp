// Least forms of the work-area code conversion that the reader calls, until
// its own module is in the tree: a strict UTF-8 decoder on the platform's
// converter, an automatic code choice that keeps the area's code, and a marker
// evaluation that leaves the marker record where it is.
#include "core/codeconv.h"

#include "core/kaldoc.h"
#include "platform/ustring.h"

#include <cstring>
#include <string>

int Utf8_ToUni(const char16_t* src, int n, char16_t* dst, int max) {
    if (n <= 0) return 0;
    std::string bytes(static_cast<size_t>(n), '\0');
    for (int i = 0; i < n; ++i) {
        if (src[i] > 0xFF) return 0;
        bytes[static_cast<size_t>(i)] = static_cast<char>(src[i]);
    }
    bool ok = true;
    const std::u16string t = kalw::Utf8ToU16(bytes, &ok);
    if (!ok || t.size() > static_cast<size_t>(max)) return 0;
    std::memcpy(dst, t.data(), t.size() * sizeof(char16_t));
    return static_cast<int>(t.size());
}

int Erm_AutoCode(CKalDoc* doc, int, int) { return doc ? doc->m_code : 0; }

int Ausw_LenFieldHeader(CKalDoc*, CKalView*) { return 0; }
