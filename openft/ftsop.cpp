// The openFT file request: S_OPEN with its element groups, the data type of
// a CCS, the evaluation of S_OPEN_REPLY, and the small PDUs S_OPEN_ACCEPT,
// S_CLOSE and S_ABORT.
#include "core/meldnr.h"
#include "core/meldung.h"
#include "openft/ftdiagnose.h"
#include "openft/ftelement.h"
#include "openft/ftneu.h"
#include "openft/ftschluessel.h"
#include "openft/ftsession.h"
#include "openft/ftsicherheit.h"
#include "openft/ftsitzung.h"
#include "platform/format.h"
#include "platform/ustring.h"
#include "transfer/ftmeldung.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

namespace {

// Text beyond 511 characters is cut by snprintf, not written past z. The arguments go through a C
// format, so each must match its conversion exactly; that is why the callers cast sizes to long
// for %ld.
template <class... A> void SopMeld(int stufe, const char* format, A... a) {
    char z[512];
    std::snprintf(z, sizeof z, format, a...);
    Ft_MeldungA(z, stufe);
}

// Takes the message text by its number from the resource table. The text is built in UTF-16 and
// turned into Latin-1 for the trace.
template <class... A> void SopMeldTab(int stufe, int nr, const A&... a) {
    Ft_MeldungA(kalw::U16ToLatin1(kalw::Str_Format(Get_ResString(nr), a...)).c_str(), stufe);
}

// High byte first. Bits above 16 are dropped, so a sequence number or length has to fit: 300
// becomes 01 2C.
void SopBe16(unsigned char* p, int wert) {
    p[0] = static_cast<unsigned char>(wert >> 8);
    p[1] = static_cast<unsigned char>(wert);
}
void SopBe32(unsigned char* p, uint32_t wert) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(wert >> (24 - 8 * i));
}
uint32_t SopBe32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

FtNeuAuftrag& SopAuftrag() {
    static FtNeuAuftrag leer;
    return ftneuauftrag ? *ftneuauftrag : leer;
}

// A text of the job into a text element, in EBCDIC.
void SopText(FtNeuElementBereich* b, int zeile, const char* text) {
    // A null pointer counts as an empty text. The string is sized before the conversion, which
    // then writes straight into its buffer.
    const std::string t(text ? text : "");
    std::string e(t.size(), '\0');
    FtNeu_AscEbcFeld(reinterpret_cast<unsigned char*>(e.data()), t.c_str(), static_cast<int>(t.size()));
    FtNeu_ElemSetzText(b, zeile, e);
}

// A received text element in ASCII into ziel (groesse bytes with the terminator).
bool SopTextZurueck(const FtNeuElementBereich* b, int zeile, char* ziel, size_t groesse) {
    // An empty or absent element leaves ziel untouched and gives false, so callers keep the job's
    // own value. One byte of groesse is held back for the terminator.
    const std::string e = FtNeu_ElemText(b, zeile);
    if (e.empty()) return false;
    const size_t n = std::min(e.size(), groesse - 1);
    FtNeu_EbcAscStd(ziel, reinterpret_cast<const unsigned char*>(e.data()), static_cast<int>(n));
    return true;
}

void SopBytes(FtNeuElementBereich* b, int zeile, std::initializer_list<unsigned char> werte) {
    FtNeu_ElemSetzBytes(b, zeile, werte.begin(), static_cast<int>(werte.size()));
}

// Size of a structure unit: kind, 2, then the value in 32 bits.
void SopGroesse(FtNeuElementBereich* b, int zeile, unsigned char art, uint32_t wert) {
    // Kind 4 with the value 80 gives 04 02 00 00 00 50. RecvSOY reads the same six-byte form: the
    // kind in byte 0, the value from byte 2 on.
    unsigned char g[6] = {art, 2};
    SopBe32(g + 2, wert);
    FtNeu_ElemSetzBytes(b, zeile, g, 6);
}

// Copies a text into a field of groesse bytes, cut to fit, terminated.
void SopKopie(char* ziel, size_t groesse, const char* quelle) {
    // strnlen stops at groesse - 1, so a source without a terminator is not read beyond that.
    // memmove allows source and target to overlap.
    const size_t n = strnlen(quelle, groesse - 1);
    std::memmove(ziel, quelle, n);
    ziel[n] = 0;
}

bool SopBeginnt(const char* text, const char* anfang) {
    return std::strncmp(text, anfang, std::strlen(anfang)) == 0;
}

// The request kind: wrapper code and column; the file names into the area.
struct SopAnfrage {
    // The defaults are those of a plain fetch; SopDateiNamen replaces them for sending,
    // directories and attributes.
    unsigned char huelle = 1;
    int spalte = FTSP_HOLEN;
};

// Decides three things together: the wrapper code, the column for ftndms_compress and the element
// that carries the name. It also resets and sets the request flags that RecvSOY reads later, so it
// has to run before the reply is evaluated.
SopAnfrage SopDateiNamen(FtNeuElementBereich* b, FtNeuAuftrag& a) {
    SopAnfrage q;
    a.typlistda = 0;
    ftsitzung.attributanfrage = false;
    const bool liste = a.art == 4;
    // Kind and name element are set in one step, because a directory request names its target in
    // another element than a file or attribute request does.
    const auto verzeichnis = [&](const std::string& name) {
        q = {11, FTSP_VERZEICHNIS};
        SopText(b, FTE_VFD_FILE_DIRECTORY_ID, name.c_str());
    };
    const auto attribute = [&](const std::string& name) {
        q = {3, FTSP_ATTRIBUTE};
        ftsitzung.attributanfrage = true;
        SopText(b, FTE_VFD_FILE_ID, name.c_str());
    };
    if (a.art == 1 || a.art == 2 || a.art == 3) q = {1, a.art == 3 ? FTSP_SENDEN : FTSP_HOLEN};
    char z[1200];
    // A member transfer sends member, library, type and version as four separate elements. The
    // other library requests join them into one path instead.
    if (a.libmodus && (a.art == 1 || a.art == 2 || a.art == 3)) {
        SopText(b, FTE_VFD_FILE_ID, a.elename);
        SopText(b, FTE_VFD_FILE_GROUP_ID, a.libname);
        SopText(b, FTE_VFD_FILE_CONTENT_CLASS, a.eletype);
        SopText(b, FTE_VFD_FILE_VERSION, a.elevers);
    } else if (a.libmodus) {
        const char* typ = a.eletype[0] ? a.eletype : "S";
        // A member name of * asks for a directory: LIB/S when a type is given, otherwise LIB
        // alone. The default type S is not used here, so an empty type lists across types.
        if (std::strcmp(a.elename, "*") == 0) {
            if (a.eletype[0])
                std::snprintf(z, sizeof z, "%s/%s", a.libname, a.eletype);
            else
                SopKopie(z, sizeof z, a.libname);
            verzeichnis(z);
            a.typlistda = 1;
            a.typanzahl = 0;
        } else if (std::strcmp(a.elevers, "*old") == 0) {
            // The empty parentheses stand where a version would go, and the request is sent as a
            // directory, for example LIB/S/ELEM().
            std::snprintf(z, sizeof z, "%s/%s/%s()", a.libname, typ, a.elename);
            verzeichnis(z);
        } else {
            // A given version is appended in parentheses, as in LIB/S/ELEM(001); without one the
            // parentheses are left out, since an empty pair marks the *old request above.
            if (a.elevers[0])
                std::snprintf(z, sizeof z, "%s/%s/%s(%s)", a.libname, typ, a.elename, a.elevers);
            else
                std::snprintf(z, sizeof z, "%s/%s/%s", a.libname, typ, a.elename);
            attribute(z);
        }
    } else if (liste) {
        std::string name(a.remfilep);
        // A * anywhere makes this a directory request, but only one at the end is removed: ABC* is
        // sent as ABC, A*B stays A*B. A name ending in a dot is also a directory and keeps its
        // dot; any other name asks for the attributes of one file.
        if (name.find('*') != std::string::npos) {
            if (!name.empty() && name.back() == '*') name.pop_back();
            verzeichnis(name);
        } else if (!name.empty() && name.back() == '.') {
            verzeichnis(name);
        } else {
            attribute(name);
        }
    } else {
        SopText(b, FTE_VFD_FILE_ID, a.remfilep);
    }
    // This comes last because it overrides the fetch default. Outside library mode the name is
    // already in FTE_VFD_FILE_ID, the element attribute requests use as well.
    if (a.art == 5) {
        q = {3, FTSP_ATTRIBUTE};
        ftsitzung.attributanfrage = true;
    }
    // Follows the kind chosen above, so it has to come after the name has been examined.
    if (liste) a.verzeichnis = ftsitzung.attributanfrage ? 0 : 1;
    return q;
}

// Fills the area for the job's request; the kind of the request back.
SopAnfrage SopFuellSOP(FtNeuElementBereich* b) {
    // The order matters: SopDateiNamen fixes the request kind first, since the subset, the
    // passwords and the wrapper depend on it, and the CCS is settled before the block size, which
    // depends on whether one is sent.
    FtNeuAuftrag& a = SopAuftrag();
    const bool senden = a.art == 3;
    const bool holen = a.art == 1 || a.art == 2;
    const bool unix_ = a.unixpartner != 0;
    const SopAnfrage q = SopDateiNamen(b, a);
    const bool listeoderattr = q.huelle != 1;

    FtNeu_ElemSetzZahl(b, FTE_PFD_VERSION, static_cast<uint32_t>(HostFtVersion));
    SopBytes(b, FTE_PFD_ELEMENT_SUBSET, {static_cast<unsigned char>(listeoderattr ? 35 : 1), 0});
    SopBytes(b, FTE_PFD_PARAMETER_SUBSET, {5, 215});
    FtNeu_ElemSetzZahl(b, FTE_PFD3_LEVELS, 2);
    FtNeu_ElemSetzZahl(b, FTE_PFD3_KEYS, 3);
    SopBytes(b, FTE_PFD3_PARTIAL_KEYS, {0});
    FtNeu_ElemSetzZahl(b, FTE_PFD3_VOLUMES, 1);
    FtNeu_ElemSetzZahl(b, FTE_FTD_TU_LEVEL, 2);
    // The offered transfer unit. RecvSOY keeps this value for comparison and refuses a larger one
    // from the host for anything but attribute requests.
    FtNeu_ElemSetzZahl(b, FTE_FTD_TU_MAX_SIZE_V9_255, static_cast<uint32_t>(MaxWert));
    SopBytes(b, FTE_FTD_COMPRESSION, {0});
    FtNeu_ElemSetzZahl(b, FTE_FTD_SYSTEM_TYPE, 12);

    SopText(b, FTE_UAD_USER_ID, a.userid);
    // A Unix partner gets an account only when it starts with fntilme:, and then without these
    // eight characters: fntilme:abc is sent as abc. Any other account is left out for it.
    if (!unix_)
        SopText(b, FTE_UAD_USER_ACCOUNT, a.account);
    else if (SopBeginnt(a.account, "fntilme:"))
        SopText(b, FTE_UAD_USER_ACCOUNT, a.account + 8);
    SopText(b, FTE_UAD_USER_PASSWORD, a.logonpass);
    // The job has a single file password; the operation decides which element carries it: read for
    // fetching, management for listings and attributes, extend for mode U, update for modes O and
    // N. Unix partners get none.
    if (!unix_) {
        if (holen) SopText(b, FTE_VFD_READ_PASSWORD, a.filepass);
        if (listeoderattr) SopText(b, FTE_VFD_MANAGEMENT_PASSWORD, a.filepass);
        if (senden && a.schreibmodus == 'U') SopText(b, FTE_VFD_EXTEND_PASSWORD, a.filepass);
        if (senden && (a.schreibmodus == 'O' || a.schreibmodus == 'N'))
            SopText(b, FTE_VFD_UPDATE_PASSWORD, a.filepass);
    }
    bool mitccs = false;
    if (senden) {
        // U becomes 4, O becomes 2, N becomes 1; any other mode is sent as 0.
        const unsigned char modus = a.schreibmodus == 'U'   ? 4
                                    : a.schreibmodus == 'O' ? 2
                                    : a.schreibmodus == 'N' ? 1
                                                            : 0;
        SopBytes(b, FTE_FHD_WRITE_MODE, {modus});
        char ccs[9] = {};
        SopKopie(ccs, sizeof ccs, a.ccsname);
        SopMeld(4, "SOP Write CCS: %s", ccs);
        mitccs = ccs[0] != 0;
        // EDF03 and names starting with EDF03D or EDF03I are not sent. mitccs must go back to
        // false with them, because FtNeu_SopBlock calculates differently when a CCS is in the
        // request.
        if (std::strcmp(ccs, "EDF03") == 0 || SopBeginnt(ccs, "EDF03D") || SopBeginnt(ccs, "EDF03I")) {
            Ft_MeldungA("SOP Write CCS: wieder gel\xF6scht", 4);
            mitccs = false;
        } else if (mitccs) {
            SopText(b, FTE_VFD_CCS_NAME, ccs);
        }
    }
    if (holen || senden) {
        SopText(b, FTE_FHD3_OBJECT_ID, a.remsucc);
        SopText(b, FTE_FHD3_FAILURE_OBJECT_ID, a.remfail);
    }

    // The same type byte goes into both structure units. The call can also change the job's CCS
    // name and conversion flag, so it is more than a lookup.
    const unsigned char d = static_cast<unsigned char>(FtNeu_ErmDataType());
    FtNeu_ElemSetzZahl(b, FTE_VFD_STRUCTURE_UNIT_1, 1);
    FtNeu_ElemSetzZahl(b, FTE_VFD3_LEVEL_NUMBER_1, 1);
    SopBytes(b, FTE_VFD3_DATA_TYPE_1, {1, d});
    SopBytes(b, FTE_VFD3_ADDR_METHOD_1, {1, 0});
    // The file size is known only to the sending side; a fetch sends 0 and takes the size from the
    // reply.
    SopGroesse(b, FTE_VFD3_SIZE_1, 4, senden ? a.dateigroesse : 0);
    FtNeu_ElemSetzZahl(b, FTE_VFD_STRUCTURE_UNIT_2, 1);
    FtNeu_ElemSetzZahl(b, FTE_VFD3_LEVEL_NUMBER_2, 2);
    SopBytes(b, FTE_VFD3_DATA_TYPE_2, {8, d});
    SopBytes(b, FTE_VFD3_ADDR_METHOD_2, {2, 1});
    // The kind byte tells the record format: 4 fixed with the record length, 2 variable, 1
    // undefined, the latter two with a block size. RecvSOY reads the reply by the same codes. A
    // fetch sends kind 2 with size 0.
    if (!senden) {
        SopGroesse(b, FTE_VFD3_SIZE_2, 2, 0);
    } else if (a.satzform == 2 || a.satzform == 4) {
        SopGroesse(b, FTE_VFD3_SIZE_2, 4, a.lrecl);
        SopMeld(4, "SOP Write FIX Elesize: %ld", static_cast<long>(a.lrecl));
    } else {
        const int32_t block = FtNeu_SopBlock(a.maxlrecl, a.blksize, mitccs);
        SopGroesse(b, FTE_VFD3_SIZE_2, a.satzform == 5 || a.satzform == 6 ? 1 : 2,
                   static_cast<uint32_t>(block));
        SopMeld(4, "SOP Write VAR Blksize: %ld", static_cast<long>(block));
    }
    // An indexed file is described by the pair 4, 2, which RecvSOY also looks for. The description
    // holds key position and key length in 16 bits each, high byte first: position 5 and length 8
    // give 00 05 00 08.
    if (senden && a.isamkz == 'I') {
        SopBytes(b, FTE_VFD3_ADDR_METHOD_2, {4, 2});
        FtNeu_ElemSetzZahl(b, FTE_VFD4_NUMBER_2, 1);
        SopText(b, FTE_VFD4_ORGANIZATION_2, "NORM");
        SopBytes(b, FTE_VFD4_DESCRIPTION_2,
                 {static_cast<unsigned char>(a.keypos >> 8), static_cast<unsigned char>(a.keypos),
                  static_cast<unsigned char>(a.keylen >> 8), static_cast<unsigned char>(a.keylen)});
        SopBytes(b, FTE_FTD_FILE_TYPE, {201});
        FtNeu_ElemSetzZahl(b, FTE_FTD_FILE_SIZE_IN_BLOCKS, 3);
        FtNeu_ElemSetzZahl(b, FTE_FTD_BUFFER_SIZE, 1);
        SopBytes(b, FTE_FTD_VALUE_PROP, {1});
        SopBytes(b, FTE_FTD_FT_BS_X, {3, 0, 1});
        SopBytes(b, FTE_FTD_BLKCTRL, {2});
        SopBytes(b, FTE_PFD3_PARTIAL_KEYS, {0});
    }
    return q;
}

// A password in the area: the encoded bytes are then kept out of the dump.
bool SopMitPasswort(const FtNeuElementBereich* b) {
    // One non-empty password element is enough. The test has to run on the filled area, before the
    // elements are encoded.
    for (int z : {FTE_UAD_USER_PASSWORD, FTE_VFD_READ_PASSWORD, FTE_VFD_EXTEND_PASSWORD,
                  FTE_VFD_UPDATE_PASSWORD, FTE_VFD_EXECUTE_PASSWORD, FTE_VFD_MANAGEMENT_PASSWORD,
                  FTE_UAD_NEW_USER_PASSWORD, FTE_FHD4_USER_PASSWORD})
        if (!FtNeu_ElemText(b, z).empty()) return true;
    return false;
}

// Set by FtNeu_BaueSOP and read by FtNeu_SendeSOP for the PDU just built, so no other S_OPEN may
// be built between the two.
bool Sopletztesopgeheim = false;

} // namespace

// Rounds the space a record needs up to a multiple of 2048 and takes off a fixed overhead. The
// result 0 means that a single 2048-byte unit is enough.
int32_t FtNeu_SopBlock(int32_t maxlrecl, int32_t blksize, bool mitccs) {
    const auto vielfaches = [](int64_t mindestens) {
        // Starts at 2048, so small or negative needs also give one unit. Counting in 64 bits keeps
        // the additions to maxlrecl from overflowing.
        int64_t m = 2048;
        while (m < mindestens)
            m += 2048;
        return m;
    };
    int64_t block;
    if (mitccs) {
        // With a CCS, a record length of 4000 needs 4014, rounded to 4096, which gives 4094; 2000
        // needs 2014 and gives 0. Above 32754 rounding would pass 32768, so the record length
        // itself is used. A larger blksize wins in every case.
        const int64_t m = vielfaches(static_cast<int64_t>(maxlrecl) + 14);
        block = m == 2048 ? 0 : m - 2;
        if (maxlrecl > 32754) block = maxlrecl;
        if (blksize > block) block = blksize;
    } else {
        // Without a CCS, the block size counts when it exceeds the record length less 4. Length
        // 4000 without a block size: g is 4012, 4014 rounds to 4096, result 4078. With block size
        // 4096: 4098 rounds to 6144, result 6126.
        const int64_t g =
            blksize != 0 && maxlrecl - 4 < blksize ? blksize : static_cast<int64_t>(maxlrecl) + 12;
        const int64_t m = vielfaches(g + 2);
        block = m == 2048 ? 0 : m - 18;
        if (g > 32766) block = maxlrecl;
    }
    return static_cast<int32_t>(block);
}

// Maps the CCS index of the job to the type byte, whose coding depends on the host version.
// Versions outside 7 to 11 are treated as the nearest of these, so every version finds a branch.
int FtNeu_ErmDataType() {
    FtNeuAuftrag& a = SopAuftrag();
    const int v = std::clamp(HostFtVersion, 7, 11);
    int index = a.ccsindex;
    // For a Unix partner below version 10 the job itself is changed: the CCS becomes EDF041 and
    // conversion is switched off, whatever was set. RecvSOY decides the conversion flag anew from
    // the reply.
    if (a.unixpartner && HostFtVersion < 10) {
        index = 3;
        SopKopie(a.ccsname, sizeof a.ccsname, "EDF041");
        a.ohnewandlung = 1;
    }
    if (index < 0 || index > 37) {
        SopMeld(4, "FtNeu_ErmDataType: CCS-Index %d unbekannt, EDF041 angenommen", index);
        index = 3;
    }
    int d;
    if (v <= 8) {
        // Up to version 8 the table covers the indexes 0 to 12; 13 to 16 give 32 and all higher
        // ones 64.
        static const unsigned char ALT[13] = {64, 64, 64, 32, 16, 32, 32, 8, 4, 2, 32, 1, 32};
        d = index <= 12 ? ALT[index] : index <= 16 ? 32 : 64;
    } else if (index <= 2 || index == 37) {
        d = 0;
    } else if (index <= 11) {
        // From version 9 on the numbers are consecutive: index 3 gives 1 and index 11 gives 9.
        d = index - 2;
    } else if (index == 12) {
        d = v == 9 ? 10 : 12;
    } else if (index <= 16) {
        d = index;
    } else if (index <= 19) {
        d = v == 9 ? 0 : 64;
    } else {
        // Index 20 gives 32 and index 36 gives 48, the range that RecvSOY reads back as ISO88591.
        // Version 9 gets 0 instead.
        d = v == 9 ? 0 : 32 + (index - 20);
    }
    SopMeld(4, "FtNeu_ErmDataType: %d ccs: %s", d, a.ccsname);
    return d;
}

// Compresses the area behind three bytes kept free for the wrapper, then fills in the wrapper, the
// integrity value and last the encipherment. Returns the length of the element part as sent, or 0
// on any failure.
int FtNeu_BaueSOP(unsigned char* elementteil, int room, FtNeuElementBereich* bereich,
                  unsigned char* integfeld, unsigned char* pdustart, FtSicherheit& s) {
    const SopAnfrage q = SopFuellSOP(bereich);
    Sopletztesopgeheim = SopMitPasswort(bereich);
    // Room for the wrapper's head and, when enciphered, the padding and its rest byte.
    const int innen = room - 3 - (ftsitzung.verschluesselt ? 17 : 0);
    int n = 0;
    if (innen <= 0 || ftndms_compress(bereich, elementteil + 3, innen, &n, q.spalte) != 0 || n <= 0) return 0;
    elementteil[0] = q.huelle;
    // The top bit marks the two-byte length: n = 300 gives 81 2C. n has to stay below 0x8000, or
    // it would run into that bit.
    SopBe16(elementteil + 1, 0x8000 | n);
    int laenge = n + 3;
    SopMeld(6, "nach ftndms_compress - L\xE4nge: %d", laenge);
    if (!Sopletztesopgeheim) FtNeu_DumpHex(elementteil, laenge);
    // The digest covers header, field and plain elements, so it has to be made before the elements
    // are enciphered in place. The header must be complete by then, as a later change to it would
    // no longer match the digest.
    if (ftsitzung.verschluesselt && integfeld && pdustart) {
        // The hash secret stands in the field only while the digest is formed, so that it is
        // hashed at this position, and the digest then takes its place.
        std::memcpy(integfeld, s.hashgeheimnis, 20);
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int dl = 0;
        const size_t bis = static_cast<size_t>(elementteil + laenge - pdustart);
        const bool ok = EVP_Digest(pdustart, bis, digest, &dl, EVP_sha1(), nullptr) == 1 && dl == 20;
        // Cleared before the result is tested, so that a failed digest does not leave the secret
        // in the PDU buffer.
        std::memset(integfeld, 0, 20);
        if (!ok) return 0;
        std::memcpy(integfeld, digest, 20);
        int aus = 0;
        // EncryptSend takes the key from the global ftsicherheit, while the secret above came from
        // s, so s must be that same block. The length grows: 100 bytes become 112 with padding,
        // plus the rest byte 4, 113 in all.
        if (EncryptSend(elementteil, ftcryptbereich, laenge, &aus) != 0) return 0;
        laenge = aus;
    }
    return laenge;
}

// The header has 24 bytes, in protocol version 2 another 20 for the integrity value. Returns the
// length of the whole PDU or 0.
int FtNeu_BauePduSOP(unsigned char* p, int room, FtNeuElementBereich* bereich, FtSicherheit& s) {
    FtNeuAuftrag& a = SopAuftrag();
    const bool v2 = ProtVersion == 2;
    const int kopf = v2 ? 44 : 24;
    if (room <= kopf + 3) return 0;
    // Encryption needs protocol version 2, an encryption flag from each of the two pairs, and a
    // key confirmation or public key in the evaluated S_ACCEPT. The result is stored in the
    // session, because RecvSOY deciphers the reply by it.
    ftsitzung.verschluesselt = v2 && (a.scocrypt1 || a.scocrypt2) && (a.saccrypt1 || a.saccrypt2) &&
                               (ftsitzung.sac.keybest || ftsitzung.sac.publickey);
    ftsitzung.verschluesselwert = ftsitzung.verschluesselt ? 128 : 0;
    p[0] = FTPDU_SOP;
    // The bits add up: an enciphered send request carries 0x39, a plain fetch 0x08.
    p[1] = static_cast<unsigned char>(0x08 | (a.art == 3 ? 0x01 : 0) | (ftsitzung.verschluesselt ? 0x30 : 0));
    // The number is taken here because the digest covers the header; if building fails it is given
    // back below, so the sequence has no gap.
    const uint16_t seq = SeqNr++;
    SopBe16(p + 2, seq);
    if (v2) {
        std::memcpy(p + 4, "NDMS    ", 8);
        std::memcpy(p + 12, "NDMS    ", 8);
    } else {
        FtNeu_AscEbcFeld(p + 4, "NDMS", 8);
        FtNeu_AscEbcFeld(p + 12, "NDMS", 8);
    }
    const uint32_t jetzt = static_cast<uint32_t>(std::time(nullptr));
    char zeit[5] = {static_cast<char>(jetzt), static_cast<char>(jetzt >> 8), static_cast<char>(jetzt >> 16),
                    static_cast<char>(jetzt >> 24), 0};
    FtNeu_AscEbcFeld(p + 20, zeit, 4);
    // Without encryption the field is sent as these zeros; with it, FtNeu_BaueSOP fills it.
    if (v2) std::memset(p + 24, 0, 20);
    // MaxElementLen limits the element part alone, without the header. While it is still 0, as
    // after a reset, only the room in the buffer counts.
    const int n = FtNeu_BaueSOP(p + kopf, std::min(room - kopf, MaxElementLen > 0 ? MaxElementLen : room),
                                bereich, v2 ? p + 24 : nullptr, p, s);
    if (n <= 0) {
        SeqNr = seq;
        return 0;
    }
    return kopf + n;
}

int FtNeu_SendeSOP(unsigned char* pdu, int room, FtNeuElementBereich* bereich, FtSicherheit& s) {
    Ft_MeldungA("Sending S_OPEN (SOP)", 3);
    const int n = FtNeu_BauePduSOP(pdu, room, bereich, s);
    if (n <= 0) {
        Ft_MeldungA("Keine SOP-Daten da - schwerer Fehler", 1);
        return 1;
    }
    // A request with long follow-ups can exceed the packet size the host granted.
    return FtNeu_SendePdu(pdu, n, Sopletztesopgeheim);
}

// Deciphers and checks the reply, then carries its values into the job and session. Returns 0, 1
// on failure, or 3344 when a transfer is refused with code 0x4084. The job may already hold values
// of the reply when it fails.
int RecvSOY(unsigned char* pdu, FtNeuElementBereich* bereich, int laenge, FtSicherheit& s) {
    FtNeuAuftrag& a = SopAuftrag();
    (void)s;
    const int off = ProtVersion == 2 ? 24 : 4;
    if (!pdu || laenge < off) {
        SopMeldTab(1, MELD_3710, FtNeu_ElementName(FTPDU_SOY), laenge);
        return 1;
    }
    unsigned char kopf[4], wert[20] = {};
    // Header and integrity value are copied first; FtNeu_PruefHash needs them beside the plain
    // data that replaces the enciphered bytes in pdu.
    std::memcpy(kopf, pdu, 4);
    if (off == 24) std::memcpy(wert, pdu + 4, 20);
    FtNeu_ElemLeer(bereich);
    int elemlaenge = laenge - off;
    if (ftsitzung.verschluesselt) {
        int klar = 0;
        // The order is fixed: the integrity value covers the plain data, so it can only be checked
        // after deciphering, and nothing is extracted into the area before it matches.
        if (DecryptReceive(pdu + off, ftcryptbereich, elemlaenge, &klar, 0) != 0) return 1;
        if (FtNeu_PruefHash(kopf, wert, pdu + off, klar, 0) != 0) {
            Ft_MeldungA("HASH-ERROR S_OPEN_REPLY (SOY)", 1);
            return 1;
        }
        elemlaenge = klar;
    }
    if (ftndms_extract(bereich, pdu + off, elemlaenge) != 0) return 1;

    // The offer must be saved before MaxWert is overwritten, since the limit check further down
    // compares the two.
    const int32_t angeboten = MaxWert;
    const int32_t gewaehrt = static_cast<int32_t>(FtNeu_ElemZahl(bereich, FTE_FTD_TU_MAX_SIZE_V9_255));
    const bool attribute = a.art == 5 || ftsitzung.attributanfrage;
    const bool holen = a.art == 1 || a.art == 2;
    // A reply to an attribute request may carry no transfer unit; the offered one then stays in
    // force. Otherwise the host's value is also written back to the job.
    if (!attribute || gewaehrt != 0) {
        MaxWert = gewaehrt;
        (ProtVersion == 2 ? a.tumax2 : a.tumax1) = gewaehrt;
    }
    // The data type of the reply is coded as in the request, i.e. by the
    // version the request was built for.
    const int anfrageversion = HostFtVersion;
    const uint32_t version = FtNeu_ElemZahl(bereich, FTE_PFD_VERSION);
    // Limited to 255 while still unsigned, so that a huge value cannot turn negative in the int.
    HostFtVersion = static_cast<int>(std::min<uint32_t>(version, 255));
    FtNeu_PruefVersion(&HostFtVersion, "SOY");

    char text[1050];
    if (SopTextZurueck(bereich, FTE_VFD_FILE_VERSION, text, sizeof a.elevers))
        SopKopie(a.elevers, sizeof a.elevers, text);

    if (SopTextZurueck(bereich, FTE_VFD_CCS_NAME, text, 9)) {
        SopKopie(a.ccsname, sizeof a.ccsname, text);
        SopMeld(4, "CCS empfangen aus RecvSOY: %s", a.ccsname);
    } else {
        // Without a CCS name in the reply, the name is derived from the type byte of the second
        // structure unit: 64 gives UTF8, 32 to 48 ISO88591, 1 to 16 EDF041. A missing or short
        // element counts as 0.
        const std::vector<unsigned char> typ = FtNeu_ElemBytes(bereich, FTE_VFD3_DATA_TYPE_2, true);
        const int d = typ.size() >= 2 ? typ[1] : 0;
        SopMeld(4, "Datatype aus RecvSOY: %d", d);
        const char* name = d == 64              ? "UTF8"
                           : d >= 32 && d <= 48 ? "ISO88591"
                           : d >= 1 && d <= 16  ? "EDF041"
                                                : nullptr;
        // Below version 10 the data types are bits of the EBCDIC character
        // sets (64 the German and international reference versions): they name
        // no ASCII set, and reading them so would send EBCDIC data unconverted.
        if (anfrageversion < 10 && d != 0) {
            SopMeld(4, "Kein CCS errechnet aus RecvSOY - vorher %s", a.ccsname);
        } else if (name) {
            SopKopie(a.ccsname, sizeof a.ccsname, name);
            SopMeld(4, "CCS errechnet aus RecvSOY: %s", a.ccsname);
        } else {
            // Type 0 or an unknown number clears the name, even one that the request was sent
            // with.
            SopMeld(4, "Kein CCS errechnet aus RecvSOY - vorher %s", a.ccsname);
            a.ccsname[0] = 0;
        }
    }
    // Decided afresh from the final CCS name, because FtNeu_ErmDataType may have set it for the
    // request. ISO and UTF names switch conversion off and drv with it; other names leave a drv
    // already set in the job as it is.
    a.ohnewandlung = 0;
    if (std::strcmp(a.ccsname, "EDF03DRV") == 0 || std::strcmp(a.ccsname, "EDF04DRV") == 0) a.drv = 1;
    if (SopBeginnt(a.ccsname, "ISO") || SopBeginnt(a.ccsname, "UTF")) {
        a.ohnewandlung = 1;
        a.drv = 0;
    }
    if (a.drv) FtNeu_SetzDrvUmlaute();

    const std::vector<unsigned char> datum = FtNeu_ElemBytes(bereich, FTE_VFD_CREATION_DATE, true);
    if (holen) {
        const std::vector<unsigned char> g1 = FtNeu_ElemBytes(bereich, FTE_VFD3_SIZE_1, true);
        // A size element of fewer than six bytes counts as absent and gives 0.
        a.dateigroesse = g1.size() >= 6 ? SopBe32(g1.data() + 2) : 0;
        // Copies no more than the element holds and the field takes; if the date is shorter, the
        // remaining bytes of the field keep their old contents.
        std::copy_n(datum.begin(), std::min<size_t>(datum.size(), sizeof a.remdatum), a.remdatum);
        const std::vector<unsigned char> adr = FtNeu_ElemBytes(bereich, FTE_VFD3_ADDR_METHOD_2, true);
        if (adr.size() >= 2 && adr[0] == 4 && adr[1] == 2) {
            a.isamkz = 'I';
            const std::vector<unsigned char> bes = FtNeu_ElemBytes(bereich, FTE_VFD4_DESCRIPTION_2, true);
            if (bes.size() >= 4) {
                // The counterpart of the description built in SopFuellSOP: 00 05 00 08 gives key
                // position 5 and key length 8.
                a.keypos = static_cast<uint16_t>(bes[0] << 8 | bes[1]);
                a.keylen = static_cast<uint16_t>(bes[2] << 8 | bes[3]);
            }
        }
    } else if (a.art == 5) {
        std::copy_n(datum.begin(), std::min<size_t>(datum.size(), sizeof a.remdatum2), a.remdatum2);
        std::copy_n(datum.begin(), std::min<size_t>(datum.size(), sizeof a.remdatum), a.remdatum);
    }

    if (a.art >= 1 && a.art <= 3) {
        // The names in the reply replace the requested ones, field by field; what the host leaves
        // out stays as the job had it.
        if (a.libmodus) {
            if (SopTextZurueck(bereich, FTE_VFD_FILE_ID, text, sizeof a.elename))
                SopKopie(a.elename, sizeof a.elename, text);
            if (SopTextZurueck(bereich, FTE_VFD_FILE_GROUP_ID, text, sizeof a.libname))
                SopKopie(a.libname, sizeof a.libname, text);
            if (SopTextZurueck(bereich, FTE_VFD_FILE_CONTENT_CLASS, text, sizeof a.eletype))
                SopKopie(a.eletype, sizeof a.eletype, text);
            if (SopTextZurueck(bereich, FTE_VFD_FILE_VERSION, text, sizeof a.elevers))
                SopKopie(a.elevers, sizeof a.elevers, text);
        } else if (SopTextZurueck(bereich, FTE_VFD_FILE_ID, text, sizeof a.remfilep)) {
            SopKopie(a.remfilep, sizeof a.remfilep, text);
        }
    }

    const std::vector<unsigned char> g2 = FtNeu_ElemBytes(bereich, FTE_VFD3_SIZE_2, true);
    // Without a complete size element the kind is 0, which for a fetch ends in the dateitypfehler
    // branch below.
    const int struktur = g2.size() >= 6 ? g2[0] : 0;
    const uint32_t groesse2 = g2.size() >= 6 ? SopBe32(g2.data() + 2) : 0;
    const bool liste = a.art == 4;
    bool formfehler = false;
    if (struktur == 4) {
        a.recfm = 'F';
        // The record formats form two groups, 1, 2, 5 and 3, 4, 6, each in the order variable,
        // fixed, undefined. The host's kind changes the format only within its group.
        if (a.satzform == 1 || a.satzform == 5) a.satzform = 2;
        if (a.satzform == 3 || a.satzform == 6) a.satzform = 4;
        if (holen) {
            SopMeld(4, "SOY Read FIX Elesize: %ld", static_cast<long>(groesse2));
            // A fixed record length of 0 or beyond 16 bits would cut the file wrongly.
            if (groesse2 == 0 || groesse2 > 0xFFFF) formfehler = true;
            // The cast would turn 65616 into 80, hence the range test before it. The error is only
            // noted here, so that a diagnosis from the host is reported first.
            a.lrecl = static_cast<uint16_t>(groesse2);
        }
    } else if (struktur == 2) {
        a.recfm = 'V';
        if (a.satzform == 2 || a.satzform == 5) a.satzform = 1;
        if (a.satzform == 4 || a.satzform == 6) a.satzform = 3;
        if (holen) {
            // A larger block size is held at 65535 instead of wrapping: 70000 would otherwise
            // become 4464.
            a.blksize = static_cast<uint16_t>(std::min<uint32_t>(groesse2, 0xFFFF));
            SopMeld(4, "SOY Read VAR Blksize: %ld", static_cast<long>(groesse2));
        }
    } else if (struktur == 1) {
        a.recfm = 'U';
        // A listing keeps its record format when the kind is undefined; only the other requests
        // move to 5 or 6.
        if (!liste) {
            if (a.satzform == 2 || a.satzform == 1)
                a.satzform = 5;
            else if (a.satzform == 4 || a.satzform == 3)
                a.satzform = 6;
        }
        if (holen) {
            a.blksize = static_cast<uint16_t>(std::min<uint32_t>(groesse2, 0xFFFF));
            SopMeld(4, "SOY Read UNDEF Blksize: %ld", static_cast<long>(groesse2));
        }
    } else if (struktur == 0 && holen) {
        a.dateitypfehler = 3;
        a.isamkz = 'P';
        a.recfm = 'P';
    }

    const std::vector<unsigned char> diag = FtNeu_ElemBytes(bereich, FTE_DDD_PROTOCOL_DIAGNOSE);
    if (!diag.empty() || !FtNeu_ElemBytes(bereich, FTE_DDD_SYSTEM_DIAGNOSE).empty() ||
        !FtNeu_ElemText(bereich, FTE_DDD_FURTHER_DETAILS).empty()) {
        // Diagnosis elements alone do not fail the request, only a nonzero result here does. The
        // code is -1 when there are fewer than two bytes, so it cannot match 0x4084. An attribute
        // request (art 5) goes on regardless.
        if (FtNeu_DruckDDD(bereich, false) != 0) {
            const int code = diag.size() >= 2 ? (diag[0] << 8 | diag[1]) : -1;
            if ((holen || a.art == 3) && code == 0x4084) return 3344;
            if (a.art != 5) return 1;
        }
    }
    if (formfehler) {
        SopMeld(1, "SOY Read FIX Elesize: %ld - unbrauchbar", static_cast<long>(groesse2));
        return 1;
    }

    SopMeld(3, "HostFtVersion aus SOY: %d", HostFtVersion);
    SopMeld(3, "TU-Maxsize Client=%ld Host=%ld", static_cast<long>(angeboten), static_cast<long>(MaxWert));
    // Attribute requests end here, since they need no transfer areas; a directory request goes on
    // and gets them.
    if (attribute) return 0;
    // A transfer unit of 0 bytes would never fill; one above the offer would overrun the areas.
    if (MaxWert <= 0 || MaxWert > angeboten) {
        SopMeldTab(1, MELD_3709, static_cast<long>(gewaehrt), static_cast<long>(angeboten));
        return 1;
    }
    const auto nimm = [](std::vector<unsigned char>& v, size_t n, const char* text) {
        // An area that already exists keeps its size; FtNeu_SitzungReset is what empties them. If
        // a later allocation fails, the earlier areas stay until then.
        if (!v.empty()) return true;
        try {
            v.assign(n, 0);
        } catch (const std::bad_alloc&) {
            Ft_MeldungA(text, 1);
            return false;
        }
        return true;
    };
    const size_t eins = static_cast<size_t>(MaxWert) + 16;
    // Calculated in size_t, so that four times a large transfer unit does not overflow 32 bits.
    // For 32000 the areas are 32016 and 128016 bytes.
    const size_t vier = 4 * static_cast<size_t>(MaxWert) + 16;
    if (!nimm(ftsitzung.tuarea, eins, "FtNeu: malloc-Error tumaxarea") ||
        !nimm(ftsitzung.satzarea, eins, "FtNeu: malloc-Error satzarea") ||
        !nimm(ftsitzung.tutot, vier, "FtNeu: malloc-Error tutotarea") ||
        !nimm(ftsitzung.tutcrypt, vier, "FtNeu: malloc-Error tutcrypt"))
        return 1;
    return 0;
}

// Four bytes: code, a zero flag byte and the sequence number. The number is used up even if
// sending fails, unlike in FtNeu_BauePduSOP.
int FtNeu_SendeSOA(unsigned char* pdu) {
    Ft_MeldungA("Sending S_OPEN_ACCEPT (SOA)", 3);
    pdu[0] = FTPDU_SOA;
    pdu[1] = 0;
    SopBe16(pdu + 2, SeqNr++);
    return FtNeu_SendPaket(pdu, 4, true);
}

// Has the same four-byte form as S_OPEN_ACCEPT and takes the next sequence number; pdu needs room
// for four bytes.
int FtNeu_SendeSCL(unsigned char* pdu) {
    Ft_MeldungA("Sending S_CLOSE (SCL)", 3);
    pdu[0] = FTPDU_SCL;
    pdu[1] = 0;
    SopBe16(pdu + 2, SeqNr++);
    return FtNeu_SendPaket(pdu, 4, true);
}

// Two bytes longer than the other small PDUs: the reason follows the sequence number, high byte
// first, and only its low 16 bits are sent. flag sets bit 0x02 of the second byte.
int FtNeu_SendeSAB(unsigned char* pdu, int grund, bool flag) {
    Ft_MeldungA("Sending S_ABORT (SAB)", 3);
    pdu[0] = FTPDU_SAB;
    pdu[1] = flag ? 0x02 : 0;
    SopBe16(pdu + 2, SeqNr++);
    SopBe16(pdu + 4, grund);
    return FtNeu_SendPaket(pdu, 6, true);
}
