// Special-variable substitution for text operands, WINGEN, SET, the toolbar,
// remote access and the follow-up commands of profiles. The routine keeps no
// state; it reads the area, the interpreter's levels and program-wide values,
// and looks each name up by a linear run over one table, as the list is short.
#include "core/sondersetz.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "interp/kdotext.h"
#include "lang/syhili.h"
#include "platform/format.h"
#include "platform/prozess.h"
#include "platform/ustring.h"

#include <arpa/inet.h>
#include <algorithm>
#include <ctime>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <string_view>

// Replaces variable names in a text by running over it once from left to right and building the
// result in a separate string. Ersetze does this work; the String_ functions around it add the
// null checks, the length limits and the way the result gets back to the caller. A name is looked
// up in the table first, then among the caller's extra names, then as %NAME% in the environment.
// The file name parts below are filled before each run, and the table entries read them from here,
// so two runs must not overlap in different threads.
std::u16string splitdrive;
std::u16string splitdir;
std::u16string splitname;
std::u16string splitext;

namespace {

using std::u16string;
using std::u16string_view;

// What a value may depend on besides the globals.
struct SondLage {
    CKalDoc* doc;
    char16_t einleiter; // the introducer of the current candidate
};

u16string Zahl(long n) {
    return kalw::Str_Format(u"%ld", n);
}

void Split_Dateiname(u16string_view pfad) {
    splitdrive.clear();
    // Example: /a/b.tar.gz has its last slash at 2, which gives the directory /a/, the name b.tar
    // and the extension .gz.
    const size_t trenner = pfad.rfind(u'/');
    const size_t nameab = trenner == u16string_view::npos ? 0 : trenner + 1;
    splitdir.assign(pfad.substr(0, nameab));
    const u16string_view rest = pfad.substr(nameab);
    const size_t punkt = rest.rfind(u'.');
    // Without a dot punkt is npos and substr takes the whole rest. A leading dot counts as well:
    // .profile has an empty name and the extension .profile.
    splitname.assign(rest.substr(0, punkt));
    splitext.assign(punkt == u16string_view::npos ? u16string_view() : rest.substr(punkt));
}

// The parts of a remote name of the form LIB(TYP/ELEM/VERS). inhalt is the text
// between the first '(' and the first ')' behind it; klammern tells whether both exist.
struct FernTeile {
    // Both views point into the string given to the constructor, so that string must outlive the
    // object; the methods return copies.
    u16string_view name;
    u16string_view inhalt;
    bool klammern = false;
    size_t auf = u16string_view::npos;

    // Example: LIB(S/ELEM/1) has auf = 3 and the closing bracket at 12, so inhalt is the 8
    // characters S/ELEM/1. Lib then gives LIB, Typ S, Name ELEM and Vers 1. Without a closing
    // bracket auf stays set, so Lib still answers while inhalt stays empty.
    explicit FernTeile(u16string_view n) : name(n) {
        auf = n.find(u'(');
        if (auf == u16string_view::npos) return;
        const size_t zu = n.find(u')', auf + 1);
        if (zu == u16string_view::npos) return;
        klammern = true;
        inhalt = n.substr(auf + 1, zu - auf - 1);
    }
    u16string Lib() const {
        if (auf == u16string_view::npos) return {};
        u16string s(name.substr(0, auf));
        // A name in apostrophes loses its closing one with the cut at the bracket, so it is put
        // back: 'A.B(C)' gives 'A.B'.
        if (!name.empty() && name[0] == u'\'') s += u'\'';
        return s;
    }
    u16string Name() const {
        if (klammern) {
            const size_t erst = inhalt.find(u'/');
            if (erst == u16string_view::npos) return u16string(inhalt);
            const size_t letzt = inhalt.rfind(u'/');
            // With a single slash there is no version: S/ELEM gives ELEM.
            if (letzt == erst) return u16string(inhalt.substr(erst + 1));
            return u16string(inhalt.substr(erst + 1, letzt - erst - 1));
        }
        const size_t punkt = name.find(u'.');
        // Without brackets, a ':' or '$' marks a prefix that ends at the first dot: :C:$U.FILE.X
        // gives FILE.X. A name with neither is returned whole, dots included.
        if ((name.find(u':') != u16string_view::npos || name.find(u'$') != u16string_view::npos) &&
            punkt != u16string_view::npos)
            return u16string(name.substr(punkt + 1));
        return u16string(name);
    }
    u16string Typ() const {
        const size_t erst = inhalt.find(u'/');
        return klammern && erst != u16string_view::npos ? u16string(inhalt.substr(0, erst)) : u16string();
    }
    u16string Vers() const {
        const size_t erst = inhalt.find(u'/');
        if (!klammern || erst == u16string_view::npos) return {};
        const size_t zweit = inhalt.find(u'/', erst + 1);
        return zweit == u16string_view::npos ? u16string() : u16string(inhalt.substr(zweit + 1));
    }
};

u16string Zeit_Text(bool datum) {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions; the fixed widths keep
    // the text at eight digits for four-digit years.
    if (datum) return kalw::Str_Format(u"%.4d%.2d%.2d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return kalw::Str_Format(u"%.2d%.2d%.2d", tm.tm_hour, tm.tm_min, tm.tm_sec);
}

u16string Schrift_Groesse() {
    // The size is held in tenths and its sign does not matter here: -95 gives 9.5, 100 gives 10
    // without a decimal place.
    const int zehntel = schriftbildgroesse < 0 ? -schriftbildgroesse : schriftbildgroesse;
    if (zehntel % 10 == 0) return kalw::Str_Format(u"%d", zehntel / 10);
    return kalw::Str_Format(u"%3.1f", zehntel / 10.0);
}

u16string Doknum_Text(const CKalDoc* doc) {
    return doc ? Zahl(doc->m_doknum) : u16string();
}

struct SondVariable {
    u16string_view name;
    bool nurampersand; // recognised only behind '&'
    // A plain function pointer, so the lambdas in the table cannot capture; what they need comes
    // through SondLage or the globals.
    u16string (*wert)(const SondLage&);
};

// The first entry that fits wins and names are compared as prefixes, so an entry whose name begins
// with another entry's name must stand before it.
const SondVariable sondtab[] = {
    {u"File", false, [](const SondLage& l) { return l.doc->m_dateiname; }},
    {u"Drive", false, [](const SondLage&) { return splitdrive; }},
    {u"Path", false, [](const SondLage&) { return splitdir; }},
    {u"Name", false, [](const SondLage&) { return splitname; }},
    {u"ActLine", false, [](const SondLage&) { return u16string(Format_Zeilennummer(aktzeile, 6)); }},
    {u"ActCol", false, [](const SondLage&) { return Zahl(aktspalte); }},
    {u"FontSize", false, [](const SondLage&) { return Schrift_Groesse(); }},
    {u"Font", false, [](const SondLage&) { return schriftbildname; }},
    {u"Shl", false,
     [](const SondLage& l) {
         return u16string(l.doc->m_sprache ? Syhili_SprachName(l.doc->m_sprache) : u"");
     }},
    {u"OwnIP", false,
     [](const SondLage&) {
         // The return code can be ignored because Get_OwnIP leaves the word Error in ip when it
         // fails, and that becomes the value.
         u16string ip;
         Get_OwnIP(ip);
         return ip;
     }},
    {u"kalpath", false, [](const SondLage&) { return programmdatei; }},
    {u"treeftininum", false, [](const SondLage&) { return treeftininum; }},
    {u"treeftinifile", false, [](const SondLage&) { return treeftinifile; }},
    {u"treeftprofile", false, [](const SondLage&) { return treeftprofile; }},
    {u"treeftname", false, [](const SondLage&) { return treeftname; }},
    {u"inputpath", false,
     [](const SondLage&) {
         // Levels count from 1 and the table from 0; a level outside 1..16 gives an empty value
         // instead of a read beyond the entries.
         return inputstufe > 0 && inputstufe <= 16 ? inputpfadtab[inputstufe - 1] : u16string();
     }},
    {u"Ext", false, [](const SondLage&) { return splitext.empty() ? u16string() : splitext.substr(1); }},
    {u"LName", false, [](const SondLage&) { return splitname + splitext; }},
    {u"RName", false, [](const SondLage& l) { return FernTeile(l.doc->m_fernname).Name(); }},
    {u"RFile", false, [](const SondLage& l) { return l.doc->m_fernname; }},
    {u"RLib", false, [](const SondLage& l) { return FernTeile(l.doc->m_fernname).Lib(); }},
    {u"RElem", false, [](const SondLage& l) { return u16string(FernTeile(l.doc->m_fernname).inhalt); }},
    {u"RTyp", false, [](const SondLage& l) { return FernTeile(l.doc->m_fernname).Typ(); }},
    {u"RVers", false, [](const SondLage& l) { return FernTeile(l.doc->m_fernname).Vers(); }},
    {u"RParam", false, [](const SondLage& l) { return l.doc->m_fernatt.fernparam; }},
    {u"RProfil", false, [](const SondLage& l) { return l.doc->m_fernprofil; }},
    {u"Procnum", false,
     [](const SondLage&) { return prozstufe > 0 ? Doknum_Text(prozarbtab[prozstufe - 1]) : u16string(); }},
    {u"Datanum", false,
     [](const SondLage& l) { return Doknum_Text(datastufe == 0 ? l.doc : dataarbtab[datastufe - 1]); }},
    {u"Pid", false, [](const SondLage&) { return Zahl(prozessnr); }},
    {u"Host", true, [](const SondLage&) { return rechnername; }},
    {u"PC", false, [](const SondLage&) { return rechnername; }},
    {u"User", false, [](const SondLage&) { return benutzername; }},
    {u"Date", false, [](const SondLage&) { return Zeit_Text(true); }},
    {u"Time", false, [](const SondLage&) { return Zeit_Text(false); }},
};

// b must be at least as long as a, since only the length of a is checked against; the caller tests
// the sizes first.
bool Gleich_OhneFall(u16string_view a, u16string_view b) {
    for (size_t i = 0; i < a.size(); ++i)
        if (casetab2[a[i]] != casetab2[b[i]]) return false;
    return true;
}

// How a value goes in: as it is, or (shell) as one single-quoted word of data,
// closing and reopening a quote of the command around it.
struct SondArt {
    bool shell = false;
    SondZusatz zusatz = nullptr;
};

void Sond_Einfuegen(u16string& aus, const u16string& wert, bool shell, const kalw::ShellQuoteLage& lage) {
    if (shell)
        lage.Einfuegen(aus, wert);
    else
        aus += wert;
}

// Substitutes text into aus; false when nothing was replaced. No inserted value
// is scanned again.
bool Ersetze(u16string_view text, CKalDoc* doc, unsigned char auchamp, u16string& aus, SondArt art = {}) {
    // Runs before the scan because Path, Name, Ext and LName read the parts, and it refreshes them
    // even when nothing gets replaced.
    Split_Dateiname(doc->m_dateiname);
    const char16_t einleiter = stringsubst[0];
    bool ersetzt = false;
    kalw::ShellQuoteLage quote; // shell: the quote open in the command
    size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (c != einleiter && !(auchamp && c == u'&')) {
            if (art.shell) {
                // Ordinary characters go through quote so that it knows which quote is open when a
                // value is inserted later. It returns the index to go on from.
                i = quote.Uebernehmen(text, i, aus);
            } else {
                aus += c;
                ++i;
            }
            continue;
        }
        const u16string_view rest = text.substr(i + 1);
        const SondLage lage{doc, c};
        // npos means not recognised yet; each later stage runs only while it still holds.
        size_t laenge = u16string_view::npos; // characters consumed behind the introducer
        bool punkt = true;                    // a '.' behind the name is consumed
        for (const SondVariable& v : sondtab) {
            if (v.nurampersand && lage.einleiter != u'&') continue;
            // No end of word is checked: !Files becomes the file name followed by an s. The size
            // test comes first, as Gleich_OhneFall relies on it.
            if (v.name.size() > rest.size() || !Gleich_OhneFall(v.name, rest.substr(0, v.name.size())))
                continue;
            Sond_Einfuegen(aus, v.wert(lage), art.shell, quote);
            laenge = v.name.size();
            break;
        }
        if (laenge == u16string_view::npos && c == u'&' && art.zusatz) {
            u16string wert;
            if (const size_t n = art.zusatz(rest, wert); n > 0) {
                Sond_Einfuegen(aus, wert, art.shell, quote);
                std::fill(wert.begin(), wert.end(), u'\0'); // may be a password
                laenge = n;
                // A dot behind one of the caller's names belongs to the text and stays.
                punkt = false;
            }
        }
        if (laenge == u16string_view::npos && !rest.empty() && rest[0] == u'%') {
            // Example: for !%HOME%/x the second percent sign is at 5 in rest, so the name is HOME
            // and laenge becomes 6. Without a second sign the text stays as written.
            const size_t zu = rest.find(u'%', 1);
            if (zu != u16string_view::npos) {
                const std::string name = kalw::U16ToUtf8(rest.substr(1, zu - 1));
                const char* wert = std::getenv(name.c_str());
                // An unset variable simply vanishes from plain text; for a shell an empty value is
                // still inserted, so the command keeps a word in that place.
                if (wert || art.shell)
                    Sond_Einfuegen(aus, wert ? kalw::Utf8ToU16(wert) : u16string(), art.shell, quote);
                laenge = zu + 1;
            }
        }
        if (laenge == u16string_view::npos) {
            // Only the introducer is copied; the characters behind it are scanned again as
            // ordinary text.
            aus += c;
            ++i;
            continue;
        }
        ersetzt = true;
        i += 1 + laenge;
        // Only one dot is taken, so a doubled one leaves a dot in the result: for b.txt,
        // !Name..!Ext gives b.txt.
        if (punkt && i < text.size() && text[i] == u'.') ++i;
    }
    return ersetzt;
}

} // namespace

short String_SondErsetz(char16_t* text, int laenge, CKalDoc* doc, unsigned char auchamp, int kapazitaet) {
    if (!doc || laenge <= 0) return static_cast<short>(laenge);
    // The caller's buffer must then really have room for satzpuflen characters.
    if (kapazitaet <= 0) kapazitaet = satzpuflen;
    u16string aus;
    if (!Ersetze(u16string_view(text, static_cast<size_t>(laenge)), doc, auchamp, aus))
        return static_cast<short>(laenge);
    // One place is kept for the NUL, and 32767 is the largest length the short result can carry.
    // With kapazitaet 100 and 250 characters of output, n is 99.
    const size_t n = std::min(aus.size(), static_cast<size_t>(std::min(kapazitaet - 1, 32767)));
    std::copy(aus.begin(), aus.begin() + static_cast<std::ptrdiff_t>(n), text);
    text[n] = 0;
    return static_cast<short>(n);
}

int String_SondErsetz(std::u16string& text, CKalDoc* doc, unsigned char auchamp) {
    if (!doc) return 0;
    u16string aus;
    if (!Ersetze(text, doc, auchamp, aus)) return 0;
    if (aus.size() > static_cast<size_t>(maxsatzlen)) aus.resize(static_cast<size_t>(maxsatzlen));
    // text is replaced only after the scan, which reads it through a view; every return of 0
    // leaves it unchanged.
    text = std::move(aus);
    return 1;
}

int String_SondErsetzShell(std::u16string& text, CKalDoc* doc, SondZusatz zusatz) {
    if (!doc) return 0;
    u16string aus;
    if (!Ersetze(text, doc, 1, aus, SondArt{true, zusatz})) return 0;
    // Overwrites the old command before its buffer is given up by the move.
    std::fill(text.begin(), text.end(), u'\0');
    text = std::move(aus);
    return 1;
}

int Get_OwnIP(std::u16string& ziel) {
    // Set first, so that every failing way out leaves this word behind.
    ziel = u"Error";
    ifaddrs* liste = nullptr;
    if (getifaddrs(&liste) != 0) return 1;
    // Stays 2 when the loop ends without a match.
    int rc = 2;
    for (const ifaddrs* a = liste; a; a = a->ifa_next) {
        // ifa_addr may be null for an interface without an address, so it is tested before the
        // family is read.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
        if ((a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP)) continue;
        char text[INET_ADDRSTRLEN];
        const auto* sin = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
        if (!inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text)) {
            rc = 3;
            break;
        }
        ziel = kalw::Latin1ToU16(text);
        rc = 0;
        break;
    }
    // The loop is left by break, not return, so the list is freed on success and failure alike.
    freeifaddrs(liste);
    return rc;
}
