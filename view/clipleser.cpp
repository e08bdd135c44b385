#include "view/clipleser.h"

#include "platform/ustring.h"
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
        m_text = kalw::Utf8ToU16(daten);
        // The text ends at the first NUL.
        const size_t nul = m_text.find(u'\0');
        if (nul != std::u16string::npos) m_text.resize(nul);
        // A CR at the very end is dropped.
        if (!m_text.empty() && m_text.back() == u'\r') m_text.pop_back();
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

bool ClipLeser::Text_Ende() const {
    return m_pos >= m_text.size();
}

bool ClipLeser::Text_Zeile(std::u16string& text, uint8_t& satzende) {
    if (Text_Ende()) return false;
    text.clear();
    satzende = CLIPENDE_WEITER;
    const size_t n = m_text.size();
    const size_t max = static_cast<size_t>(m_maxlen);
    const char16_t* t = m_text.data();
    size_t i = m_pos;
    // Scan for the line end; a CR without LF stays in the text.
    size_t ende = i;
    while (ende < n && ende - i < max && t[ende] != u'\n' &&
           !(t[ende] == u'\r' && ende + 1 < n && t[ende + 1] == u'\n'))
        ++ende;
    text.assign(t + i, ende - i);
    i = ende;
    if (i < n && t[i] == u'\n') {
        satzende = CLIPENDE_STANDARD;
        i += 1;
    } else if (i + 1 < n && t[i] == u'\r' && t[i + 1] == u'\n') {
        satzende = CLIPENDE_STANDARD;
        i += 2;
    }
    m_pos = i;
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
    const size_t bytes = static_cast<size_t>(m_vorlaenge) * 2;
    if (m_daten.size() - m_bpos < bytes) {
        m_fehler = true;
        return -1;
    }
    s.text.resize(static_cast<size_t>(m_vorlaenge));
    const char* p = m_daten.data() + m_bpos;
    for (int k = 0; k < m_vorlaenge; ++k)
        s.text[static_cast<size_t>(k)] = Lies_LE<char16_t>(p + 2 * k);
    m_bpos += bytes;
    s.satzende = m_vorende;
    s.code = m_vorcode;
    m_vorart = Kopf_Lesen(m_vorlaenge, m_vorende, m_vorcode);
    if (m_vorart < 0) {
        m_fehler = true;
        return -1;
    }
    const bool letztes = m_vorart == 0;
    s.lage = erstes ? (letztes ? STUECK_EINZIG : STUECK_ERSTES) : (letztes ? STUECK_LETZTES : STUECK_MITTE);
    return 1;
}
