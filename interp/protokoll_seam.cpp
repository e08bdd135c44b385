// Stand-in for the output protocol: lines go to standard error.
#include "core/protokoll.h"

#include "platform/ustring.h"

#include <cstdio>
#include <string>

void Prot_Text(const char16_t* text, int len, int modus) {
    const std::u16string_view t(text, len > 0 ? static_cast<size_t>(len) : kalw::U16Len(text));
    std::fputs(kalw::U16ToUtf8(t).c_str(), stderr);
    if (modus == 1) std::fputc('\n', stderr);
}
