// SYSTEM and the operating-system command row: run a command through the
// configured shell, normally from a generated script in the temporary folder;
// SPLIT: the issuing window and one or two named windows are restored and
// tiled, all other frames minimised.
//
// Special variables substituted into the command (file names, environment
// values ...) reach the shell quoted, so their text is taken as data and only
// what the user wrote is run as a command.
#include "core/dateidienst.h"
#include "core/arbverz.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/sondersetz.h"
#include "interp/kdohandler.h"
#include "interp/prozstart.h"
#include "interp/kdoziel.h"
#include "interp/textoperand.h"
#include "platform/datei.h"
#include "platform/docview.h"
#include "platform/format.h"
#include "platform/prozess.h"
#include "platform/tempverz.h"
#include "platform/uihost.h"
#include "platform/ustring.h"

#include <vector>

namespace {

constexpr int BATCH_NUMMERSTELLE = 18; // "yy" of the template
constexpr int SPLIT_AREAS = 32;

int System_ParamFehler() {
    Meld_ERRNr(MELD_3021);
    return 1;
}

std::u16string Gross(std::u16string s) {
    for (char16_t& c : s)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    return s;
}

// The special variables of the command replaced, each value quoted for the
// shell. A segment runs from one introducer to the next; what a replacement
// left of the segment's end is the user's own text and stays as written.
std::u16string Ersetz_Quotiert(const std::u16string& text, CKalDoc* doc) {
    const char16_t einf = stringsubst && *stringsubst ? stringsubst[0] : u'!';
    std::u16string aus;
    size_t i = 0;
    while (i < text.size()) {
        const size_t naechst = text.find(einf, i + 1);
        const size_t ende = naechst == std::u16string::npos ? text.size() : naechst;
        const std::u16string seg = text.substr(i, ende - i);
        std::u16string r = seg;
        if (seg[0] == einf && String_SondErsetz(r, doc, 0)) {
            size_t k = 0;
            while (k + 1 < seg.size() && k < r.size() && r[r.size() - 1 - k] == seg[seg.size() - 1 - k])
                ++k;
            aus += kalw::Proz_ShellQuote(r.substr(0, r.size() - k)) + r.substr(r.size() - k);
        } else {
            aus += seg;
        }
        i = ende;
    }
    return aus;
}

std::u16string Zeile(const std::vector<std::u16string>& argumente) {
    std::u16string z;
    for (const std::u16string& a : argumente)
        z += (z.empty() ? u"" : u" ") + a;
    return z;
}

int Starte(const std::vector<std::u16string>& argumente, bool warten, char16_t fenster,
           const std::u16string& kdo) {
    int fehler = 0;
    if (Shell_Start(argumente, !warten, fenster, &fehler) == 0) return 0;
    std::u16string grund;
    Get_SysFehlerText(fehler, grund);
    Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3057), grund, kdo.empty() ? Zeile(argumente) : kdo));
    return 1;
}

} // namespace

int Kdo_System(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    char16_t fenster = u' ';
    bool batch = true;
    const bool prozedur = prozstufe > 0 || batchmodus > 0;
    bool pause = !prozedur;
    bool warten = prozedur;
    const std::u16string interpreter = Expand_EnvVars(syscommand);

    std::u16string arg = text && laenge > 0 ? std::u16string(text, static_cast<size_t>(laenge)) : u"";
    while (!arg.empty() && arg.back() == u' ')
        arg.pop_back();
    if (arg.empty()) return Starte({interpreter}, warten, fenster, {});

    const bool kdozeile = kdowort && doscmd && kdowort[0] == doscmd[0];
    if (kdozeile && arg[0] != quotezeichen[0] && arg[0] != variablesign[0])
        arg.insert(arg.begin(), quotezeichen[0]);

    std::u16string kommando;
    const char16_t* rest = nullptr;
    if (arg[0] == u',') {
        rest = arg.c_str() + 1;
    } else {
        std::vector<char16_t> puf(static_cast<size_t>(satzpuflen) + 1, 0);
        short n = 0;
        const char16_t* ende = nullptr;
        // Substitution is done here, so that what it inserts can be quoted.
        const unsigned char subst = stringsubston;
        stringsubston = 0;
        const short art = Ausw_TextOperand(arg.c_str(), puf.data(), &n, &ende, doc, 1, 0);
        stringsubston = subst;
        if (art < 0 || n <= 0 || !ende) return System_ParamFehler();
        kommando.assign(puf.data(), static_cast<size_t>(n));
        if (subst && doc) kommando = Ersetz_Quotiert(kommando, doc);
        rest = ende;
    }
    for (const char16_t* p = rest; *p;) {
        if (*p == u',' || *p == u' ') {
            ++p;
            continue;
        }
        const char16_t* w = p;
        while (*p && *p != u',' && *p != u' ')
            ++p;
        const std::u16string wort = Gross(std::u16string(w, static_cast<size_t>(p - w)));
        if (wort == u"MAX")
            fenster = u'A';
        else if (wort == u"MIN")
            fenster = u'I';
        else if (wort == u"RES")
            fenster = u' ';
        else if (wort == u"NC")
            batch = false;
        else if (wort == u"P")
            pause = true;
        else if (wort == u"NP")
            pause = false;
        else if (wort == u"W")
            warten = true;
        else if (wort == u"NW")
            warten = false;
        else
            return System_ParamFehler();
    }
    if (kommando.empty()) return Starte({interpreter}, warten, fenster, {});

    if (!batch)
        return Starte(kalw::Proz_ShellArgumente(interpreter, syscommandparam, kommando), warten, fenster,
                      kommando);

    // The private folder: a shared TempDir would let others plant or change the script.
    const std::optional<std::u16string> verz = Get_TempPrivat(TEMP_NORMAL);
    if (!verz) return System_ParamFehler();
    std::u16string name = batvorlage;
    const int nr = doc ? doc->m_doknum : 0;
    if (name.size() >= BATCH_NUMMERSTELLE + 2)
        name.replace(BATCH_NUMMERSTELLE, 2, kalw::Str_Format(u"%.2d", nr % 100));
    std::u16string pfad = *verz + u'/' + name;

    // The area's script of an earlier SYSTEM goes first (a shell still reading it keeps
    // its open file); the new one is created exclusively, never through what is there.
    if (kalw::Datei_Exists(pfad)) kalw::Datei_Delete(pfad);
    kalw::Datei skript;
    bool ok = kalw::Temp_CreateDatei(*verz, name, skript, pfad) == 0;
    if (ok) {
        // The shell reads UTF-8; the pause waits for a line on standard input.
        const std::string inhalt = kalw::U16ToUtf8(kommando) + "\n" + (pause ? "read -r _\n" : "");
        ok = skript.Write(inhalt.data(), inhalt.size()) == 0;
        ok = skript.Close() == 0 && ok;
    }
    if (!ok) {
        Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3123), pfad));
        dmsflag = 1;
        return 1;
    }
    // The script's path reaches the shell as an argument, never as command text.
    std::vector<std::u16string> argumente =
        kalw::Proz_ShellArgumente(interpreter, syscommandparam, u". \"$0\"");
    argumente.push_back(pfad);
    return Starte(argumente, warten, fenster, kommando);
}

namespace {

// "n[/v]" at p: area and view numbers. false when a number does not parse.
bool Lies_Fenster(const char16_t*& p, int& arb, int& view) {
    auto zahl = [&p](int& z) {
        const char16_t* s = p;
        z = 0;
        while (*p >= u'0' && *p <= u'9' && p - s < 4)
            z = z * 10 + (*p++ - u'0');
        return p != s;
    };
    if (!zahl(arb)) return false;
    view = 1;
    if (*p == u'/') {
        ++p;
        if (!zahl(view)) return false;
    }
    return true;
}

kalw::CViewBase* Such_View(int arb, int viewnr) {
    if (arb < 0 || arb > SPLIT_AREAS || !doktab[arb]) return nullptr;
    for (kalw::CViewBase* v : doktab[arb]->Views()) {
        const auto* kv = dynamic_cast<const KdoZiel*>(v);
        if (kv && kv->m_viewnr == viewnr) return v;
    }
    return nullptr;
}

} // namespace

int Kdo_Split(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    const std::u16string arg = text && laenge > 0 ? std::u16string(text, static_cast<size_t>(laenge)) : u"";
    bool vertikal = false;
    for (size_t i = 0; i < arg.size() && i < 20; ++i)
        if (arg[i] == u'V' || arg[i] == u'v') vertikal = true;
    const char16_t* p = arg.c_str();
    int n = 0, v = 1, m = -1, w = 1;
    if (!Lies_Fenster(p, n, v)) return System_ParamFehler();
    if (*p == u',') {
        ++p;
        if (!Lies_Fenster(p, m, w)) return System_ParamFehler();
    }
    const int eigenarb = doc ? doc->m_doknum : -1;
    const int eigenview = view ? view->m_viewnr : -1;
    if (n > SPLIT_AREAS || m > SPLIT_AREAS) return System_ParamFehler();
    if (m >= 0 && n == m && v == w) return System_ParamFehler();
    if ((n == eigenarb && v == eigenview) || (m == eigenarb && w == eigenview)) return System_ParamFehler();
    kalw::CViewBase* erster = Such_View(n, v);
    if (!erster) return System_ParamFehler();
    kalw::CViewBase* zweiter = nullptr;
    if (m >= 0 && !(zweiter = Such_View(m, w))) return System_ParamFehler();

    for (int a = 0; a <= SPLIT_AREAS; ++a) {
        if (!doktab[a]) continue;
        for (kalw::CViewBase* b : doktab[a]->Views()) {
            const bool zeigen = b == erster || b == zweiter || (view && b == view->Basis_View());
            kalw::Ui().ShowFrame(b, zeigen ? kalw::FrameShow::Normal : kalw::FrameShow::Minimize);
        }
    }
    kalw::Ui().ArrangeFrames(vertikal ? kalw::FrameArrangement::SideBySide : kalw::FrameArrangement::Stacked);
    return 0;
}
