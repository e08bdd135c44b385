// Sending a work area back to the file-send partner: the area goes into a
// temporary file with four-byte length fields, whose records are sent in data
// blocks of two-byte length fields, plain or through the packer.
#include "openft/fsend.h"
#include "openft/fsend_intern.h"
#include "openft/packer.h"

#include "core/arbverz.h"
#include "core/dateidienst.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/satz.h"
#include "core/strhilf.h"
#include "fileio/dateiatt.h"
#include "fileio/dateimenue.h"
#include "fileio/schreiber.h"
#include "interp/dateihilfen.h"
#include "interp/kdotext.h"
#include "platform/format.h"
#include "platform/ustring.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <unistd.h>
#include <vector>

using kalw::Str_Format;

namespace {

constexpr size_t PLAIN_PUFFER = 131072;
constexpr size_t PACK_PUFFER = 49152;
constexpr size_t PRAEFIX = 19; // "$BUFFLEN$" and ten digits
constexpr int32_t PACK_TEILMAX = 32000;
constexpr std::string_view KALWVERS_ZEILE = "KALWVERS=4.39.17"; // the editor's version
constexpr int ZEILNUM_KURZ = 7;                                 // a line number as "2" or "1.5"

// One send: the temporary file and the buffers, released whatever way it ends.
struct Sendung {
    std::FILE* datei = nullptr;
    bool packer = false;
    ~Sendung() {
        if (datei) std::fclose(datei);
        if (packer) Packer_Ende();
        Fsend_Trace("----");
    }
};

std::string Zahl10(size_t n) {
    char t[24];
    std::snprintf(t, sizeof t, "%.10zu", n);
    return t;
}

// The data message "$BUFFLEN$" + total length + bytes; puf holds PRAEFIX
// bytes of room in front of n bytes of data.
int SendeBlock(HostVerbindung& hv, unsigned char* puf, size_t n) {
    const std::string kopf = "$BUFFLEN$" + Zahl10(n + PRAEFIX);
    std::memcpy(puf, kopf.data(), PRAEFIX);
    return Fsend_Block(hv, puf, n + PRAEFIX, FSENDART_DATEN);
}

// Sends every part the packer gives for the input value einlang; 0, or the
// packer's or the socket's failure.
int SendeBloecke(HostVerbindung& hv, const unsigned char* ein, int32_t einlang,
                 std::vector<unsigned char>& block) {
    for (;;) {
        unsigned char* aus = nullptr;
        int32_t auslang = 0;
        if (const int rc = bb_data(ein, &einlang, &aus, &auslang)) return rc;
        if (auslang < 1) {
            if (einlang == PACKER_NICHTS || auslang == PACKER_FLUSH || auslang == PACKER_ENDE) return 0;
            continue;
        }
        block.resize(PRAEFIX + static_cast<size_t>(auslang));
        std::memcpy(block.data() + PRAEFIX, aus, static_cast<size_t>(auslang));
        if (const int rc = SendeBlock(hv, block.data(), static_cast<size_t>(auslang))) return rc;
    }
}

// One collected buffer through the packer: fed in pieces the packer takes,
// then flushed into one unit (the same stream as one feed of the whole).
int PackePuffer(HostVerbindung& hv, const unsigned char* daten, size_t n, std::vector<unsigned char>& block) {
    for (size_t weg = 0; weg < n;) {
        const size_t stueck = std::min<size_t>(n - weg, PACKER_EINGABEMAX);
        if (const int rc = SendeBloecke(hv, daten + weg, static_cast<int32_t>(stueck), block)) return rc;
        weg += stueck;
    }
    return SendeBloecke(hv, nullptr, PACKER_FLUSH, block);
}

// The area into the temporary file in the transfer form: a four-byte length
// field counting itself in front of each record, with the ISAM key.
bool Temp_Schreiben(CKalDoc* doc, const HostVerbindung& hv, std::u16string& pfad) {
    const auto verz = Get_TempPrivat(TEMP_NORMAL);
    if (!verz) return false;
    pfad = *verz + Str_Format(u"/KALW_xxxxxxxxxx_@3%.2d.TMP", static_cast<int>(doc->m_doknum));
    doc->m_dateiname = pfad;
    WriteFileParams p;
    p.name = pfad;
    p.doc = doc;
    p.intern = 1;
    p.nomark = 1;
    p.recmode = SCHREIB_LENFELD;
    p.key = hv.isam != 'N';
    const unsigned char altmodus = ftmode;
    ftmode = 1;
    const short rc = Write_FileData(p);
    ftmode = altmodus;
    if (rc != 0) return false;
    Merke_DateiZeit(pfad, doc);
    return true;
}

// Results of Temp_Satz.
constexpr int TEMP_KAPUTT = -1; // the file is broken
constexpr int TEMP_ENDE = 0;
constexpr int TEMP_SATZ = 1;
constexpr int TEMP_ZULANG = 2; // a record longer than satzmax, left unread

// Reads one record of the temporary file into satz; laenge gets its length.
int Temp_Satz(std::FILE* f, std::vector<unsigned char>& satz, size_t satzmax, size_t& laenge) {
    unsigned char l[4];
    const size_t n = std::fread(l, 1, 4, f);
    if (n == 0 && std::feof(f)) return TEMP_ENDE;
    if (n != 4) return TEMP_KAPUTT;
    const uint32_t lang = (uint32_t{l[0]} << 24) | (uint32_t{l[1]} << 16) | (uint32_t{l[2]} << 8) | l[3];
    if (lang < 4) return TEMP_KAPUTT;
    laenge = lang - 4;
    if (laenge > satzmax) return TEMP_ZULANG;
    satz.resize(laenge);
    return std::fread(satz.data(), 1, satz.size(), f) == satz.size() ? TEMP_SATZ : TEMP_KAPUTT;
}

// The line number of the nr-th record (from 1) the writer put into the
// temporary file: it leaves out placeholders.
int32_t Temp_Zeilnum(CKalDoc* doc, size_t nr) {
    for (SatzGang g(doc, doc->m_liste.erstsatz); g.Weiter();)
        if (g.Kopf().laenge >= 0 && --nr == 0) return g.Kopf().zeilnum;
    return 0;
}

void SendFehler(int id) {
    Meld_ERR(Get_ResString(id));
}

int SendeDaten(CKalDoc* doc, bool gepackt) {
    HostVerbindung& hv = *doc->m_hostverb;
    std::string passwort, name;
    if (gepackt) {
        char zeit[24], uhr[24], rechner[257] = {};
        std::snprintf(zeit, sizeof zeit, "%ld", static_cast<long>(std::time(nullptr)));
        std::snprintf(uhr, sizeof uhr, "%d", static_cast<int>(std::clock()));
        ::gethostname(rechner, sizeof rechner - 1);
        Packer_DateiName(passwort, name, zeit, uhr, rechner);
    }
    Fsend_Trace("----");
    Sendung s;
    if (!hv.verbunden) {
        SendFehler(MELD_FSEND_KEINEVERB);
        return 1;
    }
    if (Fsend_PruefLastUpd(doc, 1) != 0) return 1;
    if (std::string_view(hv.code).starts_with("UTF")) {
        doc->m_dateiatt.m_encoding = ENCODING_UTF;
        doc->m_dateiatt.m_header = HEADER_OFF;
    }
    std::u16string pfad;
    if (!Temp_Schreiben(doc, hv, pfad)) {
        SendFehler(MELD_FSEND_TEMPOEFFNEN);
        return 1;
    }
    std::vector<std::string> zeilen = {"KALW-HEADER-START", std::string("FILE=") + hv.datei,
                                       std::string("ID=") + hv.id, std::string("HOST=") + hv.host};
    if (Fsend_VersionVergleich(hv.version, "1.1.0.0") > 0) zeilen.push_back(std::string("CODE=") + hv.code);
    if (Fsend_VersionVergleich(hv.version, "1.1.0.1") > 0) zeilen.emplace_back(KALWVERS_ZEILE);
    if (hv.lastupd[0]) zeilen.push_back(std::string("LASTUPD=") + hv.lastupd);
    zeilen.push_back("KALW-HEADER-END");
    for (const std::string& z : zeilen)
        if (Fsend_Befehl(hv, z, FSENDART_TEXT) != 0) return 1;

    std::vector<unsigned char> block;
    if (gepackt) {
        PackerParam param;
        param.art = 'B';
        param.modus = 'B';
        param.flag1 = 'W';
        param.flag2 = 'B';
        Packer_SetzeVersion(param, 1, 0, 4);
        unsigned char* kopf = nullptr;
        int32_t kopflang = 0;
        const int rc = Packer_HeaderWrite(passwort.c_str(), name.c_str(), nullptr, 0, &kopf, &kopflang,
                                          PACK_TEILMAX, param);
        std::fill(passwort.begin(), passwort.end(), '\0');
        if (rc != 0) return 1;
        s.packer = true;
        std::string msg = "$DATACRYPT$" + Zahl10(static_cast<size_t>(kopflang));
        msg.append(reinterpret_cast<const char*>(kopf), static_cast<size_t>(kopflang));
        if (msg.size() > sizeof hv.text) return 1;
        std::memcpy(hv.text, msg.data(), msg.size());
        if (Fsend_Block(hv, reinterpret_cast<unsigned char*>(hv.text), msg.size(), FSENDART_BINAER) != 0)
            return 1;
    } else if (Fsend_Befehl(hv, "$DATA$", FSENDART_TEXT) != 0) {
        return 1;
    }

    s.datei = std::fopen(kalw::U16ToUtf8(pfad).c_str(), "rb");
    if (!s.datei) {
        SendFehler(MELD_FSEND_TEMPOEFFNEN);
        return 1;
    }
    // Plain blocks keep room for the message prefix in front; packed ones go
    // to the packer without it.
    const size_t vorn = gepackt ? 0 : PRAEFIX;
    const size_t groesse = gepackt ? PACK_PUFFER : PLAIN_PUFFER;
    std::vector<unsigned char> puf(groesse);
    size_t voll = vorn;
    auto raus = [&]() {
        const int rc =
            gepackt ? PackePuffer(hv, puf.data(), voll, block) : SendeBlock(hv, puf.data(), voll - vorn);
        voll = vorn;
        return rc;
    };
    // A record and its two-byte length field must fit the field and one buffer.
    const size_t satzmax = std::min<size_t>(0xFFFF, groesse - vorn) - 2;
    std::vector<unsigned char> satz;
    for (size_t nr = 1;; ++nr) {
        size_t satzlaenge = 0;
        const int r = Temp_Satz(s.datei, satz, satzmax, satzlaenge);
        if (r == TEMP_KAPUTT) {
            SendFehler(MELD_FSEND_TEMPLESEN);
            return 1;
        }
        if (r == TEMP_ZULANG) {
            Meld_ERR(Str_Format(
                Get_ResString(MELD_FSEND_ZULANG), Format_Zeilennummer(Temp_Zeilnum(doc, nr), ZEILNUM_KURZ),
                static_cast<int>(std::min<size_t>(satzlaenge, INT32_MAX)), static_cast<int>(satzmax)));
            return 1;
        }
        if (r == TEMP_ENDE) break;
        const size_t lang = satz.size() + 2;
        if (groesse - voll < lang && raus() != 0) return 1;
        puf[voll] = static_cast<unsigned char>(lang >> 8);
        puf[voll + 1] = static_cast<unsigned char>(lang);
        std::memcpy(puf.data() + voll + 2, satz.data(), satz.size());
        voll += lang;
    }
    if (voll > vorn && raus() != 0) return 1;
    if (Fsend_Befehl(hv, "$EOF$", FSENDART_TEXT) != 0) return 1;
    if (Fsend_Befehl(hv, "$LASTUPD$", FSENDART_TEXT) != 0) return 1;
    std::snprintf(hv.lastupd, sizeof hv.lastupd, "%s", hv.antwort + 3);
    std::snprintf(hv.lastupd2, sizeof hv.lastupd2, "%s", hv.antwort + 3);

    const std::u16string datei = Str_Format(u"%s", hv.datei);
    // Get_ResString hands out one shared buffer: each text is copied first
    const std::u16string ferne = Get_ResString(MELD_3411);
    const std::u16string text =
        Str_Format(u"%s\n%s\n%s", ferne, Kuerz_Pfad(datei, 70), Get_ResString(MELD_3217));
    if (prozstufe || batchmodus || startkdomodus)
        Meld_INF(text);
    else
        Show_StatusText(text);
    doc->Reset_Modif();
    doc->Doknum_Filename(false);
    return 0;
}

} // namespace

int Fsend_Schreiben(CKalDoc* doc) {
    if (!doc || !doc->m_hostverb) return 1;
    if (fsendarb >= 0) {
        Meld_ERR(Str_Format(Get_ResString(MELD_FSEND_BELEGT), fsendarb));
        return 777;
    }
    fsendarb = doc->m_doknum;
    const int rc = SendeDaten(doc, doc->m_hostverb->crypt != 0);
    fsendarb = -1;
    if (rc != 0) fehlerflag2 = 1;
    return rc;
}
