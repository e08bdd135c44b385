// Transfer variables and name functions of the remote file access. In the file
// search along the program's search path (also used by command files and INPUT)
// a candidate counts only when it is a plain file.
#include "transfer/ftvariablen.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/modulreset.h"
#include "core/protokoll.h"
#include "platform/datei.h"
#include "platform/prozess.h"
#include "platform/umgebung.h"
#include "platform/verzeichnis.h"
#include "transfer/ftmeldung.h"

#include <openssl/crypto.h>

#include <vector>

namespace {

// A path whose info cannot be read counts as no file, so a failing lookup simply moves the search
// on to the next candidate.
bool IstDatei(const std::u16string& pfad) {
    kalw::DateiInfo info;
    return kalw::Datei_GetInfo(pfad, info) == 0 && !(info.attribute & kalw::ATTR_VERZEICHNIS);
}

// An empty directory gives back the bare name without a leading '/', so the result stays relative
// instead of pointing into the root.
std::u16string Verbinde(std::u16string_view verz, std::u16string_view name) {
    std::u16string p(verz);
    if (!p.empty() && p.back() != u'/') p += u'/';
    return p + std::u16string(name);
}

} // namespace

int SuchDateiPfad(std::u16string_view name, std::u16string* pfad, const char16_t* ext) {
    std::u16string n(name);
    const std::u16string_view e = ext ? ext : u"";
    // The ending is compared with its case: "a.TXT" with ext ".txt" becomes "a.TXT.txt". An empty
    // name with an ext turns into the ext itself and is searched for.
    if (!e.empty() && (n.size() < e.size() || n.compare(n.size() - e.size(), e.size(), e) != 0)) n += e;
    if (n.empty()) return 0;
    std::u16string aktuell;
    // When the current directory cannot be read, the first candidate is the bare relative name,
    // which the system resolves itself.
    if (n[0] != u'/' && kalw::Verz_GetAktuell(aktuell) != 0) aktuell.clear();
    std::vector<std::u16string> kandidaten{n[0] == u'/' ? n : Verbinde(aktuell, n)};
    if (n[0] != u'/') {
        // The order of the pushes is the order of precedence, because the first plain file found
        // ends the search.
        for (const std::u16string* verz : {&benutzerverz, &loadpath})
            if (!verz->empty()) kandidaten.push_back(Verbinde(*verz, n));
        for (std::u16string_view var : {u"PATH", u"DEREDIDI"}) {
            const std::u16string liste = kalw::Umg_GetWert(var);
            size_t a = 0;
            // The loop accepts a == size() so that an empty list or a closing separator ends it
            // cleanly: b equals a, nothing is added, and a moves past the end. Empty entries, as
            // in "/a::/b", are skipped and do not stand for the current directory.
            while (a <= liste.size()) {
                size_t b = liste.find_first_of(u":;", a);
                if (b == std::u16string::npos) b = liste.size();
                if (b > a) kandidaten.push_back(Verbinde(std::u16string_view(liste).substr(a, b - a), n));
                a = b + 1;
            }
        }
    }
    for (const std::u16string& k : kandidaten)
        if (IstDatei(k)) {
            if (pfad) *pfad = k;
            return 1;
        }
    return 0;
}

// ---- Transfer variables ---------------------------------------------------------

namespace {

struct FtVar {
    std::u16string name;
    std::u16string wert;
};
std::vector<FtVar> ftvariablen; // at most FTVAR_ANZAHL, in the order first set

// OPENSSL_cleanse is used because a plain overwrite before clear() could be optimised away. It has
// to run first, since its length comes from size(), counted in bytes.
void FtVar_Wischen(std::u16string& s) {
    if (!s.empty()) OPENSSL_cleanse(s.data(), s.size() * sizeof(char16_t));
    s.clear();
}

// Decides what the trace masks, both in Ft_VarTrace and in the masked run of FtVar_Einsetzen. A
// new variable that holds a secret must be added here, spelled exactly as it is set.
bool FtVar_Passwort(std::u16string_view name) {
    return name == u"LPass" || name == u"FPass";
}

// Maps character by character, so the length stays the same; FtVar_Treffer relies on this when it
// compares with the size of the original name.
std::u16string FtVar_Gross(std::u16string_view s) {
    std::u16string r(s);
    for (auto& c : r)
        c = Gross_Uni(c);
    return r;
}

// The first entry whose name (in upper case) begins the text, or null.
const FtVar* FtVar_Treffer(std::u16string_view rest) {
    // Since 30 characters at most are compared, a variable with a longer name is not found by the
    // substitution, though Ft_VarWert still finds it.
    const std::u16string vergleich = FtVar_Gross(rest.substr(0, 30));
    for (const FtVar& v : ftvariablen) {
        // An empty name would be a prefix of any text and hide the entries behind it. The match
        // needs no word end: "&12" gives the value of "1" followed by a 2.
        if (v.name.empty() || v.name.size() > vergleich.size()) continue;
        if (vergleich.compare(0, v.name.size(), FtVar_Gross(v.name)) == 0) return &v;
    }
    return nullptr;
}

// The substitution; with maskiert the passwords come out as FT_MASKE (for the
// trace). Shell: each value becomes one word of data whatever quotes of the
// command it stands in (a quote is closed around the quoted value and opened
// again), an escaped '&' stays, and a variable set empty gives ''. FtpKdo:
// verboten tells that a value with ';' or a line end was inserted.
std::u16string FtVar_Einsetzen(std::u16string_view text, bool maskiert, FtErsetzArt art = FtErsetzArt::Roh,
                               bool* verboten = nullptr) {
    const bool shell = art == FtErsetzArt::Shell;
    kalw::ShellQuoteLage lage; // the shell quote open in the command
    std::u16string aus;
    aus.reserve(text.size());
    size_t i = 0;
    // A long value can push the result past the limit within one round; the resize after the loop
    // cuts it back.
    while (i < text.size() && aus.size() < FTVAR_ERSETZ_MAX) {
        const char16_t c = text[i];
        if (c != u'&') {
            if (shell) {
                // The quote state must see the command's own characters as they are copied,
                // because Einfuegen later depends on which quote is open. The returned index may
                // lie more than one character ahead.
                i = lage.Uebernehmen(text, i, aus);
            } else {
                aus += c;
                ++i;
            }
            continue;
        }
        const FtVar* treffer = FtVar_Treffer(text.substr(i + 1));
        // Just the '&' is copied here; the name behind it follows as ordinary text in the next
        // rounds, so an unset "&Xy" comes out unchanged. For the shell an empty value goes on, to
        // be inserted as ''.
        if (treffer == nullptr || (treffer->wert.empty() && !shell)) {
            aus += text[i++];
            continue;
        }
        const std::u16string wert = maskiert && FtVar_Passwort(treffer->name) && !treffer->wert.empty()
                                        ? std::u16string(FT_MASKE16)
                                        : treffer->wert;
        if (shell) {
            lage.Einfuegen(aus, wert);
        } else {
            aus += wert;
        }
        // Tests the real value, not the masked one. The flag is set but not cleared here, so the
        // caller must start it at false.
        if (art == FtErsetzArt::FtpKdo && verboten &&
            treffer->wert.find_first_of(u";\r\n") != std::u16string::npos)
            *verboten = true;
        // Skips the '&' and the name in the source text: "&Host/x" goes on at index 5, the '/'. As
        // i moves through text and not through aus, an '&' inside a value is not expanded.
        i += 1 + treffer->name.size();
    }
    if (aus.size() > FTVAR_ERSETZ_MAX) aus.resize(FTVAR_ERSETZ_MAX);
    return aus;
}

void FtVar_Reset() {
    Ft_VarLoeschen();
    fernpraefix.clear();
    fernpraefixan = 0;
}
KALW_MODULRESET(RESET_FTPROFIL, FtVar_Reset);

} // namespace

std::u16string fernpraefix;
unsigned char fernpraefixan = 0;

void Ft_VarLoeschen() {
    // Clearing the vector alone would release the memory with the passwords still in it.
    for (FtVar& v : ftvariablen)
        FtVar_Wischen(v.wert);
    ftvariablen.clear();
}

// Names are compared with their case here but without it in FtVar_Treffer: "Host" and "host" would
// be two entries, and the one set first would win in a substitution. An overwritten entry keeps
// its place in the table.
void Ft_VarSetzen(std::u16string_view name, std::u16string_view wert) {
    for (FtVar& v : ftvariablen)
        if (v.name == name) {
            // The old value is wiped first, as a shorter new one would leave its tail in the
            // buffer. For that reason wert must not be a view of this same entry's value.
            FtVar_Wischen(v.wert);
            v.wert.assign(wert);
            return;
        }
    if (ftvariablen.size() >= FTVAR_ANZAHL) return;
    ftvariablen.push_back({std::u16string(name), std::u16string(wert)});
}

// The pointer leads into the table: it becomes invalid when Ft_VarLoeschen runs or Ft_VarSetzen
// adds an entry, and an overwrite changes the text behind it.
const std::u16string* Ft_VarWert(std::u16string_view name) {
    for (const FtVar& v : ftvariablen)
        if (v.name == name) return &v.wert;
    return nullptr;
}

void Ft_VarTrace() {
    for (const FtVar& v : ftvariablen) {
        if (v.name.empty()) continue;
        const std::u16string wert =
            FtVar_Passwort(v.name) && !v.wert.empty() ? std::u16string(FT_MASKE16) : v.wert;
        Trace_FtText(u"Stichwort = " + v.name + u"\nWert = " + wert, 7);
    }
}

bool Ft_VarErsetz(std::u16string& text, FtErsetzArt art) {
    Trace_FtText(text, 7);
    bool verboten = false;
    std::u16string neu = FtVar_Einsetzen(text, false, art, &verboten);
    // The refused result may already contain a password, so it is wiped before it is dropped.
    if (verboten) {
        FtVar_Wischen(neu);
        return false;
    }
    // The substitution runs a second time with masking, so that neu with its real passwords stays
    // out of the trace. It must come before text is wiped, because it reads the template again.
    Trace_FtText(FtVar_Einsetzen(text, true, art), 7);
    FtVar_Wischen(text);
    text = std::move(neu);
    return true;
}

size_t Ft_VarSuchen(std::u16string_view rest, std::u16string& wert) {
    const FtVar* treffer = FtVar_Treffer(rest);
    if (treffer == nullptr) return 0;
    wert = treffer->wert;
    return treffer->name.size();
}

void Ft_LaufVarsSetzen(const FtLaufVars& v) {
    Ft_VarSetzen(u"LocFile", v.lokal);
    Ft_LokalNamenVars(v.lokal);
    Ft_ParamVars(v.param);
    Ft_VarSetzen(u"RemFile", v.fern);
    FtLibTeile teile;
    // Both 0 and -1 take the other branch, so a malformed element is treated as a file name.
    if (Ft_LibElement(v.fern, v.operation, teile) == 1) {
        Ft_VarSetzen(u"LibName", teile.bibliothek);
        Ft_VarSetzen(u"EleName", teile.name);
        Ft_VarSetzen(u"EleType", teile.typ);
        Ft_VarSetzen(u"EleVers", teile.version);
        Ft_VarSetzen(u"RName", v.fern);
    } else {
        Ft_BS2NamenVars(v.fern);
        // A BS2000 name is known by the part behind its catalog and user id.
        const size_t punkt = v.fern.find(u'.');
        // ":A:$USER.FILE.X" gives "FILE.X", cut at the first point. Without ':' or '$' a name such
        // as "dir.name" stays whole.
        const bool bs2 = v.fern.find_first_of(u":$") != std::u16string_view::npos;
        Ft_VarSetzen(u"RName", bs2 && punkt != std::u16string_view::npos ? v.fern.substr(punkt + 1) : v.fern);
    }
    char16_t call = v.operation;
    // The tests must stay one else-if chain: as separate steps, a 'D' turned into 'F' could be
    // turned on into 'R'.
    if (call == u'F')
        call = u'R';
    else if (call == u'D' || call == u'S')
        call = u'F';
    else if (call == u'T')
        call = u'W';
    Ft_VarSetzen(u"Call", std::u16string(1, call));
    Ft_VarSetzen(u"LPass", v.lpass);
    Ft_VarSetzen(u"FPass", v.fpass);
    Ft_VarSetzen(u"Mode", std::u16string(1, v.uebmodus == u'B' ? u'B' : u'T'));
    Ft_VarSetzen(u"Host", v.host);
    Ft_VarSetzen(u"UserId", v.userid);
    Ft_VarSetzen(u"Account", v.account);
    Ft_VarSetzen(u"FtProfil", v.profil);
}

// "/home/a/b.tar.gz" gives LPath "/home/a/", LFile "b.tar", LExt ".gz" and LName "b.tar.gz". LFile
// and LExt joined are LName again.
void Ft_LokalNamenVars(std::u16string_view pfad) {
    const size_t strich = pfad.rfind(u'/');
    const std::u16string_view verz =
        strich == std::u16string_view::npos ? std::u16string_view() : pfad.substr(0, strich + 1);
    const std::u16string_view name = strich == std::u16string_view::npos ? pfad : pfad.substr(strich + 1);
    const size_t punkt = name.rfind(u'.');
    // A leading point names a hidden file, not an extension.
    const bool mitext = punkt != std::u16string_view::npos && punkt > 0;
    Ft_VarSetzen(u"LDrive", u"");
    Ft_VarSetzen(u"LPath", verz);
    Ft_VarSetzen(u"LFile", mitext ? name.substr(0, punkt) : name);
    Ft_VarSetzen(u"LExt", mitext ? name.substr(punkt) : std::u16string_view());
    Ft_VarSetzen(u"LName", name);
}

// Runs of blanks count as one separator, and quotes do not hold words together. With fewer than
// nine words the remaining numbers are not touched and keep an earlier value.
void Ft_ParamVars(std::u16string_view text) {
    int nr = 1;
    size_t i = 0;
    while (nr <= 9) {
        while (i < text.size() && text[i] == u' ')
            ++i;
        if (i >= text.size()) break;
        size_t ende = text.find(u' ', i);
        if (ende == std::u16string_view::npos) ende = text.size();
        // The limit of nine keeps the name to a single digit; the closing 0 ends the string the
        // view is built from.
        const char16_t n[2] = {static_cast<char16_t>(u'0' + nr), 0};
        Ft_VarSetzen(n, text.substr(i, ende - i));
        ++nr;
        i = ende;
    }
}

// Both prefixes are optional and are published as they are found: ":A:$USER.FILE" gives "A",
// "USER" and "FILE". On a return of 1 RFile is not set, while RCatId may already be.
int Ft_BS2NamenVars(std::u16string_view name) {
    if (!name.empty() && name[0] == u':') {
        const size_t zu = name.find(u':', 1);
        if (zu == std::u16string_view::npos) return 1;
        Ft_VarSetzen(u"RCatId", name.substr(1, zu - 1));
        name.remove_prefix(zu + 1);
    }
    if (!name.empty() && name[0] == u'$') {
        const size_t punkt = name.find(u'.');
        if (punkt == std::u16string_view::npos) return 1;
        Ft_VarSetzen(u"RUserId", name.substr(1, punkt - 1));
        name.remove_prefix(punkt + 1);
    }
    Ft_VarSetzen(u"RFile", name);
    return 0;
}

// The parts are meant for use after a return of 1: a -1 from the last length check leaves library
// and type filled in.
int Ft_LibElement(std::u16string_view fernname, char16_t operation, FtLibTeile& teile) {
    Trace_FtText(fernname, 7);
    teile = FtLibTeile{};
    const size_t auf = fernname.find(u'(');
    if (auf == std::u16string_view::npos) return 0;
    const size_t zu = fernname.find(u')', auf);
    if (auf == 0 || zu == std::u16string_view::npos || zu != fernname.size() - 1) return -1;
    const bool liste = Gross_Ascii(operation) == u'D';
    std::u16string_view innen = fernname.substr(auf + 1, zu - auf - 1);
    // Names such as "FILE(*1)" leave here as ordinary files; a listing goes on, since there these
    // characters may begin the element name.
    if (!innen.empty() && (innen[0] == u'*' || innen[0] == u'+' || innen[0] == u'-') && !liste) return 0;
    if (auf > 128) return -1;
    teile.bibliothek.assign(fernname.substr(0, auf));
    // A single character before the '/' is taken as the type in listings too. Longer first words
    // differ: "L(NAME/1)" is type "NAME" and element "1" in a transfer, but element "NAME" with
    // version "1" and no type in a listing.
    if (innen.size() >= 2 && innen[1] == u'/') {
        teile.typ.assign(innen.substr(0, 1));
        innen.remove_prefix(2);
    } else if (!liste) {
        const size_t strich = innen.find(u'/');
        if (strich == std::u16string_view::npos) {
            teile.typ = u"S";
        } else {
            teile.typ.assign(innen.substr(0, strich));
            innen.remove_prefix(strich + 1);
        }
    }
    const size_t strich = innen.find(u'/');
    const std::u16string_view name = strich == std::u16string_view::npos ? innen : innen.substr(0, strich);
    const std::u16string_view version =
        strich == std::u16string_view::npos ? std::u16string_view() : innen.substr(strich + 1);
    if (name.size() > 100 || version.size() > 24) return -1;
    teile.name.assign(name);
    teile.version.assign(version);
    Trace_FtText(u"LIB = " + teile.bibliothek + u"\nTYP = " + teile.typ + u"\nNAM = " + teile.name +
                     u"\nVER = " + teile.version,
                 7);
    return 1;
}

int Ft_EchoExpand(std::u16string& text) {
    auto istname = [](char16_t c) {
        return c == u'_' || Ist_Ziffer(c) || (Gross_Ascii(c) >= u'A' && Gross_Ascii(c) <= u'Z');
    };
    std::u16string aus;
    size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        size_t anfang = 0, ende = 0, weiter = 0;
        if (c == u'$' && i + 1 < text.size() && text[i + 1] == u'{') {
            ende = text.find(u'}', i + 2);
            anfang = i + 2;
            weiter = ende + 1;
        } else if (c == u'$') {
            anfang = ende = i + 1;
            while (ende < text.size() && istname(text[ende]))
                ++ende;
            weiter = ende;
        } else if (c == u'%') {
            ende = text.find(u'%', i + 1);
            anfang = i + 1;
            weiter = ende + 1;
        } else {
            aus += text[i++];
            continue;
        }
        std::u16string wert;
        // Without a closing '}' or '%', ende is npos and weiter has wrapped to 0; this test keeps
        // both from being used. It also leaves an empty name such as "${}" as written.
        if (ende != std::u16string::npos && ende > anfang &&
            kalw::Umg_Get(std::u16string_view(text).substr(anfang, ende - anfang), wert) == 0) {
            aus += wert;
            i = weiter;
        } else {
            // Just the introducing character is copied, and scanning resumes right behind it: in
            // "%A%HOME%" with A unset, the second '%' can still open HOME.
            aus += text[i++];
        }
    }
    if (aus.size() > 2048) aus.resize(2048);
    text = std::move(aus);
    return static_cast<int>(text.size());
}

int Prefix_Dateiname(CKalDoc* doc, std::u16string_view name, std::u16string& ergebnis) {
    // Sets the result for the unchanged case. The name must not be a view of ergebnis, as it is
    // still read after ergebnis has been overwritten.
    ergebnis.assign(name);
    const std::u16string* praefix = nullptr;
    if (doc != nullptr && doc->m_fern.fernpraefixan && !doc->m_fern.fernpraefix.empty())
        praefix = &doc->m_fern.fernpraefix;
    else if (fernpraefixan && !fernpraefix.empty())
        praefix = &fernpraefix;
    const char16_t quote = quotezeichen != nullptr && *quotezeichen ? *quotezeichen : u'\'';
    if (praefix == nullptr || name.empty() || name[0] != quote) return 0;
    const std::u16string_view p = *praefix;
    const size_t auf = p.find(u'('), zu = p.rfind(u')');
    if (auf != std::u16string_view::npos && zu != std::u16string_view::npos && zu > auf) {
        // A library: the name becomes an element of it, inside the quotes.
        size_t ende = name.find(quote, 1);
        // Without a closing quote the name runs to its end; the ')' is then appended and no quote
        // is added.
        if (ende == std::u16string_view::npos) ende = name.size();
        ergebnis.assign(1, quote);
        // With the prefix "LIB(S/)" the name 'X' becomes 'LIB(S/X)'. Text behind the prefix's ')'
        // moves in front of the element name, so "LIB()S/" gives the same result.
        ergebnis += p.substr(0, zu);
        ergebnis += p.substr(zu + 1);
        ergebnis += name.substr(1, ende - 1);
        ergebnis += u')';
        ergebnis += name.substr(ende);
    } else {
        // With the prefix "$USER." the name 'FILE' becomes '$USER.FILE'; the closing quote comes
        // along with the rest of the name.
        ergebnis.assign(1, quote);
        ergebnis += p;
        ergebnis += name.substr(1);
    }
    return 2;
}
