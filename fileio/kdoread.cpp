// READ and FILE: read a file, a list of files, the files a wildcard or a
// directory walk names, or standard input ("sdin") into the work area; FILE
// with a name only attaches that name to the area.
// Operands: file [, CHAR|UTF|UCB|UCL] [, SUBDIR|SUB] [, R|B|S|K|T|O|P] [, range].
// Option words are tested before letters, so SUB followed by anything walks
// subdirectories; a range ends before the first option letter that follows it.
// FILE or R (not REA...) with no operand or a leading digit is RENUMBER.
// A multi-file walk that fails anywhere empties the area: a half-read set of
// files is never left to be saved.
#include "fileio/fstat.h"
#include "fileio/kdoread.h"

#include "core/anfangswert.h"
#include "core/codeconv.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/modulreset.h"
#include "core/outlinehaken.h"
#include "core/protokoll.h"
#include "core/satzliste.h"
#include "core/strhilf.h"
#include "fileio/leser.h"
#include "transfer/fernzugriff.h"
#include "transfer/ftvariablen.h"
#include "core/satz.h"
#include "interp/bereich.h"
#include "interp/satzhilf.h"
#include "commands/dateiname.h"
#include "interp/dateihilfen.h"
#include "fileio/zipzugriff.h"
#include "interp/kdohandler.h"
#include "interp/msgpump.h"
#include "interp/textoperand.h"
#include "interp/kdoziel.h"
#include "interp/variablen.h"
#include "lang/outline.h"
#include "lang/syhili.h"
#include "fileio/letztedateien.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "core/codetab.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

unsigned char dateilauf = 0;
unsigned char readzaehlvar = 255, readfehlervar = 255;
const CKalDoc* outlineleerlauf = nullptr;

namespace {
// Start values of this file's globals, taken right after their definitions above.
const auto anfangswerte_kdoread = std::make_tuple(Anfangswert(dateilauf), Anfangswert(readzaehlvar),
                                                  Anfangswert(readfehlervar), Anfangswert(outlineleerlauf));
} // namespace

void Reset_KdoRead() {
    Anfangswerte_Zurueck(anfangswerte_kdoread);
}
KALW_MODULRESET(RESET_KDOREAD, Reset_KdoRead)

namespace {

constexpr int NAME_MAX16 = 255; // a file name is cut at 255 characters (256 with its terminator)

// What READ was asked to do, from its operands.
struct ReadAuftrag {
    std::u16string name;
    bool liste = false;     // the operand was a list file in parentheses
    bool prefixneu = false; // the remote prefix changed the name
    bool subdir = false;
    unsigned char enc = 0;
    bool optR = false, optB = false, optS = false, optK = false, optT = false, optO = false, optP = false;
    bool bereich = false;

    char16_t Modus() const { return optB ? u'B' : optS ? u'S' : optR ? u'R' : u'M'; }
    unsigned char Ort() const { return optO || optP ? (bereich ? 3 : 2) : 1; }
};

bool Beginnt_Wort(const char16_t* p, std::u16string_view wort) {
    for (size_t i = 0; i < wort.size(); ++i)
        if (!p[i] || Gross_Ascii(p[i]) != wort[i]) return false;
    return true;
}

// ERR "%s\n%s\n\n%s": message, name shortened to 70 characters, system error.
void Meld_LeseFehler(int nr, std::u16string_view name, int fehler) {
    std::u16string sys;
    Get_SysFehlerText(fehler, sys);
    Meld_ERR(kalw::Str_Format(u"%s\n%s\n\n%s", Get_ResString(nr), Kuerz_Pfad(name), sys));
}

int Syntaxfehler() {
    Meld_ERRNr(MELD_3059);
    return 1;
}

// Options and range behind the file operand. False on a syntax error.
bool Lies_Optionen(const char16_t* p, ReadAuftrag& a, std::u16string& bereich) {
    static constexpr std::u16string_view BEREICHENDE = u"rRbBsStTkKoOpPuUcC";
    static constexpr struct {
        std::u16string_view wort;
        int wert; // 0 SUBDIR, else the encoding
    } WORTE[] = {{u"SUBDIR", 0}, {u"SUB", 0}, {u"CHAR", 1}, {u"UTF", 2}, {u"UCB", 3}, {u"UCL", 4}};
    bool bereichda = false;
    while (*p) {
        if (*p == u',') {
            ++p;
            continue;
        }
        bool wort = false;
        for (const auto& w : WORTE) {
            if (!Beginnt_Wort(p, w.wort)) continue;
            if (w.wert)
                a.enc = static_cast<unsigned char>(w.wert);
            else
                a.subdir = true;
            p += w.wort.size();
            wort = true;
            break;
        }
        if (wort) continue;
        bool* opt = nullptr;
        switch (Gross_Ascii(*p)) {
        case u'R':
            opt = &a.optR;
            break;
        case u'B':
            opt = &a.optB;
            break;
        case u'S':
            opt = &a.optS;
            break;
        case u'K':
            opt = &a.optK;
            break;
        case u'T':
            opt = &a.optT;
            break;
        case u'O':
            opt = &a.optO;
            break;
        case u'P':
            opt = &a.optP;
            break;
        default:
            break;
        }
        if (opt) {
            *opt = true;
            ++p;
            continue;
        }
        if (bereichda) return false; // a second range
        bereichda = true;
        const char16_t* e = p;
        while (*e && BEREICHENDE.find(*e) == std::u16string_view::npos)
            ++e;
        bereich.assign(p, e);
        while (!bereich.empty() && bereich.back() == u',')
            bereich.pop_back(); // the comma before an option
        p = e;
    }
    if (bereichda && bereich.empty()) return false;
    return true;
}

// The file operand: "sdin", a list file '(name)' or a text operand.
// Returns the position behind it, or null on a syntax error.
const char16_t* Lies_Datei(const char16_t* p, CKalDoc* doc, ReadAuftrag& a) {
    if (Beginnt_Wort(p, u"SDIN") && (p[4] == 0 || p[4] == u',')) {
        a.name = u"_stdin_";
        return p + 4;
    }
    a.liste = p[0] == quotezeichen[0] && p[1] == u'(';
    std::u16string puf(static_cast<size_t>(satzpuflen) + 1, u'\0');
    short len = 0;
    const char16_t* ende = nullptr;
    if (Ausw_TextOperand(p, puf.data(), &len, &ende, doc, 1, 0) < 0) return nullptr;
    a.name.assign(puf.data(), static_cast<size_t>(len));
    if (a.liste) {
        if (a.name.size() < 2 || a.name.front() != u'(' || a.name.back() != u')') return nullptr;
        a.name = a.name.substr(1, a.name.size() - 2);
    }
    std::u16string mitprefix;
    a.prefixneu = Prefix_Dateiname(doc, a.name, mitprefix) == 2;
    if (a.prefixneu) a.name = mitprefix;
    return ende;
}

// Option T: the tabs read become blanks up to the next tab stop, and writing
// turns them back (Tab_UmsetzArb).
void Tab_Umsetzen(CKalDoc* doc, KdoZiel* view) {
    doc->m_formstand.tabexpandiert = 1;
    Tab_UmsetzArb(doc, view, 1);
}

// ---- One plain file ---------------------------------------------------------

int Lies_EineDatei(CKalDoc* doc, KdoZiel* view, const ReadAuftrag& a) {
    if (a.optO) doc->m_datenort = 2;
    if (a.optP) doc->m_datenort = 3;
    ReadFileParams p;
    p.name = a.name;
    p.doc = doc;
    p.encoding = a.enc;
    p.modus = a.Modus();
    p.bereich = a.bereich;
    p.key = a.optK;
    p.location = a.Ort();
    const short rc = Read_FileData(p);
    const int fehler = errno;
    if (rc == MELD_ZULANG) {
        // Every line was read, long ones in pieces: a warning.
        Meld_MSG(kalw::Str_Format(u"%s\n%s", Get_ResString(rc), Kuerz_Pfad(a.name)));
    } else if (rc) {
        Meld_LeseFehler(rc, a.name, fehler);
        return rc;
    }
    Loesche_OpenHeaderEnde(doc);
    if (a.optT) Tab_Umsetzen(doc, view);
    if (!a.optB)
        Ausw_LenFieldHeader(doc, view); // chooses the highlighting language too
    else
        Syhili_AutoDetect(doc);
    return 0;
}

// ---- Multi-file walks ----------------------------------------------------------

// Takes the records that a failed read appended after letzter out of the area.
void Entferne_Ab(CKalDoc* doc, const FarRef& letzter) {
    for (;;) {
        const FarRef r = doc->m_liste.letztsatz;
        if (Ref_Null(r) || r == letzter) break;
        Unlink_Satz(doc, r);
        Mem_FreeSatz(r, 1, doc);
    }
}

struct LeseLauf {
    int gelesen = 0, fehler = 0;
};

// Reads one file of a walk as a multi-file read; a failure leaves nothing of it
// in the area. With nochmal a failure is tried once more.
void Lies_MehrDatei(CKalDoc* doc, const ReadAuftrag& a, const std::u16string& name, bool nochmal,
                    LeseLauf& lauf) {
    kalw::Ui().SetStatusText(name);
    ReadFileParams p;
    p.name = name;
    p.doc = doc;
    p.encoding = a.enc;
    p.modus = a.Modus();
    p.multi = 1;
    p.key = a.optK;
    p.location = a.Ort();
    for (int versuch = nochmal ? 2 : 1; versuch > 0; --versuch) {
        const FarRef letzter = doc->m_liste.letztsatz;
        const int satzanz = doc->m_liste.satzanz;
        const short rc = Read_FileData(p);
        const int fehler = errno;
        if (rc == 0 || rc == MELD_ZULANG) {
            ++lauf.gelesen;
            return;
        }
        if (doc->m_liste.satzanz != satzanz) Entferne_Ab(doc, letzter);
        if (versuch == 1) {
            std::u16string sys;
            Get_SysFehlerText(fehler, sys);
            const std::u16string t = kalw::Str_Format(u"%s\n%s\n\n%s", Get_ResString(rc), name, sys);
            Prot_ZeitText(t.c_str());
            kalw::Ui().SetStatusText(t);
            ++lauf.fehler;
        }
    }
}

// The end of a walk: failures empty the area; the counts go to the variables.
int Ende_Lauf(CKalDoc* doc, KdoZiel* view, const LeseLauf& lauf) {
    dateilauf = 0;
    if (lauf.fehler) {
        Meld_ERRNr(MELD_3485);
        Clear_Arb(doc);
        char16_t leer[] = u"";
        Kdo_Aufruf(Kdo_Reset, doc, view, u"RESET", leer, 0);
    }
    Erm_AutoCode(doc, 0, AUTOCODE_WAHLMULTI);
    if (readzaehlvar < 100) Set_VarI(readzaehlvar, lauf.gelesen);
    if (readfehlervar < 100) Set_VarI(readfehlervar, lauf.fehler);
    return 0;
}

// One name of a list-file line: at most 256 characters, cut at the first run
// of five blanks, trailing control characters removed, double quotes dropped.
std::u16string Listen_Name(std::u16string z) {
    if (z.size() > 256) z.resize(256);
    const size_t fuenf = z.find(u"     ");
    if (fuenf != std::u16string::npos) z.resize(fuenf);
    while (!z.empty() && z.back() < u' ')
        z.pop_back();
    if (z.size() >= 2 && z.front() == u'"' && z.back() == u'"') z = z.substr(1, z.size() - 2);
    return z;
}

int Lies_Liste(CKalDoc* doc, KdoZiel* view, ReadAuftrag a) {
    std::FILE* f = std::fopen(kalw::NameToNative(a.name).c_str(), "rb");
    if (!f) {
        dmsflag = 1;
        a.name = u"(" + a.name + u")";
        return Lies_EineDatei(doc, view, a);
    }
    LeseLauf lauf;
    dateilauf = 1;
    std::string zeile;
    for (int c = 0; dateilauf && c != EOF;) {
        zeile.clear();
        while ((c = std::fgetc(f)) != EOF && c != '\n')
            zeile.push_back(static_cast<char>(c));
        // Names in the list are bytes of the file system, taken as they are.
        const std::u16string name = Listen_Name(kalw::NameFromNative(zeile));
        if (name.empty()) continue;
        Lies_MehrDatei(doc, a, name, true, lauf);
        Msg_Pump(0);
    }
    std::fclose(f);
    return Ende_Lauf(doc, view, lauf);
}

// The text of a listing record (FSTAT's long form: the path).
std::u16string Listen_Text(const FarRef& r, SatzKopf* k) {
    std::u16string t(static_cast<size_t>(std::max<int16_t>(k->laenge, 0)), u' ');
    if (!t.empty()) Get_SatzText(r, nullptr, t.data());
    return t;
}

// Text order of the records of a multi-file read: bytes, low byte first.
bool Vor_Text(const std::u16string& a, const std::u16string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if ((a[i] & 0xFF) != (b[i] & 0xFF)) return (a[i] & 0xFF) < (b[i] & 0xFF);
        if ((a[i] >> 8) != (b[i] >> 8)) return (a[i] >> 8) < (b[i] >> 8);
    }
    return a.size() < b.size();
}

int Lies_Verzeichnis(CKalDoc* doc, KdoZiel* view, const ReadAuftrag& a) {
    std::u16string fstat =
        kalw::Str_Format(u"%s%s%s,L%s", quotezeichen, a.name, quotezeichen, a.subdir ? u",SUB" : u"");
    dateilauf = 1;
    const int rc = Kdo_Aufruf(Kdo_Fstat, doc, view, a.subdir ? u"RF" : u"NF", fstat.data(),
                              static_cast<int>(fstat.size()));
    SatzListe* liste = &satzlisten[0];
    if (rc || !dateilauf) {
        dateilauf = 0;
        Free_SatzKette(liste);
        return rc;
    }
    // Nobody answers in a batch or unattended run: the whole walk is read.
    if (!batchmodus && !Lauf_Unbeaufsichtigt() &&
        (fstatanz > READ_FRAGEDATEIEN || fstatbytes > READ_FRAGEBYTES)) {
        kalw::BoxRequest frage;
        frage.text = kalw::Str_Format(Get_ResString(MELD_3266), Format_ByteCount(fstatanz, 1),
                                      Format_ByteCount(fstatbytes, 1));
        frage.buttons = kalw::BOX_YESNO;
        frage.icon = kalw::BoxIcon::Question;
        frage.defaultButton = 1;
        if (kalw::Ui().MessageBox(frage) != kalw::ID_YES) {
            dateilauf = 0;
            Free_SatzKette(liste);
            return 0;
        }
    }
    std::vector<std::u16string> namen;
    SatzKopf* k = nullptr;
    for (FarRef r = liste->erstsatz; !Ref_Null(r); r = Get_NextSatz(r, nullptr, &k)) {
        k = Get_Satz(r, nullptr);
        if (!k) break;
        if (k->listart == 0 && k->laenge > 0) namen.push_back(Listen_Text(r, k));
    }
    Free_SatzKette(liste);
    std::sort(namen.begin(), namen.end(), Vor_Text);
    LeseLauf lauf;
    for (const std::u16string& name : namen) {
        if (!dateilauf) break;
        Lies_MehrDatei(doc, a, name, false, lauf);
        Msg_Pump(0);
    }
    return Ende_Lauf(doc, view, lauf);
}

// ---- ZIP elements and remote files ---------------------------------------------

int Lies_Zip(CKalDoc* doc, KdoZiel* view, const char16_t* kdowort, const ReadAuftrag& a, const ZipName& zn) {
    if (Gross_Ascii(kdowort[0]) == u'F') {
        doc->m_arbstand.arbart = 10;
        *doc->m_ferninfo = zn;
        doc->m_dateiname = a.name;
        doc->SetPathName(a.name, true);
        doc->m_namebehalten = 1;
        return 0;
    }
    const std::u16string_view element(zn.element);
    if (element.find_first_of(u"*?") == std::u16string_view::npos) {
        const int rc = Zip_ReadElement(zn, doc, a.Modus(), 0, a.bereich, a.optK);
        if (rc == 0) {
            doc->m_arbstand.arbart = 10;
            if (a.optT) Tab_Umsetzen(doc, view);
        }
        return rc;
    }
    int anzahl = 0;
    SatzListe* liste = Get_SatzListe(1);
    if (Zip_ListDir(zn.archiv, liste, &anzahl, u'L') != 0) {
        Free_SatzKette(liste);
        return 1;
    }
    // Each line is "archive(element)"; directory entries hold nothing to read.
    const size_t vor = std::u16string_view(zn.archiv).size() + 1;
    std::vector<std::u16string> elemente;
    SatzKopf* k = nullptr;
    for (FarRef r = liste->erstsatz; !Ref_Null(r); r = Get_NextSatz(r, nullptr, &k)) {
        if (!(k = Get_Satz(r, nullptr))) break;
        const std::u16string zeile = Listen_Text(r, k);
        if (k->listart != 0 || zeile.size() <= vor) continue;
        const std::u16string e = zeile.substr(vor, zeile.size() - vor - 1);
        if (Match_Wildcard(element, e)) elemente.push_back(e);
    }
    Free_SatzKette(liste);
    int gelesen = 0, rc = 0;
    for (const std::u16string& e : elemente) {
        ZipName z = zn;
        const size_t n = std::min<size_t>(e.size(), ZIPNAME_LEN - 1);
        std::copy_n(e.data(), n, z.element);
        z.element[n] = 0;
        doc->m_zipkopf = 1;
        doc->m_leser.zipkopfname = kalw::Str_Format(u"%s(%s)", zn.archiv, e);
        kalw::Ui().SetStatusText(doc->m_leser.zipkopfname);
        rc = Zip_ReadElement(z, doc, a.Modus(), 1, 0, a.optK);
        doc->m_zipkopf = 0;
        if (rc) break;
        ++gelesen;
    }
    if (rc) {
        Meld_ERRNr(MELD_3485);
        Clear_Arb(doc);
        return rc;
    }
    if (!gelesen) {
        Meld_ERR(u"No matching elements in ZIP-File found");
        return 1;
    }
    return 0;
}

// READ with no operand: the area's file once more, or its remote file.
int Lies_Nochmal(CKalDoc* doc, KdoZiel* view, const char16_t* kdowort) {
    if (!doc->m_fernprofil.empty() && !doc->m_fernname.empty()) {
        std::u16string t =
            kalw::Str_Format(u"%s%s R=%s%s", quotezeichen, doc->m_fernprofil, doc->m_fernname, quotezeichen);
        return FernCall(doc, view, kdowort, t.c_str(), static_cast<int>(t.size()), u'M', 0, 0, 0);
    }
    if (doc->m_dateiname.empty()) return Syntaxfehler();
    // The area is read again in place of what it holds, so unsaved changes are asked for.
    if (Frage_ArbUeberschreib(doc) != kalw::ID_YES) return 0;
    ReadAuftrag a;
    a.name = doc->m_dateiname;
    const unsigned char ort = doc->m_datenort;
    Clear_Arb(doc);
    doc->m_datenort = ort;
    return Lies_EineDatei(doc, view, a);
}

int Read_Kommando(CKalDoc* doc, KdoZiel* view, const char16_t* kdowort, char16_t* text, int laenge) {
    const std::u16string arg(text, static_cast<size_t>(std::max(laenge, 0)));
    const bool istread = Beginnt_Wort(kdowort, u"REA");
    if (!istread &&
        ((arg.empty() && doc->m_liste.satzanz > 0) || (!arg.empty() && arg[0] >= u'0' && arg[0] <= u'9')))
        return Kdo_Aufruf(Kdo_Renumber, doc, view, kdowort, text, laenge);
    if ((arg.empty() && doc->m_liste.satzanz == 0) || arg == u"?") {
        if (!prozstufe && !batchmodus) Show_WeitereFiles(0);
        return 0;
    }
    if (doc->m_doknum == 32) return Syntaxfehler();
    if (arg.empty()) return Lies_Nochmal(doc, view, kdowort);
    doc->m_dateiatt.Init();

    ReadAuftrag a;
    const char16_t* rest = Lies_Datei(arg.c_str(), doc, a);
    std::u16string bereich;
    if (!rest || !Lies_Optionen(rest, a, bereich) || a.name.empty()) return Syntaxfehler();
    if (a.optB) a.enc = ENCODING_CHAR;
    if (!bereich.empty()) {
        zahlbereich = a.optB;
        const int rc = Ausw_Bereich(bereich.c_str(), 1, view, 0);
        zahlbereich = 0;
        if (rc == 1) return Syntaxfehler();
        if (rc) return 1;
        a.bereich = true;
    }
    if (a.liste) return Lies_Liste(doc, view, a);

    if (Is_FernDatei(a.name)) {
        if (!Beginnt_Wort(kdowort, u"REAX") && !prozstufe && !batchmodus) Add_RecentQuoted(a.name);
        const int rc = FernCall(doc, view, kdowort, a.name.c_str(), static_cast<int>(a.name.size()),
                                a.Modus(), a.prefixneu, a.bereich, a.optK);
        if (rc == 0 && a.optT) Tab_Umsetzen(doc, view);
        return rc;
    }
    ZipName zn;
    if (Zip_SplitName(a.name, &zn) > 0) return Lies_Zip(doc, view, kdowort, a, zn);

    doc->m_fernprofil.clear();
    doc->m_fernname.clear();
    if (a.name.size() > NAME_MAX16) a.name.resize(NAME_MAX16);
    if (!istread && Gross_Ascii(kdowort[0]) == u'F') {
        *doc->m_ferninfo = ZipName{};
        doc->m_dateiname = a.name;
        doc->SetPathName(a.name, true);
        doc->m_namebehalten = 1;
        doc->m_arbstand.arbart = 0;
        return 0;
    }
    if (a.name.find_first_of(u"*?") != std::u16string::npos || a.subdir)
        return Lies_Verzeichnis(doc, view, a);
    const int rc = Lies_EineDatei(doc, view, a);
    // The outline follows the records read; a plug-in host asks for it itself.
    // A window's open leaves it to the idle time, after the first paint: the
    // whole build with its references, given up while input waits and tried again.
    if (rc == 0 && !embeddingmodus) {
        if (outlineleerlauf == doc && doc->m_liste.satzanz >= OUTLINE_LEERLAUF_AB)
            doc->m_outline.m_refoffen = 2;
        else
            Outline_Aufbau(doc, OUTLINE_BAUM);
    }
    return rc;
}

} // namespace

void Tab_UmsetzArb(CKalDoc* doc, KdoZiel* view, int richtung) {
    if (!doc || !doc->m_formstand.tabexpandiert) return;
    char16_t sxt[] = u"SXT", txs[] = u"TXS";
    char16_t* wort = richtung == 0 ? sxt : txs;
    // Only the form of the same data changes: an area that was not modified stays so.
    const bool geaendert = doc->IsModified();
    Kdo_Aufruf(Kdo_SttTts, doc, view, wort, wort, 3);
    if (!geaendert) doc->Reset_Modif();
}

int Kdo_Read(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    try {
        return Read_Kommando(doc, view, kdowort, text, laenge);
    } catch (const std::exception&) { // no memory for a name or a list
        dateilauf = 0;
        Meld_ERRNr(MELD_SPEICHER);
        return MELD_SPEICHER;
    }
}
