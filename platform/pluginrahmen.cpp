// The frame codec of the plug-in socket; every length is checked before it is used.
#include "platform/pluginrahmen.h"

#include <algorithm>

namespace kalw {

namespace {

// Turns requests and replies into length-prefixed byte frames and back. The builders write a
// little-endian length word, the version and the other header fields, then the text. On the
// receiving side the base Daten gathers one frame across calls and moves the state from WARTET to
// FERTIG or FEHLER; the derived Daten then checks the finished header. Nehmen decodes the body and
// calls Weiter, and until then no further bytes are taken. FEHLER is final, as Weiter acts only on
// FERTIG.
uint32_t LiesU32(const unsigned char* p) {
    // Each byte is widened before its shift: as a promoted int, 0xFF << 24 would not fit.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint32_t LiesU32(std::string_view s, size_t pos) {
    return LiesU32(reinterpret_cast<const unsigned char*>(s.data() + pos));
}

void SchreibU32(std::string& s, uint32_t n) {
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
}

std::u16string LiesText(std::string_view bytes) {
    // A trailing odd byte would be dropped; the parity check in Daten ensures there is none.
    std::u16string text(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                        static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    return text;
}

void SchreibText(std::string& s, std::u16string_view text) {
    for (char16_t c : text) {
        s.push_back(static_cast<char>(c & 0xFF));
        s.push_back(static_cast<char>(c >> 8));
    }
}

template <typename C> bool NameGueltig(std::basic_string_view<C> name) {
    // With no leading dot and no slash in the permitted set, the name stays a single visible path
    // component.
    if (name.empty() || name.size() > 64 || name.front() == C('.')) return false;
    return std::all_of(name.begin(), name.end(), [](C c) {
        return (c >= C('A') && c <= C('Z')) || (c >= C('a') && c <= C('z')) || (c >= C('0') && c <= C('9')) ||
               c == C('.') || c == C('_') || c == C('-');
    });
}

} // namespace

PluginRahmenLeser::PluginRahmenLeser(uint32_t kopf, uint32_t max, uint32_t rest)
    : m_kopf(kopf), m_max(max), m_rest(rest) {}

// After two bytes of the length word this gives 2; with length 12 and 5 body bytes held, 7.
// Outside WARTET it is 0, so a read loop must look at Stand first.
size_t PluginRahmenLeser::Fehlend() const {
    if (m_zustand != WARTET) return 0;
    if (m_laengenanz < 4) return 4 - m_laengenanz;
    return m_laenge - m_koerper.size();
}

void PluginRahmenLeser::Fehler(const char* grund) {
    m_zustand = FEHLER;
    // Only the pointer is kept, so grund must outlive the reader; the callers here pass literals.
    m_fehler = grund;
    m_koerper.clear();
    m_koerper.shrink_to_fit();
}

size_t PluginRahmenLeser::Daten(std::string_view bytes) {
    size_t genommen = 0;
    if (m_zustand != WARTET) return 0;
    if (m_laengenanz < 4) {
        // The length word may arrive in pieces: with 3 bytes held, a call with 10 takes 1 here and
        // leaves 9 for the body.
        const size_t n = std::min(4 - m_laengenanz, bytes.size());
        std::copy_n(bytes.begin(), n, m_laengenbytes + m_laengenanz);
        m_laengenanz += n;
        genommen += n;
        bytes.remove_prefix(n);
        if (m_laengenanz < 4) return genommen;
        m_laenge = LiesU32(m_laengenbytes);
        // This minimum lets the derived readers index the header without checks of their own.
        if (m_laenge < m_kopf) {
            Fehler("frame shorter than its header");
            return genommen;
        }
        if (m_laenge > m_max) {
            Fehler("frame longer than the limit");
            return genommen;
        }
        if (m_laenge % 2 != m_rest) {
            Fehler("frame length does not end on a whole UTF-16 unit");
            return genommen;
        }
        // Grown as the bytes come, not reserved on the word of the length alone.
        m_koerper.clear();
    }
    // The body never exceeds m_laenge, so the subtraction cannot wrap. With length 10 and 6 bytes
    // held, a call with 20 takes 4.
    const size_t n = std::min<size_t>(m_laenge - m_koerper.size(), bytes.size());
    m_koerper.append(bytes.substr(0, n));
    genommen += n;
    if (m_koerper.size() == m_laenge) m_zustand = FERTIG;
    return genommen;
}

void PluginRahmenLeser::Weiter() {
    if (m_zustand != FERTIG) return;
    m_koerper.clear();
    m_laengenanz = 0;
    m_laenge = 0;
    m_zustand = WARTET;
}

PluginAnfrageLeser::PluginAnfrageLeser() : PluginRahmenLeser(PLUGIN_ANFRAGE_KOPF, PLUGIN_ANFRAGE_MAX, 0) {}

// Hides the base method without being virtual, so a call through a base reference would skip the
// version check.
size_t PluginAnfrageLeser::Daten(std::string_view bytes) {
    const size_t n = PluginRahmenLeser::Daten(bytes);
    if (Stand() == FERTIG && LiesU32(Koerper(), 0) != PLUGIN_RAHMENVERSION) Fehler("unknown frame version");
    return n;
}

PluginAnfrage PluginAnfrageLeser::Nehmen() {
    PluginAnfrage a;
    if (Stand() != FERTIG) return a;
    const std::string_view k = Koerper();
    a.id = LiesU32(k, 4);
    a.argument = LiesText(k.substr(PLUGIN_ANFRAGE_KOPF));
    // Comes last because it clears the buffer k points into.
    Weiter();
    return a;
}

PluginAntwortLeser::PluginAntwortLeser() : PluginRahmenLeser(PLUGIN_ANTWORT_KOPF, PLUGIN_ANTWORT_MAX, 1) {}

size_t PluginAntwortLeser::Daten(std::string_view bytes) {
    const size_t n = PluginRahmenLeser::Daten(bytes);
    if (Stand() != FERTIG) return n;
    const std::string_view k = Koerper();
    const unsigned char null = static_cast<unsigned char>(k[8]);
    if (LiesU32(k, 0) != PLUGIN_RAHMENVERSION)
        Fehler("unknown frame version");
    else if (null > 1)
        Fehler("null flag neither 0 nor 1");
    else if (null == 1 && k.size() != PLUGIN_ANTWORT_KOPF)
        Fehler("null reply with text");
    return n;
}

PluginErgebnis PluginAntwortLeser::Nehmen() {
    PluginErgebnis e;
    // The default result looks like a genuine null reply with status 0, so callers must check
    // Stand beforehand.
    if (Stand() != FERTIG) return e;
    const std::string_view k = Koerper();
    e.status = static_cast<int32_t>(LiesU32(k, 4));
    e.null = k[8] != 0;
    e.text = LiesText(k.substr(PLUGIN_ANTWORT_KOPF));
    Weiter();
    return e;
}

bool PluginRahmen_Anfrage(uint32_t id, std::u16string_view argument, std::string& rahmen) {
    rahmen.clear();
    // At most 524284 units pass; checking before the cast also keeps the doubling within 32 bits.
    if (argument.size() > (PLUGIN_ANFRAGE_MAX - PLUGIN_ANFRAGE_KOPF) / 2) return false;
    // The length excludes its own four bytes: three units give 14, and a frame of 18 bytes.
    const uint32_t n = PLUGIN_ANFRAGE_KOPF + 2 * static_cast<uint32_t>(argument.size());
    rahmen.reserve(4 + n);
    SchreibU32(rahmen, n);
    SchreibU32(rahmen, PLUGIN_RAHMENVERSION);
    SchreibU32(rahmen, id);
    SchreibText(rahmen, argument);
    return true;
}

std::string PluginRahmen_Antwort(int32_t status, bool null, std::u16string_view text) {
    // The reader refuses a null reply with text.
    if (null) text = {};
    // Rounds down to 134217723 units, a body one byte below the limit and odd, as the reader
    // requires.
    size_t max = (PLUGIN_ANTWORT_MAX - PLUGIN_ANTWORT_KOPF) / 2;
    if (text.size() > max) {
        // Never half a surrogate pair at the cut.
        if (text[max - 1] >= 0xD800 && text[max - 1] <= 0xDBFF) --max;
        text = text.substr(0, max);
    }
    const uint32_t n = PLUGIN_ANTWORT_KOPF + 2 * static_cast<uint32_t>(text.size());
    std::string s;
    s.reserve(4 + n);
    SchreibU32(s, n);
    SchreibU32(s, PLUGIN_RAHMENVERSION);
    SchreibU32(s, static_cast<uint32_t>(status));
    s.push_back(null ? 1 : 0);
    SchreibText(s, text);
    return s;
}

bool PluginRahmen_NameGueltig(std::string_view name) {
    return NameGueltig(name);
}

bool PluginRahmen_NameGueltig(std::u16string_view name) {
    return NameGueltig(name);
}

// Does not check the name; one accepted by PluginRahmen_NameGueltig gives at most 76 characters.
std::string PluginRahmen_SocketName(std::string_view name) {
    return "plugin-" + std::string(name) + ".sock";
}

} // namespace kalw
