// Placeholder formatter: copies the format text. Replaced by the full formatter.
#include "platform/format.h"

namespace kalw {
int64_t FmtArg::asInt() const { return m_kind == Kind::Int ? m_i : static_cast<int64_t>(m_u); }
uint64_t FmtArg::asUInt() const { return m_kind == Kind::Int ? static_cast<uint64_t>(m_i) : m_u; }
double FmtArg::asDouble() const { return m_kind == Kind::Double ? m_d : static_cast<double>(asInt()); }
std::u16string Str_FormatV(std::u16string_view fmt, std::span<const FmtArg>) { return std::u16string(fmt); }
} // namespace kalw
