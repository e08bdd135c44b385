// The record encoder: one record part in CHAR, UTF-8 or UTF-16, with its length
// field and ISAM key in front, collected in the area's 64 KB output buffer.
// The part is assembled in a work buffer first because a length field counts
// the bytes behind it, which for UTF-8 are known only after encoding.
#include "fileio/schreiber.h"

#include "core/codeconv.h"
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "fileio/datei.h"
#include "fileio/kodierung.h"
#include "interp/kdotext.h"
#include "platform/datei.h"
#include "platform/fehler.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

short schreibmaxlen = 0;

namespace {

constexpr int ZEILNUM_ART_KEY = 4; // "nnnn.nnnn"
constexpr int KEY_ZIFFERN = 8;

// A byte buffer that grows but never zero-fills what it hands out: the part
// being assembled, kept between calls so that a write of millions of records
// allocates once.
class Teil {
  public:
    void Leeren() { m_n = 0; }
    // Room for mehr bytes at the end; Kuerzen gives back what was not used.
    char* Platz(size_t mehr) {
        if (m_n + mehr > m_kap) {
            const size_t kap = std::max(m_n + mehr, 2 * m_kap);
            std::unique_ptr<char[]> neu(new char[kap]);
            if (m_n) std::memcpy(neu.get(), m_p.get(), m_n);
            m_p = std::move(neu);
            m_kap = kap;
        }
        char* q = m_p.get() + m_n;
        m_n += mehr;
        return q;
    }
    void Kuerzen(size_t n) { m_n = n; }
    char* Daten() { return m_p.get(); }
    size_t Groesse() const { return m_n; }

  private:
    std::unique_ptr<char[]> m_p;
    size_t m_kap = 0, m_n = 0;
};

Teil teil;
std::u16string utf8einheiten; // UTF-8 of the non-ASCII rest of a record, one byte per unit

void Kodiere(const char16_t* text, int n, unsigned char enc, Teil& aus) {
    if (n <= 0) return;
    const size_t anzahl = static_cast<size_t>(n);
    switch (enc) {
    case ENCODING_UCB:
    case ENCODING_UCL: {
        char* p = aus.Platz(2 * anzahl);
        const int hi = enc == ENCODING_UCB ? 0 : 1;
        for (size_t i = 0; i < anzahl; ++i) {
            p[2 * i + static_cast<size_t>(hi)] = static_cast<char>(text[i] >> 8);
            p[2 * i + static_cast<size_t>(1 - hi)] = static_cast<char>(text[i] & 0xFF);
        }
        break;
    }
    case ENCODING_UTF: {
        // ASCII is copied as it is; the encoder takes the rest from the first
        // other unit (up to three bytes per unit, four for a pair of two).
        const size_t alt = aus.Groesse();
        char* p = aus.Platz(3 * anzahl);
        size_t i = 0;
        while (i < anzahl && text[i] < 0x80) {
            p[i] = static_cast<char>(text[i]);
            ++i;
        }
        size_t m = 0;
        if (i < anzahl) {
            utf8einheiten.resize(3 * (anzahl - i));
            m = static_cast<size_t>(Uni_ToUtf8(text + i, static_cast<int>(anzahl - i), utf8einheiten.data(),
                                               static_cast<int>(utf8einheiten.size())));
            for (size_t j = 0; j < m; ++j)
                p[i + j] = static_cast<char>(utf8einheiten[j]);
        }
        aus.Kuerzen(alt + i + m);
        break;
    }
    default: { // CHAR: the low byte; every unit above 255 counts as lost
        char* p = aus.Platz(anzahl);
        int verloren = 0;
        for (size_t i = 0; i < anzahl; ++i) {
            p[i] = static_cast<char>(text[i]);
            verloren += text[i] > 0xFF;
        }
        verlorenezeichen += verloren;
        break;
    }
    }
}

int Direkt(SchreibZiel& ziel, const char* p, size_t n, int* written) {
    if (ziel.Schreib(p, n) == 0) return 1;
    *written = SATZ_SCHREIBFEHLER;
    return 0;
}

int Puffer_Raus(SchreibZiel& ziel, CKalDoc* doc, int* written) {
    if (!doc || doc->m_leser.lesepufanz <= 0) return 1;
    const size_t n = static_cast<size_t>(doc->m_leser.lesepufanz);
    doc->m_leser.lesepufanz = 0;
    return Direkt(ziel, reinterpret_cast<const char*>(doc->m_datei.m_puffer), n, written);
}

int Ausgeben(SchreibZiel& ziel, CKalDoc* doc, const char* daten, size_t n, int* written) {
    *written = static_cast<int>(n);
    if (!doc) return Direkt(ziel, daten, n, written);
    if (doc->m_leser.lesepufanz + n >= static_cast<size_t>(DATEI_PUFDATEN)) {
        int w = 0;
        if (!Puffer_Raus(ziel, doc, &w)) {
            *written = w;
            return 0;
        }
        // A part as large as the whole buffer goes out at once.
        if (n >= static_cast<size_t>(DATEI_PUFDATEN)) return Direkt(ziel, daten, n, written);
    }
    if (n) std::memcpy(doc->m_datei.m_puffer + doc->m_leser.lesepufanz, daten, n);
    doc->m_leser.lesepufanz += static_cast<int>(n);
    return 1;
}

int Ausgeben(SchreibZiel& ziel, CKalDoc* doc, Teil& daten, int* written) {
    return Ausgeben(ziel, doc, daten.Daten(), daten.Groesse(), written);
}

} // namespace

void SchreibZiel::Anstossen(size_t n) {
    constexpr int64_t SCHRITT = int64_t{8} << 20;
    geschrieben += static_cast<int64_t>(n);
    if (geschrieben - angestossen < SCHRITT) return;
    // Only a start: the sync at the end still waits for every byte and reports
    // what failed, so an error here is left to it.
    (void)::sync_file_range(datei->GetHandle(), angestossen, geschrieben - angestossen,
                            SYNC_FILE_RANGE_WRITE);
    angestossen = geschrieben;
}

int SchreibZiel::Schreib(const void* daten, size_t n) {
    if (fehler) return fehler;
    if (senke) return fehler = senke->Schreib(daten, n);
    if (datei) {
        fehler = datei->Write(daten, n);
        if (!fehler && vorschreiben) Anstossen(n);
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

int Write_Satz(SchreibZiel& ziel, char16_t* data, int count, int* written, int mode, CKalDoc* doc,
               int withprefix, int convert) {
    int dummy = 0;
    if (!written) written = &dummy;
    *written = 0;
    if (mode == SATZ_PUFFERNEU) {
        if (doc) doc->m_leser.lesepufanz = 0;
        return 1;
    }
    if (mode == SATZ_PUFFERRAUS) return Puffer_Raus(ziel, doc, written);
    count = std::max(count, 0);
    teil.Leeren();
    if (!withprefix) {
        char* p = teil.Platz(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            p[i] = static_cast<char>(data[i] & 0xFF);
        return Ausgeben(ziel, doc, teil, written);
    }
    CDateiAtt& att = ziel.att;
    const unsigned char enc = att.m_encoding ? att.m_encoding : static_cast<unsigned char>(ENCODING_CHAR);
    const bool zuUnicode = convert && doc && enc != ENCODING_CHAR && doc->m_format.code != codeunicode;
    const int lenfeld = convert ? att.m_lenfeldschreib : 0;
    char16_t key[KEY_ZIFFERN] = {};
    int keylen = 0;
    if (convert)
        while (keylen < KEY_ZIFFERN && att.m_isamkey[keylen]) {
            key[keylen] = att.m_isamkey[keylen];
            ++keylen;
        }
    if (zuUnicode) {
        Conv_Code(key, keylen, codeunicode, doc->m_format.code);
        Conv_Code(data, count, codeunicode, doc->m_format.code);
    }
    teil.Platz(static_cast<size_t>(lenfeld));
    Kodiere(key, keylen, enc, teil);
    const size_t datenab = teil.Groesse();
    Kodiere(data, count, enc, teil);
    if (enc == ENCODING_UTF && convert) {
        const size_t bytes = teil.Groesse() - datenab;
        if (bytes > static_cast<size_t>(schreibmaxlen))
            schreibmaxlen = static_cast<short>(std::min<size_t>(bytes, 32767));
    }
    att.m_lenfeldschreib = 0;
    att.m_isamkey[0] = 0;
    if (lenfeld) {
        // A chain of records shares one field, so its value comes from
        // m_satzlaenge; UTF-8 records are never chained and count their bytes.
        const int einheit = enc == ENCODING_UCB || enc == ENCODING_UCL ? 2 : 1;
        const uint64_t wert = enc == ENCODING_UTF
                                  ? teil.Groesse()
                                  : datenab + static_cast<uint64_t>(einheit) *
                                                  static_cast<uint64_t>(std::max<int>(att.m_satzlaenge, 0));
        if (lenfeld == 2 && wert > LENFELD2_MAX) {
            *written = SATZ_LENFELDFEHLER;
            return 0;
        }
        for (int i = 0; i < lenfeld; ++i)
            teil.Daten()[i] = static_cast<char>((wert >> (8 * (lenfeld - 1 - i))) & 0xFF);
    }
    return Ausgeben(ziel, doc, teil, written);
}

int Write_Roh(SchreibZiel& ziel, const void* daten, size_t n, int* written, CKalDoc* doc) {
    int dummy = 0;
    return Ausgeben(ziel, doc, static_cast<const char*>(daten), n, written ? written : &dummy);
}

int Write_IsamKey(int32_t zeilnum, SchreibZiel& ziel, CKalDoc* doc, int* written, int now) {
    const std::u16string form = Format_Zeilennummer(zeilnum, ZEILNUM_ART_KEY);
    char16_t key[ISAMKEY_LEN] = {};
    int n = 0;
    for (char16_t c : form)
        if (c != u'.' && n < KEY_ZIFFERN) key[n++] = c;
    if (doc && doc->m_format.code != codeunicode) Conv_Code(key, n, doc->m_format.code, codeunicode);
    if (now) return Write_Satz(ziel, key, n, written, SATZ_AUSGABE, doc, 1, 1) ? 0 : 1;
    std::copy(key, key + ISAMKEY_LEN, ziel.att.m_isamkey);
    if (written) *written = KEY_ZIFFERN;
    return 0;
}
