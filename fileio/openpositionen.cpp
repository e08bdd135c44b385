// The offsets a rewrite of an OPEN-mode area gives its texts in the new file,
// kept as varints (7 bits a byte, the high bit says another byte follows) of
// the steps between them.
#include "fileio/openpositionen.h"

#include <new>

namespace {
constexpr size_t VARINT_MAX = 10; // bytes of a 64-bit value
} // namespace

bool OpenPositionen::Reservieren(size_t n) {
    try {
        daten.reserve(n * 2);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

bool OpenPositionen::Anhaengen(uint64_t offset) {
    if (anzahl && offset < letzter) return false;
    uint64_t schritt = offset - (anzahl ? letzter : 0);
    uint8_t bytes[VARINT_MAX];
    size_t n = 0;
    do {
        const auto b = static_cast<uint8_t>(schritt & 0x7F);
        schritt >>= 7;
        bytes[n++] = schritt ? static_cast<uint8_t>(b | 0x80) : b;
    } while (schritt);
    try {
        daten.insert(daten.end(), bytes, bytes + n);
    } catch (const std::bad_alloc&) {
        return false;
    }
    letzter = offset;
    ++anzahl;
    return true;
}

bool OpenPositionen::Leser::Naechster(uint64_t& offset) {
    uint64_t schritt = 0;
    for (int shift = 0; pos < daten->size() && shift < 64; shift += 7) {
        const uint8_t b = (*daten)[pos++];
        schritt |= static_cast<uint64_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) {
            wert += schritt;
            offset = wert;
            return true;
        }
    }
    return false;
}
