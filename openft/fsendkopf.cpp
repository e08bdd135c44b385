// The file-send header: the first records of a file that a sending partner
// handed over, taken out of the area into the connection block.
#include "openft/fsend.h"
#include "openft/fsend_intern.h"

#include "core/arbhilf.h"
#include "core/arbverz.h"
#include "core/codetab.h"
#include "core/dateidienst.h"
#include "core/kaldoc.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/modulreset.h"
#include "core/satz.h"
#include "fileio/dateiatt.h"
#include "interp/kdohandler.h"
#include "interp/numerierung.h"
#include "interp/zeilenhilfen.h"
#include "platform/format.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Turns the leading records of a freshly read area into a connection block and leaves only the
// file's own records behind. Fsend_LeseHeader recognises the start line, then takes the first
// record off the area again and again and lets Fsend_KopfZeile store its value, until the end line
// or an error. After that it applies the code, numbers the remaining records and hands over to
// Fsend_Verbinden when a port was named. The other entries only read the block that
// doc->m_hostverb owns, so they depend on this run having filled it.
int fsendwartems = 60000;
int fsendarb = -1;
std::u16string fsendtrace;

using kalw::Str_Format;

namespace {

// Puts the three protocol globals back to the values they are defined with above; a changed
// default has to be changed in both places.
void Fsend_Reset() {
    fsendwartems = 60000;
    fsendarb = -1;
    fsendtrace.clear();
}

} // namespace
KALW_MODULRESET(RESET_FSEND, Fsend_Reset)

namespace {

constexpr std::string_view KOPF_START = "KALW-HEADER-START";
constexpr std::string_view KOPF_ENDE = "KALW-HEADER-END";

// Copies a value into a text field, cut to the field.
template <size_t N> void KopfFeld(char (&ziel)[N], std::string_view wert) {
    // At most N - 1 bytes are copied so that the terminating zero always fits: a 40-byte HOST=
    // value keeps its first 32 bytes in the 33-byte field.
    const size_t n = std::min(wert.size(), N - 1);
    std::memcpy(ziel, wert.data(), n);
    ziel[n] = 0;
}

// A decimal as atol reads it: leading blanks, a sign, digits; saturating.
int32_t KopfDezimal(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    bool minus = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) minus = s[i++] == '-';
    int64_t v = 0;
    // Clamping after every digit keeps v at or below INT32_MAX, so the next multiplication by ten
    // cannot overflow 64 bits however many digits follow. Reading stops at the first other
    // character, so "1260,5" gives 1260 and a text without digits gives 0.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        v = std::min<int64_t>(v * 10 + (s[i] - '0'), INT32_MAX);
    return static_cast<int32_t>(minus ? -v : v);
}

// The record's text narrowed to bytes, trailing blanks cut.
std::string KopfText(CKalDoc* doc, const FarRef& satz, const SatzKopf& kopf, std::vector<char16_t>& puf) {
    // The length must not be negative here; callers check that first. The extra element leaves
    // room for a terminating zero.
    puf.assign(static_cast<size_t>(kopf.laenge) + 1, 0);
    Get_SatzText(satz, doc, puf.data());
    const int n = Laenge_OhneEndBlanks(puf.data(), kopf.laenge, u' ');
    std::string s(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i)
        s[static_cast<size_t>(i)] = static_cast<char>(puf[static_cast<size_t>(i)] & 0xFF);
    return s;
}

// Makes each record's 8-digit key its line number and keeps the text behind it.
// 0, or the error text (empty when no memory was left: silent).
int Kopf_Schluessel(CKalDoc* doc, std::u16string& fehler) {
    // Works on the area in place, record by record, and stops at the first bad key. The caller
    // goes by the error text, not by the return value.
    std::vector<char16_t> puf;
    int32_t vorher = 0;
    SatzGang g(doc, doc->m_liste.erstsatz);
    while (g.Weiter()) {
        const SatzKopf& k = g.Kopf();
        // Records with a negative length carry no text to take a key from and keep their number.
        if (k.laenge < 0) continue;
        const double nr = static_cast<double>(static_cast<uint32_t>(k.zeilnum));
        if (k.laenge < 8) {
            fehler = Str_Format(Get_ResString(MELD_3386), static_cast<int64_t>(nr));
            return 1;
        }
        puf.assign(static_cast<size_t>(k.laenge) + 1, 0);
        Get_SatzText(g.Satz(), doc, puf.data());
        // Only this copy of the key is converted to the ANSI code for the digit check; the text
        // that stays in the record keeps its bytes.
        char16_t schluessel[ISAMKEY_LEN] = {};
        std::copy(puf.begin(), puf.begin() + 8, schluessel);
        Conv_Code(schluessel, 8, codeansi, doc->m_format.code);
        if (!std::all_of(schluessel, schluessel + 8, [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
            fehler = Str_Format(Get_ResString(MELD_3387), static_cast<int64_t>(nr));
            return 1;
        }
        int null = 0; // "00000000" is no rise
        const int32_t wert = Get_IsamKey(schluessel, &null);
        // Keys must rise strictly, compared unsigned. With keys 00000010, 00000020, 00000020 the
        // third record is refused, and because the comparison starts from 0 a first key of
        // 00000000 is refused too.
        if (static_cast<uint32_t>(wert) <= static_cast<uint32_t>(vorher)) {
            fehler = Str_Format(Get_ResString(MELD_3388), static_cast<int64_t>(nr));
            return 1;
        }
        vorher = wert;
        doc->m_maxsatzgueltig = 0;
        const FarRef neu = Mem_StoreText(puf.data() + 8, k.laenge - 8, doc);
        // A record of exactly 8 characters has no text left, so a null reference is a valid result
        // for it; for a longer record it means the text could not be stored.
        if (Ref_Null(neu) && k.laenge > 8) return 1;
        SatzKopf* ziel = Get_Satz(g.Satz(), doc);
        if (!ziel) return 1;
        // The old reference and length are kept before the head is overwritten, because the old
        // text has to be released with the length it was stored with.
        const FarRef alt = ziel->text;
        const int32_t altlang = ziel->laenge;
        ziel->text = neu;
        ziel->laenge = static_cast<int16_t>(k.laenge - 8);
        ziel->zeilnum = wert;
        Mem_FreeZellen(alt, altlang, doc);
    }
    return 0;
}

} // namespace

int Fsend_VersionVergleich(const char* version, const char* mit) {
    return std::strcmp(version, mit);
}

// Leaves the socket and the crypt flag alone; Fsend_LeseHeader closes the one and sets the other
// itself.
void Fsend_KopfLeeren(HostVerbindung& hv) {
    hv.aktiv = hv.verbunden = 0;
    hv.port = 0;
    hv.isam = 'N';
    hv.lastupd[0] = hv.lastupd2[0] = 0;
    hv.version[0] = hv.destination[0] = hv.datei[0] = hv.host[0] = hv.id[0] = 0;
    // Each entry is emptied, not just the count, because Fsend_GetHeader shows the first address
    // even when anzadr is 0.
    for (auto& a : hv.ipadr)
        a[0] = 0;
    // A header without a CODE= line is therefore treated as EBCDIC.
    KopfFeld(hv.code, "EBCDIC");
    hv.recform = ' ';
    hv.recformnr = 0;
    hv.buflen = 0;
    hv.anzadr = 0;
}

// Keywords count only at the very start of the line and in exactly this spelling. A repeated
// keyword overwrites the earlier value, except IPADDR=, which adds an entry.
int Fsend_KopfZeile(HostVerbindung& hv, std::string_view z) {
    auto wert = [&](std::string_view schluessel, std::string_view& rest) {
        if (!z.starts_with(schluessel)) return false;
        rest = z.substr(schluessel.size());
        return true;
    };
    std::string_view w;
    if (z.starts_with(KOPF_START)) return FSENDZEILE_GENOMMEN;
    if (z.starts_with(KOPF_ENDE)) return FSENDZEILE_ENDE;
    if (wert("VERSION=", w)) {
        KopfFeld(hv.version, w);
    } else if (wert("SENDPORT=", w)) {
        hv.port = KopfDezimal(w);
    } else if (z.starts_with("DESTINATION=") && Fsend_VersionVergleich(hv.version, "1.0.0.0") > 0) {
        KopfFeld(hv.destination, z.substr(12));
    } else if (wert("IPADDR=", w) && hv.anzadr < FSEND_ADRMAX) {
        KopfFeld(hv.ipadr[hv.anzadr++], w);
    } else if (wert("LASTUPD=", w)) {
        // Both stamps start equal but serve separate checks: lastupd is compared before writing,
        // while lastupd2 moves on when a change has been reported.
        KopfFeld(hv.lastupd, w);
        KopfFeld(hv.lastupd2, w);
    } else if (wert("FILE=", w)) {
        KopfFeld(hv.datei, w);
    } else if (wert("HOST=", w)) {
        KopfFeld(hv.host, w);
    } else if (wert("CODE=", w)) {
        KopfFeld(hv.code, w);
    } else if (wert("ID=", w)) {
        KopfFeld(hv.id, w);
    } else if (wert("RECFORM=", w)) {
        // The first character is the format and the rest a number: "V1260" gives recform 'V' and
        // recformnr 1260.
        hv.recform = w.empty() ? 0 : w[0];
        hv.recformnr = KopfDezimal(w.empty() ? w : w.substr(1));
    } else if (wert("ISAM=", w)) {
        hv.isam = w.empty() ? 0 : w[0];
    } else if (wert("BUFLEN=", w)) {
        hv.buflen = KopfDezimal(w);
    } else {
        return FSENDZEILE_UNBEKANNT;
    }
    return FSENDZEILE_GENOMMEN;
}

int Fsend_LeseHeader(CKalDoc* doc, KdoZiel* view) {
    if (!doc) return 0;
    // The trace name is set before the header test, so files without a header also leave their
    // separator line in the trace.
    if (auto tmp = Get_TempPrivat(TEMP_START)) fsendtrace = *tmp + u"/tracefile.fsend.txt";
    Fsend_Trace("----");
    std::vector<char16_t> puf;
    const FarRef erster = Get_ErsterSatz(doc);
    const SatzKopf* k = Get_Satz(erster, doc);
    if (!k || k->laenge < static_cast<int>(KOPF_START.size()) ||
        !KopfText(doc, erster, *k, puf).starts_with(KOPF_START)) {
        doc->Reset_Modif();
        return 0;
    }
    if (!doc->m_hostverb) doc->m_hostverb = HostVerbPtr(new HostVerbindung, &Fsend_Loeschen);
    HostVerbindung& hv = *doc->m_hostverb;
    Fsend_Schliessen(hv);
    // The marker stands in the start line, so it has to be read before the loop below removes that
    // record.
    hv.crypt = KopfText(doc, erster, *k, puf).find(">ZUBC") != std::string::npos;
    Fsend_KopfLeeren(hv);

    std::u16string fehler;
    bool ende = false;
    while (!ende) {
        // Each pass removes the record it reads, so the first record of the list is always the
        // next header line.
        const FarRef satz = doc->m_liste.erstsatz;
        const SatzKopf* sk = Get_Satz(satz, doc);
        if (!sk) {
            fehler = Get_ResString(MELD_FSEND_INTERN);
            break;
        }
        // Head and text are copied out because the record is freed before its line is evaluated.
        const SatzKopf kopie = *sk;
        const std::string zeile = kopie.laenge >= 0 ? KopfText(doc, satz, kopie, puf) : std::string();
        Unlink_Satz(doc, satz, true);
        Mem_FreeSatz(satz, 1, doc);
        if (kopie.laenge < 0) continue;
        switch (Fsend_KopfZeile(hv, zeile)) {
        case FSENDZEILE_ENDE:
            ende = true;
            break;
        case FSENDZEILE_UNBEKANNT:
            // The offending line is already removed, but whatever follows it stays in the area.
            fehler = Str_Format(Get_ResString(MELD_3391), zeile);
            ende = true;
            break;
        default:
            break;
        }
        if (!fehler.empty()) break;
    }
    if (fehler.empty()) {
        // A code that changes the program's standard code is not the file's code.
        std::u16string code(hv.code, hv.code + std::strlen(hv.code));
        // Codes beginning with "UTF" are not passed to the code command; any other code must be
        // accepted by it or the header fails.
        if (!std::string_view(hv.code).starts_with("UTF")) {
            if (code.starts_with(u"STANDARD=") || code.empty() ||
                Kdo_Aufruf(Kdo_Code, doc, view, u"DODE", code.data(), static_cast<int>(code.size())) != 0)
                fehler = Str_Format(Get_ResString(MELD_3390), hv.code);
        }
        if (fehler.empty()) {
            // Without ISAM the records get fresh numbers; any other value, even an empty ISAM=,
            // takes the numbers from the 8-digit keys.
            if (hv.isam == 'N')
                Arb_NeuNumerieren(doc, 2, 0);
            else
                Kopf_Schluessel(doc, fehler);
        }
    }
    if (!fehler.empty()) Meld_ERR(fehler);
    int rc = 1;
    // Without a port there is no partner to inform, so the area becomes active but not connected,
    // even after a header error. Otherwise the error text goes along to Fsend_Verbinden, which
    // then never returns 0, so the result is 2.
    if (hv.port == 0) {
        hv.aktiv = 1;
    } else if (Fsend_Verbinden(doc, fehler) == 0) {
        hv.aktiv = hv.verbunden = 1;
    } else {
        rc = 2;
    }
    doc->Doknum_Filename(false);
    doc->Reset_Modif();
    Fsend_Trace("----");
    return rc;
}

const FsendHeader* Fsend_GetHeader(const CKalDoc* doc) {
    if (!doc || !doc->m_hostverb) return nullptr;
    HostVerbindung& hv = *doc->m_hostverb;
    FsendHeader& a = hv.anzeige;
    // The copy is rebuilt on every call. The pointer stays usable as long as the connection block
    // exists, but the next call overwrites what it shows.
    a = FsendHeader{};
    KopfFeld(a.version, hv.version);
    a.port = hv.port;
    KopfFeld(a.destination, hv.destination);
    KopfFeld(a.ipaddr, hv.ipadr[0]);
    KopfFeld(a.file, hv.datei);
    KopfFeld(a.host, hv.host);
    KopfFeld(a.code, hv.code);
    KopfFeld(a.id, hv.id);
    KopfFeld(a.lastupd, hv.lastupd);
    a.recformat = hv.recform;
    a.reclen = hv.recformnr;
    a.isam = hv.isam;
    a.buflen = hv.buflen;
    return &a;
}

int Fsend_Aktiv(const CKalDoc* doc) {
    return doc && doc->m_hostverb && doc->m_hostverb->aktiv ? 1 : 0;
}

int Fsend_Verbunden(CKalDoc* doc) {
    return doc && doc->m_hostverb && doc->m_hostverb->verbunden ? 1 : 0;
}
