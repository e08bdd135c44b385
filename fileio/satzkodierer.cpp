// The record encoder: one record part in CHAR, UTF-8 or UTF-16, with its length
// field and ISAM key in front, collected in the area's 64 KB output buffer.
// The part is assembled in a work buffer first because a length field counts
// the bytes behind it, which for UTF-8 are known only after encoding.
#include "fileio/schreiber.h"

#include "core/codeconv.h"
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/strhilf.h"
#include "fileio/datei.h"
#include "interp/kdotext.h"
#include "platform/datei.h"
#include "platform/fehler.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

short schreibmaxlen = 0;

namespace {

constexpr int ZEILNUM_ART_KEY = 4; // "nnnn.nnnn"
constexpr int KEY_ZIFFERN = 8;
constexpr uint64_t LENFELD2_MAX = 0xFFFF;

// The part being assembled and the UTF-8 intermediate (one byte per unit);
// kept between calls so that a write of millions of records allocates once.
std::string teil;
std::u16string utf8einheiten;

void Kodiere(const char16_t* text, int n, unsigned char enc, std::string& aus) {
    if (n <= 0) return;
    const size_t alt = aus.size();
    switch (enc) {
    case ENCODING_UCB:
    case ENCODING_UCL: {
        aus.resize(alt + 2 * static_cast<size_t>(n));
        char* p = aus.data() + alt;
        const bool gross = enc == ENCODING_UCB;
        for (int i = 0; i < n; ++i) {
            const char hi = static_cast<char>(text[i] >> 8), lo = static_cast<char>(text[i] & 0xFF);
            *p++ = gross ? hi : lo;
            *p++ = gross ? lo : hi;
        }
        break;
    }
    case ENCODING_UTF: {
        // Up to three bytes per unit (a pair gives four for two units).
        utf8einheiten.resize(3 * static_cast<size_t>(n));
        const int m = Uni_ToUtf8(text, n, utf8einheiten.data(), static_cast<int>(utf8einheiten.size()));
        aus.resize(alt + static_cast<size_t>(m));
        String_UniToByte(aus.data() + alt, utf8einheiten.data(), m);
        break;
    }
    default: // CHAR: the low byte; every unit above 255 counts as lost
        aus.resize(alt + static_cast<size_t>(n));
        String_UniToByte(aus.data() + alt, text, n);
        break;
    }
}

int Direkt(SchreibZiel& ziel, const char* p, size_t n, int* written) {
    if (ziel.Schreib(p, n) == 0) return 1;
    *written = SATZ_SCHREIBFEHLER;
    return 0;
}

int Puffer_Raus(SchreibZiel& ziel, CKalDoc* doc, int* written) {
    if (!doc || doc->m_lesepufanz <= 0) return 1;
    const size_t n = static_cast<size_t>(doc->m_lesepufanz);
    doc->m_lesepufanz = 0;
    return Direkt(ziel, reinterpret_cast<const char*>(doc->m_datei.m_puffer), n, written);
}

int Ausgeben(SchreibZiel& ziel, CKalDoc* doc, const std::string& daten, int* written) {
    *written = static_cast<int>(daten.size());
    if (!doc) return Direkt(ziel, daten.data(), daten.size(), written);
    if (doc->m_lesepufanz + daten.size() >= static_cast<size_t>(DATEI_PUFDATEN)) {
        int w = 0;
        if (!Puffer_Raus(ziel, doc, &w)) {
            *written = w;
            return 0;
        }
        // A part as large as the whole buffer goes out at once.
        if (daten.size() >= static_cast<size_t>(DATEI_PUFDATEN)) return Direkt(ziel, daten.data(), daten.size(), written);
    }
    std::memcpy(doc->m_datei.m_puffer + doc->m_lesepufanz, daten.data(), daten.size());
    doc->m_lesepufanz += static_cast<int>(daten.size());
    return 1;
}

} // namespace

int SchreibZiel::Schreib(const void* daten, size_t n) {
    if (fehler) return fehler;
    if (datei) {
        fehler = datei->Write(daten, n);
        return fehler;
    }
    const char* p = static_cast<const char*>(daten);
    while (n > 0) {
        const ssize_t r = ::write(fd, p, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            fehler = kalw::Fehler_Set(r < 0 && errno ? errno : EIO);
            return fehler;
        }
        p += r;
        n -= static_cast<size_t>(r);
    }
    return 0;
}

int Write_Satz(SchreibZiel& ziel, char16_t* data, int count, int* written, int mode, CKalDoc* doc, int withprefix,
               int convert) {
    int dummy = 0;
    if (!written) written = &dummy;
    *written = 0;
    if (mode == SATZ_PUFFERNEU) {
        if (doc) doc->m_lesepufanz = 0;
        return 1;
    }
    if (mode == SATZ_PUFFERRAUS) return Puffer_Raus(ziel, doc, written);
    count = std::max(count, 0);
    teil.clear();
    if (!withprefix) {
        teil.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) teil[static_cast<size_t>(i)] = static_cast<char>(data[i] & 0xFF);
        return Ausgeben(ziel, doc, teil, written);
    }
    CDateiAtt& att = ziel.att;
    const unsigned char enc = att.m_encoding ? att.m_encoding : static_cast<unsigned char>(ENCODING_CHAR);
    const bool zuUnicode = convert && doc && enc != ENCODING_CHAR && doc->m_code != codeunicode;
    const int lenfeld = convert ? att.m_lenfeldschreib : 0;
    char16_t key[KEY_ZIFFERN];
    int keylen = 0;
    if (convert)
        while (keylen < KEY_ZIFFERN && att.m_isamkey[keylen]) {
            key[keylen] = att.m_isamkey[keylen];
            ++keylen;
        }
    if (zuUnicode) {
        Conv_Code(key, keylen, codeunicode, doc->m_code);
        Conv_Code(data, count, codeunicode, doc->m_code);
    }
    teil.append(static_cast<size_t>(lenfeld), '\0');
    Kodiere(key, keylen, enc, teil);
    const size_t datenab = teil.size();
    Kodiere(data, count, enc, teil);
    if (enc == ENCODING_UTF && convert) {
        const size_t bytes = teil.size() - datenab;
        if (bytes > static_cast<size_t>(schreibmaxlen)) schreibmaxlen = static_cast<short>(std::min<size_t>(bytes, 32767));
    }
    att.m_lenfeldschreib = 0;
    att.m_isamkey[0] = 0;
    if (lenfeld) {
        // A chain of records shares one field, so its value comes from
        // m_satzlaenge; UTF-8 records are never chained and count their bytes.
        const int einheit = enc == ENCODING_UCB || enc == ENCODING_UCL ? 2 : 1;
        const uint64_t wert = enc == ENCODING_UTF ? teil.size()
                                                  : datenab + static_cast<uint64_t>(einheit) *
                                                                  static_cast<uint64_t>(std::max<int>(att.m_satzlaenge, 0));
        if (lenfeld == 2 && wert > LENFELD2_MAX) {
            *written = SATZ_LENFELDFEHLER;
            return 0;
        }
        for (int i = 0; i < lenfeld; ++i)
            teil[static_cast<size_t>(i)] = static_cast<char>((wert >> (8 * (lenfeld - 1 - i))) & 0xFF);
    }
    return Ausgeben(ziel, doc, teil, written);
}

int Write_IsamKey(int32_t zeilnum, SchreibZiel& ziel, CKalDoc* doc, int* written, int now) {
    const std::u16string form = Format_Zeilennummer(zeilnum, ZEILNUM_ART_KEY);
    char16_t key[ISAMKEY_LEN] = {};
    int n = 0;
    for (char16_t c : form)
        if (c != u'.' && n < KEY_ZIFFERN) key[n++] = c;
    if (doc && doc->m_code != codeunicode) Conv_Code(key, n, doc->m_code, codeunicode);
    if (now) return Write_Satz(ziel, key, n, written, SATZ_AUSGABE, doc, 1, 1) ? 0 : 1;
    std::copy(key, key + ISAMKEY_LEN, ziel.att.m_isamkey);
    if (written) *written = KEY_ZIFFERN;
    return 0;
}
