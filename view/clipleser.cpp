#include "view/clipleser.h"

#include "platform/utf8.h"
#include "view/zwischenablage.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t KOPF_LAENGE = 16;

template <class T> T Lies_LE(const char* p) {
    T wert = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        wert = static_cast<T>(wert | static_cast<T>(static_cast<uint8_t>(p[i])) << (8 * i));
    return wert;
}

} // namespace

ClipLeser::ClipLeser(std::string_view daten, bool privat, int maxlen, int codes, uint8_t textcode)
    : m_daten(daten), m_privat(privat), m_maxlen(std::max(maxlen, 1)), m_codes(codes), m_textcode(textcode) {
    if (m_privat) {
        m_vorart = Kopf_Lesen(m_vorlaenge, m_vorende, m_vorcode);
    } else {
        // The text ends at the first NUL, and a CR at its very end is dropped.
        // Only U+0000 gives a zero byte and only CR a 0x0D byte, so both are
        // found in the bytes; the text is decoded a line at a time.
        const size_t nul = daten.find('\0');
        m_ende = nul == std::string_view::npos ? daten.size() : nul;
        if (m_ende > 0 && daten[m_ende - 1] == '\r') --m_ende;
    }
}

int ClipLeser::Kopf_Lesen(int& laenge, uint8_t& satzende, uint8_t& code) {
    if (m_daten.size() - m_bpos < KOPF_LAENGE) return -1;
    const char* p = m_daten.data() + m_bpos;
    const int32_t zeilennr = Lies_LE<int32_t>(p + 8);
    const int16_t n = Lies_LE<int16_t>(p + 12);
    satzende = static_cast<uint8_t>(p[14]);
    code = static_cast<uint8_t>(p[15]);
    if (zeilennr == 0) return 0;
    if (n < 0 || n > m_maxlen || code >= m_codes || satzende > CLIPENDE_CR) return -1;
    laenge = n;
    m_bpos += KOPF_LAENGE;
    return 1;
}

bool ClipLeser::Eintrag_Weiter() {
    const size_t bytes = static_cast<size_t>(m_vorlaenge) * 2;
    if (m_daten.size() - m_bpos < bytes) return false;
    m_bpos += bytes;
    m_vorart = Kopf_Lesen(m_vorlaenge, m_vorende, m_vorcode);
    return m_vorart >= 0;
}

bool ClipLeser::Gueltig() const {
    if (!m_privat || m_fehler) return !m_fehler;
    ClipLeser l = *this; // a copy walks, so this reader keeps its place
    while (l.m_vorart > 0)
        if (!l.Eintrag_Weiter()) return false;
    return l.m_vorart == 0;
}

bool ClipLeser::Text_Ende() const {
    return m_pos >= m_ende && m_halb == 0;
}

size_t ClipLeser::Text_Dekodieren(size_t i, size_t bis, std::u16string& text, size_t max) {
    // A unit at most for each byte: a pair takes four bytes, anything else one
    // unit, an invalid byte U+FFFD.
    const size_t anf = text.size();
    text.resize(anf + std::min(bis - i, max - std::min(max, anf)));
    char16_t* o = text.data() + anf;
    char16_t* const oende = text.data() + text.size();
    const char* d = m_daten.data();
    while (i < bis && o < oende) {
        const auto b = static_cast<unsigned char>(d[i]);
        if (b < 0x80) {
            *o++ = b;
            ++i;
            continue;
        }
        // No sequence takes a CR, LF or NUL, so the line's end cuts none that
        // the whole text would decode.
        size_t laenge = 1;
        const int32_t cp = kalw::Utf8_Decode(d + i, bis - i, &laenge);
        i += laenge;
        if (cp < 0) {
            *o++ = u'\uFFFD';
        } else if (cp < 0x10000) {
            *o++ = static_cast<char16_t>(cp);
        } else {
            const auto c = static_cast<uint32_t>(cp) - 0x10000;
            *o++ = static_cast<char16_t>(0xD800 + (c >> 10));
            const auto tief = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
            if (o < oende)
                *o++ = tief;
            else
                m_halb = tief; // the limit cuts the pair: the next piece begins with it
        }
    }
    text.resize(static_cast<size_t>(o - text.data()));
    return i;
}

bool ClipLeser::Text_Zeile(std::u16string& text, uint8_t& satzende) {
    if (Text_Ende()) return false;
    text.clear();
    satzende = CLIPENDE_WEITER;
    if (m_halb) {
        text.push_back(m_halb);
        m_halb = 0;
    }
    // The line: up to LF, a CR right before it not part of it; a CR without LF
    // stays in the text.
    const char* d = m_daten.data();
    const void* lf = std::memchr(d + m_pos, '\n', m_ende - m_pos);
    const size_t bis = lf ? static_cast<size_t>(static_cast<const char*>(lf) - d) : m_ende;
    size_t inhalt = bis;
    if (lf && inhalt > m_pos && d[inhalt - 1] == '\r') --inhalt;
    const size_t weiter = Text_Dekodieren(m_pos, inhalt, text, static_cast<size_t>(m_maxlen));
    if (weiter < inhalt || m_halb) {
        m_pos = weiter; // cut at the longest piece
    } else if (lf) {
        satzende = CLIPENDE_STANDARD;
        m_pos = bis + 1;
    } else {
        m_pos = m_ende;
    }
    return true;
}

int ClipLeser::Naechstes(ClipStueck& s) {
    if (m_fehler) return -1;
    if (m_fertig) return 0;
    const bool erstes = m_erstes;
    m_erstes = false;
    if (!m_privat) {
        if (!Text_Zeile(s.text, s.satzende)) {
            m_fertig = true;
            return 0;
        }
        s.code = m_textcode;
        const bool letztes = Text_Ende();
        s.lage =
            erstes ? (letztes ? STUECK_EINZIG : STUECK_ERSTES) : (letztes ? STUECK_LETZTES : STUECK_MITTE);
        if (letztes) m_fertig = true;
        return 1;
    }
    if (m_vorart <= 0) {
        m_fertig = m_vorart == 0;
        m_fehler = m_vorart < 0;
        return m_vorart;
    }
    const char* p = m_daten.data() + m_bpos;
    const int laenge = m_vorlaenge;
    s.satzende = m_vorende;
    s.code = m_vorcode;
    if (!Eintrag_Weiter()) {
        m_fehler = true;
        return -1;
    }
    s.text.resize(static_cast<size_t>(laenge));
    for (int k = 0; k < laenge; ++k)
        s.text[static_cast<size_t>(k)] = Lies_LE<char16_t>(p + 2 * k);
    const bool letztes = m_vorart == 0;
    s.lage = erstes ? (letztes ? STUECK_EINZIG : STUECK_ERSTES) : (letztes ? STUECK_LETZTES : STUECK_MITTE);
    return 1;
}
