/*
 * Packs bytes or records into numbered units that are compressed, enciphered or both, and reads
 * such a stream back. Writing works on the one global state pz: Packer_HeaderWrite opens the
 * stream, then bb_data is called repeatedly, collects input, turns it into units and hands them
 * out in parts until it reports the end. An error in either of them discards the state. Reading
 * needs no earlier call: Packer_Lies walks over a complete stream in memory and hands every
 * finished unit to Entpacke. Both directions and bzip2 draw on one buffer pool; neither it nor pz
 * has a lock, so calls from several threads must not overlap.
 */
#include "openft/packer.h"
#include "core/modulreset.h"

#include "openft/packercrypt.h"

#include "transfer/ftmeldung.h"

#include <bzlib.h>
#include <openssl/crypto.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int packerfehlerwartezeit = PACKER_FEHLERWARTEZEIT;

namespace {

// ---- Buffer pool ----

struct PoolEintrag {
    // Blocks are reused on an exact match of size only, so the pool pays off for sizes that keep
    // recurring.
    uint32_t groesse;
    // Only 0 or 1, because Packer_PoolEintraege adds these values up to count the blocks in use.
    unsigned char belegt;
    void* block;
};
// Entries are added but not removed: a block given back stays allocated for the next request of
// its size.
PoolEintrag packerpool[PACKER_POOLMAX];
size_t packerpoolanz = 0;

void* Bz_Hole(void*, int anzahl, int groesse) {
    // A negative number would turn into a huge size in the cast. bzip2 reports the null pointer as
    // lack of memory.
    if (anzahl < 0 || groesse < 0) return nullptr;
    return Packer_Hole(static_cast<size_t>(anzahl) * static_cast<size_t>(groesse));
}
void Bz_Gib(void*, void* block) {
    Packer_Gib(block);
}

// ---- Stream state ----

struct PackerZustand {
    bool packen = false;
    // The four fixed buffers exist; bb_data refuses to work without them.
    bool init = false;
    // The last unit has been made. The next PACKER_ENDE after its final part is answered with the
    // end; flush does the same for PACKER_FLUSH.
    bool ende = false;
    bool flush = false;
    // 'B' for plain bytes, 'R' for records that keep their boundaries.
    char art = 0;
    // 'C' compresses, 'E' enciphers, 'B' does both.
    char modus = 0;
    // Largest part handed out, its header included.
    int32_t maxteil = 0;
    PackerPasswort pw;
    PackerParam param;
    unsigned char* puff1 = nullptr;
    unsigned char* kompr = nullptr;
    unsigned char* puff3 = nullptr;
    unsigned char* satzpuff = nullptr;
    unsigned char* kopfpuff = nullptr;
    size_t fuell1 = 0;
    bool offen = false; // puff3 holds parts not yet delivered
    uint32_t totallang = 0;
    // Bytes of the current unit already delivered. It must not exceed totallang, since their
    // difference is unsigned.
    uint32_t bisherlang = 0;
    uint32_t einheit = 0;
};
PackerZustand pz;

void Schreib4(unsigned char* p, uint32_t w) {
    p[0] = static_cast<unsigned char>(w >> 24);
    p[1] = static_cast<unsigned char>(w >> 16);
    p[2] = static_cast<unsigned char>(w >> 8);
    p[3] = static_cast<unsigned char>(w);
}
uint32_t Lies4(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Puts the stream back to its start and fetches the buffers that are missing. On 1 some may
// already be there; the caller's Fehler gives them back.
int Packer_Init(size_t kopfgroesse) {
    pz.ende = pz.flush = false;
    pz.fuell1 = 0;
    pz.offen = false;
    pz.totallang = pz.bisherlang = 0;
    if (kopfgroesse > 0) {
        // A header buffer left from an unended stream may be too small for this one.
        Packer_Gib(pz.kopfpuff);
        pz.kopfpuff = static_cast<unsigned char*>(Packer_Hole(kopfgroesse));
        if (!pz.kopfpuff) return 1;
    }
    if (pz.init) return 0;
    pz.puff1 = static_cast<unsigned char*>(Packer_Hole(PACKER_PUFF1));
    pz.kompr = static_cast<unsigned char*>(Packer_Hole(PACKER_KOMPR));
    pz.puff3 = static_cast<unsigned char*>(Packer_Hole(PACKER_PUFF3));
    pz.satzpuff = static_cast<unsigned char*>(Packer_Hole(PACKER_SATZPUFF));
    if (!pz.puff1 || !pz.kompr || !pz.puff3 || !pz.satzpuff) return 1;
    pz.init = true;
    pz.einheit = 0;
    return 0;
}

// Makes a unit of all collected input (also when there is none).
int MacheEinheit() {
    // Leaves room for a part header in front, so that LiefereTeil can write the first header
    // without moving the data.
    unsigned char* ziel = pz.puff3 + PACKER_TEILKOPF;
    const size_t raum = PACKER_PUFF3 - PACKER_TEILKOPF;
    size_t erzeugt = 0;
    int rc = 0;
    if (pz.modus == 'C') {
        // Goes in as the room available and comes back as the length produced.
        unsigned int n = static_cast<unsigned int>(raum);
        rc = Packer_Compress(ziel, &n, pz.puff1, static_cast<unsigned int>(pz.fuell1));
        erzeugt = n;
    } else if (pz.modus == 'E') {
        rc = Packer_Encrypt(ziel, raum, pz.puff1, pz.fuell1, &erzeugt, pz.pw);
    } else {
        unsigned int n = static_cast<unsigned int>(PACKER_KOMPR);
        // Compression comes before enciphering, because enciphered data can hardly be compressed.
        // Entpacke undoes the steps in reverse order.
        rc = Packer_Compress(pz.kompr, &n, pz.puff1, static_cast<unsigned int>(pz.fuell1));
        if (rc == BZ_OK) rc = Packer_Encrypt(ziel, raum, pz.kompr, n, &erzeugt, pz.pw);
    }
    if (rc != 0) return rc;
    // The first unit gets number 1, which Packer_Lies expects.
    ++pz.einheit;
    pz.totallang = static_cast<uint32_t>(erzeugt);
    pz.bisherlang = 0;
    pz.fuell1 = 0;
    pz.offen = true;
    return 0;
}

// The next part of the unit in puff3; its header goes over the tail of the part
// delivered before.
void LiefereTeil(unsigned char** aus, int32_t* auslang) {
    // Cuts the unit by maxteil: 2500 bytes with room for 1000 per part go out as 1000, 1000 and
    // 500, and the last header field states 1000, 2000 and 2500.
    const uint32_t rest = pz.totallang - pz.bisherlang;
    const uint32_t raum = static_cast<uint32_t>(pz.maxteil - PACKER_TEILKOPF);
    const uint32_t teil = rest < raum ? rest : raum;
    unsigned char* daten = pz.puff3 + PACKER_TEILKOPF + pz.bisherlang;
    pz.bisherlang += teil;
    // Points into puff3 directly, so the caller must be done with one part before it fetches the
    // next, whose header overwrites the end of the old one.
    unsigned char* kopf = daten - PACKER_TEILKOPF;
    Schreib4(kopf, pz.einheit);
    Schreib4(kopf + 4, pz.totallang);
    Schreib4(kopf + 8, teil);
    Schreib4(kopf + 12, pz.bisherlang);
    *aus = kopf;
    *auslang = static_cast<int32_t>(teil) + PACKER_TEILKOPF;
    // From now on bb_data accepts input again.
    if (pz.bisherlang == pz.totallang) pz.offen = false;
}

// A decimal header field; the caller has checked that the digits fit.
void Zahltext(char* feld, size_t groesse, long wert) {
    char t[24];
    const int n = std::snprintf(t, sizeof t, "%ld", wert);
    // Copies the digits without their NUL. The header was zeroed before, and at least one byte of
    // the field stays free for the end.
    std::memcpy(feld, t, static_cast<size_t>(n) < groesse ? static_cast<size_t>(n) : groesse - 1);
}

// Every error of the writing side ends the stream, so after one the caller must begin again with
// Packer_HeaderWrite.
int Fehler(int rc) {
    Packer_Ende();
    return rc;
}

} // namespace

// Takes a free block of exactly this size or allocates a new one. A reused block still holds its
// old bytes, so callers must not count on zeros.
void* Packer_Hole(size_t groesse) {
    if (groesse <= UINT32_MAX)
        for (size_t i = 0; i < packerpoolanz; ++i)
            if (!packerpool[i].belegt && packerpool[i].groesse == groesse) {
                packerpool[i].belegt = 1;
                return packerpool[i].block;
            }
    // malloc(0) may return null, which would look like lack of memory.
    void* block = std::malloc(groesse ? groesse : 1);
    if (!block) return nullptr;
    // Once the table is full, further blocks stay outside it, and Packer_Gib frees those for good.
    if (packerpoolanz < PACKER_POOLMAX && groesse <= UINT32_MAX)
        packerpool[packerpoolanz++] = {static_cast<uint32_t>(groesse), 1, block};
    return block;
}

// A block may be given back only once: the search sees occupied entries only, and whatever it does
// not find goes to free.
void Packer_Gib(void* block) {
    if (!block) return;
    for (size_t i = 0; i < packerpoolanz; ++i)
        if (packerpool[i].belegt && packerpool[i].block == block) {
            packerpool[i].belegt = 0;
            return;
        }
    std::free(block);
}

size_t Packer_PoolEintraege(size_t* belegt) {
    if (belegt) {
        *belegt = 0;
        for (size_t i = 0; i < packerpoolanz; ++i)
            *belegt += packerpool[i].belegt;
    }
    return packerpoolanz;
}

// Compresses in one go. *auslang is the room on entry and becomes the length on success only; on
// failure it keeps the room.
int Packer_Compress(unsigned char* aus, unsigned int* auslang, const unsigned char* ein,
                    unsigned int einlang) {
    bz_stream s{};
    s.bzalloc = Bz_Hole;
    s.bzfree = Bz_Gib;
    // Block size 9 is bzip2's largest (900k), 0 means no diagnostic output, and 30 is the
    // library's default work factor.
    int rc = BZ2_bzCompressInit(&s, 9, 0, 30);
    if (rc != BZ_OK) return rc;
    s.next_in = const_cast<char*>(reinterpret_cast<const char*>(ein));
    s.avail_in = einlang;
    s.next_out = reinterpret_cast<char*>(aus);
    s.avail_out = *auslang;
    rc = BZ2_bzCompress(&s, BZ_FINISH);
    if (rc == BZ_STREAM_END) {
        *auslang -= s.avail_out;
        rc = BZ_OK;
    } else if (rc == BZ_FINISH_OK) {
        // BZ_FINISH_OK says that output is still pending, which after a single call means that the
        // room was too small.
        rc = BZ_OUTBUFF_FULL;
    }
    // Needed after failures too, since it returns bzip2's tables to the pool.
    BZ2_bzCompressEnd(&s);
    return rc;
}

int Packer_Extract(unsigned char* aus, unsigned int* auslang, const unsigned char* ein,
                   unsigned int einlang) {
    // BZ2_bzBuffToBuffDecompress on the pool: bzip2's 0.4 to 3.6 MB of tables are
    // reused from unit to unit instead of allocated anew for each.
    bz_stream s{};
    s.bzalloc = Bz_Hole;
    s.bzfree = Bz_Gib;
    int rc = BZ2_bzDecompressInit(&s, 0, 0);
    if (rc != BZ_OK) return rc;
    s.next_in = const_cast<char*>(reinterpret_cast<const char*>(ein));
    s.avail_in = einlang;
    s.next_out = reinterpret_cast<char*>(aus);
    s.avail_out = *auslang;
    rc = BZ2_bzDecompress(&s);
    if (rc == BZ_STREAM_END) {
        *auslang -= s.avail_out;
        rc = BZ_OK;
    } else if (rc == BZ_OK) {
        // All input was used or the output is full, but the end mark has not come. With room left
        // the data is cut short, otherwise the room is too small.
        rc = s.avail_out > 0 ? BZ_UNEXPECTED_EOF : BZ_OUTBUFF_FULL;
    }
    BZ2_bzDecompressEnd(&s);
    return rc;
}

// Takes the version from pz, so it fits only the stream that Packer_HeaderWrite has opened.
// Entpacke calls Packer_Crypt itself, with the version of the stream it reads.
int Packer_Encrypt(unsigned char* ziel, size_t zielraum, const unsigned char* quelle, size_t quelllaenge,
                   size_t* erzeugt, const PackerPasswort& passwort) {
    return Packer_Crypt(ziel, zielraum, quelle, quelllaenge, erzeugt, 'e', passwort, pz.param.versionnummer);
}

int Packer_Decrypt(unsigned char* ziel, size_t zielraum, const unsigned char* quelle, size_t quelllaenge,
                   size_t* erzeugt, const PackerPasswort& passwort) {
    return Packer_Crypt(ziel, zielraum, quelle, quelllaenge, erzeugt, 'd', passwort, pz.param.versionnummer);
}

// Packs the three numbers into one, a byte each: 1.2.3 gives 0x010203. Numbers above 255 lose
// their higher bits.
void Packer_SetzeVersion(PackerParam& p, int major, int minor, int patch) {
    p.major = static_cast<unsigned char>(major);
    p.minor = static_cast<unsigned char>(minor);
    p.patch = static_cast<unsigned char>(patch);
    p.versionnummer = uint32_t(p.major) << 16 | uint32_t(p.minor) << 8 | p.patch;
    std::snprintf(p.versiontext, sizeof p.versiontext, "%d.%d.%d", p.major, p.minor, p.patch);
}

// Checks everything before it touches the buffers, then sets up pz for bb_data and builds the
// header. The result points into kopfpuff and holds until the next header or Packer_Ende.
int Packer_HeaderWrite(const char* passwort, const char* name, const unsigned char* daten, int32_t datenlang,
                       unsigned char** aus, int32_t* auslang, int32_t maxteil, const PackerParam& param) {
    const size_t namelang = name ? std::strlen(name) : 0;
    // The length fields hold at most 7 digits; a part must carry data.
    const long totallang = PACKER_HEADERLANG + static_cast<long>(namelang) + 1 + datenlang;
    if (namelang > PACKER_NAMEMAX || datenlang < 0 || (datenlang > 0 && !daten) || totallang > 9999999 ||
        (param.art != 'B' && param.art != 'R') ||
        (param.modus != 'B' && param.modus != 'E' && param.modus != 'C') || maxteil <= PACKER_TEILKOPF ||
        !aus || !auslang)
        return Fehler(PACKER_ARGUMENT);
    // Mode 'C' needs no password, and one that is given is ignored.
    const bool mitpass = param.modus != 'C';
    const size_t passlang = passwort ? std::strlen(passwort) : 0;
    if (mitpass && passlang == 0) return Fehler(PACKER_KEINPASS);
    if (mitpass && (passlang < 4 || passlang > PACKER_PASSWORTMAX)) return Fehler(PACKER_PASSLAENGE);

    if (Packer_Init(static_cast<size_t>(totallang)) != 0) return Fehler(PACKER_SPEICHER);
    pz.packen = true;
    pz.art = param.art;
    pz.modus = param.modus;
    pz.maxteil = maxteil;
    pz.param = param;
    // The cipher must use the version the header states, whatever number the caller left.
    Packer_SetzeVersion(pz.param, param.major, param.minor, param.patch);
    if (mitpass)
        Packer_Substitution(pz.pw, reinterpret_cast<const unsigned char*>(passwort), passlang);
    else
        Packer_Substitution(pz.pw, nullptr, 0);

    PackerHeader k{};
    std::memcpy(k.marke, PACKER_MARKE, sizeof PACKER_MARKE);
    std::snprintf(k.version, sizeof k.version, "%d.%d.%d", param.major, param.minor, param.patch);
    Zahltext(k.totallang, sizeof k.totallang, totallang);
    std::snprintf(k.headerlang, sizeof k.headerlang, "%d", PACKER_HEADERLANG);
    k.art = param.art;
    k.modus = param.modus;
    k.flag1 = param.flag1;
    k.flag2 = param.flag2;
    // The length counts the closing NUL: the name "abc" gives 4. With 10 data bytes the total is
    // then PACKER_HEADERLANG + 14.
    std::snprintf(k.namelang, sizeof k.namelang, "%d", static_cast<int>(namelang + 1));
    Zahltext(k.datenlang, sizeof k.datenlang, datenlang);
    unsigned char* p = pz.kopfpuff;
    std::memcpy(p, &k, sizeof k);
    p += sizeof k;
    if (namelang) std::memcpy(p, name, namelang);
    p[namelang] = 0;
    p += namelang + 1;
    if (datenlang) std::memcpy(p, daten, static_cast<size_t>(datenlang));
    *aus = pz.kopfpuff;
    *auslang = static_cast<int32_t>(totallang);
    return 0;
}

// Data comes with its length; negative values ask for pending output, a flush or the end. If
// *einlang comes back as PACKER_NICHTS the input was taken, otherwise the caller must offer the
// same input again. *auslang carries the length of a part, PACKER_NICHTS, or the answer to flush
// or end.
int bb_data(const unsigned char* ein, int32_t* einlang, unsigned char** aus, int32_t* auslang) {
    if (!pz.init || !pz.packen || !einlang || !aus || !auslang) return Fehler(PACKER_RICHTUNG);
    const int32_t n = *einlang;
    if (n == 0 || n < PACKER_FLUSH || (n > 0 && !ein)) return Fehler(PACKER_LAENGE0);
    if (n > PACKER_EINGABEMAX) return Fehler(PACKER_ZULANG);
    *auslang = PACKER_NICHTS;

    // A unit still being delivered goes first. The input is left alone, because puff3 must be
    // empty before the next unit can be made.
    if (pz.offen) {
        LiefereTeil(aus, auslang);
        return 0;
    }
    const unsigned char* satz = ein;
    size_t satzlang = n > 0 ? static_cast<size_t>(n) : 0;
    // Needed because a unit joins many records without a gap. A record of 10 bytes is stored with
    // the length 14.
    if (n > 0 && pz.art == 'R') {
        // A record is stored behind a 4-byte length that counts itself.
        Schreib4(pz.satzpuff, static_cast<uint32_t>(n + 4));
        std::memcpy(pz.satzpuff + 4, ein, static_cast<size_t>(n));
        satz = pz.satzpuff;
        satzlang += 4;
    }
    // Input is taken whole or not at all, so a record does not cross from one unit into the next;
    // Entpacke relies on this.
    if (n > 0 && satzlang < PACKER_PUFF1 - pz.fuell1) {
        std::memcpy(pz.puff1 + pz.fuell1, satz, satzlang);
        pz.fuell1 += satzlang;
        *einlang = PACKER_NICHTS;
        return 0;
    }
    if (n == PACKER_NICHTS) return 0;
    // The caller repeats PACKER_FLUSH: the first call makes the unit and delivers its first part,
    // the following ones deliver the rest, and the one after that arrives here and gets the
    // confirmation.
    if (n == PACKER_FLUSH && pz.flush) {
        pz.flush = false;
        *auslang = PACKER_FLUSH;
        return 0;
    }
    // Same course as for the flush. Packer_Ende clears the whole state, so the answer is the last
    // use of this stream.
    if (n == PACKER_ENDE && pz.ende) {
        *auslang = PACKER_ENDE;
        Packer_Ende();
        return 0;
    }
    // Reached when the input no longer fits or when flush or end is asked for the first time.
    // Flush and end make a unit even without collected data.
    const int rc = MacheEinheit();
    if (rc != 0) return Fehler(rc);
    if (n > 0) {
        // The input that did not fit opens the next unit. It can be copied only now, after
        // MacheEinheit has used up puff1.
        std::memcpy(pz.puff1, satz, satzlang);
        pz.fuell1 = satzlang;
        *einlang = PACKER_NICHTS;
    } else if (n == PACKER_FLUSH) {
        pz.flush = true;
    } else {
        pz.ende = true;
    }
    LiefereTeil(aus, auslang);
    return 0;
}

// Also restores the waiting time, which lies outside pz and is not touched by Packer_Ende.
void Packer_Reset() {
    Packer_Ende();
    packerfehlerwartezeit = PACKER_FEHLERWARTEZEIT;
    Packer_SuffixReset();
}
KALW_MODULRESET(RESET_PACKER, Packer_Reset)

int Packer_Ende() {
    // OPENSSL_cleanse is not optimised away, as a memset before the overwriting below could be.
    OPENSSL_cleanse(&pz.pw, sizeof pz.pw);
    Packer_Gib(pz.puff1);
    Packer_Gib(pz.kompr);
    Packer_Gib(pz.puff3);
    Packer_Gib(pz.satzpuff);
    Packer_Gib(pz.kopfpuff);
    // Clears the pointers and init, so a second call finds nothing to give back.
    pz = PackerZustand{};
    return 0;
}

// Derives the password from a name with at least four dots: "file.AA.BB.abcde.txt" gives
// "#AA.d!BB!b.abcde.e". With fewer dots the first 54 characters become the password and the result
// is 1.
int Packer_Passwort(std::string& passwort, const char* nametext) {
    const std::string t = nametext ? nametext : "";
    const size_t p1 = t.find('.');
    const size_t p2 = p1 == std::string::npos ? p1 : t.find('.', p1 + 1);
    const size_t p3 = p2 == std::string::npos ? p2 : t.find('.', p2 + 1);
    // The last dot ends the third piece, so that piece may contain dots itself.
    const size_t pl = t.rfind('.');
    if (p3 == std::string::npos || pl <= p3) {
        passwort = t.substr(0, 54);
        return 1;
    }
    const std::string a = t.substr(p1 + 1, p2 - p1 - 1).substr(0, 32);
    const std::string b = t.substr(p2 + 1, p3 - p2 - 1).substr(0, 32);
    const std::string c = t.substr(p3 + 1, pl - p3 - 1).substr(0, 32);
    // Counts from 0, so Z(3) is the fourth character.
    auto Z = [&](size_t i) { return i < c.size() ? c[i] : '\0'; };
    passwort = "#" + a + "." + Z(3) + "!" + b + "!" + Z(1) + "." + c + "." + Z(4);
    // A missing character of C ends the text there, as the partner builds it.
    passwort.resize(std::strlen(passwort.c_str()));
    return 0;
}

int Packer_DateiName(std::string& passwort, std::string& name, const char* zeittext, const char* uhrtext,
                     const char* rechnername) {
    char teil[33] = {};
    // At most 32 characters go into 33 zeroed bytes, so the text stays terminated.
    std::strncpy(teil, rechnername ? rechnername : "", 32);
    const std::string zeit = std::string(zeittext ? zeittext : "").substr(0, 17);
    auto ZZ = [&](size_t pos) { return pos <= zeit.size() ? zeit[pos - 1] : '\0'; };
    // Missing characters 2 to 5 of a short name come from the time text.
    const size_t lang = std::strlen(teil);
    // Indexed by the place in the name, both counted from 1: place 2 takes character 4 of the time
    // text, 3 takes 3, 4 takes 5 and 5 takes 2. The name "AB" with the time text "12345" becomes
    // "AB352".
    const size_t quelle[6] = {0, 0, 4, 3, 5, 2};
    for (size_t pos = 2; pos <= 5; ++pos)
        if (lang < pos) teil[pos - 1] = ZZ(quelle[pos]);
    const std::string teiltext(teil, std::strlen(teil));
    name = "file." + zeit + "." + (uhrtext ? uhrtext : "") + "." + teiltext + ".txt";
    // The name built above has at least four dots, so the password is made from its pieces.
    return Packer_Passwort(passwort, name.c_str());
}

namespace {

// Passes rc through, so that callers can report and return in one statement. Without a text
// nothing is reported.
int Lies_Fehler(int rc, const char* text = nullptr, long wert = 0) {
    if (text) {
        char z[96];
        std::snprintf(z, sizeof z, text, wert);
        Ft_MeldungA(z, 1);
    }
    return rc;
}

// A decimal text field of the header: NUL-terminated digits.
bool Zahlfeld(const char* feld, size_t groesse, long& wert) {
    const size_t n = strnlen(feld, groesse);
    // Refuses an empty field and one without a NUL inside its width.
    if (n == 0 || n == groesse) return false;
    wert = 0;
    for (size_t i = 0; i < n; ++i) {
        if (feld[i] < '0' || feld[i] > '9') return false;
        wert = wert * 10 + (feld[i] - '0');
    }
    return true;
}

// A block of the pool for the length of a scope.
class PoolPuffer {
  public:
    // Size 0 takes no block, which lets Entpacke declare a buffer that its mode does not need.
    explicit PoolPuffer(size_t groesse)
        : m_block(groesse ? static_cast<unsigned char*>(Packer_Hole(groesse)) : nullptr) {}
    ~PoolPuffer() { Packer_Gib(m_block); }
    // A copy would give the same block back twice.
    PoolPuffer(const PoolPuffer&) = delete;
    PoolPuffer& operator=(const PoolPuffer&) = delete;
    unsigned char* Daten() const { return m_block; }

  private:
    unsigned char* m_block;
};

// One unit: deciphered into and unpacked into buffers of the pool, as the packing
// side uses them, so that reading many units or streams allocates nothing new.
int Entpacke(PackerInhalt& inh, const PackerPasswort& pw, const unsigned char* einheit, size_t lang) {
    const unsigned char* daten = einheit;
    size_t datenlang = lang;
    // In mode 'B' the deciphered data is still compressed and has the bound that MacheEinheit used
    // for it. Otherwise it is already the collected input.
    const size_t klarraum = inh.modus == 'B' ? PACKER_KOMPR : PACKER_PUFF1;
    PoolPuffer klar(inh.modus != 'C' ? klarraum : 0);
    if (inh.modus != 'C') {
        if (!klar.Daten()) return PACKER_SPEICHER;
        size_t erzeugt = 0;
        const int rc =
            Packer_Crypt(klar.Daten(), klarraum, einheit, lang, &erzeugt, 'd', pw, inh.versionnummer);
        // Holds up the calling thread after a failed check; a waiting time of 0 switches this off.
        if (rc == PCRYPT_PRUEF && packerfehlerwartezeit > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(packerfehlerwartezeit));
        if (rc != 0) return rc;
        daten = klar.Daten();
        datenlang = erzeugt;
    }
    PoolPuffer roh(inh.modus != 'E' ? PACKER_PUFF1 : 0);
    if (inh.modus != 'E') {
        if (!roh.Daten()) return PACKER_SPEICHER;
        unsigned int n = static_cast<unsigned int>(PACKER_PUFF1);
        const int rc = Packer_Extract(roh.Daten(), &n, daten, static_cast<unsigned int>(datenlang));
        if (rc != BZ_OK) return rc;
        daten = roh.Daten();
        datenlang = n;
    }
    if (inh.art == 'B') {
        // Plain bytes have no boundaries, so the units are simply joined.
        inh.daten.insert(inh.daten.end(), daten, daten + datenlang);
        return 0;
    }
    size_t pos = 0;
    while (pos < datenlang) {
        if (datenlang - pos < 4) return PACKER_SAETZE;
        const uint32_t l = Lies4(daten + pos);
        // The length counts its own 4 bytes, so anything below 4 is invalid and would stop the
        // loop from advancing. 14 gives a record of 10 bytes, 4 an empty one.
        if (l < 4 || l > datenlang - pos) return PACKER_SAETZE;
        inh.saetze.emplace_back(daten + pos + 4, daten + pos + l);
        pos += l;
    }
    return 0;
}

} // namespace

// Checks the header, then collects the parts of each unit and unpacks it once it is complete. If
// an error comes later in the stream, inh keeps what was read up to that point, so callers must
// look at the result first.
int Packer_Lies(const unsigned char* strom, size_t laenge, const char* passwort, PackerInhalt& inh) {
    inh = PackerInhalt{};
    if (laenge < static_cast<size_t>(PACKER_HEADERLANG)) return Lies_Fehler(PACKER_ARGUMENT);
    PackerHeader k;
    std::memcpy(&k, strom, sizeof k);
    long total, kopflang, namelang, datenlang;
    // The order matters: each number is used only after its Zahlfeld has succeeded. The total must
    // equal the sum of its pieces and lie within the stream, which covers the reads of name and
    // data below.
    if (std::memcmp(k.marke, PACKER_MARKE, sizeof PACKER_MARKE) != 0 ||
        !Zahlfeld(k.totallang, sizeof k.totallang, total) ||
        !Zahlfeld(k.headerlang, sizeof k.headerlang, kopflang) || kopflang != PACKER_HEADERLANG ||
        !Zahlfeld(k.namelang, sizeof k.namelang, namelang) || namelang < 1 ||
        namelang > static_cast<long>(PACKER_NAMEMAX) + 1 ||
        !Zahlfeld(k.datenlang, sizeof k.datenlang, datenlang) ||
        total != PACKER_HEADERLANG + namelang + datenlang || static_cast<size_t>(total) > laenge ||
        (k.art != 'B' && k.art != 'R') || (k.modus != 'B' && k.modus != 'E' && k.modus != 'C'))
        return Lies_Fehler(PACKER_ARGUMENT, "Packer: header invalid");
    const unsigned char* name = strom + PACKER_HEADERLANG;
    // Without this NUL the assignment of the name below could read past its field.
    if (name[namelang - 1] != 0) return Lies_Fehler(PACKER_ARGUMENT, "Packer: header invalid");
    int major = 0, minor = 0, patch = 0;
    // One byte more than the field, so that sscanf finds an end even when the version fills it
    // completely.
    char versionkopie[sizeof k.version + 1] = {};
    std::memcpy(versionkopie, k.version, sizeof k.version);
    if (std::sscanf(versionkopie, "%d.%d.%d", &major, &minor, &patch) != 3)
        return Lies_Fehler(PACKER_ARGUMENT, "Packer: header invalid");
    PackerParam vp;
    Packer_SetzeVersion(vp, major, minor, patch);
    inh.art = k.art;
    inh.modus = k.modus;
    inh.flag1 = k.flag1;
    inh.flag2 = k.flag2;
    inh.versionnummer = vp.versionnummer;
    inh.name.assign(reinterpret_cast<const char*>(name));
    inh.kopfdaten.assign(name + namelang, name + namelang + datenlang);

    PackerPasswort pw;
    if (inh.modus != 'C') {
        const size_t passlang = passwort ? std::strlen(passwort) : 0;
        if (passlang == 0) return PACKER_KEINPASS;
        if (passlang < 4 || passlang > PACKER_PASSWORTMAX) return PACKER_PASSLAENGE;
        Packer_Substitution(pw, reinterpret_cast<const unsigned char*>(passwort), passlang);
    }
    std::vector<unsigned char> einheit;
    uint32_t erwartet = 1, totallang = 0, bisher = 0;
    bool inarbeit = false;
    size_t pos = static_cast<size_t>(total);
    int rc = 0;
    while (rc == 0 && pos < laenge) {
        // This byte may stand before a part header. It cannot be confused with a unit number,
        // whose first byte reaches 0x15 only at unit 352321536.
        if (strom[pos] == 0x15) ++pos;
        if (laenge - pos < static_cast<size_t>(PACKER_TEILKOPF)) {
            rc = Lies_Fehler(PACKER_LAENGEN, "Fehler Laengen %ld", static_cast<long>(laenge - pos));
            break;
        }
        const uint32_t nr = Lies4(strom + pos), tot = Lies4(strom + pos + 4), teil = Lies4(strom + pos + 8),
                       bis = Lies4(strom + pos + 12);
        pos += PACKER_TEILKOPF;
        // All parts of a unit carry the same number, and the units follow each other without gaps.
        if (nr != erwartet) {
            rc = Lies_Fehler(PACKER_EINHEIT, "Packer: unit %ld out of order", static_cast<long>(nr));
            break;
        }
        // The first part fixes the unit's total length; the later ones must repeat it.
        if (!inarbeit) {
            totallang = tot;
            bisher = 0;
            inarbeit = true;
            einheit.clear();
        }
        // Written with differences, because bisher never exceeds totallang and pos never exceeds
        // laenge, so nothing can wrap. After 1000 bytes a further part of 1000 must state 2000 as
        // its sum.
        if (tot != totallang || tot > PACKER_PUFF3 - PACKER_TEILKOPF || teil > totallang - bisher ||
            teil > laenge - pos || bis != bisher + teil) {
            rc = Lies_Fehler(PACKER_LAENGEN, "Fehler Laengen %ld", static_cast<long>(teil));
            break;
        }
        einheit.insert(einheit.end(), strom + pos, strom + pos + teil);
        pos += teil;
        bisher += teil;
        if (bisher == totallang) {
            rc = Entpacke(inh, pw, einheit.data(), einheit.size());
            inarbeit = false;
            ++erwartet;
            ++inh.einheiten;
        }
    }
    // The stream ended in the middle of a unit.
    if (rc == 0 && inarbeit)
        rc = Lies_Fehler(PACKER_LAENGEN, "Fehler Laengen %ld", static_cast<long>(bisher));
    OPENSSL_cleanse(&pw, sizeof pw);
    return rc;
}
