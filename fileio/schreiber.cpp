// Write_FileData: the passes over a work area's records, the record framing
// (length fields joining continued records, fixed lengths, record ends, keys),
// the backup copy, and how the result reaches the disk.
//
// A regular target is written through kalw::SicherSpeichern: a temporary file
// beside it that replaces it in one rename once everything is on the disk. The
// fixed name "<name>.kalw.tmp" of earlier versions is now "<name>.<unique>.kalw.tmp",
// created exclusively, so no stale or planted file of that name is ever used.
// An OPEN-mode area keeps reading its old file through the descriptor it holds
// until the new file is open, so it never loses its record texts.
#include "fileio/schreiber.h"

#include "core/autosave.h"
#include "core/dokdatei.h"
#include "core/codetab.h"
#include "core/dateihilf.h"
#include "fileio/satzformat.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/satz.h"
#include "core/satztext8.h"
#include "core/dateidienst.h"
#include "interp/satzhilf.h"
#include "interp/kdotext.h"
#include "core/undo.h"
#include "core/optionen.h"
#include "interp/kdomem.h"
#include "core/strhilf.h" // Frage_Box, Kuerz_Pfad
#include "fileio/datei.h"
#include "fileio/kodierung.h"
#include "fileio/leser.h"
#include "fileio/openpositionen.h"
#include "interp/bereich.h"
#include "fileio/sicherungskopie.h"
#include "fileio/unvollstaendig.h"
#include "interp/kdokontext.h"
#include "platform/datei.h"
#include "platform/fehler.h"
#include "platform/format.h"
#include "platform/sicherspeichern.h"
#include "platform/uihost.h"
#include "platform/ustring.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using kalw::Str_Format;

namespace {

constexpr int KETTE_MAX = 32766;           // characters one length field covers
constexpr int32_t FORTSCHRITT_TAKT = 1024; // records between progress updates
constexpr char CRLF8[2] = {'\r', '\n'};

// 1 for a name ending in "_stdout_", 2 for "_stderr_" (any case), else 0. ASCII
// folding, not the code table's case map, so it holds before that is loaded.
int Std_Handle(std::u16string_view name) {
    auto endet = [&](std::u16string_view ende) {
        const auto klein = [](char16_t a, char16_t b) { return a == (b >= u'A' && b <= u'Z' ? b + 32 : b); };
        return name.size() >= ende.size() &&
               std::equal(ende.begin(), ende.end(), name.end() - ende.size(), klein);
    };
    if (endet(u"_stdout_")) return STDOUT_FILENO;
    if (endet(u"_stderr_")) return STDERR_FILENO;
    return 0;
}

// What the passes need of a record header, read at once because a paged
// header is valid only until the next resolution.
struct SatzInfo {
    int32_t zeilnum = 0;
    int16_t laenge = 0;
    uint8_t satzende = 0;
};

bool Hole_Info(const FarRef& r, CKalDoc* doc, SatzInfo& info) {
    const SatzKopf* k = Get_Satz(r, doc);
    if (!k) return false;
    info = {k->zeilnum, k->laenge, k->satzende};
    return true;
}

class SchreibLauf {
  public:
    explicit SchreibLauf(const WriteFileParams& p) : par(p), doc(p.doc) {}
    short Lauf();

  private:
    short Vorbereiten();
    short Sicherungskopie();
    short Oeffnen();
    short Anfang();
    short Durchgang(const BereichEintrag* eintrag);
    short Durchgang_Schnell();
    short Satz(const FarRef& r, const SatzInfo& info, const BereichEintrag* spalten);
    bool Satz_Schnell(const FarRef& r, const SatzInfo& info, short& rc);
    short Satz_Fertig(const SatzInfo& info);
    short Ketten_Laenge(const FarRef& r, const SatzInfo& info, const BereichEintrag* eintrag);
    short Satzende(uint8_t satzende);
    struct EndeTeil {
        int ab, n; // first character and count in "\r\n"
    };
    EndeTeil Ende_Bytes(uint8_t satzende) const;
    short Teil(char16_t* text, int n, int convert);
    short Roh(const void* daten, size_t n);
    short Ende();
    short Wechsel_OpenDatei();
    short Fehler(short meldung, int code);
    // Where a record lies against the range of this pass: -1 before, 0 inside, 1 after.
    int Lage(int32_t zeilnum, const BereichEintrag* eintrag, const BereichEintrag** spalten) const;

    // Configuration of the whole write.
    const WriteFileParams& par;
    CKalDoc* doc;
    std::u16string name;
    int stdhandle = 0;
    bool eigen = false;     // the target is the area's own file
    bool openmodus = false; // the area's texts are in its file (m_exklusiv)
    bool umstellen = false; // an OPEN-mode area whole into its file: it reads the new file afterwards
    bool multi = false;     // multi-file area
    uint8_t satzendemodus = 1;
    int lenfeldbytes = 2;
    int einheit = 1;      // bytes of a character in the encoding (not UTF)
    bool schnell = false; // CHAR text lines: texts of one byte a character are written as they are

    // Output.
    SchreibZiel ziel;
    kalw::SicherSpeichern sicher;
    kalw::Datei direkt; // appended target, device or pipe
    bool anhaengen = false;
    int64_t altgroesse = -1;       // size of an appended regular file before the write, -1 otherwise
    std::u16string backup;         // the backup made, empty for none
    bool backupverknuepft = false; // the backup is a second name of the target's file
    std::vector<char16_t> text;    // record text (satzpuflen, or the fixed length)
    // The sync of a linked backup's folder runs while the records are written;
    // the target is replaced only after it.
    kalw::OrdnerSyncNebenher backupsync;
    AlteSicherung altbackup; // the data of the backup replaced, freed beside the write
    OpenPositionen neupos; // with umstellen: where each record written has its text in the new file
    std::vector<char> block; // Durchgang_Schnell: texts and record ends collected for one write

    // Running state.
    int64_t saetze = 0, bytes = 0;
    int fortsetz = 0;               // following records the last length field covers
    int vorlen1 = -1, vorlen2 = -1; // lengths of the two records before, -1 none
    int32_t zukurz = 0, zulang = 0;
};

short SchreibLauf::Fehler(short meldung, int code) {
    dmsflag = 1;
    kalw::Fehler_Set(code ? code : EIO);
    return meldung;
}

int SchreibLauf::Lage(int32_t zeilnum, const BereichEintrag* eintrag, const BereichEintrag** spalten) const {
    *spalten = eintrag;
    if (!par.range || bereichart == 0) return 0;
    if (bereichart == 1) {
        BereichEintrag* treffer = nullptr;
        if (!Check_SatzImBereich(zeilnum, &treffer, kdokontext->view)) return -1;
        *spalten = treffer;
        return 0;
    }
    if (!eintrag) return 0;
    const auto n = static_cast<uint32_t>(zeilnum);
    if (n < eintrag->zeilvon) return -1;
    return n > eintrag->zeilbis ? 1 : 0;
}

short SchreibLauf::Teil(char16_t* t, int n, int convert) {
    int w = 0;
    if (!Write_Satz(ziel, t, n, &w, SATZ_AUSGABE, doc, 1, convert)) {
        if (w == SATZ_LENFELDFEHLER) return Fehler(MELD_SCHR_LENFELD, EFBIG);
        return Fehler(MELD_SCHR_SCHREIBEN, ziel.fehler);
    }
    bytes += w;
    return 0;
}

short SchreibLauf::Roh(const void* daten, size_t n) {
    int w = 0;
    if (!Write_Roh(ziel, daten, n, &w, doc)) return Fehler(MELD_SCHR_SCHREIBEN, ziel.fehler);
    bytes += w;
    return 0;
}

// The record end of a record with satzende as a part of "\r\n": mixed mode
// keeps each record's own end; records of the area's type and those read with
// CR LF get CR LF.
SchreibLauf::EndeTeil SchreibLauf::Ende_Bytes(uint8_t satzende) const {
    if (par.nomark == 2) return {0, 2};
    const bool lf = satzendemodus == 2 || (satzendemodus == 4 && satzende == SATZEND_UNIX);
    const bool cr = satzendemodus == 3 || (satzendemodus == 4 && satzende == SATZEND_MAC);
    if (lf) return {1, 1};
    if (cr) return {0, 1};
    return {0, 2};
}

short SchreibLauf::Satzende(uint8_t satzende) {
    const EndeTeil e = Ende_Bytes(satzende);
    if (schnell) return Roh(CRLF8 + e.ab, static_cast<size_t>(e.n));
    char16_t ende[2] = {u'\r', u'\n'};
    return Teil(ende + e.ab, e.n, 0);
}

short SchreibLauf::Vorbereiten() {
    name.assign(par.name);
    stdhandle = Std_Handle(name);
    eigen = !stdhandle && !doc->m_dateiname.empty() && name == doc->m_dateiname;
    openmodus = doc->m_exklusiv != 0;
    const bool ganz = !par.append && !par.range && par.recmode == SCHREIB_TEXT;
    umstellen = openmodus && !stdhandle && ganz && (par.reopen || eigen);
    if (umstellen && !neupos.Reservieren(static_cast<size_t>(std::max<int32_t>(doc->m_liste.satzanz, 0))))
        return Fehler(MELD_SCHR_SPEICHER, ENOMEM);
    satzendemodus = Recend_Wirksam(doc->m_formstand.satzende);
    if (!prozstufe && !batchmodus && !par.intern && !par.nomark && !fernzugriff)
        doc->m_dateistand.aendpruefung = 1;

    // The file's own attributes, overridden by what the area asked for; the
    // file object itself keeps them until the write is done, because an
    // OPEN-mode area reads its texts through it.
    ziel.att = doc->m_datei.m_att;
    if (doc->m_dateiatt.m_encoding) ziel.att.m_encoding = doc->m_dateiatt.m_encoding;
    if (doc->m_dateiatt.m_header) ziel.att.m_header = doc->m_dateiatt.m_header;
    if (ziel.att.m_encoding < ENCODING_CHAR || ziel.att.m_encoding > ENCODING_UCL)
        ziel.att.m_encoding = ENCODING_CHAR;
    ziel.att.m_lenfeldschreib = 0;
    ziel.att.m_isamkey[0] = 0;
    einheit = ziel.att.m_encoding == ENCODING_UCB || ziel.att.m_encoding == ENCODING_UCL ? 2 : 1;
    lenfeldbytes = ftmode ? 4 : 2;
    try {
        text.assign(static_cast<size_t>(std::max<int>(satzpuflen, par.fixlen) + 1), u'\0');
    } catch (const std::bad_alloc&) {
        return Fehler(MELD_SCHR_SPEICHER, ENOMEM);
    }
    multi = Check_MultiFile(doc) == 1;
    schnell = ziel.att.m_encoding == ENCODING_CHAR && par.recmode == SCHREIB_TEXT && !par.key && !multi &&
              !openmodus;
    return 0;
}

short SchreibLauf::Sicherungskopie() {
    if (par.intern || par.nomark || par.append || openmodus || stdhandle || par.senke) return 0;
    // Only a regular file gets a backup, and Oeffnen replaces a regular target
    // through sicher's rename, never in place: the backup may be a link to it.
    if (Make_Backup(name, backup, &backupverknuepft, &backupsync, &altbackup) == 0) return 0;
    const int code = kalw::Fehler_GetLetzter();
    const std::u16string frage = Str_Format(Get_ResString(MELD_SICHERFRAGE), Kuerz_Pfad(name, 70),
                                            Kuerz_Pfad(backup, 70), kalw::Fehler_GetText(code));
    if (Frage_Box(frage, kalw::BOX_YESNO, kalw::BoxIcon::Question, 1) == kalw::ID_YES) return 0;
    return Fehler(MELD_SCHR_SICHERUNG, code);
}

short SchreibLauf::Oeffnen() {
    if (par.senke) {
        ziel.senke = par.senke;
        return Anfang();
    }
    if (stdhandle) {
        if (::fcntl(stdhandle, F_GETFD) < 0) return Fehler(MELD_SCHR_OEFFNEN, errno);
        ziel.fd = stdhandle;
        return 0;
    }
    if (Check_Verzeichnis(name, true, VERZ_FRAGEN | VERZ_MELDEN) != 0)
        return Fehler(MELD_SCHR_OEFFNEN, errno ? errno : EACCES);
    kalw::DateiInfo info;
    const bool vorhanden = kalw::Datei_GetInfo(name, info) == 0;
    if (vorhanden && S_ISDIR(info.modus)) return Fehler(MELD_SCHR_OEFFNEN, EISDIR);
    // A pipe without a reader would hold the open inside the system; we wait with the window alive.
    const auto direkt_oeffnen = [&](unsigned modus) {
        if (!vorhanden || !S_ISFIFO(info.modus)) return direkt.Open(name, modus);
        return Warte_FifoPartner([&] {
            const int r = direkt.Open(name, modus | kalw::DM_NICHTWARTEN);
            return r == ENXIO ? EAGAIN : r;
        });
    };
    // A file without any write permission is refused to root as well, as the settings writer does.
    if (vorhanden && S_ISREG(info.modus))
        if (int rc = kalw::Datei_Schreibbar(name)) return Fehler(MELD_SCHR_OEFFNEN, rc);
    int rc = 0;
    if (par.append) {
        anhaengen = true;
        rc = direkt_oeffnen(kalw::DM_SCHREIBEN | kalw::DM_ANLEGEN | kalw::DM_ANHAENGEN);
        if (rc == 0 && (!vorhanden || S_ISREG(info.modus))) rc = direkt.GetGroesse(altgroesse);
        ziel.datei = &direkt;
    } else if (vorhanden && !S_ISREG(info.modus)) {
        // A device or pipe can be neither replaced nor cut.
        rc = direkt_oeffnen(kalw::DM_SCHREIBEN);
        ziel.datei = &direkt;
    } else {
        rc = sicher.Begin(name);
        ziel.datei = &sicher.GetDatei();
        ziel.vorschreiben = true;
    }
    if (rc) return Fehler(MELD_SCHR_OEFFNEN, rc);
    if (par.merkeverz && !fernzugriff) {
        PfadTeile teile;
        Split_PathName(name, teile);
        letztoeffnenverz = teile.verz;
        doc->m_dateiname2 = name;
    }
    return Anfang();
}

// The output buffer emptied and the byte-order mark the target starts with.
short SchreibLauf::Anfang() {
    Write_Satz(ziel, nullptr, 0, nullptr, SATZ_PUFFERNEU, doc, 0, 0);
    if (!anhaengen && !par.nomark && ziel.att.m_header != HEADER_OFF) {
        const std::string_view bom = Get_ByteOrderMark(ziel.att.m_encoding);
        char16_t einheiten[4];
        for (size_t i = 0; i < bom.size(); ++i)
            einheiten[i] = static_cast<unsigned char>(bom[i]);
        int w = 0;
        if (!Write_Satz(ziel, einheiten, static_cast<int>(bom.size()), &w, SATZ_AUSGABE, doc, 0, 0))
            return Fehler(MELD_SCHR_SCHREIBEN, ziel.fehler);
        bytes += w;
    }
    return 0;
}

short SchreibLauf::Ketten_Laenge(const FarRef& r, const SatzInfo& info, const BereichEintrag* eintrag) {
    int32_t summe = info.laenge;
    const int keybytes = par.key ? 8 * einheit : 0;
    // A two-byte field must also hold the bytes: UTF-16 halves the characters it covers.
    const int grenze = lenfeldbytes == 2
                           ? std::min(KETTE_MAX, (LENFELD2_MAX - lenfeldbytes - keybytes) / einheit)
                           : KETTE_MAX;
    if (info.satzende == SATZEND_CONT && ziel.att.m_encoding != ENCODING_UTF) {
        uint8_t vorende = SATZEND_CONT;
        FarRef n = r;
        while (vorende == SATZEND_CONT) {
            n = Get_NextSatz(n, doc, nullptr);
            if (Ref_Null(n) || (par.mehrdatei && n == par.mehrend)) break;
            SatzInfo folge;
            if (!Hole_Info(n, doc, folge)) break;
            if (folge.laenge < 0) continue;
            const BereichEintrag* sp = nullptr;
            if (Lage(folge.zeilnum, eintrag, &sp) != 0) break;
            if (summe + folge.laenge > grenze) break;
            summe += folge.laenge;
            ++fortsetz;
            vorende = folge.satzende;
        }
    }
    ziel.att.m_lenfeldschreib = static_cast<unsigned char>(lenfeldbytes);
    ziel.att.m_satzlaenge = static_cast<short>(summe);
    return 0;
}

// A record of one byte a character in memory, written in CHAR as a text line:
// its bytes are the file's bytes, so they go to the buffer as they are. False
// for any other record.
bool SchreibLauf::Satz_Schnell(const FarRef& r, const SatzInfo& info, short& rc) {
    const uint8_t* t = nullptr;
    if (info.laenge > 0 && !(t = Get_SatzText8(Get_Satz(r, doc)))) return false;
    const int n = info.laenge;
    if (n > schreibmaxlen) schreibmaxlen = static_cast<short>(n);
    Upd_LaengsterSatz(doc, n);
    rc = Roh(t, static_cast<size_t>(n));
    if (rc == 0) rc = Satz_Fertig(info);
    return true;
}

short SchreibLauf::Satz(const FarRef& r, const SatzInfo& info, const BereichEintrag* spalten) {
    if (schnell && !(spalten && spalten->spaltenanz > 0)) {
        short rc = 0;
        if (Satz_Schnell(r, info, rc)) return rc;
    }
    // A record is never longer than the store lets it be, but the buffer
    // follows the record rather than trust that.
    if (static_cast<size_t>(info.laenge) >= text.size()) {
        try {
            text.resize(static_cast<size_t>(info.laenge) + 1);
        } catch (const std::bad_alloc&) {
            return Fehler(MELD_SCHR_SPEICHER, ENOMEM);
        }
    }
    char16_t* t = text.data();
    if (info.laenge > 0 && Get_SatzText(r, doc, t) != 0) return Fehler(MELD_SCHR_SCHREIBEN, EIO);
    int n = info.laenge;
    if (n > schreibmaxlen && ziel.att.m_encoding != ENCODING_UTF) schreibmaxlen = static_cast<short>(n);
    Upd_LaengsterSatz(doc, n);
    if (umstellen) {
        // Where the text will stand in the new file, behind its key; kept for
        // every record written, so that a text changed meanwhile shifts nothing.
        int64_t pos = bytes;
        if (par.key) pos += 8 * (ziel.att.m_encoding == ENCODING_UTF ? 1 : einheit);
        if (!neupos.Anhaengen(static_cast<uint64_t>(pos))) return Fehler(MELD_SCHR_SPEICHER, ENOMEM);
    }

    if (spalten && spalten->spaltenanz > 0) {
        if (par.recmode == SCHREIB_LENFELD) {
            Meld_ERR(u"Schreiben von Spalten im Binärmodus derzeit nicht möglich");
            return Fehler(MELD_SCHR_SCHREIBEN, EINVAL);
        }
        if (par.key) {
            int w = 0;
            if (Write_IsamKey(info.zeilnum, ziel, doc, &w, 1))
                return Fehler(MELD_SCHR_SCHREIBEN, ziel.fehler);
            bytes += w;
        }
        for (int i = 0; i < spalten->spaltenanz; ++i) {
            const SpaltenPaar sp = spalten->spalten[i];
            if (sp.von < 0 || sp.von >= n) continue;
            const int bis = std::min<int>(sp.bis, n - 1);
            if (short rc = Teil(t + sp.von, bis - sp.von + 1, 1)) return rc;
        }
    } else {
        const bool fortsetzung = fortsetz > 0;
        if (fortsetzung) {
            --fortsetz;
        } else if (par.recmode == SCHREIB_LENFELD) {
            Ketten_Laenge(r, info, spalten);
        }
        if (multi && par.recmode == SCHREIB_TEXT && n >= openheaderendlen &&
            std::u16string_view(t, static_cast<size_t>(openheaderendlen)) == openheaderend &&
            !(vorlen1 == 0 && vorlen2 == 0)) {
            if (short rc = Satzende(satzendemodus == 1 || satzendemodus == 4 ? SATZEND_DOS : SATZEND_UNIX))
                return rc;
        }
        // The records a length field covers carry no key of their own.
        if (par.key && !fortsetzung) Write_IsamKey(info.zeilnum, ziel, doc, nullptr, 0);
        if (par.recmode == SCHREIB_FEST && par.fixlen > 0) {
            if (n < par.fixlen) {
                std::fill(t + n, t + par.fixlen, doc->m_format.fuellzeichen);
                ++zukurz;
            } else if (n > par.fixlen) {
                ++zulang;
            }
            n = par.fixlen;
        }
        if (short rc = Teil(t, n, 1)) return rc;
    }
    return Satz_Fertig(info);
}

short SchreibLauf::Satz_Fertig(const SatzInfo& info) {
    ++saetze;
    if (par.recmode == SCHREIB_TEXT && info.satzende != SATZEND_CONT)
        if (short rc = Satzende(info.satzende)) return rc;
    vorlen2 = vorlen1;
    vorlen1 = info.laenge;
    if (saetze % FORTSCHRITT_TAKT == 0) Show_Progress(1, saetze, doc->m_liste.satzanz);
    return 0;
}

// The whole of a memory area written as CHAR text lines, the usual save: the
// headers are walked here and the texts and record ends collected in blocks of
// a MiB, the bytes the record-by-record path writes in two calls a record. A
// text not kept in one byte a character goes through Satz.
short SchreibLauf::Durchgang_Schnell() {
    constexpr size_t BLOCK = size_t{1} << 20;
    try {
        block.resize(BLOCK);
    } catch (const std::bad_alloc&) {
        return Fehler(MELD_SCHR_SPEICHER, ENOMEM);
    }
    char* const b = block.data();
    size_t voll = 0;
    int laengster = -1;
    const auto raus = [&]() -> short {
        if (laengster >= 0) Upd_LaengsterSatz(doc, laengster);
        laengster = -1;
        const size_t n = voll;
        voll = 0;
        return n ? Roh(b, n) : 0;
    };
    // The bytes of a header's text of one byte a character, else null (Get_SatzText8).
    const auto text8 = [](const SatzKopf* k) -> const uint8_t* {
        return k && k->laenge > 0 && Ref_Art(k->text) == TEXT_BLOCK8 ? Mem_Adresse(k->text.Adr()) : nullptr;
    };
    // As in Durchgang: the texts of the records ahead are fetched in batches.
    constexpr int SCHUB = 32, VORAUS = 2 * SCHUB;
    FarRef r = doc->m_liste.erstsatz;
    FarRef voraus = r;
    int vorn = 0;
    while (!Ref_Null(r)) {
        if (vorn <= SCHUB)
            for (; vorn < VORAUS && !Ref_Null(voraus); ++vorn) {
                const SatzKopf* v = Get_Satz(voraus, doc);
                voraus = v ? v->naechster : nullref;
                v = Get_Satz(voraus, doc);
                if (const uint8_t* t = text8(v)) {
                    __builtin_prefetch(t);
                    __builtin_prefetch(t + v->laenge - 1);
                }
            }
        --vorn;
        const SatzKopf* k = Get_Satz(r, doc);
        if (!k) {
            raus();
            return Fehler(MELD_SCHR_SCHREIBEN, EIO);
        }
        const int n = k->laenge;
        const uint8_t* t = text8(k);
        if (n > 0 && !t) {
            const SatzInfo info{k->zeilnum, k->laenge, k->satzende};
            if (short rc = raus()) return rc;
            if (short rc = Satz(r, info, nullptr)) return rc;
        } else if (n >= 0) {
            if (BLOCK - voll < static_cast<size_t>(n) + 2)
                if (short rc = raus()) return rc;
            if (n > 0) std::memcpy(b + voll, t, static_cast<size_t>(n));
            voll += static_cast<size_t>(n);
            if (n > schreibmaxlen) schreibmaxlen = static_cast<short>(n);
            laengster = std::max(laengster, n);
            ++saetze;
            if (k->satzende != SATZEND_CONT) {
                const EndeTeil e = Ende_Bytes(k->satzende);
                std::memcpy(b + voll, CRLF8 + e.ab, static_cast<size_t>(e.n));
                voll += static_cast<size_t>(e.n);
            }
            vorlen2 = vorlen1;
            vorlen1 = n;
            if (saetze % FORTSCHRITT_TAKT == 0) Show_Progress(1, saetze, doc->m_liste.satzanz);
        }
        // The record's successor as the record-by-record path takes it, after the record's work.
        k = Get_Satz(r, doc);
        r = k ? k->naechster : nullref;
    }
    return raus();
}

short SchreibLauf::Durchgang(const BereichEintrag* eintrag) {
    if (!eintrag && schnell && !par.range && !par.mehrdatei && doc->m_datenort == DATENORT_M)
        return Durchgang_Schnell();
    FarRef r = doc->m_liste.erstsatz;
    if (par.mehrdatei) r = Get_NextSatz(par.mehrbeg, doc, nullptr);
    fortsetz = 0;
    // After a SORT the texts lie all over memory in record order, and waiting
    // for each took longer than the rest of the write: the texts of the records
    // ahead are fetched meanwhile (held in memory only, where a look ahead moves
    // no header out of a cache). Each fetch waits for its page's address and
    // its bytes; they go out in batches of SCHUB at once, so their waits
    // overlap, which one fetch per record among the record's work did not
    // (the write after a SORT of 2,000,000 records took half the time).
    constexpr int SCHUB = 32, VORAUS = 2 * SCHUB;
    const bool vorholen = doc->m_datenort == DATENORT_M;
    FarRef voraus = r;
    int vorn = 0; // records between r and voraus
    for (; !Ref_Null(r); r = Get_NextSatz(r, doc, nullptr), --vorn) {
        if (vorholen && vorn <= SCHUB)
            for (; vorn < VORAUS && !Ref_Null(voraus); ++vorn) {
                SatzKopf* k = nullptr;
                voraus = Get_NextSatz(voraus, doc, &k);
                if (const uint8_t* t = Get_SatzText8(k)) {
                    __builtin_prefetch(t);
                    __builtin_prefetch(t + k->laenge - 1);
                }
            }
        if (par.mehrdatei && r == par.mehrend) break;
        SatzInfo info;
        if (!Hole_Info(r, doc, info)) return Fehler(MELD_SCHR_SCHREIBEN, EIO);
        if (info.laenge < 0) continue;
        const BereichEintrag* spalten = nullptr;
        const int lage = Lage(info.zeilnum, eintrag, &spalten);
        if (lage < 0) continue;
        if (lage > 0) break;
        if (short rc = Satz(r, info, spalten)) return rc;
    }
    return 0;
}

short SchreibLauf::Wechsel_OpenDatei() {
    // One offset was kept for each record written: another count means that
    // the area changed since (a command run while the write pumped messages),
    // and it keeps reading its old file rather than take offsets of others.
    if (neupos.Anzahl() != static_cast<size_t>(std::max<int32_t>(doc->m_liste.satzanz, 0)))
        return Fehler(MELD_SCHR_WIEDEROEFF, ECANCELED);
    // The old descriptor stays until the new file is open, so the area can
    // read its texts whatever happens here.
    const int alt = doc->m_datei.m_exklhandle;
    const CDateiAtt altatt = doc->m_datei.m_att;
    doc->m_datei.m_exklhandle = DATEI_KEINHANDLE;
    doc->m_datei.m_att = ziel.att;
    doc->m_datei.m_att.m_teilweise = 0;
    if (Open_File(DATEI_LESEN_EXKL, name, doc->m_datei, 0) == 0 && doc->m_datei.m_exklhandle >= 0) {
        if (alt > STDERR_FILENO) ::close(alt);
        [[maybe_unused]] const bool passend = Update_OpenPositions(doc, neupos);
        assert(passend);
        doc->m_exklusiv = 1;
        return 0;
    }
    const int code = errno;
    doc->m_datei.m_exklhandle = alt;
    doc->m_datei.m_att = altatt;
    return Fehler(MELD_SCHR_WIEDEROEFF, code);
}

short SchreibLauf::Ende() {
    int w = 0;
    if (!Write_Satz(ziel, nullptr, 0, &w, SATZ_PUFFERRAUS, doc, 0, 0))
        return Fehler(MELD_SCHR_SCHREIBEN, ziel.fehler);
    if (stdhandle || par.senke) return 0;
    if (sicher.GetDatei().IsOpen()) {
        backupsync.Warten(); // the backup's name survives a crash before the target is replaced
        if (int rc = sicher.Commit(true)) return Fehler(MELD_SCHR_SCHREIBEN, rc);
        return 0;
    }
    // An append must reach the disk while it can still be cut back.
    if (altgroesse >= 0) {
        if (int rc = direkt.Sync()) return Fehler(MELD_SCHR_SCHREIBEN, rc);
    }
    if (int rc = direkt.Close()) {
        return Fehler(MELD_SCHR_SCHLIESSEN, rc);
    }
    return 0;
}

short SchreibLauf::Lauf() {
    if (short rc = Vorbereiten()) return rc;
    if (short rc = Sicherungskopie()) return rc;
    short rc = Oeffnen();
    const bool mitbereichen = par.range && bereichart == 2 && bereichanz > 0;
    const int durchgaenge = mitbereichen ? bereichanz : 1;
    for (int i = 0; rc == 0 && i < durchgaenge; ++i)
        rc = Durchgang(mitbereichen ? &bereichtab[i] : nullptr);
    if (rc == 0) rc = Ende();
    if (rc) {
        sicher.Discard();
        // An append that failed is cut back, so the file is what it was.
        if (altgroesse >= 0 && direkt.IsOpen()) (void)::ftruncate(direkt.GetHandle(), altgroesse);
        direkt.Close();
        // The target stays, so a linked backup would still be the same file as it.
        backupsync.Warten();
        if (backupverknuepft) Trenne_Backup(name, backup);
        return rc;
    }
    Show_Progress(1, doc->m_liste.satzanz, doc->m_liste.satzanz);
    if (par.outrecords) *par.outrecords = saetze;
    if (par.outbytes) *par.outbytes = bytes;

    if (umstellen) {
        rc = Wechsel_OpenDatei();
    } else if (!openmodus && !stdhandle && !par.intern) {
        // The next write without a request keeps what this one chose.
        doc->m_datei.m_att.m_encoding = ziel.att.m_encoding;
        doc->m_datei.m_att.m_header = ziel.att.m_header;
    }
    if (!par.intern && !stdhandle) {
        if (!par.nomark) Loesche_AutosaveArb(doc);
        // Only part of the area reached the file: the mark keeps the rest from being lost.
        if (!par.range) doc->Reset_Modif();
    }
    if (verlorenezeichen && !par.intern) Meld_ERR(Str_Format(Get_ResString(MELD_VERLOREN), verlorenezeichen));
    if (!par.intern) Show_CodeFehler();
    if (zukurz || zulang) {
        Meld_ERR(Str_Format(Get_ResString(MELD_FESTLAENGE), par.fixlen, zukurz, zulang));
        doc->m_dateistand.dateizeit = 0;
    }
    return rc;
}

} // namespace

short Write_FileData(const WriteFileParams& p) {
    CKalDoc* doc = p.doc;
    if (!doc) return kalw::Fehler_Set(EINVAL), MELD_SCHR_OEFFNEN;
    verlorenezeichen = 0;
    schreibmaxlen = 0;
    doc->m_maxsatzlen = -1;
    doc->m_maxsatzgueltig = 0;
    Reset_CodeFehler();
    if (doc->m_formstand.satzueberlauf) {
        Meld_ERR(Str_Format(Get_ResString(MELD_SATZLAENGE), u"WRITE", p.name));
        kalw::Fehler_Set(ECANCELED);
        return MELD_SCHR_UEBERLAUF;
    }
    const bool ganz = !p.append && !p.range && !Std_Handle(p.name) && !p.senke;
    if (!p.intern && !Std_Handle(p.name) && !Unvoll_Erlaubt(doc, p.name)) {
        kalw::Fehler_Set(ECANCELED);
        return MELD_SCHR_UNVOLL;
    }
    doc->m_schreibt = 1;
    Show_Progress(2, 0, 0);
    short rc = 0;
    {
        SchreibLauf lauf(p);
        rc = lauf.Lauf();
    }
    doc->m_schreibt = 0;
    if (rc == 0 && ganz) Unvoll_Geschrieben(doc, p.name);
    return rc;
}

bool Update_OpenPositions(CKalDoc* doc, const OpenPositionen& neupos) {
    if (!doc || !doc->m_exklusiv) return true;
    OpenPositionen::Leser leser(neupos);
    uint64_t pos = 0;
    for (FarRef r = doc->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, doc, nullptr)) {
        SatzKopf* k = Get_Satz(r, doc);
        if (!k || k->laenge < 0) continue;
        if (!leser.Naechster(pos)) return false;
        if (Ref_Art(k->text) == TEXT_DATEI) k->text = Ref_Datei(TEXT_DATEI, pos);
    }
    return !leser.Naechster(pos);
}
