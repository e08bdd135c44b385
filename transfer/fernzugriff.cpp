// The remote file operation. The operand names a profile (or a batch file), the
// remote name and options; the data go through a temporary file in the private
// temporary folder that the reader and writer cores read and write as any file,
// except a READ through an FTP or SFTP profile into an empty area, which the
// reader takes while it arrives (transfer/fernstrom.h).
#include "transfer/fernzugriff.h"

#include "core/autosave.h"
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/protokoll.h"
#include "core/satzliste.h"
#include "core/arbverz.h"
#include "core/dateidienst.h"
#include "core/dokdatei.h"
#include "core/sondersetz.h"
#include "core/speicher.h"
#include "core/strhilf.h"
#include "core/textschreiber.h"
#include "fileio/dateiatt.h"
#include "fileio/dateimenue.h"
#include "fileio/leser.h"
#include "fileio/schreiber.h"
#include "interp/arbfenster.h"
#include "interp/dateihilfen.h"
#include "interp/kdoausf.h"
#include "interp/kdosort.h"
#include "interp/msgpump.h"
#include "interp/prozstart.h"
#include "interp/textoperand.h"
#include "lang/outline.h"
#include "lang/syhili.h"
#include "platform/datei.h"
#include "platform/fehler.h"
#include "platform/format.h"
#include "platform/prozess.h"
#include "platform/tempverz.h"
#include "platform/ustring.h"
#include "platform/uihost.h"
#include "transfer/fernstrom.h"
#include "transfer/fernzeit.h"
#include "transfer/ftmeldung.h"
#include "transfer/ftprofil.h"
#include "transfer/ftpsshlauf.h"
#include "transfer/ftvariablen.h"
#include "fileio/dateiliste.h"
#include "interp/kdoziel.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace {

constexpr int FERN_ZIELARB = 9;           // the listing's area when no line number is given
constexpr int32_t FERN_LISTSTART = 10000; // first line number of a new listing
constexpr size_t FERN_LISTZEILE = 512;    // longest listing line taken
constexpr size_t FERN_NAMEMAX = 266;      // the names the area keeps

using kalw::Str_Format;

// What the operand and the area say about one operation.
struct FernOp {
    std::u16string profil, fern, lokal, param;
    std::u16string lp, fp, lu, la, lh, ta; // logon values; '?' asks for one
    std::u16string blksize, lrecl, recfm, ccs;
    char16_t uebmodus = u' ', satzformat = u' ';
    int satzlaenge = 0;
    bool lokalgegeben = false;
    // Listing: the target line, its step and the form letter.
    int32_t zeilnum = 0, schritt = 0;
    char16_t listform = u' ';

    FernOp() = default;
    FernOp(const FernOp&) = delete;
    FernOp& operator=(const FernOp&) = delete;
    ~FernOp() {
        Ft_Wische(lp);
        Ft_Wische(fp);
    }
};

struct WarteZeiger {
    bool an;
    explicit WarteZeiger(bool a) : an(a) {
        if (an) kalw::Ui().WaitCursor(true);
    }
    ~WarteZeiger() {
        if (an) kalw::Ui().WaitCursor(false);
    }
    WarteZeiger(const WarteZeiger&) = delete;
    WarteZeiger& operator=(const WarteZeiger&) = delete;
};

// The letter the transfer runs get for a mode letter, and the one a batch file gets.
char16_t Lauf_Buchstabe(char16_t m) {
    switch (m) {
    case u'R':
        return u'F';
    case u'W':
        return u'T';
    case u'T':
        return u'D';
    case u'D':
        return u'R';
    default:
        return m;
    }
}

char16_t Batch_Buchstabe(char16_t m) {
    return m == u'T' ? u'F' : m;
}

bool Beginnt_Gross(std::u16string_view t, std::u16string_view vorne) {
    if (t.size() < vorne.size()) return false;
    for (size_t i = 0; i < vorne.size(); ++i)
        if (Gross_Ascii(t[i]) != vorne[i]) return false;
    return true;
}

std::u16string Gross_Text(std::u16string_view t) {
    std::u16string g(t);
    for (char16_t& c : g)
        c = Gross_Ascii(c);
    return g;
}

bool Ist_Hex(std::u16string_view t) {
    if (t.empty()) return false;
    for (char16_t c : t)
        if (!((c >= u'0' && c <= u'9') || (Gross_Ascii(c) >= u'A' && Gross_Ascii(c) <= u'F'))) return false;
    return true;
}

// "value" loses its quotes; X"hex" becomes X'hex'; anything else stays as written.
// A file password in quotes is put between apostrophes instead.
std::u16string Passwort_Wert(std::u16string_view v, bool dateipasswort) {
    if (v.size() >= 2 && v.front() == u'"' && v.back() == u'"') {
        const std::u16string_view innen = v.substr(1, v.size() - 2);
        return dateipasswort ? u"'" + std::u16string(innen) + u"'" : std::u16string(innen);
    }
    if (v.size() >= 3 && Gross_Ascii(v[0]) == u'X' && v[1] == u'"' && v.back() == u'"' &&
        Ist_Hex(v.substr(2, v.size() - 3)))
        return u"X'" + std::u16string(v.substr(2, v.size() - 3)) + u"'";
    return std::u16string(v);
}

std::u16string Ohne_Anfuehrung(std::u16string_view v) {
    if (v.size() >= 2 && v.front() == u'"' && v.back() == u'"')
        return std::u16string(v.substr(1, v.size() - 2));
    return std::u16string(v);
}

std::u16string Kurz(std::u16string_view t) {
    return std::u16string(t.substr(0, FERN_NAMEMAX));
}

// One option token into op: false for a value the option does not take.
bool Option_Lesen(std::u16string_view t, FernOp& op) {
    struct Wort {
        std::u16string_view name;
        std::u16string FernOp::*ziel;
    };
    static const Wort woerter[] = {
        {u"LU=", &FernOp::lu},       {u"LA=", &FernOp::la},           {u"LH=", &FernOp::lh},
        {u"TA=", &FernOp::ta},       {u"BLKSIZE=", &FernOp::blksize}, {u"LRECL=", &FernOp::lrecl},
        {u"RECFM=", &FernOp::recfm},
    };
    if (Beginnt_Gross(t, u"R=")) {
        op.fern = Kurz(Ohne_Anfuehrung(t.substr(2)));
    } else if (Beginnt_Gross(t, u"L=")) {
        op.lokal = Kurz(Ohne_Anfuehrung(t.substr(2)));
        op.lokalgegeben = !op.lokal.empty();
    } else if (Beginnt_Gross(t, u"LP=")) {
        Ft_Wische(op.lp);
        op.lp = Passwort_Wert(t.substr(3), false);
    } else if (Beginnt_Gross(t, u"FP=")) {
        Ft_Wische(op.fp);
        op.fp = Passwort_Wert(t.substr(3), true);
    } else if (Beginnt_Gross(t, u"CCS=")) {
        op.ccs = Gross_Text(t.substr(4));
        if (Get_CCSIndex(kalw::U16ToUtf8(op.ccs)) < 0) return false;
    } else if (Beginnt_Gross(t, u"M=")) {
        for (char16_t c : t.substr(2)) {
            const char16_t g = Gross_Ascii(c);
            if (g == u'T' || g == u'B')
                op.uebmodus = g;
            else if (g == u'V' || g == u'F' || g == u'U')
                op.satzformat = g;
            else if (c >= u'0' && c <= u'9' && op.satzlaenge < 100000)
                op.satzlaenge = op.satzlaenge * 10 + (c - u'0');
            else
                return false;
        }
    } else {
        for (const Wort& w : woerter)
            if (Beginnt_Gross(t, w.name)) {
                op.*w.ziel = Kurz(t.substr(w.name.size()));
                return true;
            }
        // Not an option: collected as the parameter text.
        if (op.param.size() + t.size() + 1 <= FERN_NAMEMAX) op.param += std::u16string(t) + u' ';
    }
    return true;
}

// The operand "profile R=name options" into op: false when it is malformed.
bool Operand_Zerlegen(std::u16string text, FernOp& op) {
    if (text.find(u' ') == std::u16string::npos) return false;
    text.push_back(u'\0');
    char16_t* p = text.data();
    while (*p == u' ')
        ++p;
    char16_t* rest = Ft_NextToken(p);
    op.profil = Kurz(std::u16string_view(p));
    while (rest) {
        char16_t* t = rest;
        rest = Ft_NextToken(t);
        if (*t && !Option_Lesen(t, op)) return false;
    }
    Ft_Wische(text);
    return !op.profil.empty();
}

// The listing's target: [line[(step)]] [form letter].
bool Listziel_Lesen(std::u16string_view rest, FernOp& op) {
    size_t i = 0;
    auto leer = [&] {
        while (i < rest.size() && (rest[i] == u' ' || rest[i] == u','))
            ++i;
    };
    auto zahl = [&](int32_t& z) {
        const size_t von = i;
        int64_t w = 0;
        while (i < rest.size() && rest[i] >= u'0' && rest[i] <= u'9' && w < 100000000)
            w = w * 10 + (rest[i++] - u'0');
        z = static_cast<int32_t>(w);
        return i > von;
    };
    leer();
    // The "to" word before the target line, as FSTAT writes it.
    if (i < rest.size() && Gross_Ascii(rest[i]) == u'T') {
        ++i;
        leer();
    }
    if (zahl(op.zeilnum)) {
        op.zeilnum *= 10000;
        if (i < rest.size() && rest[i] == u'(') {
            ++i;
            if (!zahl(op.schritt) || i >= rest.size() || rest[i] != u')') return false;
            op.schritt *= 10000;
            ++i;
        }
    }
    leer();
    if (i < rest.size()) {
        const char16_t c = Gross_Ascii(rest[i]);
        if (c != u'L' && c != u'M' && c != u'S' && c != u'F') return false;
        op.listform = c;
        ++i;
    }
    leer();
    return i >= rest.size();
}

int Operand_Fehler(char16_t m) {
    Meld_ERRNr(m == u'W' ? MELD_3063 : m == u'R' ? MELD_3059 : MELD_3405);
    return 1;
}

// The temporary transfer file of the area: the template with the process id and
// the area's number, in the private temporary folder.
std::optional<std::u16string> Transferdatei(const CKalDoc* doc) {
    const std::optional<std::u16string> verz = Get_TempPrivat(TEMP_NORMAL);
    if (!verz) return std::nullopt;
    std::u16string name = tmpvorlage2;
    const size_t x = name.find(u"xxxxxxxxxx");
    if (x != std::u16string::npos) name.replace(x, 10, Str_Format(u"%.10d", prozessnr));
    const size_t y = name.rfind(u"yy");
    if (y != std::u16string::npos) name.replace(y, 2, Str_Format(u"%.2d", doc ? doc->m_doknum % 100 : 0));
    return *verz + u'/' + name;
}

std::u16string Batchdatei_Name(const CKalDoc* doc) {
    std::u16string name = batvorlage;
    const size_t x = name.find(u"xxxxxxxxxx");
    if (x != std::u16string::npos) name.replace(x, 10, Str_Format(u"%.10d", prozessnr));
    const size_t y = name.rfind(u"yy");
    if (y != std::u16string::npos) name.replace(y, 2, Str_Format(u"%.2d", doc ? doc->m_doknum % 100 : 0));
    return name;
}

// The words of the parameter text, each its own argument.
std::vector<std::u16string> Worte(std::u16string_view t) {
    std::vector<std::u16string> w;
    size_t i = 0;
    while (i < t.size()) {
        while (i < t.size() && t[i] == u' ')
            ++i;
        const size_t von = i;
        while (i < t.size() && t[i] != u' ')
            ++i;
        if (i > von) w.emplace_back(t.substr(von, i - von));
    }
    return w;
}

// The user's batch file run through a script of the operation's own. The
// script holds no value: Call, LocFile, RemFile, LPass and FPass reach it as
// environment variables of the child alone, the batch file and the parameter
// words as its arguments, so nothing from outside is ever read as shell text.
int Batch_Lauf(CKalDoc* doc, const std::u16string& batch, char16_t buchstabe, const FernOp& op) {
    const std::optional<std::u16string> verz = Get_TempPrivat(TEMP_NORMAL);
    if (!verz) return 1;
    const std::u16string name = Batchdatei_Name(doc);
    std::u16string pfad = *verz + u'/' + name;
    if (kalw::Datei_Exists(pfad)) kalw::Datei_Delete(pfad);
    kalw::Datei skript;
    bool ok = kalw::Temp_CreateDatei(*verz, name, skript, pfad) == 0;
    if (ok) {
        static const char inhalt[] = "# KALW remote file operation: the values are in the environment\n"
                                     "# (Call, LocFile, RemFile, LPass, FPass), the batch file and its\n"
                                     "# parameters are the arguments.\n"
                                     "kalw_batch=$1\n"
                                     "shift\n"
                                     ". \"$kalw_batch\"\n";
        ok = skript.Write(inhalt, sizeof inhalt - 1) == 0;
        ok = skript.Close() == 0 && ok;
    }
    if (!ok) {
        Meld_ERR(Str_Format(Get_ResString(MELD_3123), pfad));
        dmsflag = 1;
        if (kalw::Datei_Exists(pfad)) kalw::Datei_Delete(pfad);
        return 1;
    }
    kalw::ProzessStart start;
    start.argumente = {u"/bin/sh", pfad, batch};
    for (std::u16string& w : Worte(op.param))
        start.argumente.push_back(std::move(w));
    start.umgebung = {{u"Call", std::u16string(1, buchstabe)},
                      {u"LocFile", op.lokal},
                      {u"RemFile", op.fern},
                      {u"LPass", op.lp},
                      {u"FPass", op.fp}};
    kalw::Prozess kind;
    int rc = kind.Start(start);
    for (auto& [n, w] : start.umgebung)
        Ft_Wische(w);
    if (rc == 0) {
        int exitcode = 0;
        fernabbruch = 0;
        rc = kind.Wait(
            [] {
                Msg_Pump(0);
                return !fernabbruch && !prozabbruch;
            },
            exitcode);
        if (rc == ECANCELED) rc = 0; // ended on request: what it left is judged as any result
    } else {
        errno = rc;
        const std::u16string start = Str_Format(Get_ResString(MELD_3057), kalw::Fehler_GetText(rc), batch);
        Meld_ERR(Str_Format(u"%s\n%s", start, Get_ResString(MELD_3244)));
    }
    // It never held a value, but it is the operation's own and goes with it.
    kalw::Datei_Delete(pfad);
    return rc == 0 ? 0 : 1;
}

// The first "von" of each record of doc becomes "nach" (as long as von), each
// change stored as a change of the user's (undo item, CHECK protocol, marks gone).
void Erstes_Ersetzen(CKalDoc* doc, std::u16string von, std::u16string nach) {
    Conv_Code(von.data(), static_cast<int>(von.size()), doc->m_format.code, codeunicode);
    Conv_Code(nach.data(), static_cast<int>(nach.size()), doc->m_format.code, codeunicode);
    std::u16string text;
    for (SatzGang g(doc, doc->m_liste.erstsatz); g.Weiter();) {
        const int laenge = g.Kopf().laenge;
        if (laenge < static_cast<int>(von.size())) continue;
        text.resize(static_cast<size_t>(laenge));
        Get_SatzText(g.Satz(), doc, text.data());
        const size_t p = text.find(von);
        if (p == std::u16string::npos) continue;
        text.replace(p, von.size(), nach);
        Satztext_Ersetzen(doc, g.Satz(), text.data(), laenge,
                          SCHREIB_MODIF | SCHREIB_CHECK | SCHREIB_MARKENWEG | SCHREIB_MENGE);
    }
}

// The listing file into the target area, one record per line of at least three
// characters: the profile, " R=" and the line.
int Liste_Einlesen(CKalDoc* doc, const FernOp& op, int profart, int profiltyp) {
    const int zielnr = op.zeilnum > 0 && doc ? doc->m_doknum : FERN_ZIELARB;
    const bool leeren = op.zeilnum <= 10000;
    std::ifstream f(kalw::NameToNative(op.lokal), std::ios::binary);
    if (!f) {
        const int fehler = errno;
        const std::u16string text = Get_ResString(MELD_3061);
        Meld_ERR(Str_Format(u"%s\n%s\n%s\n%s", text, Kuerz_Pfad(op.lokal), kalw::Fehler_GetText(fehler),
                            Get_ResString(profart ? MELD_3245 : MELD_3244)));
        return MELD_3061;
    }
    if (Create_Arb(zielnr) < 0 || !doktab[zielnr]) return 1;
    CKalDoc* ziel = doktab[zielnr];
    KdoZiel* view = Get_ErstesZiel(ziel);
    if (leeren) Clear_Arb(ziel);
    SatzListe* liste = Get_SatzListe(0);
    std::string zeile;
    std::u16string satz;
    int rc = 0;
    while (rc == 0 && std::getline(f, zeile)) {
        if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
        if (zeile.size() > FERN_LISTZEILE) zeile.resize(FERN_LISTZEILE);
        if (zeile.size() < 3) continue;
        // The writers end a directory's line with the byte 2 and 'D': it gets the
        // view's mark, which the sort below moves with the text.
        const bool verz = zeile[zeile.size() - 2] == '\x02' && zeile.back() == 'D';
        satz = op.profil + u" R=" + kalw::Utf8ToU16(zeile);
        FarRef ref{};
        rc = Append_SatzListe(liste, satz.c_str(), static_cast<int>(satz.size()), SATZEND_AREA, &ref);
        if (rc == 0 && verz)
            if (SatzKopf* k = Get_Satz(ref, nullptr)) k->markbits |= view ? view->m_viewbit : 1;
    }
    std::vector<char16_t> puffer(static_cast<size_t>(maxsatzlen) + 2);
    if (rc == 0) {
        const unsigned char undovorher = undoaus;
        undoaus = 1;
        rc = Copy_SatzListeInArb(ziel, view ? view->m_viewbit : 1, liste,
                                 op.zeilnum > 0 ? op.zeilnum : FERN_LISTSTART,
                                 op.schritt > 0 ? op.schritt : 10000, puffer.data());
        undoaus = undovorher;
    }
    Free_SatzKette(liste);
    if (rc) {
        Meld_ERRNr(MELD_3014);
        return 1;
    }
    ziel->m_arbstand.arbart = profiltyp == 5 ? 3 : (profiltyp == 0 || profiltyp == 2) ? 5 : 2;
    if (leeren) {
        Fern_AltHinten(ziel);
        if (!prozstufe && !batchmodus && op.listform == u' ' && profart && view)
            Kompakt_Dateiliste(ziel, view);
    }
    if (zielnr != 33) {
        ziel->UpdateViews();
        Zeige_ArbFenster(ziel);
    }
    ziel->Reset_Modif();
    return 0;
}

// The reader's part of a received file into the area: from the local file, or
// from the stream while it arrives. fehler gets errno as the reader left it.
short Datei_Lesen(CKalDoc* doc, const FernOp& op, char16_t lesemodus, int bereich, int key, int profart,
                  LeserQuelle* quelle, int& fehler) {
    const bool binaer = op.uebmodus == u'B' || op.satzformat == u'U';
    if (binaer) doc->m_dateistand.binaer = 1;
    ReadFileParams p;
    p.name = op.lokal;
    p.doc = doc;
    p.modus =
        binaer ? u'B' : (lesemodus == u'R' || lesemodus == u'S' || lesemodus == u'B' ? lesemodus : u'M');
    p.bereich = static_cast<unsigned char>(bereich != 0);
    p.key = static_cast<unsigned char>(key != 0);
    if (binaer && op.satzformat == u'F' && op.satzlaenge > 0) {
        p.inputkind = u'F';
        p.fixlen = static_cast<short>(std::min(op.satzlaenge, 32767));
    } else if (binaer && profart == 1) {
        p.lenkind = 4; // the openFT client writes variable records with 4-byte length fields
    }
    p.quelle = quelle;
    fernzugriff = 1;
    const short rc = Read_FileData(p);
    fehler = errno;
    fernzugriff = 0;
    return rc;
}

// What follows the reader: its result reported, and the area made ready.
int Datei_Gelesen(CKalDoc* doc, const FernOp& op, short rc, int fehler, int profart, int stdcode) {
    const bool binaer = op.uebmodus == u'B' || op.satzformat == u'U';
    if (rc && rc != MELD_ZULANG) {
        const std::u16string text = Get_ResString(rc);
        Meld_ERR(Str_Format(u"%s\n%s\n%s\n%s", text, Kuerz_Pfad(op.lokal), kalw::Fehler_GetText(fehler),
                            Get_ResString(profart ? MELD_3245 : MELD_3244)));
        return rc;
    }
    if (rc == MELD_ZULANG) Meld_MSG(Str_Format(u"%s\n%s", Get_ResString(rc), Kuerz_Pfad(op.lokal)));
    Loesche_OpenHeaderEnde(doc);
    if (binaer && profart == 2 && stdcode >= 0 && stdcode < anzcodes) {
        doc->m_format.code = static_cast<unsigned char>(stdcode);
        doc->Set_CodeBlank();
    }
    Syhili_AutoDetect(doc);
    if (!binaer) Outline_Aufbau(doc, 0);
    return 0;
}

// The received file into the area.
int Datei_Einlesen(CKalDoc* doc, const FernOp& op, char16_t lesemodus, int bereich, int key, int profart,
                   int stdcode) {
    int fehler = 0;
    const short rc = Datei_Lesen(doc, op, lesemodus, bereich, key, profart, nullptr, fehler);
    return Datei_Gelesen(doc, op, rc, fehler, profart, stdcode);
}

// A READ takes the bytes while they arrive where nothing needs the local file
// (no L= names it, one pass without ranges, no pipe protocol) and the area is
// empty with nothing to undo or redo, so that a transfer failing part-way can
// give the area back exactly as it was.
bool Strom_Lesbar(const CKalDoc* doc, const FernOp& op, int bereich) {
    return !op.lokalgegeben && bereich == 0 && !op.fern.empty() && op.fern[0] != u'|' &&
           (op.profil.empty() || op.profil[0] != u'|') && doc->m_liste.satzanz == 0 && !doc->m_exklusiv &&
           doc->m_undo.undoanz == 0 && doc->m_undo.redoanz == 0;
}

// An empty area before a READ that takes the bytes while they arrive, and the
// area given back after a transfer that failed part-way: the records read so
// far go, and what the reader set is as before.
struct ArbVorher {
    DokListe liste;
    DokFormStand formstand;
    DokDateiStand dateistand;
    DokArbStand arbstand;
    DokFormat format;
    DokFernAtt fernatt;
    DokLeser leser;
    CDateiAtt dateiatt, dateiattoffen;
    std::u16string dateiname, pfad, titel;
    unsigned char datenort = 0;
    short maxsatzlen = -1;
    unsigned char maxsatzgueltig = 0;
    bool geaendert = false;

    void Merke(const CKalDoc* d) {
        liste = d->m_liste;
        formstand = d->m_formstand;
        dateistand = d->m_dateistand;
        arbstand = d->m_arbstand;
        format = d->m_format;
        fernatt = d->m_fernatt;
        leser = d->m_leser;
        dateiatt = d->m_dateiatt;
        dateiattoffen = d->m_datei.m_att;
        dateiname = d->m_dateiname;
        pfad = d->GetPathName();
        titel = d->GetTitle();
        datenort = d->m_datenort;
        maxsatzlen = d->m_maxsatzlen;
        maxsatzgueltig = d->m_maxsatzgueltig;
        geaendert = d->IsModified();
    }
    void Zurueck(CKalDoc* d) const {
        Speicher_Loeschen(d);
        d->m_liste = liste;
        d->m_formstand = formstand;
        d->m_dateistand = dateistand;
        d->m_arbstand = arbstand;
        d->m_format = format;
        d->m_fernatt = fernatt;
        d->m_leser = leser;
        d->m_dateiatt = dateiatt;
        d->m_datei.m_att = dateiattoffen;
        d->m_datenort = datenort;
        d->m_maxsatzlen = maxsatzlen;
        d->m_maxsatzgueltig = maxsatzgueltig;
        d->m_dateiname = dateiname;
        d->SetPathName(pfad);
        d->SetTitle(titel);
        d->SetModifiedFlag(geaendert);
        d->UpdateAllViews(nullptr, HINT_ARBLEER);
    }
};

// How the records of a write through openFT go into the file: 1 with length
// fields, 2 fixed-length, 0 as lines.
int Satzart_OpenFT(char16_t uebmodus, char16_t satzformat) {
    const bool undefiniert = uebmodus == u'U';
    if (ftmode) {
        if ((uebmodus == u'B' && (satzformat == u'V' || satzformat == u'U')) || undefiniert ||
            (uebmodus != u'B' && satzformat == u'U'))
            return SCHREIB_LENFELD;
        return satzformat == u'F' ? SCHREIB_FEST : SCHREIB_TEXT;
    }
    if (uebmodus == u'B' && satzformat == u'V') return SCHREIB_LENFELD;
    return satzformat == u'F' || undefiniert ? SCHREIB_FEST : SCHREIB_TEXT;
}

// A WRITE whose bytes go out while the writer makes them, instead of through
// the temporary file. Only where the writer cannot fail part-way (a refusal
// after the first bytes would leave the server a cut file where the file
// path sends nothing) and nothing needs the file; the temporary file stays for:
// - a local name given ("L="), or an area saved under the name of a local
//   file, which must hold the bytes afterwards (only the private transfer
//   file is left out);
// - a range, the OPEN mode (texts read from the file) and paged areas (texts
//   read from the page file: a read error would stop the writer);
// - an area whose record-length overflow the writer refuses;
// - pipes in place of the name or the profile;
// - a MY profile's follow-up after the write, which may name the file;
// - openFT and batch transfers (not this path), and an SFTP run whose trace
//   takes the SSH library's own log (a thread must not write the trace).
// Record formats other than text lines are openFT's only.
bool Strom_Schreibbar(const CKalDoc* doc, const FernOp& op, int bereich, const CFtProf* prof) {
    const std::optional<std::u16string> transfer = Transferdatei(doc);
    return prof && !op.lokalgegeben && transfer && op.lokal == *transfer && bereich == 0 &&
           !op.fern.empty() && op.fern[0] != u'|' && (op.profil.empty() || op.profil[0] != u'|') &&
           doc->m_datenort == DATENORT_M && !doc->m_exklusiv && !doc->m_formstand.satzueberlauf &&
           !(doc->m_herkunft == 2 && !doc->m_myprofil.folgekdo.empty()) &&
           (prof->m_proftyp != FTTYP_FTP_SSH || ftmeldstufe < FTSTUFE_DUMPGANZ);
}

// The parameters of the area's write for a remote file.
WriteFileParams Schreib_Param(CKalDoc* doc, const FernOp& op, int bereich, int key, int satzart, int fixlen) {
    WriteFileParams w;
    w.recmode = static_cast<unsigned char>(satzart);
    if (satzart == SCHREIB_FEST) w.fixlen = static_cast<short>(std::clamp(fixlen, 1, 32767));
    w.name = op.lokal;
    w.doc = doc;
    w.intern =
        1; // no backup copy of a transfer file, and the modified mark stays until the transfer succeeded
    w.range = static_cast<unsigned char>(bereich != 0);
    w.key = static_cast<unsigned char>(key != 0);
    return w;
}

// The area to the temporary file; false after a reported writer error.
bool Datei_Schreiben(CKalDoc* doc, const FernOp& op, int bereich, int key, int satzart = SCHREIB_TEXT,
                     int fixlen = 0) {
    const WriteFileParams w = Schreib_Param(doc, op, bereich, key, satzart, fixlen);
    fernzugriff = 1;
    const short rc = Write_FileData(w);
    fernzugriff = 0;
    if (rc == 0 || rc == MELD_3077) return true;
    Meld_ERR(Str_Format(u"%s\n%s\n\n%s", Get_ResString(rc), Kuerz_Pfad(op.lokal, 70),
                        kalw::Fehler_GetLetzterText()));
    return false;
}

// The area into the stream of a store: 0, or the writer's result (reported
// here unless the stream refused the bytes: the client reports that).
int Datei_Senden(CKalDoc* doc, const FernOp& op, int key, FernSendeStrom& strom) {
    WriteFileParams w = Schreib_Param(doc, op, 0, key, SCHREIB_TEXT, 0);
    w.senke = &strom;
    fernzugriff = 1;
    const short rc = Write_FileData(w);
    fernzugriff = 0;
    if (rc == 0 || rc == MELD_3077) return 0;
    if (!strom.Verweigert())
        Meld_ERR(Str_Format(u"%s\n%s\n\n%s", Get_ResString(rc), Kuerz_Pfad(op.fern, 70),
                            kalw::Fehler_GetLetzterText()));
    return rc;
}

std::u16string Operationswort(char16_t m, const char16_t* operation) {
    switch (m) {
    case u'W':
        return Get_ResString(MELD_3413);
    case u'R':
        return Get_ResString(MELD_3412);
    case u'T':
        return Get_ResString(MELD_3414);
    default:
        return operation;
    }
}

int Fern_Zahl(std::u16string_view t) {
    int64_t w = 0;
    for (char16_t c : t) {
        if (c < u'0' || c > u'9') return 0;
        w = std::min<int64_t>(w * 10 + (c - u'0'), 1000000);
    }
    return static_cast<int>(w);
}

// The CCS index of the transfer: the CCS name of the operand or the area; for
// a UNIX partner without one, the area's code tells.
int Ccs_Index(const CKalDoc* doc, const FernOp& op, const CFtProf* prof) {
    if (!op.ccs.empty()) return Get_CCSIndex(kalw::U16ToUtf8(op.ccs));
    if (prof && prof->m_proftyp == FTTYP_OPENFT_UNIX && doc) {
        if (doc->m_format.code == codeunicode) return 17; // UTF8
        if (doc->m_format.code == codeebcdic8) return 3;  // EDF041
        return 21;                                        // ISO88591
    }
    return -1;
}

// The profile's replacement byte of empty records in the international code.
char16_t Ersatz_Unicode(unsigned char byte, int code) {
    if (byte == 0) return u' ';
    char16_t c = byte;
    if (code >= 0 && code < anzcodes) Conv_Code(&c, 1, codeunicode, code);
    return c;
}

// The success follow-up of an openFT run: the command line runs in the view,
// the process starts without being waited for.
void Folge_Starten(CKalDoc* doc, KdoZiel* view, const std::u16string& kdo, const std::u16string& prozess) {
    (void)doc;
    if (!kdo.empty() && view) {
        short anzahl = 0;
        Ausf_KdoZeile(*view, kdo.c_str(), 2, &anzahl);
    }
    if (!prozess.empty()) {
        int fehler = 0;
        if (Shell_Start(kalw::Proz_ShellArgumente(syscommand, syscommandparam, prozess), true, u'I', &fehler))
            Meld_ERR(Str_Format(Get_ResString(MELD_3057), kalw::Fehler_GetText(fehler), prozess));
    }
}

} // namespace

void Ft_Wische(std::u16string& geheim) {
    volatile char16_t* p = geheim.data();
    for (size_t i = 0; i < geheim.size(); ++i)
        p[i] = 0;
    geheim.clear();
}

void Ft_Wische(std::string& geheim) {
    volatile char* p = geheim.data();
    for (size_t i = 0; i < geheim.size(); ++i)
        p[i] = 0;
    geheim.clear();
}

char16_t* Ft_NextToken(char16_t* text) {
    if (!text) return nullptr;
    bool inquote = false;
    char16_t* p = text;
    for (; *p; ++p) {
        if (*p == u'"') inquote = !inquote;
        if (*p == u' ' && !inquote) break;
    }
    if (!*p) return nullptr;
    *p++ = 0;
    while (*p == u' ')
        ++p;
    return *p ? p : nullptr;
}

void Ft_SchliesseSperre(const char16_t* operation, CKalDoc* doc) {
    if (!doc || Gross_Ascii(operation[0]) != u'W' || !doc->m_exklusiv) return;
    if (doc->m_datei.m_exklhandle >= 0) {
        ::close(doc->m_datei.m_exklhandle);
        doc->m_datei.m_exklhandle = DATEI_KEINHANDLE;
        doc->m_datei.m_vorlesefd = DATEI_KEINHANDLE;
    }
}

void Ft_OeffneSperre(const char16_t* operation, CKalDoc* doc) {
    if (!doc || Gross_Ascii(operation[0]) != u'W' || !doc->m_exklusiv || doc->m_datei.m_exklhandle >= 0)
        return;
    if (Open_File(DATEI_LESEN_EXKL, doc->m_dateiname, doc->m_datei, 0) != 0 ||
        doc->m_datei.m_exklhandle < 0) {
        dmsflag = 1;
        Show_WriteTempError(doc, doc->m_dateiname, 2);
        doc->m_exklusiv = 0;
    }
}

void Ft_SetzeCode(CKalDoc* doc, int standardcode) {
    if (!doc) return;
    int aliaspos = 0;
    CodeEintrag* eintrag = nullptr;
    const int code = ftmode && !doc->m_fern.fernccs.empty()
                         ? Get_CodeIndexAlias(doc->m_fern.fernccs, &aliaspos, &eintrag)
                         : -1;
    if (code >= 0) {
        doc->m_format.code = static_cast<unsigned char>(code);
        doc->m_format.subcode = static_cast<unsigned char>(aliaspos);
    } else {
        doc->m_format.code = static_cast<unsigned char>(standardcode);
        doc->m_format.subcode = 0;
    }
    doc->Set_CodeBlank();
}

unsigned char fernlistpfad = 0;

namespace {
FtNeuLaufFn ftneulauf = nullptr;
} // namespace

FtNeuLaufFn Set_FtNeuLauf(FtNeuLaufFn fn) {
    const FtNeuLaufFn vorher = ftneulauf;
    ftneulauf = fn;
    return vorher;
}

FtNeuLaufDaten::~FtNeuLaufDaten() {
    Ft_Wische(lp);
    Ft_Wische(fp);
    Ft_Wische(lu);
    Ft_Wische(la);
    Ft_Wische(lh);
    Ft_Wische(ta);
    Ft_Wische(operand);
}

int FernCall(CKalDoc* doc, KdoZiel* view, const char16_t* operation, const char16_t* text, int laenge,
             char16_t modus, int prefixgeaendert, int bereich, int key) {
    if (!doc || !operation || !operation[0]) return 1;
    const char16_t m = Gross_Ascii(operation[0]);
    const char16_t m2 = Gross_Ascii(operation[1]);
    const char16_t laufbst = Lauf_Buchstabe(m);
    const char16_t batchbst = Batch_Buchstabe(m);
    const int zeigefehler = m == u'R' && m2 == u'X' ? 0 : 1;
    WarteZeiger warte(m != u'F');
    Show_StatusText(u"");
    if (m == u'T') fernlistpfad = 0;

    FernOp op;
    if (laenge > 0 && text) {
        std::u16string operand(text, static_cast<size_t>(laenge));
        std::u16string rest;
        if (!operand.empty() && (operand[0] == quotezeichen[0] || operand[0] == u'#')) {
            std::u16string aus(static_cast<size_t>(satzpuflen) + 1, u'\0');
            short auslen = 0;
            const char16_t* ende = nullptr;
            if (Ausw_TextOperand(operand.c_str(), aus.data(), &auslen, &ende, doc, 1, 0) < 0)
                return Operand_Fehler(m);
            if (ende) rest.assign(ende);
            aus.resize(static_cast<size_t>(std::max<short>(auslen, 0)));
            Ft_Wische(operand);
            operand = std::move(aus);
        }
        const bool ok = Operand_Zerlegen(operand, op);
        Ft_Wische(operand);
        if (!ok) return Operand_Fehler(m);
        if (m == u'T' && !Listziel_Lesen(rest, op)) return Operand_Fehler(m);
        if (m == u'T' && (!doc || op.zeilnum <= 0)) {
            CKalDoc* ziel = doktab[FERN_ZIELARB];
            if (ziel && ziel->m_liste.satzanz > 0 &&
                !(ziel->m_arbstand.arbart >= 1 && ziel->m_arbstand.arbart <= 5) &&
                Frage_ArbUeberschreib(ziel) != kalw::ID_YES)
                return 1;
        }
        if (m == u'W') {
            doc->m_fern.fernprofilalt = doc->m_fernprofil;
            doc->m_fern.fernnamealt = doc->m_fernname;
            doc->m_fern.fernparamalt = doc->m_fernatt.fernparam;
        }
        // The file password the WRITE or tree dialog has just asked for.
        if (op.fp.empty() && !fernpasswort.empty()) op.fp = fernpasswort;
        // The CCS name the tree took from the listing line, for this one read.
        if (m == u'R' && op.ccs.empty() && !ccsname.empty()) op.ccs = ccsname;
        ccsname.clear();
    } else {
        if ((m == u'R' || m == u'W' || m == u'S') &&
            (doc->m_fernprofil.empty() || doc->m_fernname.empty() || doc->m_dateiname.empty()))
            return Operand_Fehler(m);
        if (m != u'R' && m != u'W' && m != u'S' && m != u'F') return Operand_Fehler(m);
        if (m == u'W') {
            doc->m_fern.fernprofilalt = doc->m_fernprofil;
            doc->m_fern.fernnamealt = doc->m_fernname;
            doc->m_fern.fernparamalt = doc->m_fernatt.fernparam;
        }
        op.profil = doc->m_fernprofil;
        op.fern = doc->m_fernname;
        op.param = doc->m_fernatt.fernparam;
        op.lokal = doc->m_dateiname;
        op.lokalgegeben = doc->m_fern.fernlokalgegeben != 0;
        op.lp = doc->m_fern.fernlp;
        op.fp = doc->m_fern.fernfp;
        op.lu = doc->m_fern.fernlu;
        op.la = doc->m_fern.fernla;
        op.lh = doc->m_fern.fernlh;
        op.ta = doc->m_fern.fernta;
        op.blksize = doc->m_fern.fernblksize;
        op.lrecl = doc->m_fern.fernlrecl;
        op.recfm = doc->m_fern.fernrecfm;
        op.ccs = doc->m_fern.fernccs;
        op.uebmodus = doc->m_fernatt.ftdatentyp;
        op.satzformat = doc->m_fernatt.ftsatzformat;
        op.satzlaenge = doc->m_fernatt.ftsatzlaenge;
        if (m == u'W' && !prozstufe && !batchmodus && !fernpasswort.empty()) {
            Ft_Wische(op.fp);
            op.fp = fernpasswort;
        }
    }

    // The profile: its kind, and the name it goes by behind any path.
    const size_t schraeg = op.profil.rfind(u'/');
    const std::u16string profilname =
        schraeg == std::u16string::npos ? op.profil : op.profil.substr(schraeg + 1);
    CFtProf* prof = nullptr;
    const int profart = laenge > 0 || m != u'F' ? Get_FtProfil(profilname, &prof) : 0;

    if (m == u'F') {
        doc->m_fernname.clear();
        std::fill(std::begin(doc->m_fern.ferndatumgelesen), std::end(doc->m_fern.ferndatumgelesen), 0);
        std::fill(std::begin(doc->m_fern.ferndatumstatus), std::end(doc->m_fern.ferndatumstatus), 0);
        doc->m_arbstand.arbart = 0;
        doc->m_fern.fernlosgeloest = 1;
        doc->Doknum_Filename(true);
        return 0;
    }
    // The remote name, with the profile's prefix where it wants one: FTP and
    // SFTP leave a read's name alone; openFT puts a library prefix around it.
    // (openFT only for a name of the operand: the name the area keeps has its prefix.)
    if (prof && !prefixgeaendert && ((profart == 2 && m != u'R') || (profart == 1 && laenge > 0)) &&
        !op.fern.empty() && !prof->m_prefix.empty()) {
        const char16_t c = op.fern[0];
        const bool eigen = c == u'$' || c == u':' || c == u'\'' || c == u'/' ||
                           op.fern.compare(0, prof->m_prefix.size(), prof->m_prefix) == 0;
        const std::u16string& px = prof->m_prefix;
        const size_t zu = px.find(u')');
        const bool bibliothek = profart == 1 && px.find(u'(') != std::u16string::npos &&
                                zu != std::u16string::npos && op.fern.find(u'(') == std::u16string::npos;
        if (!eigen) op.fern = Kurz(bibliothek ? px.substr(0, zu) + op.fern + u')' : px + op.fern);
    }
    if (profart == 1 && m == u'T' && !ftmode && prof && prof->m_stdcode >= 0 && prof->m_stdcode < anzcodes &&
        Get_CodeTab()[prof->m_stdcode].blank == 0x40) {
        Meld_ERRNr(MELD_3323);
        return 1;
    }

    if (laenge > 0) {
        if (!op.lokalgegeben) {
            const std::optional<std::u16string> tmp = Transferdatei(doc);
            if (!tmp) return 1;
            op.lokal = *tmp;
        }
        if (m == u'R' || m == u'W' || m == u'T' || m == u'S' || m == u'E')
            if (op.profil.empty() || op.fern.empty()) return Operand_Fehler(m);
        // The area keeps what a later WRITE or status query needs.
        doc->m_fernprofil = op.profil;
        doc->m_fernname = op.fern;
        doc->m_fernatt.fernparam = op.param;
        doc->m_fern.fernlokalgegeben = op.lokalgegeben;
        Ft_Wische(doc->m_fern.fernlp);
        Ft_Wische(doc->m_fern.fernfp);
        doc->m_fern.fernlp = op.lp;
        doc->m_fern.fernfp = op.fp;
        doc->m_fern.fernlu = op.lu;
        doc->m_fern.fernla = op.la;
        doc->m_fern.fernlh = op.lh;
        doc->m_fern.fernta = op.ta;
        doc->m_fern.fernblksize = op.blksize;
        doc->m_fern.fernlrecl = op.lrecl;
        doc->m_fern.fernrecfm = op.recfm;
        doc->m_fern.fernccs = op.ccs;
        if (op.satzformat != u' ') doc->m_fernatt.ftsatzformat = op.satzformat;
        if (op.satzlaenge > 0) doc->m_fernatt.ftsatzlaenge = op.satzlaenge;
    }
    doc->m_fern.fernlokalletzt = op.lokal;

    if (m == u'R' || m == u'T') Loesche_DateiVerz(op.lokal, 0);

    FernSenden senden; // a WRITE the writer makes while it goes out
    if (m == u'W') {
        if (op.uebmodus == u' ') op.uebmodus = doc->m_fernatt.ftdatentyp == u'B' ? u'B' : u' ';
        if (profart == 1 && maxsatzlen >= 32767) {
            Meld_ERRNr(MELD_3385);
            return 1;
        }
        const bool wargeaendert = doc->IsModified();
        const char16_t satzformat = op.satzformat != u' ' ? op.satzformat : doc->m_fernatt.ftsatzformat;
        const int satzlaenge = op.satzlaenge > 0 ? op.satzlaenge : doc->m_fernatt.ftsatzlaenge;
        const int satzart =
            profart == 1
                ? Satzart_OpenFT(op.uebmodus != u' ' ? op.uebmodus : doc->m_fernatt.ftdatentyp, satzformat)
                : SCHREIB_TEXT;
        // openFT carries Unicode areas as UTF-8 without a byte-order mark.
        if (profart == 1 && ftmode && doc->m_format.code == codeunicode) {
            doc->m_dateiatt.m_encoding = ENCODING_UTF;
            doc->m_dateiatt.m_header = HEADER_OFF;
        }
        // Fixed-length records need their length.
        if (satzart == SCHREIB_FEST && satzlaenge <= 0) return Operand_Fehler(m);
        if (profart == 2 && satzart == SCHREIB_TEXT && Strom_Schreibbar(doc, op, bereich, prof)) {
            senden.erzeuger = [doc, &op, key, wargeaendert](FernSendeStrom& strom) {
                const int rc = Datei_Senden(doc, op, key, strom);
                if (wargeaendert) doc->SetModifiedFlag(true);
                return rc;
            };
        } else if (!Datei_Schreiben(doc, op, bereich, key, satzart, satzlaenge)) {
            return 1;
        }
        if (wargeaendert) doc->SetModifiedFlag(true);
        if (op.lokalgegeben)
            Merke_DateiZeit(op.lokal, doc);
        else
            doc->m_dateistand.dateizeit = 0;
    }

    int rc;
    std::u16string erfolgkdo, erfolgprozess;
    FernEmpfang strom; // a READ the reader took while it arrived
    int stromfehler = 0;
    if (profart == 1) {
        if (!ftneulauf) {
            Meld_ERRNr(MELD_3405);
            return 1;
        }
        FtNeuLaufDaten d;
        d.doc = doc;
        d.view = view;
        d.laufbst = laufbst == u'F' && ftmode ? u'X' : laufbst;
        d.profil = op.profil;
        d.lokal = op.lokal;
        if (op.lokalgegeben) d.lokalgemerkt = op.lokal;
        d.fern = op.fern;
        d.param = op.param;
        d.lp = op.lp;
        d.fp = op.fp;
        d.lu = op.lu;
        d.la = op.la;
        d.lh = op.lh;
        d.ta = op.ta;
        d.ccsindex = Ccs_Index(doc, op, prof);
        d.unixpartner = prof && prof->m_proftyp == FTTYP_OPENFT_UNIX;
        d.uebmodus = op.uebmodus;
        d.satzformat = op.satzformat != u' ' ? op.satzformat : doc->m_fernatt.ftsatzformat;
        d.lrecl = op.satzlaenge > 0 ? op.satzlaenge : Fern_Zahl(op.lrecl);
        d.blksize = Fern_Zahl(op.blksize);
        d.schreibmodus = modus == u'N' || modus == u'U' || modus == u'O' ? modus : u'O';
        d.listform = op.listform == u' ' ? u'F' : op.listform;
        d.maxlrecl = maxsatzlen;
        if (prof) {
            d.leerersatz = (m == u'R' ? prof->m_blesen : prof->m_bschreiben) != 0;
            d.leerzeichen = Ersatz_Unicode(prof->m_ersatzbyte, prof->m_stdcode);
        }
        d.modustext = operation;
        Ft_SchliesseSperre(operation, doc);
        rc = ftneulauf(d);
        Ft_OeffneSperre(operation, doc);
        if (doc->m_fernatt.ftdatentyp == u'T' || doc->m_fernatt.ftdatentyp == u'B')
            op.uebmodus = doc->m_fernatt.ftdatentyp;
        if (m == u'R') {
            op.satzformat = doc->m_fernatt.ftsatzformat;
            op.satzlaenge = doc->m_fernatt.ftsatzlaenge;
        }
        erfolgkdo = std::move(d.erfolgkdo);
        erfolgprozess = std::move(d.erfolgprozess);
    } else if (profart == 2) {
        char16_t uebmodus = op.uebmodus;
        const char16_t schreibmodus = modus == u'N' || modus == u'U' || modus == u'O' ? modus : u'O';
        const char16_t listform = op.listform == u' ' ? u'S' : op.listform;
        // A READ into an empty area: the reader takes the bytes while they arrive
        // (the client runs it with the transfer mode it chose).
        ArbVorher vorher;
        if (m == u'R' && Strom_Lesbar(doc, op, bereich)) {
            vorher.Merke(doc);
            strom.verbraucher = [&](FernStrom& quelle) {
                op.uebmodus = uebmodus;
                doc->m_fernatt.ftdatentyp = uebmodus;
                return static_cast<int>(
                    Datei_Lesen(doc, op, modus, bereich, key, profart, &quelle, stromfehler));
            };
        }
        FtLaufWerte werte{op.lp, op.lu, op.la, op.lh, op.blksize, op.lrecl, op.recfm, op.fp, op.param};
        Ft_SchliesseSperre(operation, doc);
        rc = FtpSsh_Transfer(view, laufbst, op.profil, op.lokal, op.fern, std::move(werte), op.uebmodus,
                             schreibmodus, listform, zeigefehler, &uebmodus,
                             strom.verbraucher ? &strom : nullptr, senden.erzeuger ? &senden : nullptr);
        if (strom.gelaufen && (rc != 0 || strom.ergebnis == LESER_WIEDERHOLEN)) vorher.Zurueck(doc);
        if (strom.gelaufen && rc == 0 && strom.ergebnis == LESER_WIEDERHOLEN) {
            // A line too long for a record: the reader's restart in binary mode
            // needs the file, so the bytes come once more into it.
            strom.gelaufen = false;
            FtLaufWerte nochmal{op.lp, op.lu, op.la, op.lh, op.blksize, op.lrecl, op.recfm, op.fp, op.param};
            rc = FtpSsh_Transfer(view, laufbst, op.profil, op.lokal, op.fern, std::move(nochmal), op.uebmodus,
                                 schreibmodus, listform, zeigefehler, &uebmodus);
        }
        // A store whose writer never ran sent nothing: no success.
        if (senden.erzeuger && !senden.gelaufen && rc == 0) rc = 1;
        Ft_OeffneSperre(operation, doc);
        op.uebmodus = uebmodus;
        doc->m_fernatt.ftdatentyp = uebmodus;
    } else {
        std::u16string batch;
        if (!SuchDateiPfad(op.profil, &batch, u".BAT")) {
            Meld_ERR(Str_Format(Get_ResString(MELD_3243), op.profil));
            rc = 1;
        } else {
            Ft_SchliesseSperre(operation, doc);
            rc = Batch_Lauf(doc, batch, batchbst, op);
            Ft_OeffneSperre(operation, doc);
        }
    }
    Ft_MeldSammeln(nullptr);

    if (rc) {
        fehlerflag2 = 1;
        dmsflag = 1;
        // The clients' messages may have gone to the protocol or the status
        // line only: a failed transfer still ends an unattended run with 1.
        fehlergemeldet = 1;
        Show_StatusText(
            Str_Format(Get_ResString(MELD_3410), Operationswort(m, operation), op.profil, op.fern));
        if (m == u'W') {
            doc->m_fernprofil = doc->m_fern.fernprofilalt;
            doc->m_fernname = doc->m_fern.fernnamealt;
            doc->m_fernatt.fernparam = doc->m_fern.fernparamalt;
        }
        // A fetch that failed leaves nothing half received behind.
        if (profart == 1 && (m == u'R' || m == u'T') && !op.lokalgegeben) Loesche_DateiVerz(op.lokal, 0);
        // The host wants the file's password: the caller asks for it and tries again.
        return profart == 1 && rc == MELD_3344 ? MELD_3344 : 1;
    }

    int ergebnis = 0;
    switch (m) {
    case u'S':
        if (profart == 2) std::copy_n(ftfernzeit, 8, doc->m_fern.ferndatumstatus);
        break;
    case u'T':
        ergebnis = Liste_Einlesen(doc, op, profart, prof ? prof->m_proftyp : -1);
        // The UNIX-like hosts' long and full-name forms name every entry by its path.
        if (ergebnis == 0 && profart == 2 && prof &&
            (prof->m_proftyp == FTTYP_FTP_UNIX || prof->m_proftyp == FTTYP_FTP_POSIX ||
             prof->m_proftyp == FTTYP_FTP_OMVS || prof->m_proftyp == FTTYP_FTP_SSH) &&
            op.listform != u'S' && op.listform != u'M')
            fernlistpfad = 1;
        break;
    case u'W': {
        doc->SetModifiedFlag(false);
        doc->Reset_Modif();
        Loesche_AutosaveArb(doc);
        // Get_ResString hands out one buffer: each text is copied before the next.
        const std::u16string ferne = Get_ResString(MELD_3411);
        Show_StatusText(Str_Format(u"%s\n\"%s\"\n%s", ferne, Kuerz_Pfad(op.fern), Get_ResString(MELD_3217)));
        doc->Doknum_Filename(true);
        Folge_Starten(doc, view, erfolgkdo, erfolgprozess);
        break;
    }
    case u'R': {
        ergebnis = strom.gelaufen
                       ? Datei_Gelesen(doc, op, static_cast<short>(strom.ergebnis), stromfehler, profart,
                                       prof ? prof->m_stdcode : -1)
                       : Datei_Einlesen(doc, op, modus, bereich, key, profart, prof ? prof->m_stdcode : -1);
        if (ergebnis == 0 || ergebnis == MELD_ZULANG) {
            ergebnis = 0;
            doc->m_arbstand.arbart = 0;
            doc->m_dateistand.ftlesen = 1;
            doc->Doknum_Filename(true);
            if (profart == 1 && op.uebmodus == u'B') Ft_SetzeCode(doc, prof ? prof->m_stdcode : codeebcdic8);
            if (op.fern[0] != u'|')
                Show_StatusText(Str_Format(Get_ResString(MELD_3321), Kuerz_Pfad(op.fern)));
            Folge_Starten(doc, view, erfolgkdo, erfolgprozess);
        }
        break;
    }
    default:
        break;
    }
    if (m == u'W' && !namechangewrite) {
        doc->m_fernprofil = doc->m_fern.fernprofilalt;
        doc->m_fernname = doc->m_fern.fernnamealt;
        doc->m_fernatt.fernparam = doc->m_fern.fernparamalt;
        if (!doc->m_fernname.empty()) doc->Doknum_Filename(true);
    }
    // The remote file's time after this read or write is the one a later
    // write compares with, as long as the area keeps that file.
    if (profart == 2 && ergebnis == 0 && (m == u'R' || m == u'W') && doc->m_fernname == op.fern)
        std::copy_n(ftfernzeit, 8, doc->m_fern.ferndatumgelesen);
    Trace_FtText(Str_Format(u"Ende FernCall CCS-Name aus Arb: %s", doc->m_fern.fernccs), 4);
    return ergebnis;
}

int Get_RemoteStatus(CKalDoc* doc, KdoZiel* view, std::u16string_view name, unsigned char zeit[8],
                     unsigned char gelesen[8]) {
    std::fill(zeit, zeit + 8, 0);
    std::fill(gelesen, gelesen + 8, 0);
    if (!doc || doc->m_fernprofil.empty() || doc->m_fernname.empty() || name != doc->m_fernname) return 0;
    // The status query must not change the record format the area keeps.
    const char16_t satzformat = doc->m_fernatt.ftsatzformat;
    const int rc = FernCall(doc, view, u"STATUS", u"", 0, u' ', 1, 0, 0);
    doc->m_fernatt.ftsatzformat = satzformat;
    // A query that failed knows no time; the write that follows reports its own failure.
    if (rc == 0) {
        std::copy_n(doc->m_fern.ferndatumstatus, 8, zeit);
        std::copy_n(doc->m_fern.ferndatumgelesen, 8, gelesen);
    }
    return 0;
}

void Run_ProfileAfterWrite(CKalDoc* doc) {
    if (!doc || doc->m_herkunft != 2) return;
    std::u16string text = doc->m_myprofil.folgekdo;
    if (text.empty()) return;
    Run_FolgeKommando(doc, std::move(text));
}

int Run_FolgeKommando(CKalDoc* doc, std::u16string text) {
    if (!doc || text.empty()) return 1;
    Trace_FtText(text, 7);
    // File names, remote names and the values of the last run (names a server
    // chose among them) are data to the shell, in one pass, so none is read again.
    String_SondErsetzShell(text, doc, Ft_VarSuchen);
    int fehler = 0;
    const short rc =
        Shell_Start(kalw::Proz_ShellArgumente(syscommand, syscommandparam, text), false, u'I', &fehler);
    std::fill(text.begin(), text.end(), u'\0'); // a password may stand in it
    return rc;
}

void Fern_AltHinten(CKalDoc* ziel) {
    // ')' sorts before the characters of names, '/' after some of them ('.',
    // '-'): the version marks sort with ')' and get their '/' back after it.
    Erstes_Ersetzen(ziel, u"/*old)", u")*old)");
    Sort_Arb(ziel);
    Erstes_Ersetzen(ziel, u")*old)", u"/*old)");
}
