// Conversion between record ordinals, line numbers and character offsets. Each
// conversion walks the list from the first record: the callers (DEBUG, the
// plug-in host) ask once per command, and the list keeps no running offsets.
#include "core/umrechpos.h"

#include "core/kaldoc.h"
#include "fileio/satzformat.h"

// The record's own end type decides; the area's setting counts only for a type not listed here.
int32_t Umrech_EndeLaenge(const CKalDoc* area, uint8_t satzende) {
    switch (satzende) {
    case SATZEND_CONT:
        return 0;
    case SATZEND_DOS:
        return 2;
    case SATZEND_UNIX:
    case SATZEND_MAC:
        return 1;
    default:
        break;
    }
    switch (Recend_Wirksam(area->m_formstand.satzende)) {
    case RECEND_DOS:
        return 2;
    case RECEND_UNIX:
    case RECEND_MAC:
    case RECEND_MIXED:
        return 1;
    default:
        return 0;
    }
}

int Umrech_PosSatz(int modus, CKalDoc* area, int32_t* a, int32_t* b, FarRef* ref) {
    // Both pointers are checked first because the ordinal check below already reads *a.
    if (!a || !b) return 2;
    if (!area || Ref_Null(area->m_liste.erstsatz)) return 5;
    if (modus < UMRECH_ZEILNUM || modus > UMRECH_OFFSET) return 1;
    if (modus == UMRECH_ORDINAL && *a <= 0) return 3;
    // 64 bits, so that the summed lengths of a large area cannot overflow.
    int64_t offset = 0;
    int32_t c = 0;
    SatzKopf* k = nullptr;
    for (FarRef r = area->m_liste.erstsatz; (k = Get_Satz(r, area)) != nullptr;
         r = Get_NextSatz(r, area, nullptr), ++c) {
        bool treffer = false;
        if (modus == UMRECH_ZEILNUM) {
            treffer = k->zeilnum == *b;
        } else if (modus == UMRECH_ORDINAL) {
            if (c + 1 == *a) {
                // A record without text still uses up its ordinal, so the search ends here instead
                // of moving on to the next record.
                if (k->laenge < 0) return 3;
                treffer = true;
            }
        } else if (k->laenge >= 0) {
            // Two records of 5 characters with DOS ends cover offsets 0 to 6 and 7 to 13: offset
            // 6, inside the line end, still finds the first.
            const int64_t ende = offset + k->laenge + Umrech_EndeLaenge(area, k->satzende);
            treffer = *a >= offset && *a < ende;
            offset = ende;
        }
        if (!treffer) continue;
        // Results are written only on a hit; after an error *a, *b and *ref are unchanged.
        if (modus == UMRECH_ORDINAL) {
            *b = k->zeilnum;
        } else {
            *a = c + 1;
            if (modus == UMRECH_OFFSET) *b = k->zeilnum;
        }
        if (ref) *ref = r;
        return 0;
    }
    return modus == UMRECH_ZEILNUM ? 6 : 3;
}
