// Stand-in for the environment expansion until the file-system commands are in place.
#include "commands/dateidienst.h"

#include "platform/ustring.h"

#include <cstdlib>

// Builds the result in one pass from left to right; an inserted value is not scanned again, so a
// %NAME% inside it stays as text.
std::u16string Expand_EnvVars(std::u16string_view text) {
    constexpr size_t MAX_LEN = 2000, MAX_NAME = 39;
    std::u16string out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == u'%') {
            const size_t zu = text.find(u'%', i + 1);
            if (zu != std::u16string_view::npos && zu > i + 1 && zu - i - 1 <= MAX_NAME) {
                const char* wert = std::getenv(kalw::NameToNative(text.substr(i + 1, zu - i - 1)).c_str());
                if (wert) {
                    const std::u16string w = kalw::NameFromNative(wert);
                    // A value that does not fit is left out whole, and the rest of the text is
                    // dropped with it.
                    if (out.size() + w.size() > MAX_LEN) break;
                    out += w;
                    i = zu + 1;
                    continue;
                }
            }
        }
        if (out.size() >= MAX_LEN) break;
        // After an unset name only its first '%' is copied, so the closing one may open the next
        // name: with only B set, "%A%B%" gives "%A" and B's value.
        out.push_back(text[i++]);
    }
    // Takes off one '/' only: "a//" becomes "a/".
    if (out.size() > 1 && out.back() == u'/') out.pop_back();
    return out;
}
