// COLUMN: writes a text at a column of the records of a range (or of string
// variables). Operand after blank removal and option cutting:
//   c[-e] O range [C|I|R][:] text [,N]
// C (CHANGE, the default) overwrites from column c, I (INSERT) inserts at c,
// R (REPLACE, needs -e) replaces the columns c..e; ,N keeps trailing blanks.
// Columns are display columns: the record is worked on with its tabs expanded,
// and a tab whose fill positions column c falls into becomes a blank so that
// the text stays where it was seen. The text operand starts at the first quote
// or #S behind the range (a variable range #S.. is read as a whole first);
// the action letter is the first C, I or R in front of it. A record that INSERT
// or REPLACE would make longer than the maximum record length keeps its text;
// the area is marked for the overflow (ERR 3488 once the range entry or the
// command ends), never given a cut record.
#include "commands/satztext_intern.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "interp/kdohandler.h"
#include "interp/kdotext.h"
#include "interp/textoperand.h"
#include "interp/zeilenhilfen.h"
#include "core/codetab.h"
#include "interp/kdoziel.h"

#include <string>
#include <string_view>

namespace {

struct SpaltenAuftrag {
    int c = 0; // first column, from 1
    int e = 0; // last column of REPLACE, 0 without
    char16_t aktion = u'C';
    std::u16string op;     // the text operand
    bool behalten = false; // ,N: trailing blanks stay
};

bool Aktion(char16_t c) {
    return c == u'C' || c == u'c' || c == u'I' || c == u'i' || c == u'R' || c == u'r';
}

// A string-variable number at i: #S or bare digits (mitzeichen false), with an
// optional +#I/-#I index. Moves i behind it; false when none stands there.
bool Var_Nummer(std::u16string_view s, size_t& i, bool mitzeichen) {
    size_t j = i;
    if (mitzeichen) {
        if (j + 1 >= s.size() || s[j] != variablesign[0] || (s[j + 1] != u'S' && s[j + 1] != u's'))
            return false;
        j += 2;
    }
    if (j >= s.size() || !Ist_Ziffer(s[j])) return false;
    while (j < s.size() && Ist_Ziffer(s[j]))
        ++j;
    if (j + 2 < s.size() && (s[j] == u'+' || s[j] == u'-') && s[j + 1] == variablesign[0] &&
        (s[j + 2] == u'I' || s[j + 2] == u'i')) {
        j += 3;
        while (j < s.size() && Ist_Ziffer(s[j]))
            ++j;
    }
    i = j;
    return true;
}

// End of a string-variable range list at the start of s (0 when s holds none).
size_t Var_BereichEnde(std::u16string_view s) {
    size_t i = 0;
    while (Var_Nummer(s, i, true)) {
        size_t j = i;
        for (int k = 0; k < 3 && j < s.size() && (s[j] == u'-' || s[j] == u'.'); ++k)
            ++j;
        if (j > i && (Var_Nummer(s, j, true) || Var_Nummer(s, j, false))) i = j;
        if (i + 1 < s.size() && s[i] == u',' && s[i + 1] == variablesign[0]) {
            ++i;
            continue;
        }
        break;
    }
    return i;
}

// Where the text operand begins in rest, from position ab: the first quote
// (with its literal prefix letter) or #S; npos when there is none.
size_t Operand_Anfang(std::u16string_view rest, size_t ab) {
    for (size_t i = ab; i < rest.size(); ++i) {
        const char16_t c = rest[i];
        if (c == quotezeichen[0]) {
            if (i > ab) {
                const char16_t v = rest[i - 1];
                if (std::u16string_view(u"XxUuVvAaLl").find(v) != std::u16string_view::npos) return i - 1;
            }
            return i;
        }
        if (c == variablesign[0] && i + 1 < rest.size() && (rest[i + 1] == u'S' || rest[i + 1] == u's'))
            return i;
    }
    return std::u16string_view::npos;
}

// Splits the operand. 0 with the range text in bereich and the operand text
// in optext; 1 on any syntax error (not reported).
int Column_Zerlegen(std::u16string_view arg, SpaltenAuftrag& a, std::u16string& bereich,
                    std::u16string& optext) {
    size_t i = 0;
    const auto zahl = [&](int& wert) {
        if (i >= arg.size() || !Ist_Ziffer(arg[i])) return false;
        long n = 0;
        for (; i < arg.size() && Ist_Ziffer(arg[i]); ++i)
            if (n < 1000000) n = n * 10 + (arg[i] - u'0');
        wert = static_cast<int>(n);
        return true;
    };
    if (!zahl(a.c) || a.c == 0 || a.c >= maxsatzlen) return 1;
    if (i < arg.size() && arg[i] == u'-') {
        ++i;
        if (!zahl(a.e) || a.e < a.c || a.e >= maxsatzlen) return 1;
    }
    if (i >= arg.size() || (arg[i] != u'O' && arg[i] != u'o')) return 1;
    const std::u16string_view rest = arg.substr(i + 1);

    const size_t varende = Var_BereichEnde(rest);
    const size_t opanf = Operand_Anfang(rest, varende);
    size_t buchstabe = std::u16string_view::npos;
    const size_t suchende = opanf == std::u16string_view::npos ? rest.size() : opanf;
    for (size_t k = varende; k < suchende; ++k)
        if (Aktion(rest[k]) && (k == 0 || rest[k - 1] != variablesign[0])) {
            buchstabe = k;
            break;
        }
    size_t bereichende;
    if (buchstabe != std::u16string_view::npos) {
        a.aktion = static_cast<char16_t>(rest[buchstabe] & ~0x20);
        bereichende = buchstabe;
        size_t anf = buchstabe + 1;
        if (anf < rest.size() && rest[anf] == u':') ++anf;
        optext.assign(rest.substr(anf));
    } else {
        if (opanf == std::u16string_view::npos) return 1;
        bereichende = opanf;
        optext.assign(rest.substr(opanf));
    }
    bereich.assign(rest.substr(0, bereichende));
    // A ':' may close the range in front of the text.
    if (!bereich.empty() && bereich.back() == u':') bereich.pop_back();
    if ((a.aktion == u'R') != (a.e != 0)) return 1;
    return 0;
}

// The new text of one line (stored text alt). False when INSERT or REPLACE would
// pass the maximum record length and kuerzen is not set (the line is then left
// alone); with kuerzen (string variables) the result is cut.
bool Column_Zeile(const std::u16string& alt, std::u16string& neu, const SpaltenAuftrag& a, char16_t blank,
                  const KdoZiel* view, const CKalDoc* doc, bool kuerzen) {
    const int weite = Satztext_Tabweite(view);
    std::u16string z(static_cast<size_t>(satzpuflen), u'\0');
    std::string k(static_cast<size_t>(satzpuflen), '\0');
    bool expandiert = false;
    const int n =
        Satztext_Expand(z.data(), k.data(), alt.data(), static_cast<int>(alt.size()), view, doc, &expandiert);
    z.resize(static_cast<size_t>(n));
    k.resize(static_cast<size_t>(n));
    const size_t c0 = static_cast<size_t>(a.c - 1);
    if (z.size() < c0) {
        k.append(c0 - z.size(), TABART_NORMAL);
        z.append(c0 - z.size(), blank);
    }
    // The tab whose fill positions column c falls into, searched back over one tab width.
    size_t tabpos = std::u16string::npos;
    if (c0 < static_cast<size_t>(n) && k[c0] == TABART_FUELL)
        for (size_t j = c0; j-- > 0 && c0 - j <= static_cast<size_t>(weite);)
            if (k[j] == TABART_TAB) {
                tabpos = j;
                break;
            }
    const auto tab_zu_blank = [&] {
        if (tabpos == std::u16string::npos) return;
        z[tabpos] = blank;
        for (size_t j = tabpos; j < k.size() && (j == tabpos || k[j] == TABART_FUELL); ++j)
            k[j] = TABART_NORMAL;
    };
    const auto zu_lang = [&](size_t laenge) { return laenge > static_cast<size_t>(maxsatzlen) && !kuerzen; };

    if (a.aktion == u'I' && c0 < static_cast<size_t>(n)) {
        // Inserted into the stored text, so the tabs behind it keep their meaning.
        tab_zu_blank();
        std::u16string s = z;
        if (expandiert)
            s.resize(static_cast<size_t>(
                Compress_Tabs(s.data(), s.data(), static_cast<int>(s.size()), weite, blank, view, doc)));
        k.push_back('\0');
        const size_t tp = static_cast<size_t>(Get_TextPosAusAnzPos(static_cast<int>(c0), k.data()));
        s.insert(tp, a.op);
        if (zu_lang(s.size())) return false;
        if (s.size() > static_cast<size_t>(maxsatzlen)) s.resize(static_cast<size_t>(maxsatzlen));
        int laenge = static_cast<int>(s.size());
        if (!a.behalten) laenge = Laenge_OhneEndBlanks(s.data(), laenge, blank);
        neu.assign(s, 0, static_cast<size_t>(laenge));
        return true;
    }
    if (a.aktion == u'R') {
        const size_t e = static_cast<size_t>(a.e);
        const std::u16string rest = e < z.size() ? z.substr(e) : std::u16string();
        const std::string restart = e < k.size() ? k.substr(e) : std::string();
        z = z.substr(0, c0) + a.op + rest;
        k = k.substr(0, c0) + std::string(a.op.size(), TABART_NORMAL) + restart;
        if (zu_lang(z.size())) return false;
    } else {
        // CHANGE, and INSERT behind the end of the line.
        for (size_t i = 0; i < a.op.size(); ++i) {
            const size_t p = c0 + i;
            if (p < z.size()) {
                z[p] = a.op[i];
                k[p] = TABART_NORMAL;
            } else {
                z.push_back(a.op[i]);
                k.push_back(TABART_NORMAL);
            }
        }
        // The rest of an overwritten tab's fill keeps its columns as a tab of its own.
        const size_t hinter = c0 + a.op.size();
        if (hinter < z.size() && k[hinter] == TABART_FUELL) {
            z[hinter] = u'\t';
            k[hinter] = TABART_TAB;
        }
    }
    tab_zu_blank();
    if (z.size() > static_cast<size_t>(maxsatzlen)) z.resize(static_cast<size_t>(maxsatzlen));
    int laenge = static_cast<int>(z.size());
    if (!a.behalten) laenge = Laenge_OhneEndBlanks(z.data(), laenge, blank);
    if (expandiert) laenge = Compress_Tabs(z.data(), z.data(), laenge, weite, blank, view, doc);
    neu.assign(z, 0, static_cast<size_t>(laenge));
    return true;
}

} // namespace

int Kdo_Column(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    if (!doc) return 1;
    const std::u16string_view arg(text, static_cast<size_t>(laenge > 0 ? laenge : 0));
    SpaltenAuftrag a;
    std::u16string bereich, optext;
    if (Column_Zerlegen(arg, a, bereich, optext)) return Satztext_ParamFehler();
    if (Satztext_Bereich(bereich.c_str(), 0, view, 1)) return 1;

    SatztextPuffer oppuf(static_cast<size_t>(satzpuflen) * sizeof(char16_t));
    SatztextPuffer puf(static_cast<size_t>(satzpuflen) * sizeof(char16_t));
    if (!oppuf.ok() || !puf.ok()) return 1;
    short oplen = 0;
    const char16_t* ende = nullptr;
    if (Ausw_TextOperand(optext.c_str(), oppuf.text(), &oplen, &ende, doc, 0, svbereich ? 0 : 1) < 0 || !ende)
        return Satztext_ParamFehler();
    const std::u16string_view hinten(ende);
    if (hinten == u",N" || hinten == u",n")
        a.behalten = true;
    else if (!hinten.empty())
        return Satztext_ParamFehler();
    a.op.assign(oppuf.text(), static_cast<size_t>(oplen));
    const int anzahl = a.e ? a.e - a.c + 1 : 0;
    if (oplen + a.c - 1 > maxsatzlen || a.c - 1 + anzahl > maxsatzlen) return Satztext_ParamFehler();

    const auto ueberlauf = [&] {
        if (!doc->m_formstand.satzueberlauf) return false;
        Meld_SatzlaengeUeber(doc, kdowort ? kdowort : u"", arg);
        return true;
    };
    char16_t* t = puf.text();
    std::u16string alt, neu;
    if (svbereich) {
        if (ueberlauf()) return 1;
        Satztext_VarLauf(view, [&](int n, BereichEintrag*) {
            alt.assign(t, static_cast<size_t>(Get_VarS(n, t, false)));
            Column_Zeile(alt, neu, a, u' ', view, nullptr, true);
            Set_VarS(n, neu.data(), static_cast<int>(neu.size()));
        });
        return ueberlauf() ? 1 : 0;
    }

    bool geaendert = false;
    int rc = 0;
    const int eintraege = bereichanz > 0 ? bereichanz : 1;
    for (int i = 0; i < eintraege && rc == 0; ++i) {
        if (ueberlauf()) {
            rc = 1;
            break;
        }
        rc = Satztext_LaufEintrag(
            doc, view, &bereichtab[i], [&](const FarRef& satz, SatzKopf* kopf, BereichEintrag*) {
                const int len = kopf->laenge;
                if (len < 0) return 0;
                if (Get_SatzText(satz, doc, t)) return 1;
                alt.assign(t, static_cast<size_t>(len));
                if (!Column_Zeile(alt, neu, a, doc->m_format.fuellzeichen, view, doc, false)) {
                    doc->m_formstand.satzueberlauf = 1;
                    doc->Reset_Modif();
                    return 0;
                }
                geaendert = true;
                return Satztext_Ersetzen(doc, satz, neu.data(), static_cast<int>(neu.size()),
                                         SCHREIB_MODIF | SCHREIB_CHECK | SCHREIB_MARKENWEG);
            });
    }
    if (geaendert) doc->UpdateViews();
    if (rc == 0 && ueberlauf()) rc = 1;
    return rc ? 1 : 0;
}
