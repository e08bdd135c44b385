// The texts a tree item stands for, composed from the node and its ancestors:
// the local path (joined with '/'), the ZIP element name in the form
// "archive(element)" that READ and the area's file name take, and the remote
// operands of listing (quoted, with the list target T1F) and READ (bare: the
// caller quotes it). The remote formats are those the transfer service reads,
// odd quotes included. A remote name never becomes part of a local path unless
// it is a plain name: it could climb out of the write directory.
#include "tree/operand.h"

#include "core/dateihilf.h"
#include "core/meldung.h"
#include "platform/format.h"

namespace {

using kalw::Str_Format;

enum { UA_PLAM = 3, UA_PLAMALT = 4, UA_VERZ = 5, UA_PO = 6, UA_LINK = 9, UA_VERZ1 = 10 };
enum {
    UA_PLAMELEM = 22,
    UA_PLAMELEMALT = 23,
    UA_POELEM = 24,
    UA_KATDATEI = 25,
    UA_DATEI = 26,
    UA_PFADDATEI = 28
};
constexpr int PROFILTYP_OPENFT_UNIX = 1; // names its directories without a leading '/'
constexpr int PROFILTYP_SSH = 7;         // lists a directory as "dir/."

bool Art_Unter(int art, std::initializer_list<int> arten) {
    for (int a : arten)
        if (a == art) return true;
    return false;
}

bool Ist_Fp(const CDriveData* k) {
    return Art_Unter(k->m_art, {KN_FP_LOKAL, KN_FP_FERN, KN_FP_BEIDE});
}

// a and b joined with one '/'.
std::u16string Pfad_Plus(std::u16string a, std::u16string_view b) {
    if (!a.empty() && a.back() != u'/') a += u'/';
    return a + std::u16string(b);
}

// The listing operand of a local directory: "/" gives "/*".
std::u16string Verz_Operand(const std::u16string& pfad) {
    return Pfad_Plus(pfad, u"*");
}

// The apostrophes of a name inside a quoted operand, doubled.
std::u16string Q(std::u16string_view text) {
    std::u16string aus;
    for (char16_t c : text) {
        aus += c;
        if (c == u'\'') aus += c;
    }
    return aus;
}

std::u16string Vor_Letztem(std::u16string_view text, char16_t zeichen, bool mit) {
    const size_t pos = text.rfind(zeichen);
    if (pos == std::u16string_view::npos) return std::u16string(text);
    return std::u16string(text.substr(0, pos + (mit ? 1 : 0)));
}

std::u16string Erstes_Wort(std::u16string_view text) {
    const size_t a = text.find_first_not_of(u' ');
    if (a == std::u16string_view::npos) return {};
    const size_t e = text.find(u' ', a);
    return std::u16string(text.substr(a, e == std::u16string_view::npos ? std::u16string_view::npos : e - a));
}

std::u16string Zweites_Wort(std::u16string_view text) {
    const size_t a = text.find_first_not_of(u' ');
    if (a == std::u16string_view::npos) return {};
    const size_t e = text.find(u' ', a);
    return e == std::u16string_view::npos ? std::u16string() : Erstes_Wort(text.substr(e));
}

std::u16string Ohne_Blanks(std::u16string_view text) {
    const size_t a = text.find_first_not_of(u' ');
    if (a == std::u16string_view::npos) return {};
    return std::u16string(text.substr(a, text.find_last_not_of(u' ') - a + 1));
}

// A name that may stand in a local path: no directory part, no way up.
bool Lokal_Tauglich(std::u16string_view name) {
    return name.find(u'/') == std::u16string_view::npos && name.find(u"..") == std::u16string_view::npos;
}

// The local name of a remote one: a name with '$' (a user's catalogue) loses
// its part up to the first '.'; others give sonst.
std::u16string Lokal_Teil(const std::u16string& name, const std::u16string& sonst) {
    const size_t punkt = name.find(u'.');
    if (name.find(u'$') == std::u16string::npos || punkt == std::u16string::npos) return sonst;
    return name.substr(punkt + 1);
}

// What the node's ancestors give: the profile (or file-profile) node, and for
// MY-profile nodes the file profile's data.
struct Umfeld {
    CDriveData* knoten = nullptr;
    bool my = false;              // the MY-profile tree
    CDriveData* profil = nullptr; // profile node (kind 12) or file-profile node (23 to 25)
    const CDriveZusatz* fp = nullptr;
    char16_t ebene = 0;
    std::u16string p; // the profile name
};

// Finds the profile above a remote node; false when the walk reaches the root.
bool Profil_Suchen(Umfeld& u) {
    for (CDriveData* k = u.knoten; k; k = k->m_vater)
        if (u.my ? Ist_Fp(k) : k->m_art == KN_PROFIL) {
            u.profil = k;
            break;
        }
    if (!u.profil) return false;
    if (u.my) {
        if (!u.profil->m_zusatz) return false;
        u.fp = u.profil->m_zusatz.get();
        u.p = Erstes_Wort(u.fp->m_valuer);
    } else {
        u.p = u.profil->m_name;
    }
    u.ebene = u.knoten->m_ebene ? static_cast<char16_t>(u.knoten->m_ebene)
                                : static_cast<char16_t>(u.profil->m_ebene);
    return true;
}

// The names from the node below the profile down to k, each after a '/'.
std::u16string Fern_Pfad(const Umfeld& u, const CDriveData* k) {
    std::u16string pfad;
    for (; k && k != u.profil; k = k->m_vater)
        pfad = u'/' + k->m_name + pfad;
    return pfad;
}

// The full local path of a local node: below its drive (drive tree) or below
// its file profile's read directory (MY-profile tree). False at the root.
bool Lokal_Pfad(const Umfeld& u, const CDriveData* k, std::u16string& pfad) {
    std::u16string rest;
    for (; k; k = k->m_vater) {
        if (!u.my && k->m_art == KN_LAUFWERK) {
            const std::u16string& wurzel = k->m_text.empty() ? k->m_such.name : k->m_text;
            pfad = rest.empty() ? wurzel : Pfad_Plus(wurzel, rest);
            return true;
        }
        if (u.my && (k->m_art == KN_FP_LOKAL || k->m_art == KN_FP_BEIDE)) {
            const std::u16string verz = k->m_zusatz ? Ohne_Blanks(k->m_zusatz->m_valuer) : std::u16string();
            if (verz.empty()) return false;
            pfad = rest.empty() ? verz : Pfad_Plus(verz, rest);
            return true;
        }
        rest = rest.empty() ? k->Name() : k->Name() + u'/' + rest;
    }
    return false;
}

// "archive(path inside)" of a ZIP directory or element.
bool Zip_Pfad(const Umfeld& u, std::u16string& datei) {
    std::u16string innen;
    for (const CDriveData* k = u.knoten; k; k = k->m_vater) {
        if (k->m_art == KN_ZIP || k->m_art == KN_MY_ZIP) {
            std::u16string archiv;
            if (!Lokal_Pfad(u, k, archiv)) return false;
            datei = archiv + u'(' + innen + u')';
            return true;
        }
        if (!k->Zip()) return false;
        innen = innen.empty() ? k->m_name : k->m_name + u'/' + innen;
    }
    return false;
}

// The topmost remote directory between the file profile and the node.
const CDriveData* Oberste_Bibliothek(const Umfeld& u) {
    const CDriveData* bib = nullptr;
    for (const CDriveData* k = u.knoten->m_vater; k && k != u.profil; k = k->m_vater)
        if (Art_Unter(k->m_art, {KN_MY_FERNVERZ, KN_MY_FERNVERZ_NEU, KN_FERNVERZ, KN_FERNVERZ_NEU})) bib = k;
    return bib;
}

struct Texte {
    std::u16string& datei;
    std::u16string& operand;
};

// Remote directories and libraries (kinds 14, 38, 28, 37): the listing type, or -1.
int Fern_Verz(const Umfeld& u, Texte t) {
    const CDriveData* k = u.knoten;
    const CDriveData* v = k->m_vater;
    const std::u16string& n = k->m_name;
    switch (k->m_unterart) {
    case UA_PLAM:
        t.datei = n;
        t.operand = k->m_pfadliste == 1 ? Str_Format(u"'%c%s R=*'T1F", u.ebene, Q(u.p))
                                        : Str_Format(u"'%c%s R=%s(*)'T1F", u.ebene, Q(u.p), Q(n));
        return 3;
    case UA_PLAMALT:
        if (!v) return -1;
        t.datei = Str_Format(u"%s(%s)", v->m_name, n);
        t.operand = Str_Format(u"'%c%s R=%s(%s)'T1F", u.ebene, Q(u.p), Q(v->m_name), Q(n));
        return 4;
    case UA_PO:
        // The name holds its own quotes; the format's odd ones complete them.
        t.datei = Vor_Letztem(n, u'\'', false);
        t.operand = Str_Format(u"'%c%s R='%s(*)'''T1F", u.ebene, u.p, t.datei);
        return 6;
    case UA_VERZ:
    case UA_VERZ1: {
        std::u16string pfad = Fern_Pfad(u, k);
        const bool typ1 = k->m_proftyp == PROFILTYP_OPENFT_UNIX;
        if (typ1 && !pfad.empty()) pfad.erase(0, 1);
        if (k->m_unterart == UA_VERZ1 && u.profil->m_praefix.size() > 1) pfad = u.profil->m_praefix + pfad;
        t.datei = pfad;
        t.operand =
            Str_Format(k->m_proftyp == PROFILTYP_SSH && !typ1 ? u"'%c%s R=%s/.'T1F" : u"'%c%s R=%s/*'T1F",
                       u.ebene, Q(u.p), Q(pfad));
        return k->m_unterart == UA_VERZ1 ? 7 : 5;
    }
    default:
        return -1;
    }
}

// Remote files (kinds 13, 36, 27, 35 and links): 0, or -1.
int Fern_Datei(const Umfeld& u, Texte t) {
    const CDriveData* k = u.knoten;
    const CDriveData* v = k->m_vater;
    const std::u16string& n = k->m_name;
    const std::u16string wert = u.fp ? Ohne_Blanks(u.fp->m_valuew) : std::u16string();
    switch (k->m_unterart) {
    case UA_PLAMELEM: {
        const CDriveData* bib = u.my ? Oberste_Bibliothek(u) : v;
        if (!bib || bib == u.profil) return -1;
        t.datei = Str_Format(u"%s(%s)", bib->m_name, n);
        if (wert.empty()) {
            t.operand = Str_Format(u"%c%s R=%s(%s)", u.ebene, u.p, bib->m_name, n);
            return 0;
        }
        const std::u16string& b = bib->m_name;
        const std::u16string teil = Lokal_Teil(b, t.datei);
        if (!Lokal_Tauglich(teil) || !Lokal_Tauglich(n)) return -1;
        t.operand = Str_Format(u"%c%s R=%s(%s) L=%s%s/%s", u.ebene, u.p, b, n, wert, teil, n);
        Check_Verzeichnis(Str_Format(u"%s%s/%s", wert, teil, n), true, VERZ_MELDEN);
        return 0;
    }
    case UA_POELEM: {
        if (!v) return -1;
        const std::u16string bib = Vor_Letztem(v->m_name, u'\'', false);
        t.datei = Str_Format(u"%s(%s)'", bib, n);
        t.operand = Str_Format(u"%c%s R=%s(%s)'", u.ebene, u.p, bib, n);
        return 0;
    }
    case UA_PLAMELEMALT: {
        const CDriveData* bib = u.my ? Oberste_Bibliothek(u) : (v ? v->m_vater : nullptr);
        if (!v || !bib || bib == u.profil) return -1;
        const std::u16string typ = Vor_Letztem(v->m_name, u'/', true);
        t.datei = Str_Format(u"%s(%s%s)", bib->m_name, typ, n);
        t.operand = Str_Format(u"%c%s R=%s(%s%s)", u.ebene, u.p, bib->m_name, typ, n);
        return 0;
    }
    case UA_KATDATEI:
        t.datei = n;
        if (wert.empty()) {
            t.operand = Str_Format(u"%c%s R=%s", u.ebene, u.p, n);
            return 0;
        }
        if (!Lokal_Tauglich(Lokal_Teil(n, n))) return -1;
        t.operand = Str_Format(u"%c%s R=%s L=%s%s", u.ebene, u.p, n, wert, Lokal_Teil(n, n));
        return 0;
    case UA_DATEI:
    case UA_PFADDATEI:
    case UA_LINK: {
        std::u16string pfad = Fern_Pfad(u, k);
        const bool typ1 = k->m_proftyp == PROFILTYP_OPENFT_UNIX;
        if (typ1 && !pfad.empty()) pfad.erase(0, 1);
        t.datei = pfad;
        if (k->m_unterart == UA_PFADDATEI) {
            if (!typ1) {
                const std::u16string& praefix = u.profil->m_praefix;
                pfad = praefix + (praefix.size() > 1 ? u"/" : u"") + pfad.substr(1);
            }
            t.operand = Str_Format(u"%c%s R=%s", u.ebene, u.p, pfad);
        } else {
            t.operand = Str_Format(u"%c%s R=\"%s\"", u.ebene, u.p, pfad);
        }
        return 0;
    }
    default:
        return -1;
    }
}

// The root listing of a remote file profile, from its read value "profile path".
void Fp_Fern(const Umfeld& u, Texte t) {
    std::u16string w = Zweites_Wort(u.fp->m_valuer);
    if (w.empty()) {
        t.operand = Str_Format(u"'%c%s R=*'T1F", u.ebene, Q(Ohne_Blanks(u.fp->m_valuer)));
        return;
    }
    if (w.find(u'*') == std::u16string::npos) {
        const size_t auf = w.find(u'(');
        const size_t zu = auf == std::u16string::npos ? auf : w.find(u')', auf);
        if (zu != std::u16string::npos && w.find(u'(', auf + 1) == std::u16string::npos)
            w.insert(zu, 1, u'*');
        else
            w += u'*';
    }
    t.operand = Str_Format(u"'%c%s R=%s'T1F", u.ebene, Q(u.p), Q(w));
}

int Operand_Bilden(Umfeld& u, Texte t, std::u16string& profil) {
    CDriveData* k = u.knoten;
    switch (k->m_art) {
    case KN_LAUFWERK:
        t.datei = k->m_text;
        t.operand = Verz_Operand(t.datei);
        return 0;
    case KN_VERZ:
    case KN_MY_VERZ:
        if (!Lokal_Pfad(u, k, t.datei)) return -1;
        t.operand = Verz_Operand(t.datei);
        return 0;
    case KN_DATEI:
    case KN_ZIP:
    case KN_MY_DATEI:
    case KN_MY_ZIP:
        return Lokal_Pfad(u, k, t.datei) ? 0 : -1;
    case KN_ZIPVERZ:
    case KN_ZIPELEM:
    case KN_MY_ZIPVERZ:
    case KN_MY_ZIPELEM:
        return Zip_Pfad(u, t.datei) ? 0 : -1;
    case KN_PROFIL:
        if (!Profil_Suchen(u)) return -1;
        profil = u.p;
        t.operand =
            Str_Format(k->m_proftyp == PROFILTYP_SSH ? u"'%c%s R=.'T1F" : u"'%c%s R=*'T1F", u.ebene, Q(u.p));
        return 0;
    case KN_FP_FERN:
        if (!Profil_Suchen(u)) return -1;
        profil = u.p;
        Fp_Fern(u, t);
        return 0;
    case KN_FERNVERZ:
    case KN_FERNVERZ_NEU:
    case KN_MY_FERNVERZ:
    case KN_MY_FERNVERZ_NEU:
        if (!Profil_Suchen(u)) return -1;
        profil = u.p;
        return k->m_unterart == UA_LINK ? Fern_Datei(u, t) : Fern_Verz(u, t);
    case KN_FERNDATEI:
    case KN_FERNDATEI_NEU:
    case KN_MY_FERNDATEI:
    case KN_MY_FERNDATEI_NEU:
        if (!Profil_Suchen(u)) return -1;
        profil = u.p;
        return Fern_Datei(u, t);
    default:
        return -1;
    }
}

} // namespace

int Tree_Operand(CEigTree& baum, CDriveData* knoten, std::u16string& profil, std::u16string& datei,
                 std::u16string& operand, int* proftyp) {
    profil.clear();
    datei.clear();
    operand.clear();
    if (!knoten) {
        Box_Fehler(u"No filename from tree created");
        return -1;
    }
    if (proftyp) *proftyp = knoten->m_proftyp;
    Umfeld u;
    u.knoten = knoten;
    u.my = baum.m_modus == BAUM_MY;
    const int ergebnis = Operand_Bilden(u, Texte{datei, operand}, profil);
    if (ergebnis < 0) {
        profil.clear();
        datei.clear();
        operand.clear();
        Box_Fehler(u"No filename from tree created");
    }
    return ergebnis;
}
