// Stand-in for the time-stamped protocol line until the output protocol is in place:
// the line goes to standard error.
#include "core/protokoll.h"

#include "platform/ustring.h"

#include <cstdio>
#include <ctime>

int Prot_ZeitText(std::u16string_view text) {
    char zeit[16] = "";
    const std::time_t t = std::time(nullptr);
    std::tm lt{};
    if (localtime_r(&t, &lt)) std::strftime(zeit, sizeof zeit, "%H:%M:%S  ", &lt);
    std::fprintf(stderr, "%s%s\n", zeit, kalw::U16ToUtf8(text).c_str());
    return 0;
}
