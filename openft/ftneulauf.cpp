/*
 * Runs one openFT transfer from the caller's request to the result: it reads the profile,
 * completes the logon values, fills the process-wide job block and hands it to the protocol client
 * through a function pointer. FtNeu_Transfer is the frame around Lauf_Ablauf: it starts the local
 * failure follow-up after a non-zero result, and a guard object wipes the job's passwords and
 * resets the run flags on the way out. Lauf_Ablauf keeps a fixed order, because the transfer
 * variables must exist before the follow-up texts are substituted and the user ID must be in the
 * job before remote names are qualified. The success follow-up is handed back in the caller's
 * data.
 */
#include "openft/ftneulauf.h"

#include "core/arbverz.h"
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/modulreset.h"
#include "core/optionen.h"
#include "core/protokoll.h"
#include "core/sondersetz.h"
#include "core/strhilf.h"
#include "interp/kdoausf.h"
#include "interp/kdoziel.h"
#include "interp/prozstart.h"
#include "openft/ftschluessel.h"
#include "openft/sslroutinen.h"
#include "platform/datei.h"
#include "platform/fehler.h"
#include "platform/format.h"
#include "platform/prozess.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "transfer/fernzugriff.h"
#include "transfer/ftmeldung.h"
#include "transfer/ftprofil.h"
#include "transfer/ftpsshlauf.h"
#include "transfer/ftvariablen.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

// The single job block of the process. The client writes its answers into the same record, so
// results have to be taken from it before the next run clears it.
FtNeuAuftrag ftneujob;
// The calls to the client in Lauf_Ablauf go through this pointer, so a replacement function
// receives the finished job and decides the result without a connection.
uint16_t (*FtNeu_ProtokollRuf)(FtNeuAuftrag* auftrag) = FtNeu_Protokoll;

namespace {

using kalw::Str_Format;

// The key identification whose key pair is loaded ("0x00": none yet).
std::string letztekennung = "0x00";

// Goes back to the state before the first run: no key pair counts as loaded, so the next
// encrypting profile loads its own again, and the job holds its default values.
void FtNeuLauf_Reset() {
    letztekennung = "0x00";
    std::memset(ftneujob.logonpass, 0, sizeof ftneujob.logonpass);
    std::memset(ftneujob.filepass, 0, sizeof ftneujob.filepass);
    ftneujob = FtNeuAuftrag{};
}

bool Lauf_TraceFt() {
    return debugart[7] == u'1';
}

// The narrow form of a text: each character as its ISO 8859-1 byte. A
// character beyond that range (or a zero) has no byte: nullopt, so that no
// name silently turns into another one.
std::optional<std::string> Lauf_Schmal(std::u16string_view t) {
    std::string s;
    s.reserve(t.size());
    for (char16_t c : t) {
        if (c == 0 || c > 0xFF) return std::nullopt;
        s += static_cast<char>(c);
    }
    return s;
}

// Reverse of Lauf_Schmal. The step through unsigned char matters where char is signed: byte 0xE4
// would otherwise be sign-extended to 0xFFE4 instead of becoming U+00E4.
std::u16string Lauf_Breit(std::string_view s) {
    std::u16string t;
    t.reserve(s.size());
    for (char c : s)
        t += static_cast<char16_t>(static_cast<unsigned char>(c));
    return t;
}

// Copies text with its terminator into a field of the job: false when it does
// not fit (nothing is cut).
template <size_t N> bool Lauf_Feld(char (&ziel)[N], std::string_view text) {
    // The comparison is >= because the terminator needs a place too: the 33-byte profilname takes
    // 32 characters at most. On false the field keeps its former content.
    if (text.size() >= N) return false;
    std::memcpy(ziel, text.data(), text.size());
    ziel[text.size()] = 0;
    return true;
}

// Reads at most breite bytes, so a field filled to its last byte without a terminator is still
// read within its bounds. The 9-byte entries of the element type list depend on this.
std::string_view Lauf_Text(const char* feld, size_t breite) {
    return std::string_view(feld, strnlen(feld, breite));
}
template <size_t N> std::string_view Lauf_Text(const char (&feld)[N]) {
    return Lauf_Text(feld, N);
}

// Writes through a volatile pointer, so the compiler may not drop the zeroing even when the field
// is overwritten or not read afterwards. Overwrites the full width, not just up to the terminator.
template <size_t N> void Lauf_WischeFeld(char (&feld)[N]) {
    volatile char* p = feld;
    for (size_t i = 0; i < N; ++i)
        p[i] = 0;
}

// Changes a to z only; ISO 8859-1 letters above 0x7F, such as umlauts, stay as they are,
// independent of the locale.
std::string Lauf_Gross(std::string_view t) {
    std::string g(t);
    for (char& c : g)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return g;
}

std::u16string Lauf_GrossU(std::u16string_view t) {
    std::u16string g(t);
    for (char16_t& c : g)
        c = Gross_Ascii(c);
    return g;
}

const char16_t* Lauf_GesetztLeer(std::u16string_view pw) {
    return pw.empty() ? u"(leer)" : u"(gesetzt)";
}
const char* Lauf_GesetztLeerA(std::string_view pw) {
    return pw.empty() ? "(leer)" : "(gesetzt)";
}

// A warning on the transfer channel that is no error: with the message box
// as output kind it is a warning box, not an error (an unattended run does not
// fail for it).
void Lauf_Warnung(const std::u16string& text) {
    if (msgtype == 0) {
        Meld_MSG(text);
        Trace_FtText(text, 7);
    } else {
        Ft_Meldung(text, 1);
    }
}

// Tells an editor command line from a process call by its first character, which must equal the
// first character of one of the two configured prefixes. A prefix that is null or empty matches
// nothing, and an empty text is no command.
bool Lauf_KdoPraefix(std::u16string_view t) {
    if (t.empty()) return false;
    return (cmdchar1 && cmdchar1[0] && t[0] == cmdchar1[0]) ||
           (cmdchar2 && cmdchar2[0] && t[0] == cmdchar2[0]);
}

// A local follow-up that is no command line: the environment's variables
// expanded first, then the transfer variables put in as data of the shell, so
// that no name or value of the run is ever read as shell text.
std::u16string Lauf_ProzessText(std::u16string text) {
    Ft_EchoExpand(text);
    Ft_VarErsetz(text, FtErsetzArt::Shell);
    return text;
}

// The local failure follow-up, now: a command line of the editor or a process
// started without waiting.
void Lauf_FolgeAusfuehren(KdoZiel* view, const std::u16string& kdo, const std::u16string& prozess) {
    // An editor command needs a view and is dropped without one; a process is started either way.
    // Lauf_Ablauf fills just one of the two texts, depending on the prefix. A process that can't
    // be started is reported but does not change the result of the run.
    if (!kdo.empty() && view) {
        short anzahl = 0;
        Ausf_KdoZeile(*view, kdo.c_str(), 2, &anzahl);
    }
    if (!prozess.empty()) {
        int fehler = 0;
        if (Shell_Start(kalw::Proz_ShellArgumente(syscommand, syscommandparam, prozess), true, u'I',
                        &fehler) != 0)
            Ft_Meldung(Str_Format(Get_ResString(MELD_3057), kalw::Fehler_GetText(fehler), prozess), 1);
    }
}

// The summary of the call for the trace and the messages; the passwords only
// as set or empty.
std::u16string Lauf_Zusammenfassung(const FtNeuLaufDaten& d, char16_t uebmodus) {
    return Str_Format(u"FtNeu_Transfer: Operation = %c Profil = %s\nlocfile = %s\nL= %s\nremfile = %s\n"
                      u"params = %s\nMode = %c RecFm = %c LRecL = %d\nlogonpass = %s filepass = %s",
                      d.laufbst, d.profil, d.lokal, d.lokalgemerkt, d.fern, d.param, uebmodus,
                      d.satzformat == 0 ? u' ' : d.satzformat, d.lrecl, Lauf_GesetztLeer(d.lp),
                      Lauf_GesetztLeer(d.fp));
}

// Lists the finished job just before the client gets it. The two passwords appear only as set or
// empty. The text goes to the trace when its category is on, and in any case to the message
// routine with level 9. The operation is written as its digit, so a send (art 3) shows as "3".
void Vor_FtTrace(const FtNeuAuftrag& j, std::string_view ta, std::string_view params) {
    std::string t = "-- Vor FT --";
    auto zeile = [&](const char* name, std::string_view wert) {
        t += '\n';
        t += name;
        t += " = ";
        t += wert;
    };
    zeile("libname", Lauf_Text(j.libname));
    zeile("eletype", Lauf_Text(j.eletype));
    zeile("elevers", Lauf_Text(j.elevers));
    zeile("eledate", Lauf_Text(j.eledate));
    zeile("remfilep", Lauf_Text(j.remfilep));
    zeile("remfilex", Lauf_Text(j.remfilex));
    zeile("locfile", Lauf_Text(j.locfile));
    zeile("remsucc", Lauf_Text(j.remsucc));
    zeile("locsucc", Lauf_Text(j.locsucc));
    zeile("remfail", Lauf_Text(j.remfail));
    zeile("locfail", Lauf_Text(j.locfail));
    zeile("translate", Lauf_Text(j.translate));
    zeile("userid", Lauf_Text(j.userid));
    zeile("account", Lauf_Text(j.account));
    zeile("trans-admis", ta);
    zeile("hostname", Lauf_Text(j.hostname));
    zeile("profilname", Lauf_Text(j.profilname));
    zeile("cmdo", std::string(1, static_cast<char>(j.art + '0')));
    zeile("params", params);
    zeile("filepass", Lauf_GesetztLeerA(Lauf_Text(j.filepass)));
    zeile("logonpass", Lauf_GesetztLeerA(Lauf_Text(j.logonpass)));
    if (Lauf_TraceFt()) Trace_FtText(Lauf_Breit(t), 7);
    Ft_MeldungA(t.c_str(), 9);
}

// The results of a read or status query back into the area.
void Lauf_ErgebnisInsArb(CKalDoc* doc, const FtNeuAuftrag& j) {
    // Without a document there is nowhere to store the results; the transfer itself is not
    // affected.
    if (!doc) return;
    // A fetch takes mode and record format back from satzform and its date from remdatum. Other
    // calls, here the status query, leave the mode alone and take remdatum2 as the status date.
    if (j.art == 1 || j.art == 2) {
        char16_t ueb = u'U', fm = u'U';
        FtNeu_SatzformBuchstaben(j.satzform, ueb, fm);
        doc->m_fernatt.ftdatentyp = ueb;
        doc->m_fernatt.ftsatzformat = fm;
        std::copy_n(j.remdatum, 8, doc->m_fern.ferndatumgelesen);
    } else {
        std::copy_n(j.remdatum2, 8, doc->m_fern.ferndatumstatus);
    }
    // A record format letter set by the client comes after the one derived from satzform and so
    // wins over it. Zero lengths mean that nothing was reported, and the document keeps its former
    // values.
    if (j.recfm == 'F' || j.recfm == 'V' || j.recfm == 'U') doc->m_fernatt.ftsatzformat = j.recfm;
    if (j.lrecl > 0) doc->m_fernatt.ftsatzlaenge = j.lrecl;
    if (j.blksize > 0) doc->m_fern.fernblksize = Str_Format(u"%d", static_cast<int>(j.blksize));
    const std::string ccs(Lauf_Text(j.ccsname));
    if (ccs.empty()) return;
    // A character set that is not in the table is reported and the document's remembered name
    // cleared, while the document's code stays unchanged. An empty name has already returned above
    // and changes neither.
    const int index = Get_CCSIndex(ccs);
    if (index < 0) {
        Ft_MeldungA(("CCS nach Transfer nicht gefunden - gelöscht: " + ccs).c_str(), 4);
        doc->m_fern.fernccs.clear();
        return;
    }
    int code = Get_CodeIndex(Lauf_Breit(ccs));
    if (code < 0) return;
    // Text the client converted from EBCDIC arrives in the code that
    // corresponds to the host's set; only unconverted data keeps the host's code.
    const bool gewandelt = !j.ohnewandlung && (j.satzform == 1 || j.satzform == 2 || j.satzform == 5);
    if (CodeEintrag* tab = Get_CodeTab(); gewandelt && tab) {
        const CodeEintrag& e = tab[code];
        // Recognises an EBCDIC code by its blank, 0x40, and moves to its counterpart. An entry
        // with 255 as counterpart keeps its own code.
        if (IstByteCode(e) && e.blank == 0x40 && e.korrespnr != 255) code = e.korrespnr;
    }
    doc->m_fern.fernccs = Lauf_Breit(ccs);
    doc->m_format.code = static_cast<unsigned char>(code);
    doc->Set_CodeBlank();
    Trace_FtText(
        Str_Format(u"CCS nach Transfer in ARB: %s Datatype: %d Codenumm: %d", Lauf_Breit(ccs), index, code),
        4);
}

int Lauf_Ablauf(FtNeuLaufDaten& d, FtNeuAuftrag& j, std::u16string& locfailkdo, std::u16string& locfailproz);

int FtNeuLauf_Hook(FtNeuLaufDaten& d) {
    return FtNeu_Transfer(d);
}

// Registers the hook as a side effect of initialising this constant, so callers that know only the
// hook reach FtNeu_Transfer. The comma expression just supplies a value for the constant, which
// nobody reads.
[[maybe_unused]] const bool ftneulauf_haken = (Set_FtNeuLauf(&FtNeuLauf_Hook), true);

} // namespace

KALW_MODULRESET(RESET_FTNEU, FtNeuLauf_Reset)

void FtNeu_KennungVergessen() {
    // Makes the next run with an encrypting profile call FtNeu_RsaKeyInit again. The marker can't
    // equal a real identification, because those are upper-cased before the comparison and this
    // one has a small x.
    letztekennung = "0x00";
}

// Replaces from left to right and does not search the inserted text again, so the replacement may
// contain the search text: "_" to "__" turns "a_b" into "a__b" and ends. An empty search text has
// to return at once, since it would match at every position without moving forward.
void Ft_Ersetze(std::string_view suche, std::string_view ersatz, std::string& text) {
    if (suche.empty()) return;
    std::string aus;
    aus.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, suche.size(), suche) == 0) {
            aus += ersatz;
            i += suche.size();
        } else {
            aus += text[i++];
        }
    }
    text = std::move(aus);
}

// Encodes the parameters as underscore sequences. The underscore must stay first in the table:
// later entries insert underscores themselves, and these would be doubled if it came after them.
// Example: "a b_c" becomes "a b__c" and then "a_0b__c".
std::string FtNeu_KdoParameter(std::string_view param) {
    static constexpr struct {
        const char* zeichen;
        const char* ersatz;
    } tabelle[] = {
        {"_", "__"}, {" ", "_0"}, {"!", "_1"}, {"\"", "_2"}, {"#", "_3"},  {"$", "_4"}, {"%", "_5"},
        {"&", "_6"}, {"*", "_7"}, {"(", "_8"}, {")", "_9"},  {"\\", "_A"}, {"|", "_B"}, {"'", "_C"},
        {"`", "_D"}, {">", "_E"}, {"<", "_F"}, {"[", "_G"},  {"]", "_H"},  {"{", "_I"}, {"}", "_J"},
        {"?", "_K"}, {"@", "_L"}, {";", "_M"}, {"=", "_N"},
    };
    std::string t(param);
    for (const auto& z : tabelle)
        Ft_Ersetze(z.zeichen, z.ersatz, t);
    return t;
}

// Builds the remote command. A missing leading slash is added, and the "_0" between command and
// parameters is the encoded blank. Only the parameters are encoded, the command goes in as given:
// "ls" with "-l x" gives "|ftexecsv /ls_0-l_0x".
std::string FtNeu_FernKdo(std::string_view kdo, std::string_view param) {
    std::string t = "|ftexecsv ";
    if (kdo.empty() || kdo[0] != '/') t += '/';
    t += kdo;
    if (!param.empty()) t += "_0" + FtNeu_KdoParameter(param);
    return t;
}

// Puts the user ID in front of a remote name that has none. With USER1, "DATEI" becomes
// "$USER1.DATEI", ".X" becomes "$USER1.X" and ":A:DATEI" becomes ":A:$USER1.DATEI". Names starting
// with "/", "$", "|" or "./" stay as they are, as does a name with a leading colon but no second
// one, or with "$" right after the second. For a Unix partner or with a transfer admission nothing
// is added; there a listing of "*" asks for "." instead.
void Ft_BS2Name(std::string& name, std::string_view userid, char operation, bool zulassung,
                bool unixpartner) {
    if (unixpartner || zulassung) {
        if (operation == 'D' && name == "*") name = ".";
        return;
    }
    if (name.empty()) return;
    const char c = name[0];
    if (c == '/' || c == '$' || c == '|' || name.compare(0, 2, "./") == 0) return;
    const std::string uid(userid);
    if (c == '.') {
        name = "$" + uid + name;
    } else if (c == ':') {
        const size_t zweiter = name.find(':', 1);
        if (zweiter == std::string::npos) return;
        if (zweiter + 1 < name.size() && name[zweiter + 1] == '$') return;
        name = name.substr(0, zweiter + 1) + "$" + uid + "." + name.substr(zweiter + 1);
    } else {
        name = "$" + uid + "." + name;
    }
}

// Maps mode and record format to the job's number: T with V, F or anything else gives 1, 2 or 5,
// and B gives 3, 4 or 6. An unknown mode counts as undefined text, 5.
unsigned char FtNeu_Satzform(char uebmodus, char recfm) {
    if (uebmodus == 'T') return recfm == 'V' ? 1 : recfm == 'F' ? 2 : 5;
    if (uebmodus == 'B') return recfm == 'V' ? 3 : recfm == 'F' ? 4 : 6;
    return 5;
}

// Reverse of FtNeu_Satzform for 1 to 4. The two undefined forms 5 and 6 both come back as U and U,
// so whether the mode was text or binary is not recovered from them.
void FtNeu_SatzformBuchstaben(unsigned char satzform, char16_t& uebmodus, char16_t& recfm) {
    switch (satzform) {
    case 1:
        uebmodus = u'T', recfm = u'V';
        break;
    case 2:
        uebmodus = u'T', recfm = u'F';
        break;
    case 3:
        uebmodus = u'B', recfm = u'V';
        break;
    case 4:
        uebmodus = u'B', recfm = u'F';
        break;
    default:
        uebmodus = u'U', recfm = u'U';
        break;
    }
}

// The return value is 0 or the code of the step that ended the run. The failure follow-up is
// started while the guard still exists, so the run still counts as active at that moment; the
// guard's cleanup comes last. The local follow-up texts are wiped because substitution may have
// put passwords into them.
int FtNeu_Transfer(FtNeuLaufDaten& d) {
    FtNeuAuftrag& j = ftneujob;
    // Whatever way the run ends: the passwords of the job go, the cancel entry
    // no longer counts it, the dump is closed and the view gets the focus back.
    struct Ende {
        FtNeuAuftrag& j;
        KdoZiel* view;
        ~Ende() {
            Lauf_WischeFeld(j.logonpass);
            Lauf_WischeFeld(j.filepass);
            // The follow-ups have their values: the passwords leave the table.
            for (const char16_t* n : {u"LPass", u"FPass"})
                if (Ft_VarWert(n)) Ft_VarSetzen(n, u"");
            ftneulaeuft = 0;
            ftneuabbruch = 0;
            FtNeu_TraceKopf();
            Set_BottomTab(255);
            if (kalw::CViewBase* fenster = view ? view->Basis_View() : nullptr) kalw::Ui().FocusView(fenster);
        }
    } ende{j, d.view};
    std::u16string locfailkdo, locfailproz;
    const int rc = Lauf_Ablauf(d, j, locfailkdo, locfailproz);
    if (rc != 0) Lauf_FolgeAusfuehren(d.view, locfailkdo, locfailproz);
    Ft_Wische(locfailkdo);
    Ft_Wische(locfailproz);
    return rc;
}

namespace {

// Prepares the job, calls the client and takes over its results. Every check before the client
// call returns with both failure texts still empty, so a run that ends in preparation starts no
// follow-up; they are filled only right before the call.
int Lauf_Ablauf(FtNeuLaufDaten& d, FtNeuAuftrag& j, std::u16string& locfailkdo, std::u16string& locfailproz) {
    CKalDoc* doc = d.doc;
    // A clean job; the dump file; the output tab; no variables of an earlier run.
    Lauf_WischeFeld(j.logonpass);
    // The passwords are wiped before the block is replaced as a whole, in case an earlier user of
    // the job left them in it.
    Lauf_WischeFeld(j.filepass);
    j = FtNeuAuftrag{};
    ftneulaeuft = 1;
    ftneuabbruch = 0;
    // Without a private temporary directory, or with a path too long for the field, the dump file
    // name stays empty and the run continues.
    if (const std::optional<std::u16string> tmp = Get_TempPrivat(TEMP_NORMAL)) {
        const std::string pfad = kalw::NameToNative(*tmp + u"/tracefile.ftnew.txt");
        if (Lauf_Feld(j.dumpfile, pfad)) Ft_Dump(j.dumpfile, static_cast<int>(pfad.size()), FTDUMP_NAME);
    }
    FtNeu_TraceKopf();
    j.dump = ftmeldstufe > 9 ? 1 : 0;
    Set_BottomTab(3);
    Ft_VarLoeschen();

    // The profile, on the level its leading digit names.
    std::u16string name = d.profil;
    // Drops everything up to the last slash, then takes a leading 1, 2 or 3 as settings level:
    // "X/2HOST" reads profile HOST on level 2. Without such a digit the level is 0.
    const size_t schraeg = name.rfind(u'/');
    if (schraeg != std::u16string::npos) name.erase(0, schraeg + 1);
    int ebene = 0;
    if (!name.empty() && name[0] >= u'1' && name[0] <= u'3') {
        ebene = name[0] - u'0';
        name.erase(0, 1);
    }
    CFtProf prof;
    prof.m_profilname = Lauf_GrossU(name);
    prof.LeseProfil(ebene);
    const std::u16string& profil = prof.m_profilname;
    // Either the caller or the profile's type can make the partner a Unix one. This decides the
    // default mode, the upper-casing of the user ID and the qualification of remote names.
    const bool unixpartner = d.unixpartner || prof.m_proftyp == FTTYP_OPENFT_UNIX;
    const auto profilschmal = Lauf_Schmal(profil);
    if (!profilschmal || !Lauf_Feld(j.profilname, *profilschmal)) {
        Ft_Meldung(Str_Format(Get_ResString(MELD_3727), profil), 1);
        return FTNEU_NAMEFEHLER;
    }
    j.inistufe = static_cast<unsigned char>(ebene);

    // The own key pair, when the profile may encrypt.
    Init_SSLRoutinen();
    // The key pair is loaded again only when the identification differs from the last one. It is
    // remembered after success, so a failed load is tried again by the next run.
    if (prof.m_usercrypt != 0) {
        const std::string kennung = Lauf_Gross(Lauf_Schmal(prof.m_ftname).value_or(std::string()));
        if (kennung != letztekennung) {
            if (FtNeu_RsaKeyInit(kennung.c_str(), ebene) != 0) {
                Ft_MeldungA("Error Generate / Load RSA-Key", 1);
                return FTNEU_NAMEFEHLER;
            }
            letztekennung = kennung;
        }
    }

    // The transfer mode letter.
    char16_t uebmodus = unixpartner ? u'T' : prof.m_uebmode ? u'B' : u'T';
    // A tree's "open text" or "open binary" asks for the other mode.
    if (!unixpartner && treeoeffnart == 3) uebmodus = uebmodus == u'B' ? u'T' : u'B';
    // An explicit T or B from the caller comes last and so overrides the profile, the swap for the
    // tree and the text default for a Unix partner.
    if (d.uebmodus == u'T' || d.uebmodus == u'B') uebmodus = d.uebmodus;
    if (doc) doc->m_fernatt.ftdatentyp = uebmodus;

    // The summary of the call.
    if (Lauf_TraceFt() || ftmeldstufe > 0) {
        const std::u16string summe = Lauf_Zusammenfassung(d, uebmodus);
        if (Lauf_TraceFt()) Trace_FtText(summe, 7);
        if (ftmeldstufe > 0) Ft_Meldung(summe, 4);
    }

    // A library element.
    FtLibTeile teile;
    // A negative answer means that the name can't be used as a library element and ends the run; 1
    // means an element whose parts are in teile. Other values leave the name to be treated as a
    // command or file further down.
    const int element = Ft_LibElement(d.fern, d.laufbst == u'D' ? u'D' : u'F', teile);
    if (element < 0) {
        Ft_Meldung(Get_ResString(MELD_3249), 1);
        return FTNEU_NAMEFEHLER;
    }
    j.libmodus = element == 1 ? 1 : 0;

    // The operation.
    switch (d.laufbst) {
    // The letters give these numbers: D 4 for a listing, F 1 and X 2 for a fetch, T 3 for a send
    // and S 5 for a status query. Later steps look at the number, for example to leave out
    // follow-ups for 4.
    case u'D':
        j.art = 4;
        break;
    case u'F':
        j.art = 1;
        break;
    case u'S':
        j.art = 5;
        break;
    case u'T':
        j.art = 3;
        break;
    case u'X':
        j.art = 2;
        break;
    default:
        Ft_Meldung(Get_ResString(MELD_3250), 1);
        return FTNEU_RICHTUNG;
    }

    // The logon values: the operand's, else the profile's; question marks asked.
    FtLogonWerte werte;
    // An operand that is not empty wins over the profile for each value separately, so a call may
    // replace just the host and keep the rest of the profile's logon.
    werte.host = d.lh.empty() ? prof.m_host : d.lh;
    werte.userid = d.lu.empty() ? prof.m_userid : d.lu;
    werte.account = d.la.empty() ? prof.m_account : d.la;
    werte.logonpass = d.lp.empty() ? prof.m_logonpass : d.lp;
    werte.filepass = d.fp.empty() ? prof.m_filepass : d.fp;
    werte.ta = d.ta.empty() ? prof.m_transadm : d.ta;
    // A question mark of the operation asks at once, except while a tree opens an item.
    const bool sofort = !treeoeffnen && [&] {
        // Looks at the caller's operands only, not at the profile's values, and only at their
        // first character.
        for (const std::u16string* w : {&d.lh, &d.lu, &d.la, &d.lp, &d.fp, &d.ta})
            if (!w->empty() && (*w)[0] == u'?') return true;
        return false;
    }();
    bool gefragt = false;
    // gefragt records whether the user was asked. The answers are kept for later runs only after
    // the client has succeeded, so a wrong password is not remembered.
    if (Ft_LogonErgaenzen(profil, 1, sofort, werte, gefragt) != 0) return FTNEU_ABGEBROCHEN;

    // The transfer variables.
    const std::u16string& lokalvar = d.lokalgemerkt.empty() ? d.lokal : d.lokalgemerkt;
    Ft_LaufVarsSetzen({.lokal = lokalvar,
                       .fern = d.fern,
                       .param = d.param,
                       .lpass = werte.logonpass,
                       .fpass = werte.filepass,
                       .host = werte.host,
                       .userid = werte.userid,
                       .account = werte.account,
                       .profil = profil,
                       .operation = d.laufbst == u'X' ? u'F' : d.laufbst,
                       .uebmodus = uebmodus});
    Ft_VarSetzen(u"LocFile", lokalvar);
    {
        std::u16string ip;
        Get_OwnIP(ip);
        Ft_VarSetzen(u"OwnIP", ip);
    }
    // Describes what the document was last read from, for use in follow-ups. A library element
    // sets the four element variables, any other name sets ReadFile, so the two groups are not set
    // in the same run.
    if (doc && doc->m_dateistand.ftlesen && !doc->m_fernname.empty()) {
        FtLibTeile gelesen;
        if (Ft_LibElement(doc->m_fernname, u'F', gelesen) == 1) {
            Ft_VarSetzen(u"ReadLib", gelesen.bibliothek);
            Ft_VarSetzen(u"ReadTyp", gelesen.typ);
            Ft_VarSetzen(u"ReadElem", gelesen.name);
            Ft_VarSetzen(u"ReadVers", gelesen.version);
        } else {
            Ft_VarSetzen(u"ReadFile", doc->m_fernname);
        }
    }
    Ft_VarSetzen(u"TransferAdmission", werte.ta);
    Ft_VarSetzen(u"FtName", prof.m_ftname);
    Ft_VarSetzen(u"FtPartner", prof.m_ftpartner);
    if (Lauf_TraceFt()) Ft_VarTrace();

    // The follow-ups.
    std::u16string remsucc, remfail, locsucc, locfail;
    const std::u16string trfile = prof.m_trfile;
    // A listing gets no follow-ups; its texts stay empty. Otherwise the remote texts and local
    // editor commands get plain substitution, while a local process text has its values inserted
    // as shell data. The variables set above must be complete by now.
    if (j.art != 4) {
        remsucc = prof.m_remsucc;
        remfail = prof.m_remfail;
        Ft_VarErsetz(remsucc);
        Ft_VarErsetz(remfail);
        locsucc = prof.m_locsucc;
        locfail = prof.m_locfail;
        if (Lauf_KdoPraefix(locsucc))
            Ft_VarErsetz(locsucc);
        else if (!locsucc.empty())
            locsucc = Lauf_ProzessText(locsucc);
        if (Lauf_KdoPraefix(locfail))
            Ft_VarErsetz(locfail);
        else if (!locfail.empty())
            locfail = Lauf_ProzessText(locfail);
    }

    // The execute password.
    if (Ft_ExecPassPruefen(prof) != 0) return FTNEU_EXECPASS;

    // The job block.
    const bool zulassung = !werte.ta.empty();
    // The texts are converted first and checked one by one below. An empty optional means that a
    // character has no ISO 8859-1 byte, and the run then ends with a message instead of using an
    // altered name.
    std::optional<std::string> s_host = Lauf_Schmal(werte.host),
                               s_ftname = Lauf_Schmal(Lauf_GrossU(prof.m_ftname)),
                               s_partner = Lauf_Schmal(Lauf_GrossU(prof.m_ftpartner)),
                               s_trfile = Lauf_Schmal(trfile), s_lokal = Lauf_Schmal(d.lokal),
                               s_remsucc = Lauf_Schmal(remsucc), s_remfail = Lauf_Schmal(remfail),
                               s_locsucc = Lauf_Schmal(locsucc), s_locfail = Lauf_Schmal(locfail),
                               s_fp = Lauf_Schmal(werte.filepass),
                               s_account = Lauf_Schmal(zulassung ? u"" : werte.account),
                               s_lp = Lauf_Schmal(zulassung ? u"" : werte.logonpass),
                               s_param = Lauf_Schmal(d.param);
    // The user ID is upper-cased only for a partner that is not Unix. An admission is passed on
    // exactly as entered.
    std::optional<std::string> s_userid = Lauf_Schmal(zulassung     ? werte.ta
                                                      : unixpartner ? werte.userid
                                                                    : Lauf_GrossU(werte.userid));
    // Wipes the narrow copies of the two passwords on every return from here on, including the
    // early ones through fehlt.
    struct Wischer {
        std::optional<std::string>&a, &b;
        ~Wischer() {
            if (a) Ft_Wische(*a);
            if (b) Ft_Wische(*b);
        }
    } wischer{s_fp, s_lp};
    // Reports the text that could not be taken over. For the passwords the callers pass just "FP"
    // or "LP", so that the password itself does not appear in the message.
    auto fehlt = [&](std::u16string_view was) {
        Ft_Meldung(Str_Format(Get_ResString(MELD_3727), was), 1);
        return FTNEU_NAMEFEHLER;
    };
    if (!s_host || !Lauf_Feld(j.hostname, *s_host)) return fehlt(werte.host);
    if (!s_ftname || !Lauf_Feld(j.ftname, *s_ftname)) return fehlt(prof.m_ftname);
    if (!s_partner || !Lauf_Feld(j.partnertsap, *s_partner) || !Lauf_Feld(j.ftpartner, *s_partner))
        return fehlt(prof.m_ftpartner);
    j.port = static_cast<uint16_t>(prof.m_port);
    j.ccsindex = static_cast<int16_t>(d.ccsindex >= 0 ? d.ccsindex : prof.m_datatype);
    {
        const std::string ccs = Get_CCSName(j.ccsindex, 0);
        Lauf_Feld(j.ccsname, ccs);
        Ft_MeldungA(("CCS aus datatype: " + ccs).c_str(), 4);
        Ft_MeldungA(("xlob.ccsname: " + ccs).c_str(), 4);
    }
    j.drv = j.ccsindex == 2 || (j.ccsindex == 0 && translatetype == 1) ? 1 : 0;
    if (!s_trfile || !Lauf_Feld(j.translate, *s_trfile)) return fehlt(trfile);
    if (!s_lokal || !Lauf_Feld(j.locfile, *s_lokal)) return fehlt(d.lokal);
    {
        std::error_code fehler;
        // A size that can't be determined, such as that of a file which does not exist yet, counts
        // as 0. A file of 4 GiB or more is given as the largest 32-bit value instead of wrapping
        // round.
        const auto groesse = std::filesystem::file_size(kalw::NameToNative(d.lokal), fehler);
        j.dateigroesse = fehler ? 0 : static_cast<uint32_t>(std::min<uintmax_t>(groesse, UINT32_MAX));
    }
    if (!s_remsucc || !Lauf_Feld(j.remsucc, *s_remsucc)) return fehlt(remsucc);
    if (!s_remfail || !Lauf_Feld(j.remfail, *s_remfail)) return fehlt(remfail);
    if (!s_locsucc || !Lauf_Feld(j.locsucc, *s_locsucc)) return fehlt(locsucc);
    if (!s_locfail || !Lauf_Feld(j.locfail, *s_locfail)) return fehlt(locfail);
    if (!s_fp || !Lauf_Feld(j.filepass, *s_fp)) return fehlt(u"FP");
    if (!s_userid || !Lauf_Feld(j.userid, *s_userid)) return fehlt(werte.userid);
    if (!s_account || !Lauf_Feld(j.account, *s_account)) return fehlt(werte.account);
    if (!s_lp || !Lauf_Feld(j.logonpass, *s_lp)) return fehlt(u"LP");
    // The job's length fields have 16 bits. Without the clamp a length of 70000 would wrap to
    // 4464; with it the value becomes 65535, and a negative one becomes 0.
    j.lrecl = static_cast<uint16_t>(std::clamp(d.lrecl, 0, 65535));
    j.blksize = static_cast<uint16_t>(std::clamp(d.blksize, 0, 65535));
    j.laenge3 = static_cast<uint16_t>(std::clamp(d.laenge3, 0, 65535));
    j.schreibmodus = static_cast<unsigned char>(d.schreibmodus);
    j.maxlrecl = d.maxlrecl + 6;
    j.crypt =
        static_cast<unsigned char>(prof.m_usercrypt >= 0 && prof.m_usercrypt <= 2 ? prof.m_usercrypt : 0);
    j.keypos = static_cast<uint16_t>(std::clamp(d.keypos, 0, 65535));
    j.keylen = static_cast<uint16_t>(std::clamp(d.keylen, 0, 65535));
    j.isamkz = d.isamkz;
    const char recfm = static_cast<char>(d.satzformat == u'V' || d.satzformat == u'F' ? d.satzformat : u'U');
    j.satzform = FtNeu_Satzform(static_cast<char>(uebmodus), recfm);
    // The setting for empty records depends on the direction: a fetch uses the profile's reading
    // option, the other operations its writing option.
    j.leerersatz = (j.art == 1 || j.art == 2 ? prof.m_blesen : prof.m_bschreiben) ? 1 : 0;
    j.leerzeichen = static_cast<unsigned char>(d.leerzeichen <= 0xFF ? d.leerzeichen : u' ');
    j.bereich = static_cast<unsigned char>(
        d.listform == u'L' || d.listform == u'M' || d.listform == u'S' ? d.listform : u'F');
    j.unixpartner = unixpartner ? 1 : 0;

    // The remote name: a library element, a remote command or a file.
    const std::optional<std::string> s_fern = Lauf_Schmal(d.fern);
    if (!s_fern) return fehlt(d.fern);
    // Taken from the job, so qualified names carry the same upper-cased form as the logon. With an
    // admission this is the admission, but Ft_BS2Name returns before using it.
    const std::string uid(Lauf_Text(j.userid));
    const char op = static_cast<char>(d.laufbst);
    if (j.libmodus) {
        std::optional<std::string> lib = Lauf_Schmal(teile.bibliothek), typ = Lauf_Schmal(teile.typ),
                                   nam = Lauf_Schmal(teile.name), ver = Lauf_Schmal(teile.version);
        if (!lib || !typ || !nam || !ver) return fehlt(d.fern);
        Ft_BS2Name(*lib, uid, op, zulassung, unixpartner);
        if (!Lauf_Feld(j.libname, *lib) || !Lauf_Feld(j.eletype, *typ) || !Lauf_Feld(j.elename, *nam) ||
            !Lauf_Feld(j.elevers, *ver))
            return fehlt(d.fern);
        // Keeps the version that was asked for, because elevers may be changed for the separate
        // calls of a listing.
        Lauf_Feld(j.statusvers, *ver);
    } else if (!s_fern->empty() && (*s_fern)[0] == '|') {
        const std::string kdo = FtNeu_FernKdo(std::string_view(*s_fern).substr(1), *s_param);
        // Both fields start with the same text. A fetch may replace remfilep by the name from the
        // partner's reply, while remfilex keeps the requested one.
        if (!Lauf_Feld(j.remfilex, kdo) || !Lauf_Feld(j.remfilep, kdo)) return fehlt(d.fern);
    } else {
        std::string n = *s_fern;
        Ft_BS2Name(n, uid, op, zulassung, unixpartner);
        if (!Lauf_Feld(j.remfilex, n) || !Lauf_Feld(j.remfilep, n)) return fehlt(d.fern);
    }
    if (Lauf_TraceFt() || j.dump)
        Vor_FtTrace(j, zulassung ? Lauf_Text(j.userid) : std::string_view(), *s_param);

    // A listing starts from no file.
    if (j.art == 4) kalw::Datei_Delete(d.lokal);

    // A password about to travel in the clear: said, and the run goes on.
    if (j.crypt == 0 && (j.logonpass[0] || j.filepass[0]))
        Lauf_Warnung(Str_Format(Get_ResString(MELD_3726), profil));

    // The client; a failure from here on runs the local failure follow-up.
    (Lauf_KdoPraefix(locfail) ? locfailkdo : locfailproz) = locfail;
    uint16_t ergebnis;
    // A listing of version "*" needs two calls, first with an empty version and then with "*old".
    // The second is made only when the first succeeded.
    if (j.art == 4 && j.libmodus && Lauf_Text(j.elevers) == "*") {
        j.elevers[0] = 0;
        ergebnis = FtNeu_ProtokollRuf(&j);
        if (ergebnis == 0) {
            Lauf_Feld(j.elevers, "*old");
            ergebnis = static_cast<uint16_t>(ergebnis | FtNeu_ProtokollRuf(&j));
        }
    } else if (j.art == 4 && j.libmodus && !j.eletype[0] && Lauf_Text(j.elename) == "*") {
        // A listing of "*" without an element type may return a list of types instead of elements.
        // In that case the listing is repeated once for each type that is not empty.
        ergebnis = FtNeu_ProtokollRuf(&j);
        if (ergebnis == 0 && j.typlistda) {
            j.typlistda = 0;
            // The count reported by the client is limited to what the list can hold, 810 / 9 = 90
            // entries; a count of 120 would otherwise read past the field.
            const int anzahl = std::min<int>(j.typanzahl, sizeof j.eletypliste / 9);
            // The types, copied before the calls that may rewrite the list.
            std::vector<std::string> typen;
            for (int i = 0; i < anzahl; ++i)
                typen.emplace_back(Lauf_Text(j.eletypliste + i * 9, 9));
            for (const std::string& typ : typen) {
                if (typ.empty()) continue;
                Lauf_Feld(j.eletype, typ);
                // The results are combined with OR, so one failed type makes the whole listing a
                // failure, while the remaining types are still fetched.
                ergebnis = static_cast<uint16_t>(ergebnis | FtNeu_ProtokollRuf(&j));
            }
        }
    } else {
        ergebnis = FtNeu_ProtokollRuf(&j);
    }

    // Failure.
    if (ergebnis != 0) return j.datei0d10 ? FTNEU_DATEIPASS : ergebnis;
    // The client has succeeded, so the failure texts are emptied. FtNeu_Transfer then has nothing
    // to start, whatever value is returned below.
    locfailkdo.clear();
    locfailproz.clear();

    // Success.
    if (gefragt) Ft_LogonMerken(profil, 1, werte);
    if (doc) {
        // After a send the partner's file is the one just written, so its date counts as both the
        // read and the status date. Fetches and status queries go through Lauf_ErgebnisInsArb, and
        // a listing leaves the document's remote data alone.
        if (j.art == 3) {
            std::copy_n(j.remdatum, 8, doc->m_fern.ferndatumgelesen);
            std::copy_n(j.remdatum, 8, doc->m_fern.ferndatumstatus);
        } else if (j.art == 1 || j.art == 2 || j.art == 5) {
            Lauf_ErgebnisInsArb(doc, j);
        }
    }
    (Lauf_KdoPraefix(locsucc) ? d.erfolgkdo : d.erfolgprozess) = locsucc;
    return FTNEU_DATEIPASS * j.datei0d10;
}

} // namespace
