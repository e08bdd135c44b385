// The printf-style formatter of the program's texts (see format.h for the rules).
// The format string is parsed here; each numeric conversion is handed to
// fmt::sprintf with a narrow spec rebuilt from its flags and precision, with the
// value first cut to the width its length modifier names. Field width and zero
// padding are applied here for every conversion, because fmt's printf mode pads
// "%012a" inside the "0x", prints "2.0" for "%#.1g" and writes "0" for "%.0d" of
// zero; tests compare the numeric conversions with the C library's.
#include "platform/format.h"
#include "platform/ustring.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kalw {

int64_t FmtArg::asInt() const {
    switch (m_kind) {
    case Kind::Int:
        return m_i;
    case Kind::Double:
        // A double that does not fit is clamped instead of being undefined.
        if (std::isnan(m_d)) return 0;
        if (m_d >= 9.2233720368547758e18) return INT64_MAX;
        if (m_d <= -9.2233720368547758e18) return INT64_MIN;
        return static_cast<int64_t>(m_d);
    default:
        return static_cast<int64_t>(m_u);
    }
}

uint64_t FmtArg::asUInt() const {
    if (m_kind == Kind::Int || m_kind == Kind::Double) return static_cast<uint64_t>(asInt());
    return m_u;
}

double FmtArg::asDouble() const {
    if (m_kind == Kind::Double) return m_d;
    if (m_kind == Kind::Int) return static_cast<double>(m_i);
    return static_cast<double>(m_u);
}

namespace {
// A text of known length, or a terminated one measured no further than max.
template <class C> std::basic_string_view<C> Gemessen(const C* p, size_t len, size_t unbekannt, size_t max) {
    if (!p) return {};
    if (len != unbekannt) return {p, std::min(len, max)};
    size_t n = 0;
    while (n < max && p[n])
        ++n;
    return {p, n};
}
} // namespace

std::u16string_view FmtArg::text16(size_t maxUnits) const {
    return m_kind == Kind::Text16 ? Gemessen(m_p16, m_len, UNGEMESSEN, maxUnits) : std::u16string_view();
}

std::string_view FmtArg::text8(size_t maxUnits) const {
    return m_kind == Kind::Text8 ? Gemessen(m_p8, m_len, UNGEMESSEN, maxUnits) : std::string_view();
}

namespace {

enum class Laenge { Normal, HH, H, L32, L64, LDouble };

struct Spez {
    bool links = false, plus = false, blank = false, raute = false, null = false;
    int breite = 0;
    int praezision = -1; // -1: none given
    Laenge laenge = Laenge::Normal;
    char16_t art = 0;
};

bool IsHigh(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

size_t ZaehleZeichen(std::u16string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (IsHigh(s[i]) && i + 1 < s.size() && IsLow(s[i + 1])) ++i;
        ++n;
    }
    return n;
}

void AppendAscii(std::u16string& out, std::string_view s) {
    for (char c : s)
        out.push_back(static_cast<unsigned char>(c));
}

// Pads body to the field width. With zero padding the zeros go behind a sign and a "0x" prefix.
void AppendFeld(std::u16string& out, std::u16string_view body, const Spez& sp, bool nullErlaubt) {
    const size_t zeichen = ZaehleZeichen(body);
    const size_t fehlt = static_cast<size_t>(sp.breite) > zeichen ? sp.breite - zeichen : 0;
    if (fehlt == 0) {
        out.append(body);
    } else if (sp.links) {
        out.append(body);
        out.append(fehlt, u' ');
    } else if (sp.null && nullErlaubt) {
        size_t vorn = 0;
        if (vorn < body.size() && (body[0] == u'-' || body[0] == u'+' || body[0] == u' ')) ++vorn;
        if (vorn + 1 < body.size() && body[vorn] == u'0' &&
            (body[vorn + 1] == u'x' || body[vorn + 1] == u'X'))
            vorn += 2;
        out.append(body.substr(0, vorn));
        out.append(fehlt, u'0');
        out.append(body.substr(vorn));
    } else {
        out.append(fehlt, u' ');
        out.append(body);
    }
}

// The narrow spec for fmt::sprintf: flags without width, the precision and the conversion.
std::string NarrowSpez(const Spez& sp, bool vorzeichen, char art) {
    std::string s = "%";
    if (vorzeichen && sp.plus) s += '+';
    if (vorzeichen && sp.blank) s += ' ';
    if (sp.raute) s += '#';
    if (sp.praezision >= 0) s += '.' + std::to_string(sp.praezision);
    s += art;
    return s;
}

int Bits(Laenge l) {
    switch (l) {
    case Laenge::HH:
        return 8;
    case Laenge::H:
        return 16;
    case Laenge::L64:
        return 64;
    default:
        return 32;
    }
}

std::string FormatGanz(const Spez& sp, const FmtArg* a) {
    const bool mitVorzeichen = sp.art == u'd' || sp.art == u'i';
    const char art = mitVorzeichen ? 'd' : static_cast<char>(sp.art);
    // The value is cut to the modifier's width; a signed conversion reads the top bit as sign.
    const int bits = Bits(sp.laenge);
    uint64_t u = a ? a->asUInt() : 0;
    if (bits < 64) u &= (uint64_t{1} << bits) - 1;
    if (mitVorzeichen) {
        const bool negativ = bits < 64 && ((u >> (bits - 1)) & 1);
        const int64_t v = static_cast<int64_t>(negativ ? u - (uint64_t{1} << bits) : u);
        if (v == 0 && sp.praezision == 0) return sp.plus ? "+" : sp.blank ? " " : "";
        return fmt::sprintf(NarrowSpez(sp, true, art), static_cast<long long>(v));
    }
    if (u == 0 && sp.praezision == 0) return (sp.raute && art == 'o') ? "0" : "";
    return fmt::sprintf(NarrowSpez(sp, false, art), static_cast<unsigned long long>(u));
}

// fmt writes at most 767 significant digits (all a double has) and leaves out the zeros
// that a larger precision asks for; they are put back here for %f and %e.
std::string DezimalFest(const Spez& sp, char art, double v) {
    std::string s = fmt::sprintf(NarrowSpez(sp, true, art), v);
    const size_t punkt = s.find('.');
    if (sp.praezision > 0 && std::isfinite(v) && punkt != std::string::npos) {
        const size_t ende = std::min(s.find_first_of("eE"), s.size());
        const size_t stellen = ende - punkt - 1;
        if (stellen < static_cast<size_t>(sp.praezision)) s.insert(ende, sp.praezision - stellen, '0');
    }
    return s;
}

std::string FormatGleit(const Spez& sp, double v) {
    const char art = static_cast<char>(sp.art);
    if (sp.raute && (art == 'g' || art == 'G') && std::isfinite(v)) {
        // fmt's %#g keeps one digit too many when rounding adds a digit ("100.0" for 99.95 at
        // precision 3), so the C rule is applied here with %#e and %#f, which fmt gets right.
        Spez e = sp;
        const int p = sp.praezision < 0 ? 6 : sp.praezision == 0 ? 1 : sp.praezision;
        e.praezision = p - 1;
        const std::string probe = DezimalFest(e, 'e', v);
        const int x = std::atoi(probe.c_str() + probe.find('e') + 1);
        if (p > x && x >= -4) {
            e.praezision = p - 1 - x;
            return DezimalFest(e, 'f', v);
        }
        return art == 'g' ? probe : DezimalFest(e, 'E', v);
    }
    if (art == 'f' || art == 'F' || art == 'e' || art == 'E') return DezimalFest(sp, art, v);
    return fmt::sprintf(NarrowSpez(sp, true, art), v);
}

// The text of %s: read no further than the precision, never ending inside a surrogate pair.
std::u16string FormatText(const Spez& sp, const FmtArg* a) {
    const size_t max = sp.praezision >= 0 ? static_cast<size_t>(sp.praezision) : SIZE_MAX;
    std::u16string t;
    if (!a) return t;
    switch (a->kind()) {
    case FmtArg::Kind::Text16: {
        // Nothing past the precision is read: a text passed as a pointer may end there unterminated.
        std::u16string_view v = a->text16(max);
        if (max != SIZE_MAX && v.size() == max && !v.empty() && IsHigh(v.back())) v.remove_suffix(1);
        t.assign(v);
        return t;
    }
    case FmtArg::Kind::Text8: {
        // As in C the precision bounds the bytes read; a sequence cut there is dropped whole.
        std::string_view v = a->text8(max);
        if (max != SIZE_MAX) {
            auto byte = [&](size_t k) { return static_cast<unsigned char>(v[k]); };
            size_t k = v.size(), folge = 0;
            while (k > 0 && folge < 3 && (byte(k - 1) & 0xC0) == 0x80)
                --k, ++folge;
            if (k > 0 && byte(k - 1) >= 0xC0) {
                const size_t soll = byte(k - 1) >= 0xF0 ? 3 : byte(k - 1) >= 0xE0 ? 2 : 1;
                if (folge < soll) v = v.substr(0, k - 1);
            }
        }
        t = Utf8ToU16(v);
        break;
    }
    case FmtArg::Kind::Char:
        t.push_back(static_cast<char16_t>(a->asUInt()));
        break;
    case FmtArg::Kind::Int:
        AppendAscii(t, std::to_string(a->asInt()));
        break;
    case FmtArg::Kind::UInt:
        AppendAscii(t, std::to_string(a->asUInt()));
        break;
    case FmtArg::Kind::Double:
        AppendAscii(t, fmt::sprintf("%g", a->asDouble()));
        break;
    case FmtArg::Kind::Ptr:
        break;
    }
    if (t.size() > max) {
        t.resize(max);
        if (!t.empty() && IsHigh(t.back())) t.pop_back();
    }
    return t;
}

std::u16string FormatZeichen(const FmtArg* a) {
    std::u16string t;
    const uint64_t c = a ? a->asUInt() : 0;
    if (c == 0) return t;
    if (c > 0xFFFF && c <= 0x10FFFF) {
        t.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
        t.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
        t.push_back(static_cast<char16_t>(c));
    }
    return t;
}

class Formatierer {
  public:
    Formatierer(std::u16string_view fmt, std::span<const FmtArg> args) : m_fmt(fmt), m_args(args) {}
    std::u16string Lauf();

  private:
    const FmtArg* NaechstesArg() { return m_next < m_args.size() ? &m_args[m_next++] : nullptr; }
    int Zahl(size_t& i);
    int StarArg();
    void LeseLaenge(size_t& i, Spez& sp);
    void Konversion(const Spez& sp);

    std::u16string_view m_fmt;
    std::span<const FmtArg> m_args;
    size_t m_next = 0;
    std::u16string m_out;
};

// Decimal digits at i, saturated at the width limit.
int Formatierer::Zahl(size_t& i) {
    int n = 0;
    while (i < m_fmt.size() && m_fmt[i] >= u'0' && m_fmt[i] <= u'9') {
        n = std::min(n * 10 + (m_fmt[i] - u'0'), FMT_MAX_BREITE);
        ++i;
    }
    return n;
}

int Formatierer::StarArg() {
    const FmtArg* a = NaechstesArg();
    const int64_t v = a ? static_cast<int32_t>(static_cast<uint32_t>(a->asInt())) : 0;
    return static_cast<int>(std::clamp<int64_t>(v, -FMT_MAX_BREITE, FMT_MAX_BREITE));
}

void Formatierer::LeseLaenge(size_t& i, Spez& sp) {
    auto ist = [&](std::u16string_view w) { return m_fmt.substr(i, w.size()) == w; };
    if (ist(u"I64")) {
        sp.laenge = Laenge::L64, i += 3;
    } else if (ist(u"I32")) {
        sp.laenge = Laenge::L32, i += 3;
    } else if (ist(u"hh")) {
        sp.laenge = Laenge::HH, i += 2;
    } else if (ist(u"ll")) {
        sp.laenge = Laenge::L64, i += 2;
    } else if (i < m_fmt.size()) {
        switch (m_fmt[i]) {
        case u'h':
            sp.laenge = Laenge::H, ++i;
            break;
        case u'l':
            sp.laenge = Laenge::L32, ++i;
            break;
        case u'w':
            sp.laenge = Laenge::L32, ++i;
            break;
        case u'L':
            sp.laenge = Laenge::LDouble, ++i;
            break;
        case u'I':
        case u'j':
        case u'z':
        case u't':
            sp.laenge = Laenge::L64, ++i;
            break;
        default:
            break;
        }
    }
}

void Formatierer::Konversion(const Spez& sp) {
    switch (sp.art) {
    case u'd':
    case u'i':
    case u'u':
    case u'x':
    case u'X':
    case u'o': {
        std::u16string body;
        AppendAscii(body, FormatGanz(sp, NaechstesArg()));
        AppendFeld(m_out, body, sp, sp.praezision < 0);
        break;
    }
    case u'f':
    case u'F':
    case u'e':
    case u'E':
    case u'g':
    case u'G':
    case u'a':
    case u'A': {
        const FmtArg* a = NaechstesArg();
        const double v = a ? a->asDouble() : 0.0;
        std::u16string body;
        AppendAscii(body, FormatGleit(sp, v));
        AppendFeld(m_out, body, sp, std::isfinite(v));
        break;
    }
    case u's':
    case u'S':
        AppendFeld(m_out, FormatText(sp, NaechstesArg()), sp, false);
        break;
    case u'c':
    case u'C':
        AppendFeld(m_out, FormatZeichen(NaechstesArg()), sp, false);
        break;
    case u'p': {
        const FmtArg* a = NaechstesArg();
        std::u16string body;
        AppendAscii(body, fmt::sprintf("%016llX", static_cast<unsigned long long>(a ? a->asUInt() : 0)));
        AppendFeld(m_out, body, sp, false);
        break;
    }
    case u'n':
        NaechstesArg();
        break;
    default:
        break;
    }
}

std::u16string Formatierer::Lauf() {
    size_t i = 0;
    while (i < m_fmt.size()) {
        const size_t prozent = m_fmt.find(u'%', i);
        if (prozent == std::u16string_view::npos) {
            m_out.append(m_fmt.substr(i));
            break;
        }
        m_out.append(m_fmt.substr(i, prozent - i));
        i = prozent + 1;
        Spez sp;
        for (bool weiter = true; weiter && i < m_fmt.size();) {
            switch (m_fmt[i]) {
            case u'-':
                sp.links = true, ++i;
                break;
            case u'+':
                sp.plus = true, ++i;
                break;
            case u' ':
                sp.blank = true, ++i;
                break;
            case u'#':
                sp.raute = true, ++i;
                break;
            case u'0':
                sp.null = true, ++i;
                break;
            default:
                weiter = false;
                break;
            }
        }
        if (i < m_fmt.size() && m_fmt[i] == u'*') {
            ++i;
            sp.breite = StarArg();
            if (sp.breite < 0) sp.links = true, sp.breite = -sp.breite;
        } else {
            sp.breite = Zahl(i);
        }
        if (i < m_fmt.size() && m_fmt[i] == u'.') {
            ++i;
            if (i < m_fmt.size() && m_fmt[i] == u'*') {
                ++i;
                sp.praezision = StarArg();
                if (sp.praezision < 0) sp.praezision = -1;
            } else {
                sp.praezision = Zahl(i);
            }
        }
        LeseLaenge(i, sp);
        if (i >= m_fmt.size()) {
            // A '%' that ends the text stays as written.
            m_out.append(m_fmt.substr(prozent));
            break;
        }
        sp.art = m_fmt[i++];
        if (sp.art == u'%') {
            m_out.push_back(u'%');
            continue;
        }
        if (std::u16string_view(u"diuxXofFeEgGaAsScCpn").find(sp.art) == std::u16string_view::npos) {
            m_out.append(m_fmt.substr(prozent, i - prozent));
            continue;
        }
        try {
            Konversion(sp);
        } catch (...) {
            // A conversion fmt refuses writes nothing; the rest of the text still appears.
        }
    }
    return std::move(m_out);
}

} // namespace

std::u16string Str_FormatV(std::u16string_view fmt, std::span<const FmtArg> args) {
    try {
        return Formatierer(fmt, args).Lauf();
    } catch (...) {
        return std::u16string(fmt);
    }
}

} // namespace kalw
