// File-system and environment commands: SETENV, CREATE, ERASE/RD/RMDIR/UNSAVE,
// MD/MKDIR, COPYFILE/MOVEFILE, CD/CHDIR and SD/SHOWDIR. Paths are used as given
// and reach the system only through its file functions, never through a shell.
// The dispatcher has removed the blanks outside quotes and cut CREATE's option
// word READ to R.
#include "commands/dateiname.h"
#include "core/dateidienst.h"
#include "core/arbhilf.h"
#include "core/codetab.h"
#include "core/dateihilf.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/protokoll.h"
#include "dialogs/kdofragen.h"
#include "transfer/fernzugriff.h"
#include "core/satz.h"
#include "fileio/zipzugriff.h"
#include "fileio/leser.h"
#include "fileio/dateimenue.h"
#include "fileio/zipname.h"
#include "interp/arbfenster.h"
#include "interp/dateihilfen.h"
#include "interp/kdohandler.h"
#include "interp/kdotext.h"
#include "interp/satzhilf.h"
#include "interp/textoperand.h"
#include "interp/variablen.h"
#include "interp/zeilnum.h"
#include "platform/fehler.h"
#include "platform/format.h"
#include "platform/ustring.h"
#include "platform/uihost.h"
#include "platform/umgebung.h"
#include "platform/verzeichnis.h"
#include "interp/kdoziel.h"

#include <cerrno>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int VAR_ANZ = 100;             // numbers of each kind of variable

std::u16string_view Argument(const char16_t* text, int laenge) {
    return {text ? text : u"", text && laenge > 0 ? static_cast<size_t>(laenge) : 0};
}

bool Gleich_OhneCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto g = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
        if (g(a[i]) != g(b[i])) return false;
    }
    return true;
}

// One text operand at p into aus. False on a syntax error or when no buffer can be had.
bool Lies_Operand(const char16_t* p, std::u16string& aus, const char16_t** ende, CKalDoc* doc,
                  unsigned char roh, unsigned char codemodus) {
    std::vector<char16_t> puf;
    try {
        puf.assign(static_cast<size_t>(maxsatzlen) + 2, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    short len = 0;
    const char16_t* e = nullptr;
    if (Ausw_TextOperand(p, puf.data(), &len, &e, doc, roh, codemodus) < 0 || !e) return false;
    aus.assign(puf.data(), static_cast<size_t>(std::max<short>(len, 0)));
    *ende = e;
    return true;
}

// A path operand: one text operand taken as written, followed by nothing but
// the rest the caller examines.
bool Lies_Pfad(const char16_t* p, std::u16string& pfad, const char16_t** ende, CKalDoc* doc) {
    return Lies_Operand(p, pfad, ende, doc, 1, 0) && !pfad.empty();
}

int Param_Fehler() {
    Meld_ERRNr(MELD_3021);
    return 1;
}

// A file operation failed: ERR with the system's text of code, or the text of
// meldnr when no system error explains it (none when meldnr is 0: a question
// was answered No), and dmsflag set.
int Datei_Fehler(int code, int meldnr) {
    std::u16string systext;
    Get_SysFehlerText(code, systext);
    if (systext.empty() && meldnr) systext = Get_ResString(meldnr);
    if (!systext.empty()) Meld_ERR(systext);
    dmsflag = 1;
    return 1;
}

} // namespace

// ---- SETENV -------------------------------------------------------------------------

namespace {
// The NAME=value texts SETENV handed to the environment, by name; kept for the
// life of the process.
std::map<std::u16string, std::u16string>& Umgebungsliste() {
    static auto* liste = new std::map<std::u16string, std::u16string>;
    return *liste;
}
} // namespace

int Kdo_SetEnv(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    const std::u16string arg(Argument(text, laenge));
    if (arg.empty()) {
        Prot_Text(u"------------ Begin List of Environment-Variables ------------", 0, 1);
        for (const std::u16string& e : kalw::Umg_Liste())
            if (Prot_Text(e.c_str(), static_cast<int>(e.size()), 1)) break;
        Prot_Text(u"------------ End   List of Environment-Variables ------------", 0, 1);
        return 0;
    }
    const size_t gleich = arg.find(u'=');
    if (gleich == std::u16string::npos || gleich == 0) return Param_Fehler();
    const std::u16string name = arg.substr(0, gleich);
    std::u16string wert;
    if (gleich + 1 < arg.size()) {
        const char16_t* ende = nullptr;
        if (!Lies_Operand(arg.c_str() + gleich + 1, wert, &ende, doc, 1, 0) || *ende) return Param_Fehler();
    }
    const bool loeschen = gleich + 1 == arg.size();
    const int rc = loeschen ? kalw::Umg_Unset(name) : kalw::Umg_Set(name, wert);
    if (rc) {
        Meld_ERR(u"Cannot store variable");
        return 1;
    }
    if (loeschen)
        Umgebungsliste().erase(name);
    else
        Umgebungsliste()[name] = name + u'=' + wert;
    return 0;
}

// ---- CREATE ---------------------------------------------------------------------------

namespace {

// Target #Snn[+#Imm|-#Imm]: the variable number, or -1 on a syntax error or a
// number outside 0..99. p is moved behind the target.
int Lies_VarZiel(const char16_t*& p) {
    const auto zahl = [](const char16_t*& q) {
        if (*q < u'0' || *q > u'9') return -1;
        int n = 0;
        while (*q >= u'0' && *q <= u'9' && n < VAR_ANZ * 10)
            n = n * 10 + (*q++ - u'0');
        return n;
    };
    const char16_t v = variablesign[0];
    if (p[0] != v || (p[1] != u'S' && p[1] != u's')) return -1;
    p += 2;
    int nr = zahl(p);
    if (nr < 0 || nr >= VAR_ANZ) return -1;
    if ((*p == u'+' || *p == u'-') && p[1] == v && (p[2] == u'I' || p[2] == u'i')) {
        const int vz = *p == u'+' ? 1 : -1;
        p += 3;
        const int inr = zahl(p);
        if (inr < 0 || inr >= VAR_ANZ) return -1;
        const int64_t summe = nr + vz * Get_VarI(inr);
        if (summe < 0 || summe >= VAR_ANZ) return -1;
        nr = static_cast<int>(summe);
    }
    return nr;
}

} // namespace

int Kdo_Create(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    if (!doc) return 1;
    const std::u16string arg(Argument(text, laenge));
    const char16_t* p = arg.c_str();

    // Target: a string variable or a line number.
    int varnr = -1;
    int32_t zeilnum = 0;
    if (p[0] == variablesign[0] && (p[1] == u'S' || p[1] == u's')) {
        varnr = Lies_VarZiel(p);
        if (varnr < 0) return Param_Fehler();
    } else {
        const char16_t* ende = nullptr;
        zeilnum = Ausw_Zeilennummer(p, nullptr, &ende, doc, 0);
        if (zeilnum <= 0 || !ende || ende == p) return Param_Fehler();
        p = ende;
    }
    const bool fragen = *p == u'R' || *p == u'r';
    if (fragen) ++p;
    if (*p == u':') {
        ++p;
    } else if (*p && *p != quotezeichen[0] && *p != variablesign[0]) {
        return Param_Fehler();
    }

    // Text: operands separated by commas, in the area's code for a record
    // written without a question.
    const unsigned char codemodus = varnr < 0 && !fragen ? 1 : 0;
    std::u16string satz;
    while (*p) {
        std::u16string teil;
        const char16_t* ende = nullptr;
        if (!Lies_Operand(p, teil, &ende, doc, 0, codemodus)) return Param_Fehler();
        satz += teil;
        p = ende;
        if (*p == u',' && p[1])
            ++p;
        else if (*p)
            return Param_Fehler();
    }
    if (satz.size() > static_cast<size_t>(maxsatzlen)) satz.resize(static_cast<size_t>(maxsatzlen));

    if (fragen) {
        // The answer belongs to the user's area, not to the procedure's.
        if (prozstufe && datastufe > 0 && focusdoknum >= 0 && focusdoknum < ARB_USERANZ)
            Aktiv_Arb(focusdoknum);
        CCreafrag frage;
        frage.m_frage = satz.substr(0, CREAFRAG_MAX);
        if (frage.DoModal() != kalw::ID_OK) return 1;
        satz = frage.m_antwort.substr(0, CREAFRAG_MAX);
        if (satz.size() > static_cast<size_t>(maxsatzlen)) satz.resize(static_cast<size_t>(maxsatzlen));
        if (varnr < 0) Conv_Code(satz.data(), static_cast<int>(satz.size()), doc->m_format.code, codeunicode);
    }

    int rc = 0;
    if (varnr >= 0) {
        Set_VarS(varnr, satz.c_str(), static_cast<int>(satz.size()));
    } else {
        int n = static_cast<int>(satz.size());
        if (view && !view->m_schalter.hexa && n > 0)
            n = Compress_Tabs(satz.data(), satz.data(), n, view->m_schalter.tabweite,
                              doc->m_format.fuellzeichen, view, doc);
        FarRef neu = nullref;
        rc = Einf_SatzMitNummer(zeilnum, satz.c_str(), n, doc, SATZEND_AREA, &neu, 1, view) ? 1 : 0;
        if (rc == 0) {
            Check_ProtSatz(satz.c_str(), n, zeilnum, doc, neu);
            doc->UpdateViews();
        }
    }
    if (embeddingmodus && view) Set_FocusView(view->Basis_View());
    return rc;
}

// ---- ERASE, RD, RMDIR, UNSAVE ------------------------------------------------------

int Kdo_Erase(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    const std::u16string arg(Argument(text, laenge));
    std::u16string name;
    const char16_t* ende = nullptr;
    if (!Lies_Pfad(arg.c_str(), name, &ende, doc) || *ende) return Param_Fehler();

    int rc;
    ZipName split{};
    if (Is_FernDatei(name)) {
        rc = FernCall(doc, view, u"ERASE", name.c_str(), static_cast<int>(name.size()), u' ', 0, 0, 0);
    } else if (Zip_SplitName(name, &split) == 1) {
        rc = Zip_DeleteElement(split.archiv, split.element);
    } else {
        rc = Loesche_DateiVerz(name, LOESCH_MELDEN | LOESCH_FEHLTMELDEN);
    }
    if (rc == 0) return 0;
    dmsflag = 1;
    return 1;
}

// ---- MD, MKDIR ---------------------------------------------------------------------

int Kdo_Mkdir(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    const std::u16string arg(Argument(text, laenge));
    std::u16string name;
    const char16_t* ende = nullptr;
    if (!Lies_Pfad(arg.c_str(), name, &ende, doc)) return Param_Fehler();
    const bool ohnefrage = *ende == u'C' || *ende == u'c';
    if (ohnefrage) ++ende;
    if (*ende) return Param_Fehler();
    if (Is_FernDatei(name)) {
        Meld_MSGNr(MELD_3009);
        return 1;
    }
    const bool fragen = !ohnefrage && !prozstufe && !batchmodus && !startkdomodus;
    if (Check_Verzeichnis(name, false, (fragen ? VERZ_FRAGEN : 0) | VERZ_MELDEN) == 0) return 0;
    dmsflag = 1;
    return 1;
}

// ---- COPYFILE, MOVEFILE ------------------------------------------------------------

int Kdo_CopyMoveFile(KdoZiel& kziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = kziel.Dok();
    const bool verschieben = kdowort && (kdowort[0] == u'M' || kdowort[0] == u'm');
    const std::u16string arg(Argument(text, laenge));
    std::u16string quelle, ziel;
    const char16_t* ende = nullptr;
    if (!Lies_Pfad(arg.c_str(), quelle, &ende, doc) || *ende != u'=') return Param_Fehler();
    if (!Lies_Pfad(ende + 1, ziel, &ende, doc)) return Param_Fehler();
    const char16_t art = *ende >= u'a' && *ende <= u'z' ? static_cast<char16_t>(*ende - 32) : *ende;
    if (art && ((art != u'O' && art != u'N') || ende[1])) return Param_Fehler();
    if (Is_FernDatei(quelle)) {
        Meld_MSGNr(MELD_3009);
        return 1;
    }
    if (!art && Frage_DateiUeberschreib(ziel) != kalw::ID_YES) return 1;

    // N keeps an existing target: the system refuses to replace it in the same step.
    const bool behalten = art == u'N';
    errno = 0;
    const int rc = verschieben ? File_Move(quelle, ziel, behalten) : File_Copy(quelle, ziel, behalten);
    if (rc == 0) return 0;
    return Datei_Fehler(errno, rc == MELD_3077 ? rc : 0);
}

// ---- CD, CHDIR --------------------------------------------------------------------

namespace {

const char16_t* Ein_Aus(unsigned char ein) {
    return ein ? u"ON" : u"OFF";
}

// The directory in effect for doc: its remote directory, else the global one,
// else the process's current directory.
std::u16string Verz_InKraft(CKalDoc* doc) {
    if (doc && doc->m_fern.ferndirein) return doc->m_fern.ferndir;
    if (ferndirglobalein) return ferndirglobal;
    std::u16string verz;
    kalw::Verz_GetAktuell(verz);
    return verz;
}

// Splits a trailing ",C" or ",n" off the operand. Returns the area it chooses
// (null for none), or false in ok when the number names no usable area.
CKalDoc* Lies_ArbWahl(std::u16string& op, CKalDoc* doc, bool& ok) {
    ok = true;
    const size_t komma = op.rfind(u',');
    if (komma == std::u16string::npos) return nullptr;
    const std::u16string wahl = op.substr(komma + 1);
    if (wahl == u"C" || wahl == u"c") {
        op.resize(komma);
        return doc;
    }
    if (wahl.empty() || wahl.size() > 3 || wahl.find_first_not_of(u"0123456789") != std::u16string::npos)
        return nullptr; // a comma of the path itself
    op.resize(komma);
    const int n = std::stoi(kalw::U16ToUtf8(wahl));
    if (n >= ARB_USERANZ || Create_Arb(n) < 0 || !doktab[n]) {
        ok = false;
        return nullptr;
    }
    return doktab[n];
}

} // namespace

int Kdo_Chdir(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    std::u16string op(Argument(text, laenge));
    int rc = 0;
    if (op == u"?") {
        std::u16string lokal;
        kalw::Verz_GetAktuell(lokal);
        Meld_INF(kalw::Str_Format(Get_ResString(MELD_3271), ferndirglobal, Ein_Aus(ferndirglobalein),
                                  doc ? doc->m_fern.ferndir : std::u16string(),
                                  Ein_Aus(doc && doc->m_fern.ferndirein), lokal));
    } else if (!op.empty()) {
        rc = [&]() {
            std::u16string pfad;
            if (op[0] == quotezeichen[0]) {
                const char16_t* ende = nullptr;
                if (!Lies_Pfad(op.c_str(), pfad, &ende, doc)) {
                    Meld_ERRNr(MELD_3121);
                    return 1;
                }
                op.erase(0, static_cast<size_t>(ende - op.c_str()));
            }
            bool ok = true;
            CKalDoc* wahl = Lies_ArbWahl(op, doc, ok);
            if (!ok || (!pfad.empty() && !op.empty())) return Param_Fehler();
            if (pfad.empty()) pfad = op;
            if (pfad.empty()) return Param_Fehler();
            std::u16string& fernverz = wahl ? wahl->m_fern.ferndir : ferndirglobal;
            unsigned char& fernein = wahl ? wahl->m_fern.ferndirein : ferndirglobalein;

            if (pfad[0] == u'=') {
                const std::u16string_view schalter = std::u16string_view(pfad).substr(1);
                if (Gleich_OhneCase(schalter, u"ON")) {
                    if (!fernverz.empty()) fernein = 1;
                } else if (Gleich_OhneCase(schalter, u"OFF")) {
                    fernein = 0;
                } else {
                    return Param_Fehler();
                }
                return 0;
            }
            if (pfad.find(u' ') != std::u16string::npos && pfad.find(u'=') != std::u16string::npos) {
                fernverz = pfad;
                fernein = 1;
                return 0;
            }
            // A local directory: no remote directory stays in effect for the area.
            ferndirglobalein = 0;
            if (CKalDoc* a = wahl ? wahl : doc) a->m_fern.ferndirein = 0;
            std::u16string lokal = Expand_EnvVars(pfad);
            if (!lokal.empty() && lokal.back() == u':') lokal += u'/';
            if (Change_Dir(lokal.c_str()) != 0) {
                const int code = errno;
                std::u16string systext;
                Get_SysFehlerText(code, systext);
                Meld_ERR(kalw::Str_Format(u"%s\n%s\n\n%s", Get_ResString(MELD_3121), lokal, systext));
                dmsflag = 1;
                return 1;
            }
            return 0;
        }();
    }
    Show_StatusText(Verz_InKraft(doc));
    return rc;
}

// ---- SD, SHOWDIR --------------------------------------------------------------------

int Kdo_ShowDir(KdoZiel& ziel, const char16_t*, char16_t*, int) {
    CKalDoc* doc = ziel.Dok();
    if (doc && Check_MultiFile(doc))
        kalw::Ui().MainCommand(kalw::MainCommandId::FileList);
    else
        Meld_ERRNr(MELD_3079);
    return 0;
}
