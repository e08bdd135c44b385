// Shared helpers on UTF-16 texts and numbers (see strhilf.h).
// Narrowing keeps the low byte, as the record formats expect, and counts what it
// loses in verlorenezeichen so that the writer can warn. Number texts are read
// in the C locale: the GUI sets the user's locale, whose decimal mark may be ','.
#include "core/strhilf.h"

#include "core/codetab.h"
#include "core/kalglobals.h"
#include "interp/variablen.h"
#include "platform/ustring.h"

#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr char16_t HEXZIFFERN[] = u"0123456789ABCDEF";
constexpr int ZAHL_MAXTEXT = 256;   // units of a number text that are read
constexpr int ZEILE_PUFFER = 33000; // bytes of one line read by File_GetLineUni

bool IsZiffer(char16_t c) {
    return c >= u'0' && c <= u'9';
}

unsigned HexWert(char16_t c) {
    const unsigned g = casetab2[c];
    return g < 58 ? g - 48 : g - 55; // unsigned wrap for non-digits is the documented "other value"
}

// The first units of a number text as bytes; a unit above 255 ends it, so that no letter of
// another script turns into a digit through its low byte.
std::string ZahlText(const char16_t* text) {
    std::string s;
    for (int i = 0; i < ZAHL_MAXTEXT && text[i]; ++i) {
        if (text[i] > 0xFF) break;
        s.push_back(static_cast<char>(text[i]));
    }
    return s;
}

locale_t CLocale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

} // namespace

int String_ByteToUni(char16_t* dst, const char* bytes, int n) {
    if (n > 0) {
        for (int i = 0; i < n; ++i)
            dst[i] = static_cast<unsigned char>(bytes[i]);
        return n;
    }
    if (n < 0) return 0;
    int i = 0;
    do {
        dst[i] = static_cast<unsigned char>(bytes[i]);
    } while (bytes[i++]);
    return i;
}

int String_UniToByte(char* dst, const char16_t* text, int n) {
    auto eins = [&](int i) {
        if (text[i] > 0xFF) ++verlorenezeichen;
        dst[i] = static_cast<char>(text[i] & 0xFF);
    };
    if (n > 0) {
        for (int i = 0; i < n; ++i)
            eins(i);
        return n;
    }
    if (n == 0) {
        int i = 0;
        do {
            eins(i);
        } while (text[i++]);
        return i;
    }
    for (int i = 0; i < -n; ++i) {
        eins(i);
        if (!text[i]) break;
    }
    return n;
}

void String_BytesToHex(char16_t* dst, const unsigned char* bytes, int n) {
    for (int i = 0; i < n; ++i) {
        dst[2 * i] = HEXZIFFERN[bytes[i] >> 4];
        dst[2 * i + 1] = HEXZIFFERN[bytes[i] & 0xF];
    }
}

void String_HexToBytes(unsigned char* dst, const char16_t* text, int n) {
    for (int i = 0; i < n; ++i)
        dst[i] = static_cast<unsigned char>(HexWert(text[2 * i]) * 16 + HexWert(text[2 * i + 1]));
}

void String_UniToHex4(char16_t* dst, const char16_t* text, int n) {
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 4; ++k)
            dst[4 * i + k] = HEXZIFFERN[(text[i] >> (12 - 4 * k)) & 0xF];
}

void String_Hex4ToUni(char16_t* dst, const char16_t* text, int n) {
    for (int i = 0; i < n; ++i) {
        unsigned v = 0;
        for (int k = 0; k < 4; ++k)
            v = v * 16 + HexWert(text[4 * i + k]);
        dst[i] = static_cast<char16_t>(v);
    }
}

void String_Hex4ToBytes(unsigned char* dst, const char16_t* text, int n) {
    for (int i = 0; i < n; ++i)
        dst[i] = static_cast<unsigned char>(HexWert(text[4 * i]) * 16 + HexWert(text[4 * i + 1]));
}

void String_UniToHex2(char16_t* dst, const char16_t* text, int n) {
    for (int i = 0; i < n; ++i) {
        dst[2 * i] = HEXZIFFERN[(text[i] >> 4) & 0xF];
        dst[2 * i + 1] = HEXZIFFERN[text[i] & 0xF];
    }
}

void String_Hex2ToUni(char16_t* dst, const char16_t* text, int n) {
    for (int i = 0; i < n; ++i)
        dst[i] = static_cast<unsigned char>(HexWert(text[2 * i]) * 16 + HexWert(text[2 * i + 1]));
}

const char16_t* String_ErrnoText(int n) {
    static std::u16string puffer;
    puffer = kalw::Utf8ToU16(std::strerror(n));
    return puffer.c_str();
}

int64_t String_ToInt64(const char16_t* text) {
    const std::string s = ZahlText(text);
    return std::strtoll(s.c_str(), nullptr, 10);
}

double String_ToDouble(const char16_t* text) {
    const std::string s = ZahlText(text);
    return strtod_l(s.c_str(), nullptr, CLocale());
}

const char16_t* String_FindChar(const char16_t* text, char16_t c, int n) {
    for (int i = 0; i < n; ++i)
        if (text[i] == c) return text + i;
    return nullptr;
}

int String_Compare(const char16_t* a, const char16_t* b, int n) {
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

int String_CompareNoCase(const char16_t* a, const char16_t* b, int n) {
    for (int i = 0; i < n; ++i) {
        const char16_t x = casetab2[a[i]], y = casetab2[b[i]];
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

char16_t* String_Fill(char16_t* dst, char16_t c, int n) {
    if (n > 0) std::fill(dst, dst + n, c);
    return dst;
}

const char16_t* Such_ZeichAusListe(const char16_t* text, const char16_t* set, int n) {
    for (int i = 0; i < n; ++i) {
        if (!text[i]) return text + i;
        for (const char16_t* s = set; *s; ++s)
            if (*s == text[i]) return text + i;
    }
    return nullptr;
}

char16_t* File_GetLineUni(char16_t* dst, int n, std::FILE* file) {
    static char puffer[ZEILE_PUFFER];
    if (n <= 0 || !file) return nullptr;
    if (!std::fgets(puffer, std::min(n, ZEILE_PUFFER), file)) return nullptr;
    String_ByteToUni(dst, puffer, 0);
    return dst;
}

int File_PutLineUni(const char16_t* text, std::FILE* file) {
    std::string s(kalw::U16Len(text), '\0');
    if (!s.empty()) String_UniToByte(s.data(), text, static_cast<int>(s.size()));
    return std::fputs(s.c_str(), file) < 0 ? EOF : 0;
}

std::u16string Kuerz_Pfad(std::u16string_view text, int n) {
    if (static_cast<int64_t>(text.size()) <= n) return std::u16string(text);
    size_t vorn = static_cast<size_t>(std::max(0, n / 2 - 2));
    size_t hinten = static_cast<size_t>(std::max(0, n % 2 == 0 ? n / 2 - 2 : n / 2 - 1));
    if (vorn > 0 && text[vorn - 1] >= 0xD800 && text[vorn - 1] <= 0xDBFF) --vorn;
    if (hinten > 0 && text[text.size() - hinten] >= 0xDC00 && text[text.size() - hinten] <= 0xDFFF) --hinten;
    std::u16string s(text.substr(0, vorn));
    s += u"....";
    s += text.substr(text.size() - hinten);
    return s;
}

int Calc_FontHoehe(int size, int ppi) {
    return -static_cast<int>(std::fabs(static_cast<double>(size)) / 10.0 *
                             std::fabs(static_cast<double>(ppi)) / 72.0);
}

namespace {

// A variable reference at p: the variable sign, I or F (any case) and its number. nr is -1
// for a number that is missing or 100 and above. Returns false when p holds no reference.
bool LeseVarRef(const char16_t* p, bool& istFloat, int& nr, const char16_t*& end) {
    if (p[0] != *variablesign) return false;
    const char16_t l = p[1];
    if (l != u'I' && l != u'i' && l != u'F' && l != u'f') return false;
    istFloat = l == u'F' || l == u'f';
    const char16_t* q = p + 2;
    int wert = 0;
    for (const char16_t* d = q; IsZiffer(*d) && wert < 100; ++d)
        wert = wert * 10 + (*d - u'0');
    if (!IsZiffer(*q) || wert >= 100) {
        nr = -1;
        end = nullptr;
        return true;
    }
    nr = wert;
    // One digit, or two when the second follows at once, and a '.' behind them.
    end = q + 1;
    if (IsZiffer(*end)) ++end;
    if (*end == u'.') ++end;
    return true;
}

int64_t Negiert(int64_t v) {
    return static_cast<int64_t>(0 - static_cast<uint64_t>(v));
}

int64_t GanzVonFloat(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 9.2233720368547758e18) return INT64_MAX;
    if (d <= -9.2233720368547758e18) return INT64_MIN;
    return static_cast<int64_t>(d);
}

template <class T> void Setze(T* ziel, T wert) {
    if (ziel) *ziel = wert;
}

const char16_t* HinterVorzeichen(const char16_t* text) {
    return text + ((text[0] == u'+' || text[0] == u'-') ? 1 : 0);
}

// The variable form of a number operand at p (behind the sign of text). Returns false when p
// holds no variable reference; otherwise the outputs and wert are set: #I or #F (truncated for
// an integer result), negated after a '-'.
template <class T>
bool VariablenOperand(const char16_t* text, const char16_t* p, const char16_t** end, int* error, int* form,
                      T& wert) {
    bool istFloat = false;
    int nr = 0;
    const char16_t* ende = nullptr;
    if (!LeseVarRef(p, istFloat, nr, ende)) return false;
    Setze(end, ende);
    if (nr < 0) {
        Setze(error, 1);
        wert = 0;
        return true;
    }
    Setze(form, istFloat ? 1 : 0);
    if constexpr (std::is_same_v<T, double>) {
        wert = istFloat ? Get_VarF(nr) : static_cast<double>(Get_VarI(nr));
        if (text[0] == u'-') wert = -wert;
    } else {
        wert = istFloat ? GanzVonFloat(Get_VarF(nr)) : Get_VarI(nr);
        if (text[0] == u'-') wert = Negiert(wert);
    }
    return true;
}

} // namespace

int64_t Ausw_ZahlInt(const char16_t* text, const char16_t** end, int* error, int* floatform) {
    Setze(error, 0);
    const char16_t* p = HinterVorzeichen(text);
    int64_t var = 0;
    if (VariablenOperand(text, p, end, error, floatform, var)) return var;
    const char16_t* q = p;
    while (IsZiffer(*q))
        ++q;
    const int64_t v = String_ToInt64(text);
    Setze(end, q);
    Setze(floatform, *q && std::u16string_view(u".,eEdD").find(*q) != std::u16string_view::npos ? 1 : 0);
    if (v == 0 && q == p) Setze(error, 1);
    return v;
}

double Ausw_ZahlFloat(const char16_t* text, const char16_t** end, int* error, int* kind) {
    Setze(error, 0);
    const char16_t* p = HinterVorzeichen(text);
    double var = 0.0;
    if (VariablenOperand(text, p, end, error, kind, var)) return var;
    const char16_t* q = p;
    int ziffern = 0;
    for (; IsZiffer(*q); ++q)
        ++ziffern;
    const bool marke = *q == u'.' || *q == u',';
    if (marke)
        for (++q; IsZiffer(*q); ++q)
            ++ziffern;
    int art = marke ? 2 : 1;
    if (*q == u'e' || *q == u'E' || *q == u'd' || *q == u'D') {
        const char16_t* r = q + 1;
        if (*r == u'+' || *r == u'-') ++r;
        if (IsZiffer(*r)) {
            while (IsZiffer(*r))
                ++r;
            q = r;
            art -= 1;
        } else {
            art -= 2;
        }
    }
    Setze(end, q);
    Setze(kind, art);
    // Only the scanned operand is converted, with ',' as '.' and a D exponent as E, so that the
    // value is the one the end pointer describes; the caller's text is not touched.
    std::string s;
    for (const char16_t* c = text; c < q; ++c)
        s.push_back(*c == u',' ? '.' : (*c == u'd' || *c == u'D') ? 'e' : static_cast<char>(*c));
    const double v = strtod_l(s.c_str(), nullptr, CLocale());
    if (ziffern == 0) Setze(error, 1);
    return v;
}

int Match_Wildcard(std::u16string_view pattern, std::u16string_view text) {
    // Table of "pattern from p matches text from t", one pattern position at a time from the
    // end, so that long texts need neither deep recursion nor exponential backtracking.
    const size_t m = pattern.size(), n = text.size();
    std::vector<unsigned char> naechste(n + 1, 0), akt(n + 1, 0);
    naechste[n] = 1;
    for (size_t p = m; p-- > 0;) {
        const char16_t c = pattern[p];
        for (size_t t = n + 1; t-- > 0;) {
            if (c == u'*' && p + 1 < m && t == n)
                akt[t] = 0;
            else if (t < n && (c == u'?' || c == text[t]))
                akt[t] = naechste[t + 1];
            else if (c == u'*')
                akt[t] = naechste[t] || (t < n && akt[t + 1]);
            else
                akt[t] = 0;
        }
        std::swap(naechste, akt);
    }
    return naechste[0];
}

int Ausw_StringWiederhol(std::u16string& text, const char16_t* rest, char16_t fill,
                         const char16_t** newRest) {
    Setze(newRest, rest);
    if (!rest || rest[0] != u'*') return 0;
    const char16_t* ende = nullptr;
    int fehler = 0;
    const int16_t anzahl = static_cast<int16_t>(Ausw_ZahlInt(rest + 1, &ende, &fehler, nullptr));
    if (fehler || !ende || anzahl < 0) return 1;
    if (anzahl == 0) {
        text.assign(1, fill);
    } else if (!text.empty()) {
        const size_t len = text.size();
        const size_t grenze = static_cast<size_t>(std::max(maxsatzlen, 0));
        const size_t passen = grenze > len ? (grenze - len) / len : 0;
        const size_t kopien = std::min(static_cast<size_t>(anzahl - 1), passen);
        text.reserve(len * (kopien + 1));
        for (size_t i = 0; i < kopien; ++i)
            text.append(text.data(), len);
    }
    Setze(newRest, ende);
    return 0;
}
