// The passes of the reader core: how the bytes of a file become records (text
// lines, length-field records, fixed-length records, binary chunks), and what
// happens to each record before it is stored (key character, line protocol,
// KEY mode, UTF-8 decoding, strip, line and column ranges).
//
// Units are read straight from the area's 64 KB buffer; the record store gets
// one call per record. A record never holds more than maxsatzlen units: a
// longer line or length-field record is cut into pieces continued by
// SATZEND_CONT, cut only between UTF-8 characters, so nothing is lost and the
// writer joins the pieces again.
#include "fileio/leser_int.h"
#include "interp/zeilenhilfen.h"

#include "core/codeconv.h"
#include "core/codetab.h"
#include "core/kalglobals.h"
#include "core/dateidienst.h"
#include "core/speicher.h"
#include "interp/satzhilf.h"
#include "core/undo.h"
#include "interp/kdomem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char16_t LF = u'\n';
constexpr char16_t CR = u'\r';

// The place of the first CR or LF among the k bytes at p, k when there is none:
// one pass, sixteen bytes at a time, where two searches of the library (one
// for each) cost more than the rest of a short line's reading.
int Erstes_Zeilenende(const unsigned char* p, int k) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    for (; i + 16 <= k; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const int maske = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(a, lf), _mm_cmpeq_epi8(a, cr)));
        if (maske) return i + __builtin_ctz(static_cast<unsigned>(maske));
    }
#endif
    for (; i < k; ++i)
        if (p[i] == '\n' || p[i] == '\r') return i;
    return k;
}

bool Ist_Folgebyte(int u) {
    return (u & 0xC0) == 0x80;
}

// Continuation bytes a UTF-8 lead byte announces.
int Folgebytes(int u) {
    if (u >= 0xC0 && u <= 0xDF) return 1;
    if (u >= 0xE0 && u <= 0xEF) return 2;
    if (u >= 0xF0 && u <= 0xF7) return 3;
    return 0;
}

// Continuation bytes still announced after the first n bytes of roh, as the
// byte-by-byte count would have left them.
int Utf8_Offen(const char16_t* roh, int n) {
    int i = n - 1;
    while (i >= 0 && i >= n - 4 && Ist_Folgebyte(roh[i]))
        --i;
    if (i < 0 || i < n - 4) return 0;
    const int rest = Folgebytes(roh[i]) - (n - 1 - i);
    return rest > 0 ? rest : 0;
}

} // namespace

int LeseLauf::Nachladen(int bytes) {
    for (;;) {
        const int rest = doc->m_leser.lesepufanz - doc->m_leser.lesepufpos;
        if (rest >= bytes) break;
        if (doc->m_leser.dateiende || doc->m_leser.lesefehler) {
            if (rest == 1 && doc->m_leser.dateiende) { // a UTF-16 file ending with one byte: keep it
                restbyte = true;
                return doc->m_datei.m_puffer[doc->m_leser.lesepufpos++];
            }
            return -1;
        }
        // At least a byte: at the end of the file the growth is known to be over.
        if (vorlauf) Mem_Vorlauf(doc, std::max<int64_t>(1, groesse - Offset()));
        basis += doc->m_leser.lesepufpos;
        Leser_PufferFuellen(doc, handle, stdinflag);
    }
    const unsigned char* p = doc->m_datei.m_puffer + doc->m_leser.lesepufpos;
    doc->m_leser.lesepufpos += bytes;
    if (bytes == 1) return p[0];
    return enc == ENCODING_UCB ? (p[0] << 8) | p[1] : p[0] | (p[1] << 8);
}

inline int LeseLauf::Byte() {
    const int pos = doc->m_leser.lesepufpos;
    if (pos < doc->m_leser.lesepufanz) {
        doc->m_leser.lesepufpos = pos + 1;
        return doc->m_datei.m_puffer[pos];
    }
    return Nachladen(1);
}

inline int LeseLauf::Einheit() {
    const int pos = doc->m_leser.lesepufpos;
    const unsigned char* p = doc->m_datei.m_puffer + pos;
    if (unitbytes == 1) {
        if (pos < doc->m_leser.lesepufanz) {
            doc->m_leser.lesepufpos = pos + 1;
            return p[0];
        }
        return Nachladen(1);
    }
    if (pos + 1 < doc->m_leser.lesepufanz) {
        doc->m_leser.lesepufpos = pos + 2;
        return enc == ENCODING_UCB ? (p[0] << 8) | p[1] : p[0] | (p[1] << 8);
    }
    return Nachladen(2);
}

// ---- Text lines -------------------------------------------------------------

bool LeseLauf::Anfuegen(int& n, int u, int& pending, int64_t& start) {
    const bool utf = enc == ENCODING_UTF;
    const bool folge = utf && pending > 0 && Ist_Folgebyte(u);
    // A 4-byte character begun in the last position would decode to one unit
    // more than the limit.
    const bool voll = n >= maxsatzlen || (utf && !folge && Folgebytes(u) == 3 && n >= maxsatzlen - 1);
    if (voll && !folge) {
        if (leervorher && modus != u'R' && modus != u'S' && !multi) {
            neustart = true;
            return false;
        }
        if (!Stuecke(n, start)) return false;
        start += static_cast<int64_t>(n) * unitbytes;
        n = 0;
        pending = 0;
    }
    roh[n++] = static_cast<char16_t>(u);
    if (utf) pending = folge ? pending - 1 : Folgebytes(u);
    return true;
}

bool LeseLauf::Stuecke(int n, int64_t start) {
    gesplittet = true;
    const int halb = std::max(1, maxsatzlen / 2);
    for (int off = 0; off < n;) {
        int k = std::min(halb, n - off);
        if (enc == ENCODING_UTF && off + k < n) {
            int j = k;
            while (j > 0 && Ist_Folgebyte(roh[off + j]))
                --j;
            if (j > 0) k = j;
        }
        // UTF-8 pieces are read back by the line end that follows them, so
        // only whole lines keep their text in the file.
        if (!Satz(roh + off, k, SATZEND_CONT, start + static_cast<int64_t>(off) * unitbytes,
                  enc != ENCODING_UTF, -1))
            return false;
        off += k;
    }
    return true;
}

bool LeseLauf::Pass_Text() {
    int n = 0, pending = 0;
    bool cr = false, gelesen = false;
    int64_t start = Offset();
    const bool schnell = unitbytes == 1;
    // Every byte of a CHAR file read whole into memory becomes a byte of a text
    // or ends a line and brings a record header: the arena grows by at least the
    // bytes still unread, and its fresh pages can be faulted in that far ahead.
    // Ranges, stripping, keys and line protocols drop bytes or whole lines, and
    // headers freed before would be taken again.
    vorlauf = enc == ENCODING_CHAR && !openmodus && !stdinflag && groesse > 0 && !par.bereich && !key &&
              modus != u'S' && doc->m_datenort != DATENORT_P && doc->m_datenort != DATENORT_D &&
              doc->m_satzfrei.kopf == 0 && (doc->m_fernprofil.empty() || doc->m_fernprofil[0] != u'|');
    if (vorlauf) Mem_Vorlauf(doc, std::max<int64_t>(1, groesse - Offset()));
    for (;;) {
        // Bytes that are neither CR nor LF go into the record in one run, as long
        // as the record stays clear of its limit and the code detection is done.
        if (schnell && !cr && autozaehl > AUTOCODE_MAXBYTES && n < maxsatzlen - 4) {
            const unsigned char* p = doc->m_datei.m_puffer + doc->m_leser.lesepufpos;
            int k =
                std::max(0, std::min(doc->m_leser.lesepufanz - doc->m_leser.lesepufpos, maxsatzlen - 4 - n));
            // The record end is found by a wide byte search, and the bytes
            // before it are widened in a loop without an exit.
            k = Erstes_Zeilenende(p, k);
            for (int i = 0; i < k; ++i)
                roh[n + i] = p[i];
            if (k > 0) {
                n += k;
                doc->m_leser.lesepufpos += k;
                gelesen = true;
                if (enc == ENCODING_UTF) pending = Utf8_Offen(roh, n);
            }
        }
        const int u = Einheit();
        if (u < 0) break;
        gelesen = true;
        if (autozaehl <= AUTOCODE_MAXBYTES) {
            ++autozaehl;
            Erm_AutoCode(doc, u & 0xFF, AUTOCODE_ZAEHL);
        }
        if (u == LF) {
            const int art = cr ? 1 : 2;
            if (!ersteende) {
                ersteende = art;
                doc->m_formstand.satzende = static_cast<unsigned char>(art);
                if (stdcode == anzcodes && doc->m_format.code != codeunicode)
                    doc->m_format.code = art == 1 ? codeansi : codeunix;
            } else if (art != ersteende && !gemischt) {
                gemischt = true;
                doc->m_formstand.satzende = 4;
                if (stdcode == anzcodes && doc->m_format.code != codeunicode) doc->m_format.code = codeansi;
            }
            const int64_t rest = Offset() - static_cast<int64_t>(cr ? 2 : 1) * unitbytes - start;
            if (!Satz(roh, n, cr ? SATZEND_DOS : SATZEND_UNIX, start, true, rest)) return false;
            n = pending = 0;
            cr = gelesen = false;
            start = Offset();
            continue;
        }
        if (cr) {
            cr = false;
            if (!Anfuegen(n, CR, pending, start)) return false;
        }
        if (u == CR) {
            cr = true;
            continue;
        }
        if (!Anfuegen(n, u, pending, start)) return false;
    }
    if (doc->m_leser.lesefehler) return false;
    if (cr && !Anfuegen(n, CR, pending, start)) return false;
    if (gelesen) return Satz(roh, n, SATZEND_CONT, start, true, Offset() - start);
    return true;
}

// ---- Binary chunks ----------------------------------------------------------

bool LeseLauf::Pass_Binaer() {
    int n = 0;
    int64_t start = Offset();
    // Raw UTF-8 bytes would be decoded by a read from the file.
    const bool dateitext = enc != ENCODING_UTF;
    // Without a byte range and once the code detection has seen its bytes, the
    // bytes at hand go into the chunk in one run.
    const bool schnell = unitbytes == 1 && bytebis < 0;
    for (;;) {
        if (schnell && autozaehl > AUTOCODE_MAXBYTES) {
            const unsigned char* p = doc->m_datei.m_puffer + doc->m_leser.lesepufpos;
            const int k = std::min(doc->m_leser.lesepufanz - doc->m_leser.lesepufpos, chunklen - n);
            for (int i = 0; i < k; ++i)
                roh[n + i] = p[i];
            n += k;
            doc->m_leser.lesepufpos += k;
            if (n >= chunklen) {
                if (!Satz(roh, n, SATZEND_CONT, start, dateitext, -1)) return false;
                n = 0;
                start = Offset();
                continue;
            }
        }
        const int64_t pos = Offset() + 1; // bytes count from 1, a byte-order mark included
        if (bytebis >= 0 && pos > bytebis) break;
        const int u = Einheit();
        if (u < 0) break;
        if (autozaehl <= AUTOCODE_MAXBYTES) {
            ++autozaehl;
            Erm_AutoCode(doc, u & 0xFF, AUTOCODE_ZAEHL);
        }
        if (bytebis >= 0 && pos < bytevon) {
            start = Offset();
            continue;
        }
        roh[n++] = static_cast<char16_t>(u);
        if (n >= chunklen) {
            if (!Satz(roh, n, SATZEND_CONT, start, dateitext, -1)) return false;
            n = 0;
            start = Offset();
        }
    }
    if (doc->m_leser.lesefehler) return false;
    return n == 0 || Satz(roh, n, SATZEND_CONT, start, dateitext, -1);
}

// ---- Length fields and fixed lengths ---------------------------------------

// Reads laenge data bytes of one record into units of the file's encoding; a
// record longer than maxsatzlen units becomes pieces. A file that ends inside
// the data keeps what is there as the last record (restbytes).
bool LeseLauf::Daten(int64_t laenge, int satzende, int64_t start, int64_t recstart) {
    const bool utf = enc == ENCODING_UTF;
    const bool paare = enc == ENCODING_UCB || enc == ENCODING_UCL;
    bool dateitext = !utf;
    int n = 0, pending = 0;
    int64_t gelesen = 0, stueck = start;
    while (gelesen < laenge) {
        const int64_t vorher = Offset();
        int u = Byte();
        if (u < 0) break;
        ++gelesen;
        if (paare) {
            const int b = gelesen < laenge ? Byte() : -1;
            if (b < 0) {
                dateitext = false; // an odd byte of a UTF-16 record stays one unit
            } else {
                ++gelesen;
                u = enc == ENCODING_UCB ? (u << 8) | b : u | (b << 8);
            }
        }
        const bool folge = utf && pending > 0 && Ist_Folgebyte(u);
        const bool voll = n >= maxsatzlen || (utf && !folge && Folgebytes(u) == 3 && n >= maxsatzlen - 1);
        if (voll && !folge) {
            gesplittet = true;
            if (!Satz(roh, n, SATZEND_CONT, stueck, dateitext, -1)) return false;
            n = pending = 0;
            stueck = vorher;
        }
        roh[n++] = static_cast<char16_t>(u);
        if (utf) pending = folge ? pending - 1 : Folgebytes(u);
    }
    if (doc->m_leser.lesefehler) return false;
    imsatz = gelesen < laenge;
    return Rest_Satz(n, satzende, stueck, dateitext, recstart);
}

// Stores the last record of a pass; when the file ended inside it and it was
// stored, the message tells how many bytes it holds from recstart on.
bool LeseLauf::Rest_Satz(int n, int satzende, int64_t offset, bool dateitext, int64_t recstart) {
    const int vorher = doc->m_liste.satzanz;
    const bool ok = Satz(roh, n, satzende, offset, dateitext, -1);
    if (imsatz && doc->m_liste.satzanz > vorher) restbytes = Offset() - recstart;
    return ok;
}

bool LeseLauf::Pass_Lenfeld() {
    const int feld = doc->m_fernatt.ftsatzformat == u'U' || lenfeld != 2 ? 4 : 2;
    const int satzende = doc->m_fernatt.ftdatentyp == u'U' ? SATZEND_DOS : SATZEND_AREA;
    for (;;) {
        const int64_t start = Offset();
        uint32_t laenge = 0;
        int anz = 0;
        for (; anz < feld; ++anz) {
            const int b = Byte();
            if (b < 0) break;
            roh[anz] = static_cast<char16_t>(b);
            laenge = (laenge << 8) | static_cast<uint32_t>(b);
        }
        if (doc->m_leser.lesefehler) return false;
        if (anz == 0) return true;
        if (anz < feld) { // the file ends inside a length field: its bytes are kept
            imsatz = true;
            return Rest_Satz(anz, SATZEND_CONT, start, enc == ENCODING_CHAR, start);
        }
        if (laenge < static_cast<uint32_t>(feld)) {
            ergebnis = MELD_LENFELD;
            fehlerno = 0;
            dmsflag = 1;
            return false;
        }
        const bool ok = Daten(laenge - static_cast<uint32_t>(feld), satzende, start + feld, start);
        if (!ok || imsatz) return ok;
    }
}

bool LeseLauf::Pass_Fest(int64_t laenge) {
    for (;;) {
        const int64_t start = Offset();
        // Look for the end of the file before a record begins.
        if (doc->m_leser.lesepufpos >= doc->m_leser.lesepufanz) {
            basis += doc->m_leser.lesepufpos;
            if (Leser_PufferFuellen(doc, handle, stdinflag) <= 0) return !doc->m_leser.lesefehler;
        }
        const bool ok = Daten(laenge, SATZEND_AREA, start, start);
        if (!ok || imsatz) return ok;
    }
}

// ---- One record -------------------------------------------------------------

bool LeseLauf::Satz(char16_t* u, int n, int satzende, int64_t offset, bool dateitext, int64_t zeilenrest) {
    if (!multi && !par.bereich && groesse > 0) Show_Progress(0, Offset(), groesse);
    if (par.keycharflag && n == 1 && u[0] == par.keychar) n = 0;
    if (!doc->m_fernprofil.empty() && doc->m_fernprofil[0] == u'|' && n > 6) {
        protokoll = true;
        if (u[0] == u'0') { // a status line
            if (u[6] == u'0') {
                dmsflag = 0;
                return true;
            }
            if (u[6] == u'1' || u[6] == u'2') {
                dmsflag = 1;
                return true;
            }
        } else if (u[0] == u'1' || u[0] == u'2') {
            if (u[0] == u'2' && pipezeile2aus) return true;
            u += 6;
            n -= 6;
            offset += 6 * unitbytes;
            if (zeilenrest >= 0) zeilenrest -= 6;
        }
    }
    ++zaehler;
    if (key && n < 8) {
        ++zukurz;
        dmsflag = 1;
        return true;
    }
    const char16_t* t = u;
    if (enc == ENCODING_UTF && !binaer && n > 0) {
        const int m = Utf8_ToUni(u, n, text, satzpuflen);
        if (m <= 0 || m > maxsatzlen) {
            ergebnis = MELD_UTF8;
            fehlerno = EILSEQ;
            dmsflag = 1;
            return false;
        }
        t = text;
        n = m;
    }
    if (modus == u'S') n = Laenge_OhneEndBlanks(t, n, doc->m_format.fuellzeichen);
    if (key && n < 8) { // decoding or stripping left no whole key
        ++zukurz;
        dmsflag = 1;
        return true;
    }
    if (akt && !binaer) {
        const int64_t nr = zaehler * 10000;
        if (nr < akt->zeilvon) return true;
        if (nr > akt->zeilbis) return false;
    }
    if (akt && akt->spaltenanz > 0 && !binaer) {
        const int kl = key ? 8 : 0; // the key comes first, the columns count after it
        int m = kl;
        std::copy(t, t + kl, spalt);
        for (int i = 0; i < akt->spaltenanz; ++i) {
            const int von = akt->spalten[i].von;
            // A column range open to the end of the record is not padded.
            const bool offen = akt->spalten[i].bis >= maxsatzlen - 1;
            if (von >= n - kl) continue;
            const int len = offen ? n - kl - von : akt->spalten[i].bis - von + 1;
            if (len <= 0 || m + len > maxsatzlen) break;
            for (int k = 0; k < len; ++k) {
                const int q = kl + von + k;
                spalt[m + k] = q < n ? t[q] : doc->m_format.fuellzeichen;
            }
            m += len;
        }
        t = spalt;
        n = m;
        dateitext = false;
    }

    // The text stays in the file only when a read from its offset gives it back.
    bool imdatei = openmodus && n > 0 && dateitext && !(restbyte && unitbytes == 2);
    if (imdatei && enc == ENCODING_UTF)
        imdatei = !binaer && zeilenrest >= 0 && zeilenrest + 2 <= 3 * static_cast<int64_t>(n) + 200;
    return Speichern(t, n, satzende,
                     imdatei ? Ref_Datei(TEXT_DATEI, static_cast<uint64_t>(offset)) : nullref);
}

bool LeseLauf::Speichern(const char16_t* t, int n, int satzende, FarRef dateiref) {
    // Line numbers above 9999.9999 are renumbered later; they stay below the
    // values the store reserves for unlinked records.
    const int32_t nr = static_cast<int32_t>(std::min<int64_t>(zeilnum, ZEILNUM_UNLINKED - 1));
    FarRef ref = nullref;
    int rc = 0;
    if (doc->m_leser.einfuegenr) {
        rc = Einf_SatzMitNummer(nr, t, n, doc, satzende, &ref, 0, nullptr);
    } else if (par.neulesen) {
        rc = Einf_SatzNach(nr, t, n, doc, par.neuend, satzende, &ref);
    } else if (key) {
        int fehler = 0;
        const int32_t k = Get_IsamKey(t, &fehler);
        if (fehler || k <= 0) {
            ++falschnr;
            return true;
        }
        if (letzterkey >= k) ++nichtaufst;
        letzterkey = k;
        rc = Einf_SatzMitNummer(k, t + 8, n - 8, doc, satzende, &ref, 0, nullptr);
        if (!rc) Upd_LaengsterSatz(doc, n - 8);
    } else {
        // A text of one byte a character goes behind its header in one chunk.
        SatzKopf* k = nullptr;
        FarRef r = Ref_Null(dateiref) ? Mem_AllocSatzMitText8(t, n, doc, &k) : nullref;
        FarRef text = Ref_Null(r) ? dateiref : k->text;
        if (Ref_Null(r)) {
            if (Ref_Null(text)) text = Mem_StoreText(t, n, doc);
            r = Ref_Null(text) ? nullref : Mem_AllocSatz(doc, &k);
        }
        if (Ref_Null(r)) {
            if (!Ref_Null(text) && Ref_Null(dateiref)) Mem_FreeZellen(text, n, doc);
            rc = 1;
        } else {
            k->text = text;
            k->laenge = static_cast<int16_t>(n);
            // Behind the last record with a text (mode 2): when the area's last
            // record has one, that is behind the last record (mode 5), found
            // without the search back over placeholders.
            const SatzKopf* letzt = Get_Satz(doc->m_liste.letztsatz, doc);
            Einf_Satz(doc, letzt && letzt->laenge >= 0 ? 5 : 2, r, nullref);
            if ((k = Get_Satz(r, doc))) {
                k->zeilnum = nr;
                k->satzende = static_cast<uint8_t>(satzende);
            }
            if (gespeichert++ == 0) erstref = r;
        }
    }
    if (rc) {
        ergebnis = MELD_SPEICHER;
        fehlerno = ENOMEM;
        return false;
    }
    if (!key) Upd_LaengsterSatz(doc, n);
    zeilnum += schritt;
    if (zeilnum + versatz > 99999999) ueberlauf = true;
    return true;
}

bool LeseLauf::Kopfsatz(const std::u16string& t, bool ende) {
    const int n = static_cast<int>(std::min<size_t>(t.size(), static_cast<size_t>(maxsatzlen)));
    if (par.neulesen) {
        // The file's own begin or end record gets the new text in place: the
        // records read in between may not be numbered in order yet.
        const FarRef ziel = ende ? par.neuend : par.neubeg;
        const FarRef neu = Get_Satz(ziel, doc) ? Mem_StoreText(t.data(), n, doc) : nullref;
        SatzKopf* k = Get_Satz(ziel, doc);
        if (!k || Ref_Null(neu)) {
            ergebnis = MELD_SPEICHER;
            return false;
        }
        const FarRef alt = k->text;
        const int altlaenge = k->laenge;
        k->text = neu;
        k->laenge = static_cast<int16_t>(n);
        Mem_FreeZellen(alt, altlaenge, doc);
        return true;
    }
    const bool merk = key;
    key = false; // a header is no keyed record
    const bool ok = Speichern(t.data(), n, SATZEND_AREA, nullref);
    key = merk;
    return ok;
}
