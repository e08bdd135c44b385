// The printf-style formatter for the program's own texts. Format strings are
// UTF-16 and follow the conventions of the message table: %s takes UTF-16 text,
// %ld is 32-bit, %I64d 64-bit, %d/%i/%u/%x/%X/%o/%c/%f/%e/%g/%p with flags, width,
// precision and '*'. Output grows as needed; nothing is cut by a fixed buffer.
//
// Conversions in detail:
// - Integers take the width of their length modifier, whatever the argument's C++
//   type: none, l and I32 are 32-bit, h 16-bit, hh 8-bit, ll, I64, I, j, z and t
//   64-bit; a wider value wraps. %u %x %X %o ignore the '+' and ' ' flags.
// - %s and %S take UTF-16 or narrow (UTF-8) text alike; h, l and w are accepted.
//   Precision is the most UTF-16 units read (a text passed as a bare pointer is
//   never read further), but a surrogate pair is never split; width counts
//   characters, a pair being one. A number given to %s is written in decimal.
// - %c writes one character (a value above U+FFFF as its pair); 0 writes nothing.
// - %f %F %e %E %g %G %a %A as in C; %p as 16 upper-case hex digits; %% one '%'.
// - A missing argument formats as empty text or 0; '*' without one is 0. A
//   negative '*' width left-justifies, a negative '*' precision counts as none.
// - %n writes nothing anywhere (its argument is passed over).
// - An unknown conversion is copied to the output as it stands.
// - Width and precision are limited to FMT_MAX_BREITE so that no format asks
//   for gigabytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace kalw {

constexpr int FMT_MAX_BREITE = 100000;

class FmtArg {
  public:
    enum class Kind { Int, UInt, Double, Text16, Text8, Char, Ptr };
    template <class T, std::enable_if_t<
                           std::is_integral_v<T> && std::is_signed_v<T> && !std::is_same_v<T, char>, int> = 0>
    FmtArg(T v) : m_kind(Kind::Int), m_i(static_cast<int64_t>(v)) {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_unsigned_v<T> &&
                                            !std::is_same_v<T, char16_t> && !std::is_same_v<T, bool>,
                                        int> = 0>
    FmtArg(T v) : m_kind(Kind::UInt), m_u(static_cast<uint64_t>(v)) {}
    FmtArg(bool v) : m_kind(Kind::Int), m_i(v ? 1 : 0) {}
    FmtArg(double v) : m_kind(Kind::Double), m_d(v) {}
    FmtArg(float v) : m_kind(Kind::Double), m_d(v) {}
    FmtArg(char16_t c) : m_kind(Kind::Char), m_u(c) {}
    FmtArg(char c) : m_kind(Kind::Char), m_u(static_cast<unsigned char>(c)) {}
    // A bare pointer is measured only when formatted, and no further than a precision allows.
    FmtArg(const char16_t* s) : m_kind(Kind::Text16), m_p16(s), m_len(s ? UNGEMESSEN : 0) {}
    FmtArg(std::u16string_view s) : m_kind(Kind::Text16), m_p16(s.data()), m_len(s.size()) {}
    FmtArg(const std::u16string& s) : m_kind(Kind::Text16), m_p16(s.data()), m_len(s.size()) {}
    FmtArg(const char* s) : m_kind(Kind::Text8), m_p8(s), m_len(s ? UNGEMESSEN : 0) {}
    FmtArg(std::string_view s) : m_kind(Kind::Text8), m_p8(s.data()), m_len(s.size()) {}
    FmtArg(const std::string& s) : m_kind(Kind::Text8), m_p8(s.data()), m_len(s.size()) {}
    FmtArg(const void* p) : m_kind(Kind::Ptr), m_u(reinterpret_cast<uintptr_t>(p)) {}

    Kind kind() const { return m_kind; }
    int64_t asInt() const;   // any numeric kind as a signed value
    uint64_t asUInt() const; // any numeric kind as an unsigned value
    double asDouble() const;
    // The text, read up to its end or at most maxUnits units (text kinds only; empty otherwise).
    std::u16string_view text16(size_t maxUnits = SIZE_MAX) const;
    std::string_view text8(size_t maxUnits = SIZE_MAX) const;

  private:
    static constexpr size_t UNGEMESSEN = SIZE_MAX; // length of a NUL-terminated text not yet measured

    Kind m_kind;
    int64_t m_i = 0;
    uint64_t m_u = 0;
    double m_d = 0;
    const char16_t* m_p16 = nullptr;
    const char* m_p8 = nullptr;
    size_t m_len = 0;
};

// Formats with an argument list. Missing arguments format as empty/0; surplus ones are ignored.
// Never throws.
std::u16string Str_FormatV(std::u16string_view fmt, std::span<const FmtArg> args);

template <class... A> std::u16string Str_Format(std::u16string_view fmt, const A&... a) {
    if constexpr (sizeof...(A) == 0) {
        return Str_FormatV(fmt, {});
    } else {
        const FmtArg arr[] = {FmtArg(a)...};
        return Str_FormatV(fmt, std::span<const FmtArg>(arr, sizeof...(A)));
    }
}

} // namespace kalw
