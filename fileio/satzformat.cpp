// The record formats as bytes: one record appended to a stream in its format,
// the record end of a record-end type, and the length-field marker record.
// A record text is copied straight into the stream behind its length field,
// so a record costs one copy whatever its format. The chain counter lets the
// records that one length field already covers follow without a field.
#include "fileio/satzformat.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "fileio/kodierung.h"

#include <cassert>
#include <cstring>

namespace {

constexpr uint8_t KOPFCODE_ASCII = 'A';
constexpr uint8_t KOPFCODE_EBCDIC8 = 0xC5;

// Kept between calls of one command (reset by FORMATSATZ_RESET).
int anhaengstand = 0; // 0 after a reset, 1 once a record was appended, 2 after the finish
int kettenrest = 0;   // following records the last length field already covers

bool Endet_Mit(const char16_t* strom, int pos, const char16_t* text, int laenge) {
    return laenge > 0 && pos >= laenge &&
           std::memcmp(strom + pos - laenge, text, sizeof(char16_t) * laenge) == 0;
}

// Bytes of the length field of a format (0 for formats without one).
int Feldlaenge(int format) {
    switch (format) {
    case SATZFORM_LF2:
    case SATZFORM_LD:
        return 2;
    case SATZFORM_BS2:
    case SATZFORM_LF4:
        return 4;
    default:
        return 0;
    }
}

// The total a length field in front of the record (laenge characters, end type
// satzende) covers: the field, the record, and when the record continues in
// the next ones, those of them that keep the total within SATZKETTE_MAX. The
// records taken in are counted in kettenrest.
int Kettenlaenge(const FarRef& satz, CKalDoc* doc, int laenge, int satzende, int feld) {
    int gesamt = laenge + feld;
    if (satzende != SATZEND_CONT) return gesamt;
    FarRef r = satz;
    for (;;) {
        SatzKopf* k = nullptr;
        r = Get_NextSatz(r, doc, &k);
        if (!k) break;
        const int n = k->laenge;
        const int ende = k->satzende;
        if (n < 0) continue;
        if (gesamt + n > SATZKETTE_MAX) break;
        gesamt += n;
        ++kettenrest;
        if (ende != SATZEND_CONT) break;
    }
    return gesamt;
}

void Schreib_Feld(char16_t* ziel, int format, int gesamt, const CKalDoc* doc) {
    const auto u = static_cast<uint32_t>(gesamt);
    if (format == SATZFORM_LF4) {
        ziel[0] = static_cast<char16_t>((u >> 24) & 0xFF);
        ziel[1] = static_cast<char16_t>((u >> 16) & 0xFF);
        ziel[2] = static_cast<char16_t>((u >> 8) & 0xFF);
        ziel[3] = static_cast<char16_t>(u & 0xFF);
        return;
    }
    ziel[0] = static_cast<char16_t>((u >> 8) & 0xFF);
    ziel[1] = static_cast<char16_t>(u & 0xFF);
    if (format == SATZFORM_BS2) {
        ziel[2] = doc->m_rdwfueller[0];
        ziel[3] = doc->m_rdwfueller[1];
    }
}

} // namespace

LenFieldHeader Bilde_LenFieldHeader(int code) {
    LenFieldHeader kopf{};
    kopf.laenge[0] = 0;
    kopf.laenge[1] = LENFELDKOPF_BUCHSTABE;
    const bool ebcdic = code == codeebcdic8;
    for (size_t i = 0; i < LENFELD_MARKELEN; ++i)
        kopf.marke[i] = ebcdic ? LENFELD_MARKE_EBCDIC[i] : static_cast<uint8_t>(LENFELD_MARKE[i]);
    kopf.code = ebcdic ? KOPFCODE_EBCDIC8 : KOPFCODE_ASCII;
    return kopf;
}

int Get_SatzEndeText(int satzendetyp, int satzende, char16_t* ziel) {
    switch (satzendetyp) {
    case SATZEND_DOS:
        break;
    case SATZEND_UNIX:
        ziel[0] = u'\n';
        return 1;
    case SATZEND_MAC:
        ziel[0] = u'\r';
        return 1;
    case SATZEND_AREA: {
        const unsigned char modus = Recend_Wirksam(static_cast<unsigned char>(satzende));
        if (modus == RECEND_UNIX) return Get_SatzEndeText(SATZEND_UNIX, 0, ziel);
        if (modus == RECEND_MAC) return Get_SatzEndeText(SATZEND_MAC, 0, ziel);
        if (modus > RECEND_DOS) return 0; // mixed: each record has its own end type
        break;
    }
    default:
        return 0;
    }
    ziel[0] = u'\r';
    ziel[1] = u'\n';
    return 2;
}

int Append_FormatSatz(const FarRef& satz, int pos, char16_t* strom, CKalDoc* doc, int modus,
                      const char16_t* text, int laenge) {
    switch (modus) {
    case FORMATSATZ_RESET:
        anhaengstand = 0;
        kettenrest = 0;
        return 0;
    case FORMATSATZ_ENDE: {
        assert(doc && strom);
        if (anhaengstand != 1) return pos;
        anhaengstand = 2;
        // The area's own record end: a stream that ends with it needs no separator.
        char16_t ende[2] = {u'\r', u'\n'};
        int endelen = 2;
        if (const unsigned char modus = Recend_Wirksam(doc->m_formstand.satzende);
            modus == RECEND_UNIX || modus == RECEND_MAC)
            endelen = Get_SatzEndeText(SATZEND_AREA, modus, ende);
        if (!Endet_Mit(strom, pos, text, laenge) && !Endet_Mit(strom, pos, ende, endelen)) {
            std::memcpy(strom + pos, text, sizeof(char16_t) * laenge);
            pos += laenge;
        }
        return pos;
    }
    case FORMATSATZ_SATZENDE:
    case FORMATSATZ_FORMAT:
        break;
    default:
        return pos;
    }
    assert(doc && strom);

    SatzKopf* kopf = Get_Satz(satz, doc);
    if (!kopf) return -1;
    const int satzlaenge = kopf->laenge;
    const int satzende = kopf->satzende;
    if (satzlaenge < 0) return pos;
    anhaengstand = 1;
    if (satzlaenge > maxsatzlen) return -1;

    const int format = modus == FORMATSATZ_SATZENDE ? SATZFORM_SEP : doc->m_format.satzformat;
    if (format == SATZFORM_FIX && satzlaenge != doc->m_festlen) return -1;

    // Formats with a length field: the field first, unless an earlier field covers this record.
    int feld = Feldlaenge(format);
    const bool leerld = format == SATZFORM_LD && satzlaenge == 0;
    if (feld > 0 && kettenrest > 0) {
        --kettenrest;
        feld = 0;
    } else if (leerld) {
        strom[pos] = 0;
        strom[pos + 1] = 3;
        strom[pos + 2] = doc->m_ldwert;
        return pos + 3;
    } else if (feld > 0) {
        Schreib_Feld(strom + pos, format, Kettenlaenge(satz, doc, satzlaenge, satzende, feld), doc);
    }
    if (satzlaenge > 0 && Get_SatzText(satz, doc, strom + pos + feld) != 0) return -1;
    pos += feld + satzlaenge;

    if (format == SATZFORM_SEP) {
        if (modus == FORMATSATZ_SATZENDE) {
            pos += Get_SatzEndeText(satzende, doc->m_formstand.satzende, strom + pos);
        } else {
            std::memcpy(strom + pos, doc->m_format.satztrenner,
                        sizeof(char16_t) * doc->m_format.satztrennerlen);
            pos += doc->m_format.satztrennerlen;
        }
    }
    return pos;
}
