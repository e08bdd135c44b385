// WRITE: the work area, or a range of it, to its own file, a named file, a
// standard stream, a ZIP element, a remote file or back through the file-send
// connection. WRITE [name][,][range][,option ...] | WRITE ALL; options CHAR UTF
// UCB UCL HEA NOHEA D X K O U N M=...
//
// A name is there when the argument begins with the variable sign, the quote
// character or S (stdout, stderr). Without O or U an existing file is only
// overwritten after question 3067; an area whose record length overflowed
// earlier is never written (3489). D and X change the record ends for this
// write only, the area's code for good.
#include "core/meldnr.h"
#include "interp/kdohandler.h"

#include "core/dokdatei.h"
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "fileio/satzformat.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/strhilf.h"
#include "fileio/kdoread.h"
#include "fileio/rewrite.h" // schreibsaetze, schreibbytes
#include "openft/fsend.h"
#include "core/optionen.h"
#include "core/satz.h"
#include "fileio/leser.h"
#include "transfer/fernzugriff.h"
#include "transfer/ftvariablen.h"
#include "interp/satzhilf.h"
#include "interp/dateihilfen.h"
#include "fileio/zipzugriff.h"
#include "fileio/dateimenue.h"
#include "fileio/zipname.h"
#include "interp/bereich.h"
#include "fileio/schreiber.h"
#include "interp/textoperand.h"
#include "fileio/letztedateien.h"
#include "platform/fehler.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "interp/arbfenster.h"
#include "interp/kdoziel.h"

#include <cstring>
#include <ctime>
#include <string>

using kalw::ID_YES;
using kalw::Str_Format;

namespace {

constexpr size_t FTATTR_MAX = 20; // letters and digits of M=
constexpr char16_t BEREICH_ENDE[] = u"oOuUxXdDnNkKcChH";

struct WriteKdo {
    std::u16string name;
    bool hatname = false;
    int prefixgeaendert = 0;
    bool bereich = false, key = false, ueberschreiben = false, anhaengen = false;
    unsigned char satzende = 0; // 1 after D, 2 after X
};

// The word at p, compared without regard to case; p moves behind it.
bool Wort(const char16_t*& p, const char16_t* ende, std::u16string_view wort) {
    if (static_cast<size_t>(ende - p) < wort.size()) return false;
    for (size_t i = 0; i < wort.size(); ++i)
        if (Gross_Ascii(p[i]) != wort[i]) return false;
    p += wort.size();
    return true;
}

// M=: B or T the transfer type, F, U or V the record format, digits the record length.
bool Ausw_FtAttribute(const char16_t*& p, const char16_t* ende, CKalDoc* doc) {
    const char16_t* anfang = p;
    int laenge = -1;
    while (p < ende && *p != u',') {
        if (static_cast<size_t>(p - anfang) >= FTATTR_MAX) return false;
        const char16_t c = Gross_Ascii(*p++);
        if (c == u'B' || c == u'T') {
            doc->m_fernatt.ftdatentyp = c;
        } else if (c == u'F' || c == u'U' || c == u'V') {
            doc->m_fernatt.ftsatzformat = c;
        } else if (c >= u'0' && c <= u'9') {
            laenge = (laenge < 0 ? 0 : laenge * 10) + (c - u'0');
            if (laenge > 99999) return false;
        } else {
            return false;
        }
    }
    if (laenge >= 0) doc->m_fernatt.ftsatzlaenge = laenge;
    return true;
}

// Option words that set the requested encoding or header mode, tested in this
// order (UTF before the letter U, NOHEA before N).
struct AttWort {
    std::u16string_view wort;
    unsigned char CDateiAtt::*feld;
    unsigned char wert;
};
const AttWort ATTWORTE[] = {
    {u"CHAR", &CDateiAtt::m_encoding, ENCODING_CHAR}, {u"UTF", &CDateiAtt::m_encoding, ENCODING_UTF},
    {u"UCB", &CDateiAtt::m_encoding, ENCODING_UCB},   {u"UCL", &CDateiAtt::m_encoding, ENCODING_UCL},
    {u"NOHEA", &CDateiAtt::m_header, HEADER_OFF},     {u"HEA", &CDateiAtt::m_header, HEADER_ON},
};

bool Att_Wort(const char16_t*& p, const char16_t* ende, CDateiAtt& att) {
    for (const AttWort& w : ATTWORTE)
        if (Wort(p, ende, w.wort)) {
            att.*w.feld = w.wert;
            return true;
        }
    return false;
}

int Ausw_Optionen(const char16_t* p, const char16_t* ende, CKalDoc* doc, WriteKdo& kdo) {
    while (p < ende) {
        if (*p == u',') {
            ++p;
        } else if (Att_Wort(p, ende, doc->m_dateiatt)) {
            continue;
        } else if (Wort(p, ende, u"M=")) {
            if (!Ausw_FtAttribute(p, ende, doc)) return 1;
        } else {
            switch (Gross_Ascii(*p++)) {
            case u'D':
                kdo.satzende = 1;
                break;
            case u'X':
                kdo.satzende = 2;
                break;
            case u'K':
                kdo.key = true;
                break;
            case u'O':
                kdo.ueberschreiben = true;
                break;
            case u'U':
                kdo.anhaengen = true;
                break;
            case u'N':
                kdo.ueberschreiben = false;
                break;
            default:
                return 1;
            }
        }
    }
    return 0;
}

// Name, range and options. Returns 0, or 1 after the error has been reported.
int Ausw_WriteKdo(CKalDoc* doc, KdoZiel* view, const char16_t* text, int laenge, WriteKdo& kdo) {
    const char16_t* p = text;
    const char16_t* ende = text + laenge;
    auto fehler = [] {
        Meld_ERRNr(MELD_3063);
        return 1;
    };
    const char16_t c0 = laenge > 0 ? text[0] : 0;
    if (c0 && (c0 == variablesign[0] || c0 == quotezeichen[0] || Gross_Ascii(c0) == u'S')) {
        kdo.hatname = true;
        if (Wort(p, ende, u"STDOUT")) {
            kdo.name = u"_stdout_";
        } else if (Wort(p, ende, u"STDERR")) {
            kdo.name = u"_stderr_";
        } else {
            std::u16string puf(static_cast<size_t>(satzpuflen) + 1, u'\0');
            short len = 0;
            const char16_t* hinter = nullptr;
            if (Ausw_TextOperand(p, puf.data(), &len, &hinter, doc, 1, 0) < 0 || len <= 0 || hinter > ende)
                return fehler();
            p = hinter;
            kdo.prefixgeaendert =
                Prefix_Dateiname(doc, std::u16string_view(puf.data(), static_cast<size_t>(len)), kdo.name);
        }
        if (kdo.name.empty()) return fehler();
        if (p < ende && *p == u',') ++p;
    }
    const char16_t* bereichende = p;
    while (bereichende < ende && !std::char_traits<char16_t>::find(BEREICH_ENDE, 16, *bereichende))
        ++bereichende;
    std::u16string bereich(p, bereichende);
    while (!bereich.empty() && bereich.back() == u',')
        bereich.pop_back();
    if (!bereich.empty()) {
        const int rc = Ausw_Bereich(bereich.c_str(), 1, view, 0);
        if (rc == 1) return fehler();
        if (rc) return 1; // the parser has reported what was wrong
        kdo.bereich = true;
    }
    if (Ausw_Optionen(bereichende, ende, doc, kdo)) return fehler();
    return 0;
}

bool Ist_StdStrom(std::u16string_view name) {
    return name == u"_stdout_" || name == u"_stderr_";
}

// The error of a failed write with the file and the system's reason.
void Meld_SchreibFehler(int rc, std::u16string_view name) {
    const std::u16string text = Get_ResString(rc);
    Meld_ERR(Str_Format(u"%s\n%s\n%s", text, Kuerz_Pfad(name, 70), kalw::Fehler_GetLetzterText()));
}

// A remote write: named, or the area's own remote file.
int Schreib_Fern(CKalDoc* doc, KdoZiel* view, const char16_t* kdowort, const std::u16string& name,
                 const WriteKdo& kdo) {
    if (Frage_FormatGeaendert(doc, name) != ID_YES) return 1;
    Tab_UmsetzArb(doc, view, 0);
    if (!prozstufe && !batchmodus && kdo.hatname) Add_RecentQuoted(name);
    unsigned char aktuell[8] = {}, gelesen[8] = {};
    // Without a name the area's own remote file: the remote access takes the names it keeps.
    const std::u16string& fern = kdo.hatname ? name : doc->m_fernname;
    int rc = Get_RemoteStatus(doc, view, fern, aktuell, gelesen);
    if (rc == 0 && Check_RemoteNewer(doc, name, gelesen, aktuell) == 2) rc = 1;
    if (rc == 0) {
        // Its own remote file is written over, as the menu's save does.
        const char16_t modus = kdo.anhaengen ? u'U' : (kdo.ueberschreiben || !kdo.hatname ? u'O' : u'N');
        rc = FernCall(doc, view, kdowort, kdo.hatname ? name.c_str() : u"",
                      kdo.hatname ? static_cast<int>(name.size()) : 0, modus, kdo.prefixgeaendert,
                      kdo.bereich, kdo.key);
    }
    Tab_UmsetzArb(doc, view, 1);
    return rc;
}

int Schreib_Zip(CKalDoc* doc, const ZipName& zip, const WriteKdo& kdo) {
    const int rc = Zip_WriteElement(zip, doc, kdo.anhaengen, kdo.bereich, kdo.key, kdo.ueberschreiben);
    if (rc == 0) {
        doc->m_arbstand.arbart = 10;
        doc->Doknum_Filename(true);
    }
    return rc;
}

void Add_Recent(CKalDoc* doc, const std::u16string& name) {
    if (kalw::CDocManager* dm = doc->GetDocManager(); dm && dm->onAddToRecent) dm->onAddToRecent(name);
}

// A local file, or a standard stream.
int Schreib_Lokal(CKalDoc* doc, KdoZiel* view, const std::u16string& name, const WriteKdo& kdo) {
    const bool eigen = !doc->m_dateiname.empty() && name == doc->m_dateiname;
    const bool strom = Ist_StdStrom(name);
    if (Frage_FormatGeaendert(doc, name) != ID_YES) return 1;
    bool fragen = !kdo.ueberschreiben && !kdo.anhaengen && doc->m_herkunft != 2 && !strom;
    if (eigen) {
        const int neuer = Check_FileNewer(name, doc->m_dateistand.dateizeit, doc);
        if (neuer == 2) return 1;
        if (neuer == 1) fragen = false;
    }
    if (fragen && Frage_DateiUeberschreib(name) != ID_YES) return 1;
    if (kdo.bereich && doc->m_exklusiv && eigen) {
        Meld_ERRNr(MELD_3373);
        return 1;
    }
    // A range or an append never makes the file the area's.
    const bool namewechsel = namechangewrite && !kdo.anhaengen && !kdo.bereich;
    int64_t saetze = 0, bytes = 0;
    WriteFileParams p;
    p.name = name;
    p.doc = doc;
    p.append = kdo.anhaengen;
    p.range = kdo.bereich;
    p.key = kdo.key;
    p.outrecords = &saetze;
    p.outbytes = &bytes;
    p.reopen = namewechsel;
    p.merkeverz = kdo.hatname;
    Tab_UmsetzArb(doc, view, 0);
    const short rc = Write_FileData(p);
    Tab_UmsetzArb(doc, view, 1);
    if (eigen) Merke_DateiZeit(name, doc);
    schreibsaetze = rc ? 0 : saetze;
    schreibbytes = rc ? 0 : bytes;
    if (rc) {
        Meld_SchreibFehler(rc, name);
        return rc;
    }
    if (strom) return 0;
    const std::u16string datei = Get_ResString(MELD_3064);
    const std::u16string zahlen =
        Str_Format(Get_ResString(kdo.anhaengen ? MELD_3065 : MELD_3066), saetze, bytes);
    const std::u16string meldung = Str_Format(u"%s\n%s\n%s", datei, Kuerz_Pfad(name, 70), zahlen);
    if (kdo.hatname && !kdo.anhaengen) {
        if (namewechsel || doc->m_dateiname.empty()) {
            doc->m_dateiname = name;
            Merke_DateiZeit(name, doc);
            doc->SetPathName(name, true);
            doc->m_herkunft = 1;
        } else {
            Add_Recent(doc, name);
        }
    }
    doc->Doknum_Filename(true);
    if (prozstufe || batchmodus)
        Meld_INF(meldung);
    else
        Show_StatusText(meldung);
    return 0;
}

// WRITE without a name: the area's own target, by the kind of area.
int Schreib_Eigen(CKalDoc* doc, KdoZiel* view, const char16_t* kdowort, const WriteKdo& kdo) {
    if (doc->m_arbstand.arbart == 0 && !doc->m_fernname.empty() && !doc->m_fernprofil.empty()) {
        const std::u16string name =
            Str_Format(u"%s R=%s M=%c%c%d", doc->m_fernname, doc->m_fernprofil, doc->m_fernatt.ftdatentyp,
                       doc->m_fernatt.ftsatzformat, doc->m_fernatt.ftsatzlaenge);
        if (doc->m_fernatt.ftsatzformat == u'U') {
            Meld_ERR(u"NO REWRITE of Files with RECFORM=UNDEF possible");
            return 1;
        }
        return Schreib_Fern(doc, view, kdowort, name, kdo);
    }
    if (doc->m_arbstand.arbart == 10 && doc->m_ferninfo->archiv[0] && doc->m_ferninfo->element[0]) {
        if (Frage_FormatGeaendert(doc, doc->m_dateiname) != ID_YES) return 1;
        return Schreib_Zip(doc, *doc->m_ferninfo, kdo);
    }
    if (Fsend_Aktiv(doc)) return Fsend_Schreiben(doc);
    if (doc->m_dateiname.empty()) {
        Meld_ERRNr(MELD_3063);
        return 1;
    }
    return Schreib_Lokal(doc, view, doc->m_dateiname, kdo);
}

// Shown one hour ahead of the stored time; a time in the last hour of a day
// moves into the next day (and month, year) rather than showing hour 24.
std::u16string Format_FernZeit(const unsigned char t[8]) {
    std::tm tm{};
    tm.tm_year = (t[0] << 8 | t[1]) - 1900;
    tm.tm_mon = t[2] - 1;
    tm.tm_mday = t[3];
    tm.tm_hour = t[4] + 1;
    tm.tm_min = t[5];
    tm.tm_sec = t[6];
    if (tm.tm_hour > 23) {
        const std::time_t s = ::timegm(&tm); // normalises the fields in place
        if (s == static_cast<std::time_t>(-1)) tm.tm_hour = t[4] + 1;
    }
    return Str_Format(u"%.2d.%.2d.%.4d - %.2d:%.2d:%.2d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900,
                      tm.tm_hour, tm.tm_min, tm.tm_sec);
}

} // namespace

int Check_RemoteNewer(CKalDoc* doc, std::u16string_view name, const unsigned char gelesen[8],
                      const unsigned char aktuell[8]) {
    if (prozstufe || batchmodus || startkdomodus) return 0;
    static constexpr unsigned char NULLZEIT[8] = {};
    if (!std::memcmp(gelesen, NULLZEIT, 8) || !std::memcmp(aktuell, NULLZEIT, 8) ||
        !std::memcmp(gelesen, aktuell, 8))
        return 0;
    const std::u16string fmt = Get_ResString(MELD_3237);
    const std::u16string frage =
        Str_Format(fmt, name, Format_FernZeit(gelesen), Format_FernZeit(aktuell), doc ? doc->m_doknum : 0);
    return Frage_Box(frage) == ID_YES ? 1 : 2;
}

int Kdo_Write(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    if (doc->m_formstand.satzende == 0) doc->m_formstand.satzende = RECEND_UNIX;
    const unsigned char altsatzende = doc->m_formstand.satzende;
    doc->m_dateiatt.Init();
    // A UNICODE area is never narrowed to CHAR; a file read as UTF-16 stays UTF-16.
    const unsigned char dateienc = doc->m_datei.m_att.m_encoding;
    if (doc->m_format.code == codeunicode && dateienc != ENCODING_UCB && dateienc != ENCODING_UCL)
        doc->m_dateiatt.m_encoding = ENCODING_UTF;
    if (Frage_LeereDatei(doc) != ID_YES) return 1;
    if (laenge == 3 && Gross_Ascii(text[0]) == u'A' && Gross_Ascii(text[1]) == u'L' &&
        Gross_Ascii(text[2]) == u'L') {
        // The view saves; without one of its own the area's first view does.
        if (!view) view = Get_ErstesZiel(doc);
        if (view) view->Save_AllArb();
        return 0;
    }
    WriteKdo kdo;
    if (Ausw_WriteKdo(doc, view, text, laenge, kdo)) return 1;
    if (doc->m_formstand.satzueberlauf) {
        Meld_ERRNr(MELD_SCHR_UEBERLAUF);
        return 1;
    }
    if (kdo.satzende == 1) {
        doc->m_formstand.satzende = 1;
        doc->m_format.code = codedos;
        doc->Set_CodeBlank();
    } else if (kdo.satzende == 2) {
        doc->m_formstand.satzende = 2;
        doc->m_format.code = codeunix;
        doc->Set_CodeBlank();
    }
    int rc = 0;
    ZipName zip;
    if (!kdo.hatname)
        rc = Schreib_Eigen(doc, view, kdowort, kdo);
    else if (Is_FernDatei(kdo.name))
        rc = Schreib_Fern(doc, view, kdowort, kdo.name, kdo);
    else if (Zip_SplitName(kdo.name, &zip))
        rc = Schreib_Zip(doc, zip, kdo);
    else
        rc = Schreib_Lokal(doc, view, kdo.name, kdo);
    if (kdo.satzende) doc->m_formstand.satzende = altsatzende;
    // The file now holds the records as they stand: the host's lines follow them.
    if (rc == 0) doc->Plugin_KorrZeilennr();
    return rc;
}
