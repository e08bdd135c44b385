// The command-line scanner: tokens, the seven phases and the value of each option.
// The start-up calls it once per phase and the receiver of a hand-over three times,
// so every evaluation checks its phase and the walk itself has no memory beyond
// the globals it sets. The tokens after the command file of -i are its parameters:
// phase 3 turns them into the parameter list and phase 0 never opens them as files.
// The values of -c, -i and -p keep the 256-character limit of the buffers the rest
// of the program was written for; a longer value is refused, not cut.
#include "core/meldnr.h"
#include "core/anfangswert.h"
#include "core/modulreset.h"
#include "shell/cmdzeile.h"
#include "shell/kalapp.h"

#include "core/codetab.h"
#include "core/inispeicher.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/strhilf.h"
#include "platform/datei.h"
#include "platform/format.h"
#include "platform/pluginrahmen.h"

#include <climits>

using kalw::Str_Format;

std::u16string instanzname = u"STANDARD";
unsigned char englisch = 0;
unsigned char oeffnetdatei = 0;
unsigned char schliessenoffen = 0;
void (*splashschliessen)() = nullptr;

std::u16string prviniverz;
short batchindex = 0;
unsigned char ddestart = 0;
int geoeffnet = 0;
std::u16string cmdbasisverz;
std::u16string pluginname;

namespace {
// Start values of this file's globals, taken right after their definitions above.
const auto anfangswerte_kalapp_cmdzeile = std::make_tuple(
    Anfangswert(instanzname), Anfangswert(englisch), Anfangswert(oeffnetdatei), Anfangswert(schliessenoffen),
    Anfangswert(splashschliessen), Anfangswert(prviniverz), Anfangswert(batchindex), Anfangswert(ddestart),
    Anfangswert(geoeffnet), Anfangswert(cmdbasisverz), Anfangswert(pluginname));
} // namespace

void Reset_KdoZeile() {
    Anfangswerte_Zurueck(anfangswerte_kalapp_cmdzeile);
}
KALW_MODULRESET(RESET_KDOZEILE, Reset_KdoZeile)

CKalApp theApp;

namespace {

// Codes of the options that take a value (the scanner's pending word).
enum OptCode { OPT_C = 1, OPT_I = 2, OPT_R = 3, OPT_S = 4, OPT_L = 5, OPT_P = 6, OPT_D = 7 };

constexpr int MELDNAME_MAX = 70; // a refused value is shown shortened to this

// The option letters that take a value, with their pending codes.
constexpr struct {
    char16_t buchst;
    int code;
} WERTOPTIONEN[] = {{u'c', OPT_C}, {u'i', OPT_I}, {u'r', OPT_R}, {u's', OPT_S},
                    {u'L', OPT_L}, {u'p', OPT_P}, {u'd', OPT_D}};

int OptCodeVon(char16_t buchst) {
    for (const auto& o : WERTOPTIONEN)
        if (o.buchst == buchst) return o.code;
    return 0;
}

// Upper case through the case map of the code-page file.
std::u16string Gross(std::u16string_view text) {
    std::u16string gross(text);
    Conv_UpperUni(gross.data(), gross.data(), static_cast<int>(gross.size()));
    return gross;
}

bool GleichOhneFall(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && Gross(a) == Gross(b);
}

bool IstQuote(char16_t c) {
    return c == *quotezeichen || c == *quotezeichen2;
}

// Leading decimal number of an option value as the runtime's wide atoi reads it
// (blanks, sign, digits; anything else ends it), saturated instead of overflowing.
int ZahlVon(std::u16string_view t) {
    size_t i = 0;
    while (i < t.size() && t[i] == u' ')
        ++i;
    bool minus = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) minus = t[i++] == u'-';
    long long n = 0;
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i)
        if (n <= INT_MAX) n = n * 10 + (t[i] - u'0');
    if (n > INT_MAX) n = minus ? static_cast<long long>(INT_MAX) + 1 : INT_MAX;
    return static_cast<int>(minus ? -n : n);
}

// The parameter list of the command file from the rest of the line: as it stands
// when it begins with "(", else "(" + the rest with every run of blanks outside
// quotes turned into one "," + ")". A quote opens and the same quote closes.
std::u16string Bilde_Parameterliste(std::u16string_view rest) {
    if (!rest.empty() && rest.front() == u'(') return std::u16string(rest);
    std::u16string liste = u"(";
    char16_t offen = 0; // the quote that opened, 0 outside quotes
    for (size_t i = 0; i < rest.size(); ++i) {
        const char16_t c = rest[i];
        if (!offen && c == u' ') {
            while (i + 1 < rest.size() && rest[i + 1] == u' ')
                ++i;
            liste += u',';
            continue;
        }
        if (offen && c == offen)
            offen = 0;
        else if (!offen && IstQuote(c))
            offen = c;
        liste += c;
    }
    return liste + u')';
}

// The value without one leading quote (the tokeniser keeps the opening quote of
// -c'name' and drops the closing one).
std::u16string_view OhneAnfQuote(std::u16string_view wert) {
    if (!wert.empty() && IstQuote(wert.front())) wert.remove_prefix(1);
    return wert;
}

std::u16string_view OhneQuotes(std::u16string_view wert) {
    if (!wert.empty() && IstQuote(wert.front())) {
        const char16_t q = wert.front();
        wert.remove_prefix(1);
        if (!wert.empty() && wert.back() == q) wert.remove_suffix(1);
    }
    return wert;
}

// Refuses a value longer than its buffer; 1 when it fits.
bool PasstInPuffer(char16_t buchst, std::u16string_view wert) {
    if (wert.size() <= CMD_PFADMAX) return true;
    const std::u16string name = Kuerz_Pfad(wert, MELDNAME_MAX);
    Meld_ERR(
        Str_Format(std::u16string(Get_ResString(MELD_3496)), buchst, static_cast<int>(CMD_PFADMAX), name));
    return false;
}

bool IstAbsolut(std::u16string_view name) {
    return !name.empty() && name.front() == u'/';
}

// A relative name of a handed-over line, taken against the sender's folder.
std::u16string ImBasisVerz(std::u16string_view name) {
    std::u16string voll = cmdbasisverz;
    if (voll.empty() || voll.back() != u'/') voll += u'/';
    return voll + std::u16string(name);
}

// -c and -i: a relative name that exists in the sender's folder is taken from
// there; any other stays for the search path of the command files.
std::u16string KdoDateiName(std::u16string_view name) {
    if (cmdbasisverz.empty() || IstAbsolut(name)) return std::u16string(name);
    const std::u16string voll = ImBasisVerz(name);
    return kalw::Datei_Exists(voll) ? voll : std::u16string(name);
}

} // namespace

int CKalApp::Oeffne_CmdDatei(std::u16string_view name) {
    std::u16string pfad(name);
    if (!cmdbasisverz.empty() && !IstAbsolut(name) && name != u"_stdin_") pfad = ImBasisVerz(name);
    oeffnetdatei = 1;
    CKalDoc* doc = OpenDocumentFile(pfad);
    oeffnetdatei = 0;
    if (schliessenoffen) {
        schliessenoffen = 0;
        if (splashschliessen) splashschliessen();
    }
    if (!doc) return 1;
    if (erstdoknum == -1) erstdoknum = doc->m_doknum;
    return 2;
}

int CKalApp::Ausw_OptWert(int option, std::u16string_view wert, std::u16string_view token, int phase,
                          int index) {
    switch (option) {
    case OPT_L: {
        if (phase != 5) return 0;
        const std::u16string sprache = Gross(wert.substr(0, 3));
        if (sprache == u"DEU" || sprache == u"ENG") {
            englisch = sprache == u"ENG";
            return 3;
        }
        Box_Warnung(Str_Format(u"Illegal language-parameter\n%s", token));
        return 1;
    }
    case OPT_R:
        if (phase != 4) return 0;
        maxsatzlen = ZahlVon(wert);
        Check_Grenzwerte();
        return 3;
    case OPT_S: {
        if (phase != 4) return 0;
        const int n = ZahlVon(wert);
        zellmin = static_cast<short>(n < SHRT_MIN ? SHRT_MIN : n > SHRT_MAX ? SHRT_MAX : n);
        Check_Grenzwerte();
        return 3;
    }
    case OPT_D: {
        if (phase != 4) return 0;
        const int n = ZahlVon(wert);
        stdopenmode = openmode = static_cast<unsigned char>(n < 10 ? n : n - 10);
        removepagefile = n < 10;
        return 3;
    }
    case OPT_C: {
        if (phase != 3) return 0;
        const std::u16string_view name = OhneAnfQuote(wert);
        if (!PasstInPuffer(u'c', name)) return 1;
        startkdomodus = 1;
        startkdo = KdoDateiName(name);
        return 3;
    }
    case OPT_I: {
        if (phase != 3) return 0;
        // Even a refused name ends the walk here, so its parameters are never
        // taken for files or options.
        batchindex = static_cast<short>(index);
        const std::u16string_view name = OhneAnfQuote(wert);
        if (!PasstInPuffer(u'i', name)) {
            m_batchabgelehnt = true;
            return 1;
        }
        batchmodus = 1;
        batchdatei = KdoDateiName(name);
        return 3;
    }
    case OPT_P: {
        if (phase != 6) return 0;
        const std::u16string_view name = OhneQuotes(wert);
        if (!PasstInPuffer(u'p', name)) return 1;
        const std::u16string pfad =
            cmdbasisverz.empty() || IstAbsolut(name) ? std::u16string(name) : ImBasisVerz(name);
        // The store makes the name absolute, so the folder is never a bare file name.
        Ini_SetzePfade(pfad, standardinifile, systeminifile, systeminifile_zub);
        prviniverz = prvinifile.substr(0, prvinifile.rfind(u'/') + 1);
        return 3;
    }
    default:
        return 0;
    }
}

int CKalApp::Ausw_CmdEintrag(std::u16string_view token, int start, int phase, int index, int& pending) {
    const bool alsDatei = phase == 0 && start == 0 && (batchindex == 0 || index <= batchindex);
    if (GleichOhneFall(token, u"/dde")) {
        ddestart = 1;
        return 2;
    }
    if (token.empty() || token.front() != u'-') {
        if (pending) {
            const int option = pending;
            pending = 0;
            return Ausw_OptWert(option, token, token, phase, index);
        }
        return alsDatei ? Oeffne_CmdDatei(token) : 0;
    }
    if (GleichOhneFall(token.substr(1), u"Embedding")) {
        embeddingmodus = 1;
        return 2;
    }
    if (token.size() >= 11 && GleichOhneFall(token.substr(1, 10), u"Embedding=")) {
        // A host that names its socket: embedding mode in any case, the socket only
        // for a name that cannot leave the runtime folder.
        embeddingmodus = 1;
        if (phase == 3) {
            const std::u16string_view name = token.substr(11);
            if (kalw::PluginRahmen_NameGueltig(name)) {
                pluginname = name;
            } else {
                pluginname.clear();
                Meld_ERR(Str_Format(std::u16string(Get_ResString(MELD_3785)), name.substr(0, MELDNAME_MAX)));
            }
        }
        return 2;
    }
    if (token == u"-stdin") return alsDatei ? Oeffne_CmdDatei(u"_stdin_") : 0;
    const char16_t buchst = token.size() > 1 ? token[1] : 0;
    const std::u16string_view wert = token.size() > 2 ? token.substr(2) : std::u16string_view();
    if (buchst == u'm') {
        if (phase != 2) return 0;
        ohneuebergabe = 0;
        instanzname =
            wert.empty() ? std::u16string(u"MULTIPLE") : std::u16string(wert.substr(0, INSTANZNAME_MAX));
        return 3;
    }
    if (buchst == u'e') return phase == 1 ? 2 : 0;
    if (const int option = OptCodeVon(buchst)) {
        if (wert.empty()) {
            pending = option;
            return 0;
        }
        return Ausw_OptWert(option, wert, token, phase, index);
    }
    if (phase != 3 && phase != 6) return 0;
    Meld_ERR(Str_Format(std::u16string(Get_ResString(MELD_3124)), token));
    return 1;
}

int CKalApp::Ausw_CmdZeile(std::u16string_view text, int start, int phase) {
    if (text.empty()) {
        if (phase == 0 && start == 0) Open_NeueArb();
        return 0;
    }
    m_batchabgelehnt = false;
    int ergebnis = 0;
    int pending = 0;
    int index = 1;
    size_t pos = text.find_first_not_of(u' ');
    while (pos != std::u16string_view::npos && pos < text.size()) {
        if (batchindex && phase != 0) {
            if (inputparams.empty() && !m_batchabgelehnt)
                inputparams = Bilde_Parameterliste(text.substr(pos));
            break;
        }
        if (phase == 0 && batchindex && index >= batchindex && !pending) break;
        // Token boundaries: 'x y' without its quotes; -p'x y with its opening quote;
        // otherwise up to the next blank; without an end, the rest of the text.
        const char16_t c = text[pos];
        size_t anf = pos, ende, weiter;
        if (IstQuote(c)) {
            anf = pos + 1;
            ende = text.find(c, anf);
            weiter = ende == std::u16string_view::npos ? ende : ende + 1;
        } else if (c == u'-' && pos + 2 < text.size() && IstQuote(text[pos + 2])) {
            ende = text.find(text[pos + 2], pos + 3);
            weiter = ende == std::u16string_view::npos ? ende : ende + 1;
        } else {
            ende = text.find(u' ', pos);
            weiter = ende;
        }
        if (ende == std::u16string_view::npos) ende = text.size();
        const int r = Ausw_CmdEintrag(text.substr(anf, ende - anf), start, phase, index, pending);
        if (r == 1 || r == 3)
            ergebnis |= r;
        else if (r == 2)
            geoeffnet = 1;
        pos = weiter == std::u16string_view::npos ? weiter : text.find_first_not_of(u' ', weiter);
        ++index;
    }
    if (phase == 0 && start == 0 && !geoeffnet && !batchmodus) {
        Open_NeueArb();
        return ergebnis;
    }
    if (phase == 0 && startkdomodus) {
        Open_NeueArb();
        return ergebnis;
    }
    if (pending) {
        ergebnis |= 1;
        Meld_ERR(u"Missing Parameter for option");
    }
    return ergebnis;
}
