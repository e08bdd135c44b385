// Conversion of all records of a work area between codes and between UTF-8
// bytes and UTF-16, and the length-field marker record that names the code of
// a file just read. A conversion replaces each changed record's text with a
// new one and hands the old text to the open undo entry, so the whole
// conversion is one UNDO step; a failure part-way leaves the records done so
// far converted, each with its undo item. Records whose text comes out the
// same are left alone, so a conversion of mostly plain text keeps no copies.
#include "core/codeconv.h"

#include "core/arbhilf.h"
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/satz.h"
#include "core/speicher.h"
#include "core/textschreiber.h"
#include "fileio/kodierung.h"
#include "interp/kdohandler.h"
#include "interp/kdotext.h"
#include "lang/syhili.h"
#include "openft/fsend.h"
#include "platform/format.h"

#include <cassert>
#include <cstring>
#include <string_view>

using kalw::Str_Format;

namespace {

constexpr int ZEILNUM_ART_MELDUNG = 2; // "   1.0000"

// A working buffer of the buffer table, given back when the scope ends.
class TabPuffer {
  public:
    explicit TabPuffer(int zeichen)
        : m_p(static_cast<char16_t*>(Mem_AllocTab(static_cast<size_t>(zeichen) * sizeof(char16_t)))) {}
    ~TabPuffer() {
        if (m_p) Mem_FreeTab(m_p);
    }
    TabPuffer(const TabPuffer&) = delete;
    TabPuffer& operator=(const TabPuffer&) = delete;
    char16_t* get() const { return m_p; }

  private:
    char16_t* m_p;
};

} // namespace

int Conv_ArbCode(int nach, int von, CKalDoc* doc, char modus) {
    assert(doc);
    TabPuffer alt(satzpuflen), neu(satzpuflen);
    if (!alt.get() || !neu.get()) return 1;

    doc->Set_Modif();
    doc->m_formstand.formatkdo = modus == CONVART_CODE ? 1 : modus == CONVART_UTF8 ? 2 : 3;

    int rc = 0;
    FarRef satz = doc->m_liste.erstsatz;
    while (rc == 0 && !Ref_Null(satz)) {
        SatzKopf* kopf = Get_Satz(satz, doc);
        if (!kopf) {
            rc = 1;
            break;
        }
        const FarRef naechster = kopf->naechster;
        const int laenge = kopf->laenge;
        const int32_t zeilnum = kopf->zeilnum;
        // Empty and placeholder records have nothing to convert; a record
        // longer than the maximum cannot exist and would not fit the buffers.
        assert(laenge <= maxsatzlen);
        if (laenge <= 0 || laenge > maxsatzlen) {
            satz = naechster;
            continue;
        }
        if (Get_SatzText(satz, doc, alt.get()) != 0) {
            rc = 1;
            break;
        }
        int n = laenge;
        if (modus == CONVART_CODE) {
            std::memcpy(neu.get(), alt.get(), static_cast<size_t>(laenge) * sizeof(char16_t));
            Conv_Code(neu.get(), laenge, nach, von);
        } else if (modus == CONVART_UTF8) {
            n = Utf8_ToUni(alt.get(), laenge, neu.get(), satzpuflen);
            if (n == 0) {
                // Get_ResString's buffer is shared: the first text is copied.
                const std::u16string text = Get_ResString(MELD_3416);
                Meld_ERR(Str_Format(u"%s\n%s: %s", text, Get_ResString(MELD_3417),
                                    Format_Zeilennummer(zeilnum, ZEILNUM_ART_MELDUNG)));
                rc = 1;
                break;
            }
        } else {
            // A record longer than the maximum record length would not survive
            // as a record; leaving it as UTF-16 in a byte area would corrupt it
            // at the next write.
            n = Uni_ToUtf8(alt.get(), laenge, neu.get(), maxsatzlen);
            if (n == 0) {
                Satz_MeldUeberlauf(doc);
                rc = 1;
                break;
            }
        }
        if (n != laenge ||
            std::memcmp(neu.get(), alt.get(), static_cast<size_t>(n) * sizeof(char16_t)) != 0) {
            // The store has reported why a text could not be stored.
            if (Satztext_Ersetzen(doc, satz, neu.get(), n, 0) != 0) {
                rc = 1;
                break;
            }
        }
        satz = naechster;
    }

    if (modus == CONVART_UTF8) {
        if (rc == 0) {
            doc->m_format.code = codeunicode;
            doc->m_dateiatt.m_encoding = ENCODING_UTF;
            doc->m_dateiatt.m_header = HEADER_OFF;
            doc->Set_CodeBlank();
        }
    } else if (modus != CONVART_CODE) {
        doc->m_format.code = codeansi;
        doc->Set_CodeBlank();
    }
    return rc;
}

namespace {

// The marker letters in the EBCDIC form of the length-field record: A-I
// 0xC1.., J-R 0xD1.., S-Z 0xE2.. (fixed by the file format, not by a table).
char16_t Ebcdic_Buchstabe(char16_t c) {
    if (c >= u'A' && c <= u'I') return static_cast<char16_t>(0xC1 + (c - u'A'));
    if (c >= u'J' && c <= u'R') return static_cast<char16_t>(0xD1 + (c - u'J'));
    return static_cast<char16_t>(0xE2 + (c - u'S'));
}

bool Ist_LenFieldMarke(const char16_t* text) {
    bool utf16 = true, ebcdic = true;
    for (size_t i = 0; i < LENFELD_MARKELEN; ++i) {
        const char16_t c = static_cast<char16_t>(LENFELD_MARKE[i]);
        utf16 = utf16 && text[i] == c;
        ebcdic = ebcdic && text[i] == Ebcdic_Buchstabe(c);
    }
    return utf16 || ebcdic;
}

constexpr int MARKELEN = static_cast<int>(LENFELD_MARKELEN);
constexpr int LENFIELD_NAMELEN = 8; // code name of the named form, padded

} // namespace

namespace {

int LenFieldHeader_Auswerten(CKalDoc* doc, KdoZiel* view) {
    if (Fsend_LeseHeader(doc, view) != 0) return 0;

    const FarRef erster = doc->m_liste.erstsatz;
    const SatzKopf* kopf = Get_Satz(erster, doc);
    if (!kopf) return 0;
    const int laenge = kopf->laenge;
    if (laenge != MARKELEN + 1 && laenge != MARKELEN + 1 + LENFIELD_NAMELEN) return 0;

    TabPuffer puf(satzpuflen);
    if (!puf.get()) return MELD_3014;
    if (Get_SatzText(erster, doc, puf.get()) != 0) return 0;
    const char16_t* text = puf.get();
    if (!Ist_LenFieldMarke(text)) return 0;

    std::u16string name;
    const char16_t wahl = text[MARKELEN];
    switch (wahl) {
    case 0x20:
    case 0x40: {
        // The letter form has no name behind the selector; its name stays
        // empty, which the declaration below ignores.
        const int anz = laenge - MARKELEN - 1;
        name.assign(text + MARKELEN + 1, static_cast<size_t>(anz));
        while (!name.empty() && name.back() == wahl)
            name.pop_back();
        if (wahl == 0x40) Conv_Code(name.data(), static_cast<int>(name.size()), codeunicode, codeebcdic8);
        break;
    }
    case 0x41:
    case 0xC1:
        name = u"ASCII";
        break;
    case 0x45:
    case 0xC5:
        name = u"EBCDIC8";
        break;
    case 0x55:
    case 0xE4:
        name = u"UNICODE";
        break;
    default:
        return 0;
    }

    Unlink_Satz(doc, erster);
    Mem_FreeSatz(erster, 1, doc);
    // Kdo_Code fails silently on a keyword that does not begin with 'C'.
    Kdo_Aufruf(Kdo_Code, doc, view, u"DODE", name.data(), static_cast<int>(name.size()));
    return 0;
}

} // namespace

int Ausw_LenFieldHeader(CKalDoc* doc, KdoZiel* view) {
    assert(doc);
    const int rc = LenFieldHeader_Auswerten(doc, view);
    // Every read file gets its language chosen here, whether it had the header or not:
    // READ and opening a file both come this way.
    Syhili_AutoDetect(doc);
    return rc;
}
