// Stand-in for the code table until the code-page file is read: a few codes with
// their usual aliases, UNICODE last.
#include "core/codetab.h"

#include <string>

namespace {

const char16_t* const codenamen[][8] = {
    {u"ANSI", u"ANS", u"AN", u"WINDOWS", u"W", u"WIN"},
    {u"DOS"},
    {u"UNIX"},
    {u"EBCDIC", u"EBC", u"E", u"BS2000", u"EDF03", u"EDF03DRV", u"DE", u"EBC7"},
    {u"EBCDIC8", u"EBC8", u"E8", u"INT", u"EDF041", u"EDF03IRV"},
    {u"UNICODE", u"UNI", u"UC", u"UTF", u"UTF8", u"UTF16", u"UTFE"},
};

bool GleichOhneFall(const char16_t* a, const char16_t* b) {
    for (; *a && *b; ++a, ++b) {
        const char16_t x = *a >= u'a' && *a <= u'z' ? *a - 32 : *a;
        if (x != *b) return false;
    }
    return *a == *b;
}

} // namespace

unsigned char anzcodes = 6;
unsigned char codeansi = 0;
unsigned char codeunicode = 5;

int Get_CodeIndex(const char16_t* name) {
    for (int c = 0; c < anzcodes; ++c)
        for (const char16_t* alias : codenamen[c])
            if (alias && GleichOhneFall(name, alias)) return c;
    return -1;
}

const char16_t* Get_CodeName(int code) {
    return code >= 0 && code < anzcodes ? codenamen[code][0] : u"???";
}
