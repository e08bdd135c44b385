// Stand-in for the line-number text until the interpreter's helpers are built:
// kinds 0, 2 and 4, the ones the message service and its tests use.
#include "interp/kdotext.h"

#include <cstdio>
#include <string>

const char16_t* Format_Zeilennummer(int32_t zeilnum, int art) {
    static std::u16string puffer;
    char roh[32];
    std::snprintf(roh, sizeof roh, art == 3 || art == 4 ? "%.8ld" : "%8ld", static_cast<long>(zeilnum));
    std::string s(roh, 4);
    s += '.';
    s += std::string(roh + 4, 4);
    for (size_t i : {3, 5, 6, 7})
        if (s[i] == ' ') s[i] = '0';
    puffer.assign(s.begin(), s.end());
    return puffer.c_str();
}
