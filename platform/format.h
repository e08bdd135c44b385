// The printf-style formatter for the program's own texts. Format strings are
// UTF-16 and follow the conventions of the message table: %s takes UTF-16 text,
// %ld is 32-bit, %I64d 64-bit, %d/%i/%u/%x/%X/%c/%f/%e/%g/%p with flags, width,
// precision and '*'. Output grows as needed; nothing is cut by a fixed buffer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace kalw {

class FmtArg {
public:
    enum class Kind { Int, UInt, Double, Text16, Text8, Char, Ptr };
    template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T> && !std::is_same_v<T, char>,
                                        int> = 0>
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
    FmtArg(const char16_t* s) : m_kind(Kind::Text16), m_s16(s ? std::u16string_view(s) : std::u16string_view()) {}
    FmtArg(std::u16string_view s) : m_kind(Kind::Text16), m_s16(s) {}
    FmtArg(const std::u16string& s) : m_kind(Kind::Text16), m_s16(s) {}
    FmtArg(const char* s) : m_kind(Kind::Text8), m_s8(s ? std::string_view(s) : std::string_view()) {}
    FmtArg(std::string_view s) : m_kind(Kind::Text8), m_s8(s) {}
    FmtArg(const std::string& s) : m_kind(Kind::Text8), m_s8(s) {}
    FmtArg(const void* p) : m_kind(Kind::Ptr), m_u(reinterpret_cast<uintptr_t>(p)) {}

    Kind kind() const { return m_kind; }
    int64_t asInt() const;     // any numeric kind as a signed value
    uint64_t asUInt() const;   // any numeric kind as an unsigned value
    double asDouble() const;
    std::u16string_view text16() const { return m_s16; }
    std::string_view text8() const { return m_s8; }

private:
    Kind m_kind;
    int64_t m_i = 0;
    uint64_t m_u = 0;
    double m_d = 0;
    std::u16string_view m_s16;
    std::string_view m_s8;
};

// Formats with an argument list. Missing arguments format as empty/0; surplus ones are ignored.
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
