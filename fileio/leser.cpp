// Read_FileData: the frame of one read. It decides OPEN mode and the line-number
// step, opens the file once per range (standard input once), runs the pass
// that fits the file's format, restarts a single-file text read in binary mode
// when a line is too long for a record, and afterwards names the area, reports
// KEY counts and mixed record ends, and frames multi-file reads by open headers.
//
// The step shrinks with the file size (about 50 bytes a line fit below
// 9999.9999); line numbers above that are left for the renumbering and are kept
// below the store's reserved values.
#include "fileio/leser_int.h"
#include "interp/dateihilfen.h"

#include "core/anfangswert.h"
#include "core/codeconv.h"
#include "core/codetab.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/modulreset.h"
#include "core/protokoll.h"
#include "core/satzliste.h"
#include "core/speicher.h"
#include "core/satz.h"
#include "core/dateidienst.h"
#include "interp/satzhilf.h"
#include "core/undo.h"
#include "interp/kdomem.h"
#include "interp/numerierung.h"
#include "core/strhilf.h"
#include "fileio/datei.h"
#include "fileio/kdoread.h"
#include "fileio/kodierung.h"
#include "fileio/unvollstaendig.h"
#include "platform/datei.h"
#include "platform/format.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <exception>
#include <unistd.h>

unsigned char pipezeile2aus = 0;
unsigned char fernzugriff = 0;

namespace {
// Start values of this file's globals, taken right after their definitions above.
const auto anfangswerte_leser = std::make_tuple(Anfangswert(pipezeile2aus), Anfangswert(fernzugriff));
} // namespace

NeuNumerVoraus neunumervoraus;

void Reset_Leser() {
    Anfangswerte_Zurueck(anfangswerte_leser);
    neunumervoraus = {};
}
KALW_MODULRESET(RESET_LESER, Reset_Leser)

// ---- The unit reader ---------------------------------------------------------

namespace {
// The stream of the read in progress and the handle that stands for it.
LeserQuelle* aktquelle = nullptr;
constexpr int QUELLE_HANDLE = -2;
} // namespace

int Leser_PufferFuellen(CKalDoc* doc, int handle, bool stdinflag) {
    unsigned char* p = doc->m_datei.m_puffer;
    const int rest = std::max(0, doc->m_leser.lesepufanz - doc->m_leser.lesepufpos);
    if (rest) std::memmove(p, p + doc->m_leser.lesepufpos, static_cast<size_t>(rest));
    doc->m_leser.lesepufpos = 0;
    doc->m_leser.lesepufanz = rest;
    ssize_t r;
    if (handle == QUELLE_HANDLE && aktquelle) {
        r = aktquelle->Lies(p + rest, DATEI_PUFDATEN - rest);
    } else {
        do {
            r = ::read(handle, p + rest, static_cast<size_t>(DATEI_PUFDATEN - rest));
        } while (r < 0 && errno == EINTR);
    }
    if (r > 0) {
        doc->m_leser.lesepufanz = rest + static_cast<int>(r);
        p[doc->m_leser.lesepufanz] = 0;
        return static_cast<int>(r);
    }
    if (r == 0 || stdinflag)
        doc->m_leser.dateiende = 1;
    else
        doc->m_leser.lesefehler = 1;
    return 0;
}

int Get_DateiZeichen(CKalDoc* doc, int stdinflag, int* unitlen, int openmode) {
    const int handle = stdinflag  ? STDIN_FILENO
                       : openmode ? doc->m_datei.m_exklhandle
                                  : doc->m_datei.m_handle;
    const unsigned char enc = doc->m_datei.m_att.m_encoding;
    const int bytes = enc == ENCODING_UCB || enc == ENCODING_UCL ? 2 : 1;
    while (doc->m_leser.lesepufanz - doc->m_leser.lesepufpos < bytes && !doc->m_leser.dateiende &&
           !doc->m_leser.lesefehler)
        Leser_PufferFuellen(doc, handle, stdinflag != 0);
    const int rest = doc->m_leser.lesepufanz - doc->m_leser.lesepufpos;
    const unsigned char* p = doc->m_datei.m_puffer + doc->m_leser.lesepufpos;
    if (rest >= bytes || (rest == 1 && doc->m_leser.dateiende)) {
        const int n = std::min(rest, bytes);
        doc->m_leser.lesepufpos += n;
        *unitlen = n;
        if (n == 1) return p[0];
        return enc == ENCODING_UCB ? (p[0] << 8) | p[1] : p[0] | (p[1] << 8);
    }
    *unitlen = 0;
    return -1;
}

void Init_LesePuffer(CKalDoc* doc) {
    doc->m_leser.lesepufanz = doc->m_leser.lesepufpos = 0;
    doc->m_leser.dateiende = doc->m_leser.lesefehler = 0;
}

int Is_DateiEnde(CKalDoc* doc) {
    return doc->m_leser.dateiende;
}
int Is_LeseFehler(CKalDoc* doc) {
    return doc->m_leser.lesefehler;
}

// ---- The longest-record cache -----------------------------------------------

int Upd_LaengsterSatz(CKalDoc* doc, int len) {
    if (len <= doc->m_maxsatzlen) return 0;
    doc->m_maxsatzlen = static_cast<short>(std::min(len, 32767));
    doc->m_maxsatzgueltig = 2;
    return 1;
}

short Get_LaengsterSatz(CKalDoc* doc) {
    short best = -1;
    FarRef bestref = nullref;
    int idx = 0, bestidx = 0;
    SatzKopf* k = nullptr;
    for (FarRef r = doc->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, doc, &k), ++idx) {
        k = Get_Satz(r, doc);
        if (!k) break;
        if (k->laenge > best) {
            best = k->laenge;
            bestref = r;
            bestidx = idx;
        }
    }
    if (Ref_Null(bestref)) return 0;
    doc->m_maxsatzlen = best;
    doc->m_leser.maxsatzref = bestref;
    doc->m_leser.maxsatzidx = bestidx;
    doc->m_maxsatzgueltig = 1;
    return best;
}

// ---- Read_FileData ------------------------------------------------------------

namespace {

bool Endet_Stdin(std::u16string_view name) {
    constexpr std::u16string_view STDIN = u"_stdin_";
    if (name.size() < STDIN.size()) return false;
    const std::u16string_view ende = name.substr(name.size() - STDIN.size());
    for (size_t i = 0; i < STDIN.size(); ++i) {
        char16_t c = ende[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
        if (c != STDIN[i]) return false;
    }
    return true;
}

void Schliesse_Exklusiv(CKalDoc* doc) {
    if (!doc->m_exklusiv && doc->m_datei.m_exklhandle < 0) return;
    if (doc->m_datei.m_exklhandle > STDERR_FILENO && ::close(doc->m_datei.m_exklhandle) != 0) dmsflag = 1;
    doc->m_datei.m_exklhandle = DATEI_KEINHANDLE;
    doc->m_exklusiv = 0;
}

int32_t Schritt_AusGroesse(int64_t groesse) {
    const int64_t y = groesse / 50;
    if (y >= 10000000) return 1;
    if (y >= 1000000) return 10;
    if (y >= 100000) return 100;
    if (y >= 10000) return 1000;
    return 10000;
}

// "%s.%.3d" of string 3080 and the area number: the name of a nameless area.
void Arb_Namenlos(CKalDoc* doc) {
    doc->m_dateiname.clear();
    doc->SetPathName(
        kalw::Str_Format(u"%s.%.3d", Get_ResString(MELD_DATEINAME), static_cast<int>(doc->m_doknum)));
    doc->m_dateistand.dateizeit = 0;
}

// The name the open headers show: the display name without its quotes, the
// ZIP element, or the file.
std::u16string Kopf_Name(const LeseLauf& l) {
    if (const char16_t* d = l.par.display) {
        std::u16string_view s(d);
        if (!s.empty()) s.remove_prefix(1);
        const size_t q = s.rfind(u'\'');
        return std::u16string(q == std::u16string_view::npos ? s : s.substr(0, q));
    }
    if (l.doc->m_zipkopf) return l.doc->m_leser.zipkopfname;
    return l.name;
}

// What a restart in binary mode keeps of the emptied area.
struct ArbRest {
    CDateiAtt dateiatt;
    unsigned char datenort;
    std::u16string dateiname, fernname, fernprofil, fernparam;
    void Merke(CKalDoc* d) {
        dateiatt = d->m_dateiatt;
        datenort = d->m_datenort;
        dateiname = d->m_dateiname;
        fernname = d->m_fernname;
        fernprofil = d->m_fernprofil;
        fernparam = d->m_fernatt.fernparam;
    }
    void Setze(CKalDoc* d) const {
        d->m_dateiatt = dateiatt;
        d->m_datenort = datenort;
        d->m_dateiname = dateiname;
        d->m_fernname = fernname;
        d->m_fernprofil = fernprofil;
        d->m_fernatt.fernparam = fernparam;
    }
};

// Opens the file for one pass and sets the encoding, length-field kind and
// skip of the pass. False with ergebnis 3061.
bool Pass_Oeffnen(LeseLauf& l) {
    CKalDoc* doc = l.doc;
    CDatei& datei = doc->m_datei;
    if (l.stdinflag) {
        l.handle = STDIN_FILENO;
        datei.m_att.m_encoding = doc->m_dateiatt.m_encoding;
        datei.m_att.m_header = doc->m_dateiatt.m_header;
    } else if (l.par.quelle) {
        // The head the detection looks at goes into the buffer the pass reads on from.
        datei.m_att.Init();
        datei.m_att.m_header = doc->m_dateiatt.m_header;
        datei.m_att.m_encoding = doc->m_dateiatt.m_encoding;
        datei.m_att.m_teilweise = l.par.bereich;
        l.handle = QUELLE_HANDLE;
        while (doc->m_leser.lesepufanz < static_cast<int>(KOPF_INHALTLEN) && !doc->m_leser.dateiende &&
               !doc->m_leser.lesefehler)
            Leser_PufferFuellen(doc, l.handle, false);
        const size_t anz = std::min(static_cast<size_t>(doc->m_leser.lesepufanz), KOPF_INHALTLEN);
        if (doc->m_leser.lesefehler || Open_StromKopf(l.name, datei, doc->m_datei.m_puffer, anz) != 0) {
            l.ergebnis = doc->m_leser.lesefehler ? MELD_LESEN : MELD_OEFFNEN;
            l.fehlerno = doc->m_leser.lesefehler ? errno : ECANCELED;
            dmsflag = 1;
            return false;
        }
        doc->m_leser.lesepufpos = std::min<int>(datei.m_att.m_skip, doc->m_leser.lesepufanz);
        l.basis = -static_cast<int64_t>(doc->m_leser.lesepufpos);
    } else {
        if (l.openmodus) Schliesse_Exklusiv(doc);
        datei.m_att.Init();
        datei.m_att.m_header = doc->m_dateiatt.m_header;
        datei.m_att.m_encoding = doc->m_dateiatt.m_encoding;
        datei.m_att.m_teilweise = l.par.bereich;
        errno = 0;
        const int rc = Open_File(l.openmodus ? DATEI_LESEN_EXKL : DATEI_LESEN, l.name, datei, 0);
        const int fehler = rc == 1 ? ECANCELED : errno;
        l.handle = l.openmodus ? datei.m_exklhandle : datei.m_handle;
        if (l.handle < 0) {
            l.ergebnis = MELD_OEFFNEN;
            l.fehlerno = fehler;
            dmsflag = 1;
            return false;
        }
        if (l.openmodus) doc->m_exklusiv = 1;
    }
    l.geoeffnet = true;
    l.enc = datei.m_att.m_encoding;
    if (l.enc == ENCODING_NONE || l.enc > ENCODING_UCL) l.enc = ENCODING_CHAR;
    datei.m_att.m_encoding = l.enc;
    l.skip = l.stdinflag ? 0 : datei.m_att.m_skip;
    l.lenfeld = l.stdinflag ? 0 : datei.m_att.m_lenfeld;
    l.unitbytes = l.enc == ENCODING_UCB || l.enc == ENCODING_UCL ? 2 : 1;
    if (l.enc != ENCODING_CHAR) {
        doc->m_format.code = codeunicode;
        doc->m_format.subcode = 0;
    }
    return true;
}

// Closes the shared handle after a pass (standard input and OPEN mode stay).
bool Pass_Schliessen(LeseLauf& l) {
    if (l.stdinflag || l.openmodus) return true;
    CDatei& datei = l.doc->m_datei;
    const bool ok = datei.m_handle < 0 || ::close(datei.m_handle) == 0;
    datei.m_handle = DATEI_KEINHANDLE;
    if (!ok) dmsflag = 1;
    return ok;
}

// Runs the passes (one per range); false when the read stopped.
bool Lies_Passes(LeseLauf& l, bool& kopf) {
    CKalDoc* doc = l.doc;
    const bool mitbereich = l.par.bereich && bereichanz > 0;
    const int passes = mitbereich ? bereichanz : 1;
    for (int i = 0; i < passes; ++i) {
        l.akt = mitbereich ? &bereichtab[i] : nullptr;
        l.zaehler = 0;
        Init_LesePuffer(doc);
        l.basis = 0;
        if (!Pass_Oeffnen(l)) return false;
        if (l.multi && !kopf) {
            OpenHeader oh;
            Get_OpenHeader(l.name, Kopf_Name(l), l.enc, oh);
            kopf = true;
            if (!l.Kopfsatz(oh.Text(false), false)) return false;
        }
        if (l.par.lenkind && !l.lenfeld) l.lenfeld = l.par.lenkind;
        if (doc->m_fernatt.ftsatzformat == u'U') l.lenfeld = 4;
        if (l.binaer) l.lenfeld = 0; // binary records hold the bytes as they are, length fields too
        l.bytebis = -1;
        if (l.akt && l.binaer) {
            if (l.akt->vomende) {
                l.bytevon = l.groesse - l.akt->zahlvon + 1;
                l.bytebis = l.groesse - l.akt->zahlbis;
            } else {
                l.bytevon = l.akt->zahlvon;
                l.bytebis = l.akt->zahlbis;
            }
        }
        bool ok;
        if (l.par.inputkind == u'F' && l.par.fixlen > 0)
            ok = l.Pass_Fest(l.par.fixlen);
        else if (l.lenfeld)
            ok = l.Pass_Lenfeld();
        else if (l.binaer)
            ok = l.Pass_Binaer();
        else
            ok = l.Pass_Text();
        if (l.vorlauf) Mem_Vorlauf(doc, 0); // the pass is over: nothing more is known
        l.vorlauf = false;
        if (doc->m_leser.lesefehler) {
            l.ergebnis = MELD_LESEN;
            l.fehlerno = errno;
            dmsflag = 1;
            if (l.openmodus) Schliesse_Exklusiv(doc);
            ok = false;
        }
        if (l.neustart || !ok) {
            if (l.ergebnis || l.neustart) {
                Pass_Schliessen(l);
                return false;
            }
            // a range that ended the pass
        }
        if (!Pass_Schliessen(l)) return false;
    }
    return true;
}

// The restart of a single-file text read in binary mode: the area is emptied,
// keeping its remote information, requested attributes and data location.
void Neustart_Binaer(LeseLauf& l) {
    CKalDoc* doc = l.doc;
    if (l.openmodus) Schliesse_Exklusiv(doc);
    ArbRest rest;
    rest.Merke(doc);
    Clear_Arb(doc);
    rest.Setze(doc);
    doc->m_dateistand.binaer = doc->m_dateistand.keinconv = 1;
    l.binaer = true;
    l.neustart = false;
    l.zeilnum = l.schritt;
    l.versatz = l.gespeichert = 0;
    l.erstref = nullref;
    l.ueberlauf = l.gesplittet = l.gemischt = false;
    l.ersteende = 0;
    doc->m_formstand.satzende = 0;
    doc->m_maxsatzlen = -1;
    doc->m_maxsatzgueltig = 0;
}

void Meld_Datei(int nr, const std::u16string& name, int64_t zahl) {
    Meld_MSG(kalw::Str_Format(Get_ResString(nr), Kuerz_Pfad(name), zahl));
}

// The end of a read numbered ahead: when the area holds just the records read
// and the renumbering that follows gives them another step than the read's, they
// get its numbers now; when it will not renumber (fewer than 10,000 records, a
// failed read, numbers past 9999.9999), they get back the numbers a read without
// the request gives. Returns the number the last record would have had without
// the request when the records now hold the renumbering's numbers, else -1.
int64_t Nummern_Fertig(LeseLauf& l, bool ok) {
    CKalDoc* doc = l.doc;
    const int64_t n = l.gespeichert;
    const int32_t ziel = ok && !l.ueberlauf && n == doc->m_liste.satzanz ? NeuNumer_Schritt(n) : 0;
    const auto original = [&l](int64_t i) {
        return static_cast<int32_t>(
            std::min<int64_t>(l.schritt + l.versatz + i * l.schritt, ZEILNUM_UNLINKED - 1));
    };
    if (ziel != l.schritt && (ziel || l.versatz)) {
        FarRef r = l.erstref;
        for (int64_t i = 0; i < n && !Ref_Null(r); ++i) {
            SatzKopf* k = Get_Satz(r, doc);
            if (!k) break;
            k->zeilnum = ziel ? static_cast<int32_t>(ziel * (i + 1)) : original(i);
            r = k->naechster;
        }
    }
    if (!ziel) return -1;
    neunumervoraus.gerade = doc;
    neunumervoraus.schritt = ziel;
    neunumervoraus.anzahl = static_cast<int>(n);
    return original(n - 1);
}

// What follows a read, successful or not.
void Lese_Ende(LeseLauf& l) {
    CKalDoc* doc = l.doc;
    const bool ok = l.ergebnis == 0;
    if (ok && !l.multi) {
        const int code = Erm_AutoCode(doc, 0, AUTOCODE_WAHL);
        if (l.leervorher && code >= 0) {
            doc->m_format.code = static_cast<unsigned char>(code);
            doc->m_format.subcode = 0;
        }
    }
    if (l.par.bereich) doc->m_formstand.rangedaten = 1;
    if (ok && l.multi) {
        OpenHeader oh;
        Get_OpenHeader(l.name, Kopf_Name(l), l.enc, oh);
        if (l.Kopfsatz(oh.Text(true), true) && l.leervorher)
            Get_OpenHeaderName(doc, Get_ErsterSatz(doc), nullptr);
    }
    if (ok && l.gemischt && (prozstufe || batchmodus || l.multi) && meldausgabe && !dateilauf) {
        Prot_ZeitText(l.name.c_str());
        Prot_ZeitText(Get_ResString(MELD_GEMISCHT));
    }
    if (ok && !l.multi && !l.stdinflag && l.leervorher) {
        doc->m_dateiname = l.name;
        doc->SetPathName(l.name, true);
        if (fernzugriff)
            doc->m_dateistand.dateizeit = 0;
        else
            Merke_DateiZeit(l.name, doc);
    } else {
        Arb_Namenlos(doc);
        if (!l.multi) doc->Set_Modif();
    }
    if (l.ueberlauf)
        doc->m_leser.nummerstatus =
            (!l.multi && !l.par.bereich && !l.leervorher) || doc->m_liste.satzanz > 99999999 ? 2 : 1;
    const int64_t letzteohne = l.vorausnumeriert ? Nummern_Fertig(l, ok) : -1;
    if (doc->m_liste.satzanz > 0) {
        const int32_t s = doc->m_format.zeilschritt[1] > 0 ? doc->m_format.zeilschritt[1] : 10000;
        SatzKopf* k = Get_Satz(Get_LetzterSatz(doc), doc);
        const int64_t letzte = letzteohne >= 0 ? letzteohne : k ? static_cast<uint32_t>(k->zeilnum) : 0;
        doc->m_leser.einfuegenr = 0;
        doc->m_format.zeilschritt[0] =
            static_cast<int32_t>(std::min<int64_t>(s * ((letzte + s) / s), ZEILNUM_UNLINKED - 1));
    }
    if (ok && (l.zukurz || l.falschnr || l.nichtaufst))
        Meld_ERR(kalw::Str_Format(Get_ResString(MELD_KEYFEHLER), Kuerz_Pfad(l.name), l.zukurz, l.falschnr,
                                  l.nichtaufst));
    if (l.restbytes >= 0) Meld_Datei(MELD_RESTSATZ, l.name, l.restbytes);
    if (l.restbyte) Meld_Datei(MELD_RESTBYTE, l.name, 1);
    if (l.gesplittet) doc->m_leser.gesplittet = 1;
}

// Steps 2 to 12 of a read whose buffers are there.
void Lies_Schritte(LeseLauf& l) {
    CKalDoc* doc = l.doc;
    // Line-number step
    kalw::DateiInfo info;
    if (l.par.quelle)
        l.groesse = std::max<int64_t>(0, l.par.quelle->groesse);
    else if (!l.stdinflag && kalw::Datei_GetInfo(l.name, info) == 0)
        l.groesse = info.groesse;
    l.schritt = Schritt_AusGroesse(l.groesse);
    if (l.openmodus && !doc->m_leser.einfuegenr)
        doc->m_format.zeilschritt[0] = doc->m_format.zeilschritt[1] = l.schritt;
    // Binary chunks: 64 bytes, or the size in millions rounded up to 16, within a record.
    const int64_t mio = (l.groesse + 999999) / 1000000;
    l.chunklen = static_cast<int>(std::min<int64_t>(std::max<int64_t>(64, (mio + 15) / 16 * 16), maxsatzlen));

    // Start line
    l.leervorher = doc->m_liste.satzanz == 0;
    if (!l.leervorher) {
        if (l.openmodus && doc->m_exklusiv) {
            l.ergebnis = MELD_OPENBELEGT;
            l.fehlerno = 0;
            dmsflag = 1;
        } else if (!doc->m_leser.einfuegenr) {
            const int64_t s = doc->m_format.zeilschritt[1] > 0 ? doc->m_format.zeilschritt[1] : 10000;
            SatzKopf* k = Get_Satz(Get_LetzterSatz(doc), doc);
            const int64_t letzte = k ? static_cast<uint32_t>(k->zeilnum) : 0;
            l.zeilnum = s * ((letzte + s) / s);
        } else {
            l.zeilnum = doc->m_format.zeilschritt[0];
        }
    } else {
        // The views of an empty area may hold its placeholder rows in the list; they
        // go first, else the records would be linked in front of them and the views
        // would go on showing the empty rows.
        doc->UpdateAllViews(nullptr, HINT_WINSAETZE);
        Clear_Undo(doc, 2);
        Clear_Redo(doc, 2);
        if (l.openmodus) Schliesse_Exklusiv(doc);
        l.zeilnum = doc->m_format.zeilschritt[0];
    }
    if (l.zeilnum <= 0) l.zeilnum = l.schritt;
    // A read into an empty area that its caller renumbers by the record count at
    // once numbers its records from its own step on: most often that is the
    // renumbering's step, and the records need no second walk (Nummern_Fertig).
    neunumervoraus.gerade = nullptr;
    if (neunumervoraus.folgt == doc) {
        neunumervoraus.folgt = nullptr;
        if (l.leervorher && !l.ergebnis && !l.multi && !l.par.bereich && !l.key && !l.par.neulesen &&
            !doc->m_leser.einfuegenr) {
            l.vorausnumeriert = true;
            l.versatz = l.zeilnum - l.schritt;
            l.zeilnum = l.schritt;
        }
    }

    // Passes, restarted once in binary mode when a line is too long
    bool kopf = false;
    if (!l.ergebnis && !Lies_Passes(l, kopf) && l.neustart) {
        if (l.par.quelle) {
            l.ergebnis = LESER_WIEDERHOLEN; // a stream is not read twice
        } else {
            Neustart_Binaer(l);
            Lies_Passes(l, kopf);
        }
    }
    // End of the read; a file that was never opened leaves the area alone
    if (l.geoeffnet) Lese_Ende(l);
}

} // namespace

short Read_FileData(const ReadFileParams& p) {
    assert(p.doc);
    CKalDoc* doc = p.doc;
    LeseLauf l(p);
    l.name.assign(p.name);
    l.modus = p.modus == u'M' && p.bereich ? u'R' : p.modus;
    l.multi = p.multi != 0;
    l.key = p.key != 0;
    l.binaer = l.modus == u'B';
    l.stdinflag = Endet_Stdin(p.name);

    // Preparation
    leseaktiv = 1;
    doc->m_liest = 1;
    doc->m_maxsatzlen = -1;
    doc->m_maxsatzgueltig = 0;
    if (doc->m_exklusiv)
        l.openmodus = p.location == 2;
    else
        l.openmodus = p.location == 2 || (p.location == 1 && (doc->m_datenort == 2 || doc->m_datenort == 3));
    if (l.stdinflag || p.quelle) l.openmodus = false; // texts cannot be read back from a stream
    LeserQuelle* const quellevorher = aktquelle;
    aktquelle = p.quelle;
    // A read that is not in OPEN mode must not take the attributes of the file
    // whose texts the area keeps.
    const bool attbehalten = doc->m_exklusiv && !l.openmodus;
    const CDateiAtt altatt = doc->m_datei.m_att;
    const int altexkl = doc->m_datei.m_exklhandle;
    const size_t puflen = sizeof(char16_t) * static_cast<size_t>(satzpuflen + 8);
    l.roh = static_cast<char16_t*>(Mem_AllocTab(puflen));
    l.text = static_cast<char16_t*>(Mem_AllocTab(puflen));
    l.spalt = static_cast<char16_t*>(Mem_AllocTab(puflen));
    unicodeantwort = 0;
    doc->m_dateiatt.m_encoding = p.encoding;
    if (l.modus == u'R') doc->m_dateistand.binaer = doc->m_dateistand.keinconv = 0;
    if (l.modus == u'B') doc->m_dateistand.binaer = doc->m_dateistand.keinconv = 1;
    if (!l.multi) Erm_AutoCode(doc, 0, AUTOCODE_START);
    Show_Progress(2, 0, 0);

    if (!l.roh || !l.text || !l.spalt) {
        l.ergebnis = MELD_SPEICHER;
        l.fehlerno = ENOMEM;
    } else {
        // Memory the store or a text cannot get ends the read like a full store.
        try {
            Lies_Schritte(l);
        } catch (const std::exception&) {
            l.ergebnis = MELD_SPEICHER;
            l.fehlerno = ENOMEM;
        }
    }

    // Clean-up
    Mem_FreeTab(l.roh);
    Mem_FreeTab(l.text);
    Mem_FreeTab(l.spalt);
    if (!l.stdinflag && doc->m_datei.m_handle >= 0 && !l.openmodus) {
        ::close(doc->m_datei.m_handle);
        doc->m_datei.m_handle = DATEI_KEINHANDLE;
    }
    if (attbehalten && doc->m_datei.m_exklhandle == altexkl) doc->m_datei.m_att = altatt;
    doc->m_liest = 0;
    if (l.protokoll) {
        doc->m_fernprofil.clear();
        Arb_Namenlos(doc);
        doc->Reset_Modif();
    }
    if (doc->m_arbstand.updatefaellig) {
        doc->UpdateAllViews(nullptr);
        doc->m_arbstand.updatefaellig = 0;
    }
    leseaktiv = 0;
    aktquelle = quellevorher;
    unicodeantwort = 0;
    if (!l.leervorher) doc->m_maxsatzgueltig = 0;
    Show_Progress(2, 0, 0);
    short erg = l.ergebnis;
    // Stopped part-way: the records read so far stay, and the file must not be
    // written over with them unawares. A multi-file read takes its part out again.
    const bool teilweise =
        erg == MELD_SPEICHER || erg == MELD_LESEN || erg == MELD_UTF8 || erg == MELD_LENFELD;
    if (teilweise && l.geoeffnet && !l.multi && !l.stdinflag) Unvoll_Merken(doc, l.name);
    if (!erg && l.gesplittet) erg = MELD_ZULANG;
    errno = l.fehlerno;
    return erg;
}
