// SET: assigns the variables #F, #I, #L and #S from numbers, expressions,
// texts, dates, times, conversions and formatted numbers, and writes formatted
// values into the record whose line number a #L variable holds.
//   SET <line number>            line-number command
//   SET +... / SET -...           the + and - commands
//   SET #Xnn[,column]=operand     assignment (#Snn may be #Snn+#Imm or #Snn-#Imm)
#include "commands/kdoset.h"

#include "commands/check.h"
#include "commands/fenster.h"
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/satz.h"
#include "core/sondersetz.h"
#include "core/strhilf.h"
#include "interp/bereich.h"
#include "commands/dateiname.h"
#include "interp/kdohandler.h"
#include "interp/kdotab.h"
#include "interp/kdotext.h"
#include "interp/satzhilf.h"
#include "interp/textoperand.h"
#include "interp/variablen.h"
#include "interp/zeilnum.h"
#include "platform/ustring.h"
#include "interp/kdoziel.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

unsigned char setaufruf = 0;

namespace {

constexpr int GROSS_ANZ = 42; // operand characters upper-cased to read their letters

// Reference point of CLOCK: the program's start (static initialisation).
const auto programmstart = std::chrono::steady_clock::now();

std::u16string Ascii(const char* s) {
    return kalw::AsciiToU16(s);
}

// One or two digits: the variable number; null when none.
const char16_t* Lies_Nummer(const char16_t* p, int* nr) {
    if (!Ist_Ziffer(*p)) return nullptr;
    int n = *p++ - u'0';
    if (Ist_Ziffer(*p)) n = n * 10 + (*p++ - u'0');
    *nr = n;
    return p;
}

// "#Xnn" of kind art (upper case) at p; the position behind it, or null.
const char16_t* Lies_Var(const char16_t* p, char16_t art, int* nr) {
    if (p[0] != variablesign[0] || Gross_Ascii(p[1]) != art) return nullptr;
    return Lies_Nummer(p + 2, nr);
}

// The whole text: everything behind p must be used.
bool Ende(const char16_t* p) {
    return p && *p == 0;
}

// Text operand at p; the rest must be empty.
bool Text_Operand(const char16_t* p, CKalDoc* doc, std::u16string& aus) {
    std::vector<char16_t> puf(static_cast<size_t>(satzpuflen) + 2);
    short len = 0;
    const char16_t* ende = nullptr;
    if (Ausw_TextOperand(p, puf.data(), &len, &ende, doc, 0, 0) < 0 || !Ende(ende)) return false;
    aus.assign(puf.data(), static_cast<size_t>(std::max<short>(len, 0)));
    return true;
}

std::u16string Ohne_Blanks(std::u16string s) {
    s.erase(std::remove(s.begin(), s.end(), u' '), s.end());
    return s;
}

// Puts wert at column spalte (from 1) of alt, padding with blanks; without a
// column the value alone. A column that leaves no room within maxsatzlen moves left.
std::u16string Setze_Spalte(std::u16string alt, std::u16string_view wert, int spalte, char16_t blank) {
    const size_t max = static_cast<size_t>(std::max(maxsatzlen, 0));
    wert = wert.substr(0, std::min(wert.size(), max));
    if (spalte <= 0) return std::u16string(wert);
    size_t pos = static_cast<size_t>(spalte - 1);
    if (pos + wert.size() > max) pos = max - wert.size();
    if (alt.size() > max) alt.resize(max);
    if (alt.size() < pos) alt.resize(pos, blank);
    alt.replace(pos, std::min(wert.size(), alt.size() - pos), wert);
    return alt;
}

// The raw spelling of the operand's letters: the dispatcher cuts option words
// ("clock" swallows the "CL" of CLK, "string" the "STR" of STR), so groups of
// letters whose meaning depends on every letter are read from the command as
// typed when it is at hand.
struct RohText {
    const char16_t* roh = nullptr; // the typed argument
    int rohlen = 0;
    const short* pos = nullptr; // per character of the cut text its index in roh
    int versatz = 0;            // characters put in front of the cut text
    int schnittlen = 0;         // length of the cut text handed to SET

    // The letters of the cut text from von to bis (exclusive) as typed, upper
    // case, without blanks; the cut letters when the typed text is not at hand.
    std::u16string Gruppe(const char16_t* text, int von, int bis) const {
        std::u16string g;
        const int a = von - versatz;
        if (roh && pos && a >= 0 && bis - versatz >= a) {
            const int ra = pos[a];
            const int rb = bis - versatz < schnittlen - versatz ? pos[bis - versatz] : rohlen;
            if (ra >= 0 && ra <= rb && rb <= rohlen) {
                for (int i = ra; i < rb; ++i)
                    if (roh[i] != u' ') g += Gross_Ascii(roh[i]);
                return g;
            }
        }
        for (int i = von; i < bis; ++i)
            g += Gross_Ascii(text[i]);
        return g;
    }
};

// ---- Targets ----

struct Ziel {
    char16_t art = 0; // F, I, L, S; 'R' the record at the line number of #L nr
    int nr = 0;
    int spalte = 0;
};

// Writes a text value (program's internal code) into #S or the record target.
int Schreib_Text(const Ziel& z, std::u16string_view wert, CKalDoc* doc, KdoZiel* view) {
    if (z.art == u'S') {
        std::u16string alt(static_cast<size_t>(satzpuflen) + 1, u' ');
        alt.resize(static_cast<size_t>(z.spalte > 0 ? Get_VarS(z.nr, alt.data(), false) : 0));
        const std::u16string neu = Setze_Spalte(std::move(alt), wert, z.spalte, u' ');
        Set_VarS(z.nr, neu.data(), static_cast<int>(neu.size()));
        return 0;
    }
    if (!doc) return Meld_Fehler(MELD_3021);
    const int32_t zeilnum = Get_VarL(z.nr);
    if (zeilnum <= 0 || zeilnum > ZEILNUM_MAX) return Meld_Fehler(MELD_3022);
    std::u16string text(wert);
    if (!text.empty()) Conv_Code(text.data(), static_cast<int>(text.size()), doc->m_format.code, codeunicode);
    std::u16string alt;
    int satzende = SATZEND_AREA;
    const FarRef r = Find_SatzZeilnum(doc, zeilnum, 0, 0);
    if (const SatzKopf* k = Get_Satz(r, doc)) {
        satzende = k->satzende;
        if (k->laenge > 0 && z.spalte > 0) {
            alt.assign(static_cast<size_t>(k->laenge), u' ');
            Get_SatzText(r, doc, alt.data());
        }
    }
    const std::u16string neu = Setze_Spalte(std::move(alt), text, z.spalte, doc->m_format.fuellzeichen);
    FarRef ref{};
    if (Einf_SatzMitNummer(zeilnum, neu.data(), static_cast<int>(neu.size()), doc, satzende, &ref, 1, view))
        return 1;
    Check_ProtSatz(neu.data(), static_cast<int>(neu.size()), zeilnum, doc, ref);
    doc->UpdateViews();
    return 0;
}

// ---- Numbers ----

int64_t Rechne_Int(int64_t a, char16_t op, int64_t b) {
    const auto ua = static_cast<uint64_t>(a), ub = static_cast<uint64_t>(b);
    switch (op) {
    case u'+':
        return static_cast<int64_t>(ua + ub);
    case u'-':
        return static_cast<int64_t>(ua - ub);
    case u'*':
        return static_cast<int64_t>(ua * ub);
    case u'/':
        if (b == 0) return a;
        if (b == -1) return static_cast<int64_t>(0 - ua);
        return a / b;
    default: // '%'
        if (b == 0) return a;
        if (b == -1) return 0;
        return a % b;
    }
}

// A number, then any sequence of operators and numbers, left to right.
bool Ausdruck_Int(const char16_t* p, int64_t* wert) {
    int fehler = 0;
    const char16_t* e = nullptr;
    int64_t w = Ausw_ZahlInt(p, &e, &fehler, nullptr);
    if (fehler || !e) return false;
    while (*e) {
        const char16_t op = *e;
        if (op != u'+' && op != u'-' && op != u'*' && op != u'/' && op != u'%') return false;
        const int64_t b = Ausw_ZahlInt(e + 1, &e, &fehler, nullptr);
        if (fehler || !e) return false;
        w = Rechne_Int(w, op, b);
    }
    *wert = w;
    return true;
}

bool Ausdruck_Float(const char16_t* p, double* wert) {
    int fehler = 0;
    const char16_t* e = nullptr;
    double w = Ausw_ZahlFloat(p, &e, &fehler, nullptr);
    if (fehler || !e) return false;
    while (*e) {
        const char16_t op = *e;
        if (op != u'+' && op != u'-' && op != u'*' && op != u'/') return false;
        const double b = Ausw_ZahlFloat(e + 1, &e, &fehler, nullptr);
        if (fehler || !e) return false;
        if (op == u'+')
            w += b;
        else if (op == u'-')
            w -= b;
        else if (op == u'*')
            w *= b;
        else if (b != 0)
            w /= b;
    }
    *wert = w;
    return true;
}

// A text of digits (blanks removed) as a number; false when it is none.
bool Text_Int(const std::u16string& t, int64_t* wert) {
    std::string s = kalw::U16ToUtf8(Ohne_Blanks(t));
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), *wert);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool Text_Float(const std::u16string& t, double* wert) {
    std::string s = kalw::U16ToUtf8(Ohne_Blanks(t));
    std::replace(s.begin(), s.end(), ',', '.');
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), *wert);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// STRING: up to n byte units of the text into a value of n bytes, placed at its
// end (rechts) or its start. INTERNAL writes a value as n such units, the most
// significant first, so STRING restores what INTERNAL wrote.
uint64_t Text_Bytes(const std::u16string& t, int n, bool rechts) {
    const int k = std::min<int>(static_cast<int>(t.size()), n);
    uint64_t w = 0;
    for (int i = 0; i < k; ++i)
        w = (w << 8) | (t[static_cast<size_t>(i)] & 0xFF);
    if (!rechts && k < n) w <<= 8 * (n - k);
    return w;
}
std::u16string Bytes_Text(uint64_t w, int n) {
    std::u16string t(static_cast<size_t>(n), 0);
    for (int i = n - 1; i >= 0; --i, w >>= 8)
        t[static_cast<size_t>(i)] = static_cast<char16_t>(w & 0xFF);
    return t;
}

// "ST" or "STRING", then R/RIGHT or L/LEFT; the position behind the letters in text.
bool Lies_String(const char16_t* text, int p, const RohText& roh, bool* rechts, int* hinter) {
    int q = p;
    while (text[q] && ((text[q] >= u'A' && text[q] <= u'Z') || (text[q] >= u'a' && text[q] <= u'z')))
        ++q;
    std::u16string g = roh.Gruppe(text, p, q);
    if (g.starts_with(u"STRING"))
        g.erase(0, 6);
    else if (g.starts_with(u"ST"))
        g.erase(0, 2);
    else
        return false;
    *rechts = true;
    if (g == u"L" || g == u"LEFT")
        *rechts = false;
    else if (!g.empty() && g != u"R" && g != u"RIGHT")
        return false;
    *hinter = q;
    return true;
}

// The seconds of an optional #Inn at p, else now; p must be used up.
bool Sekunden_Oder_Jetzt(const char16_t* p, int64_t* sek) {
    if (!*p) {
        *sek = static_cast<int64_t>(std::time(nullptr));
        return true;
    }
    int nr = 0;
    const char16_t* e = Lies_Var(p, u'I', &nr);
    if (!Ende(e)) return false;
    *sek = Get_VarI(nr);
    return true;
}

bool Zerlege_Zeit(int64_t sek, bool utc, std::tm* t) {
    const auto s = static_cast<std::time_t>(sek);
    // A value below one day is a time of day, whatever the time zone.
    if (utc || (sek >= 0 && sek < 86400)) return gmtime_r(&s, t) != nullptr;
    return localtime_r(&s, t) != nullptr;
}

// ---- Formatted numbers ----

// The C / CL / CK / CLK / V / VK letter group from p (the letter C or V) up to
// the variable sign; the flags, or -1.
int Zahlfeld_Flags(const char16_t* text, int p, const RohText& roh) {
    int q = p;
    while (text[q] && text[q] != variablesign[0])
        ++q;
    std::u16string g = roh.Gruppe(text, p, q);
    int flags = 0;
    if (g.starts_with(u"CHAR"))
        g.erase(0, 4);
    else if (g.starts_with(u"VALUE"))
        g.erase(0, 5), flags = ZAHLFELD_VARIABEL;
    else if (g.starts_with(u"C"))
        g.erase(0, 1);
    else if (g.starts_with(u"V"))
        g.erase(0, 1), flags = ZAHLFELD_VARIABEL;
    else
        return -1;
    if (!(flags & ZAHLFELD_VARIABEL) && g.starts_with(u"L")) g.erase(0, 1), flags |= ZAHLFELD_LANG;
    if (g.starts_with(u"K")) g.erase(0, 1), flags |= ZAHLFELD_K;
    return g.empty() ? flags : -1;
}

// E and F: [BCZ][width][,.][BCZ][decimals]#Fnn.
bool Format_Float(const char16_t* p, std::u16string& aus) {
    const bool expo = Gross_Ascii(*p) == u'E';
    ++p;
    auto fuell = [&](char16_t& f) {
        const char16_t c = Gross_Ascii(*p);
        if (c == u'B' || c == u'C' || c == u'Z') f = c, ++p;
    };
    auto zahl = [&](int& n) {
        if (!Ist_Ziffer(*p)) return true;
        n = 0;
        while (Ist_Ziffer(*p) && n <= 20)
            n = n * 10 + (*p++ - u'0');
        return n >= 1 && n <= 20;
    };
    char16_t fuellint = u'Z', fuelldez = u'Z';
    int breite = 20, dezimalen = 20;
    char16_t trenner = Get_ResSprache() == SPRACHE_ENG ? u'.' : u',';
    fuell(fuellint);
    if (!zahl(breite)) return false;
    if (*p == u',' || *p == u'.') trenner = *p++;
    fuell(fuelldez);
    if (!zahl(dezimalen)) return false;
    int nr = 0;
    if (!Ende(Lies_Var(p, u'F', &nr))) return false;
    const long double w = Get_VarF(nr);
    std::vector<char> puf(128);
    const bool expform = expo || std::fabs(w) > 9e19L || !std::isfinite(w);
    if (expform)
        std::snprintf(puf.data(), puf.size(), "%+1.*LE", dezimalen, w);
    else
        std::snprintf(puf.data(), puf.size(), "%0#+*.*Lf", breite + dezimalen + 2, dezimalen, w);
    std::string s = puf.data();
    if (!s.empty() && s[0] == '+') s[0] = ' ';
    const size_t punkt = s.find('.');
    if (punkt != std::string::npos && std::isfinite(w)) {
        // Leading zeros of the integer part (one digit stays).
        size_t a = 1;
        size_t z = a;
        while (z + 1 < punkt && s[z] == '0')
            ++z;
        if (fuellint == u'B')
            std::fill(s.begin() + static_cast<long>(a), s.begin() + static_cast<long>(z), ' ');
        else if (fuellint == u'C')
            s.erase(a, z - a);
        size_t pk = s.find('.');
        size_t ende = s.find_first_of("Ee", pk);
        if (ende == std::string::npos) ende = s.size();
        size_t t = ende;
        while (t > pk + 1 && s[t - 1] == '0')
            --t;
        if (fuelldez == u'B')
            std::fill(s.begin() + static_cast<long>(t), s.begin() + static_cast<long>(ende), ' ');
        else if (fuelldez == u'C')
            s.erase(t == pk + 1 ? pk : t, ende - (t == pk + 1 ? pk : t));
        pk = s.find('.');
        if (pk != std::string::npos) s[pk] = static_cast<char>(trenner);
    }
    aus = kalw::AsciiToU16(s);
    return true;
}

// D and T with their letters and an optional #Inn.
bool Format_Datum(const char16_t* text, int p, const RohText& roh, std::u16string& aus) {
    const bool datum = Gross_Ascii(text[p]) == u'D';
    int q = p;
    while (text[q] && text[q] != variablesign[0])
        ++q;
    std::u16string g = roh.Gruppe(text, p, q);
    if (g.starts_with(datum ? u"DATE" : u"TIME"))
        g.erase(0, 4);
    else
        g.erase(0, 1);
    bool vier = false, iso = false, de = false, en = false;
    for (size_t i = 0; i < g.size();) {
        auto wort = [&](std::u16string_view w) {
            if (std::u16string_view(g).substr(i).starts_with(w)) return i += w.size(), true;
            return false;
        };
        if (wort(u"4"))
            vier = true;
        else if (wort(u"ISO") || wort(u"I"))
            iso = true;
        else if (wort(u"GERMAN") || wort(u"G"))
            de = true;
        else if (wort(u"ENGLISH") || wort(u"E"))
            en = true;
        else
            return false;
    }
    int64_t sek = 0;
    if (!Sekunden_Oder_Jetzt(text + q, &sek)) return false;
    aus = Format_DatumZeit(datum, sek, vier, iso, de, en);
    return !aus.empty();
}

// ---- Targets by kind ----

int Setze_F(const Ziel& z, const char16_t* op, CKalDoc* doc) {
    double w = 0;
    if (Gross_Ascii(op[0]) == u'S') {
        std::u16string t;
        if (!Text_Operand(op + 1, doc, t)) return Meld_Fehler(MELD_3021);
        if (!Text_Float(t, &w)) return Meld_Fehler(MELD_3023);
    } else if (!Ausdruck_Float(op, &w)) {
        return Meld_Fehler(MELD_3021);
    }
    Set_VarF(z.nr, w);
    return 0;
}

int Setze_I(const Ziel& z, const char16_t* text, int p, const RohText& roh, CKalDoc* doc) {
    const char16_t* op = text + p;
    const char16_t c = Gross_Ascii(op[0]);
    int nr = 0;
    int64_t w = 0;
    if (const char16_t* e = Lies_Var(op, u'L', &nr)) {
        if (!Ende(e)) return Meld_Fehler(MELD_3021);
        w = Get_VarL(nr);
    } else if (c == u'C') {
        if (!Ende(op + 1)) return Meld_Fehler(MELD_3021);
        w = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                  programmstart)
                .count();
        if (w <= 0) {
            fehlerflag = 1;
            return 0;
        }
    } else if (c == u'D') {
        int64_t sek = 0;
        std::tm t{};
        if (!Sekunden_Oder_Jetzt(op + 1, &sek)) return Meld_Fehler(MELD_3021);
        if (!Zerlege_Zeit(sek, true, &t)) return Meld_Fehler(MELD_3023);
        w = Get_JahresTag(t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
    } else if (c == u'L') {
        std::u16string t;
        if (!Text_Operand(op + 1, doc, t)) return Meld_Fehler(MELD_3021);
        w = static_cast<int64_t>(t.size());
    } else if (c == u'R') {
        if (!Ende(op + 1) || !doc) return Meld_Fehler(MELD_3021);
        w = doc->m_liste.satzanz;
    } else if (c == u'S' && Gross_Ascii(op[1]) == u'T') {
        bool rechts = true;
        int q = 0;
        std::u16string t;
        if (!Lies_String(text, p, roh, &rechts, &q) || !Text_Operand(text + q, doc, t))
            return Meld_Fehler(MELD_3021);
        w = static_cast<int64_t>(Text_Bytes(t, 8, rechts));
    } else if (c == u'S') {
        std::u16string t;
        if (!Text_Operand(op + 1, doc, t)) return Meld_Fehler(MELD_3021);
        if (!Text_Int(t, &w)) return Meld_Fehler(MELD_3023);
    } else if (c == u'T') {
        int64_t sek = 0;
        if (!op[1]) {
            sek = static_cast<int64_t>(std::time(nullptr));
        } else {
            std::u16string t;
            if (op[1] == quotezeichen[0] || op[1] == variablesign[0]) {
                if (!Text_Operand(op + 1, doc, t)) return Meld_Fehler(MELD_3021);
            } else {
                t = op + 1;
            }
            if (Ausw_DatumZeit(t.data(), static_cast<int>(t.size()), &sek)) return Meld_Fehler(MELD_3021);
        }
        if (sek <= 0) {
            fehlerflag = 1;
            return 0;
        }
        w = sek;
    } else if (!Ausdruck_Int(op, &w)) {
        return Meld_Fehler(MELD_3021);
    }
    Set_VarI(z.nr, w);
    return 0;
}

// A line-number operand with an optional +/- part; 0 when invalid (reported).
int32_t Zeilennummer_Ausdruck(const char16_t* op, CKalDoc* doc) {
    const char16_t* e = nullptr;
    int32_t s = 0;
    int32_t z = Ausw_Zeilennummer(op, &s, &e, doc, 0);
    if (z <= 0 || !e) return Meld_Fehler(MELD_3022), 0;
    if (!*e) return z;
    const char16_t r = *e;
    if (r != u'+' && r != u'-') return Meld_Fehler(MELD_3021), 0;
    ++e;
    int nr = 0;
    if (const char16_t* v = Lies_Var(e, u'I', &nr)) {
        if (!Ende(v)) return Meld_Fehler(MELD_3021), 0;
        const int64_t n = Get_VarI(nr);
        const int32_t rel = n < 0 || n > ZEILNUM_MAX ? 0 : Get_ZeilnumRelativ(z, r, static_cast<int>(n), doc);
        if (rel <= 0) return Meld_Fehler(MELD_3022), 0;
        return rel;
    }
    if (Ist_Ziffer(*e)) {
        const char16_t* q = e;
        int64_t n = 0;
        while (Ist_Ziffer(*q) && n <= ZEILNUM_MAX)
            n = n * 10 + (*q++ - u'0');
        if (Gross_Ascii(*q) == u'L' && !q[1]) {
            const int32_t rel = n > ZEILNUM_MAX ? 0 : Get_ZeilnumRelativ(z, r, static_cast<int>(n), doc);
            if (rel <= 0) return Meld_Fehler(MELD_3022), 0;
            return rel;
        }
    }
    const char16_t* e2 = nullptr;
    const int32_t z2 = Ausw_Zeilennummer(e, &s, &e2, doc, 0);
    if (z2 <= 0 || !Ende(e2)) return Meld_Fehler(MELD_3022), 0;
    const int64_t summe = r == u'+' ? static_cast<int64_t>(z) + z2 : static_cast<int64_t>(z) - z2;
    if (summe <= 0 || summe > ZEILNUM_MAX) return Meld_Fehler(MELD_3022), 0;
    return static_cast<int32_t>(summe);
}

// "#Snn" gives the variable's name ("#S" and two digits); otherwise a
// line-number operand gives the text form makes of it.
template <class Form>
int Name_Oder_Zeilnr(const Ziel& z, const char16_t* p, CKalDoc* doc, KdoZiel* view, Form form) {
    int nr = 0;
    if (const char16_t* e = Lies_Var(p, u'S', &nr)) {
        if (!Ende(e)) return Meld_Fehler(MELD_3021);
        char name[8];
        std::snprintf(name, sizeof name, "#S%.2d", nr);
        return Schreib_Text(z, Ascii(name), doc, view);
    }
    const char16_t* e = nullptr;
    int32_t s = 0;
    const int32_t zn = Ausw_Zeilennummer(p, &s, &e, doc, 1);
    if (zn <= 0 || !Ende(e)) return Meld_Fehler(MELD_3022);
    return Schreib_Text(z, form(zn), doc, view);
}

// Formatted values that go to #S or into a record: C, V, D, T (and for #S the
// further forms). Returns 0 done, 1 failed (reported), 2 not such a form.
int Setze_Formatiert(const Ziel& z, const char16_t* text, int p, const RohText& roh, CKalDoc* doc,
                     KdoZiel* view) {
    const char16_t* op = text + p;
    const char16_t c = Gross_Ascii(op[0]);
    std::u16string wert;
    int nr = 0;
    if (c == u'C' || c == u'V') {
        int k = p;
        while (text[k] && text[k] != variablesign[0])
            ++k;
        const char16_t* var = text + k;
        if (c == u'V' && Lies_Var(var, u'S', &nr)) {
            if (z.art != u'S' || k != p + 1 || !Ende(Lies_Var(var, u'S', &nr))) return Meld_Fehler(MELD_3021);
            std::u16string t(static_cast<size_t>(satzpuflen) + 1, u' ');
            t.resize(static_cast<size_t>(Get_VarS(nr, t.data(), false)));
            String_SondErsetz(t, doc, 1);
            return Schreib_Text(z, t, doc, view);
        }
        if (const char16_t* e = Lies_Var(var, u'I', &nr)) {
            const int flags = Zahlfeld_Flags(text, p, roh);
            if (flags < 0 || !Ende(e)) return Meld_Fehler(MELD_3021);
            return Schreib_Text(z, Format_ZahlFeld(Get_VarI(nr), flags), doc, view);
        }
        if (c == u'V') return 2;
        return Name_Oder_Zeilnr(z, op + 1, doc, view, [](int32_t zn) {
            std::u16string w = Format_Zeilennummer(zn, 2);
            if (w.size() < 9) w.insert(0, 9 - w.size(), u' ');
            return w;
        });
    }
    if (c == u'D' || c == u'T') {
        if (!Format_Datum(text, p, roh, wert)) return Meld_Fehler(MELD_3021);
        return Schreib_Text(z, wert, doc, view);
    }
    return 2;
}

int Setze_S(const Ziel& z, const char16_t* text, int p, const RohText& roh, CKalDoc* doc, KdoZiel* view) {
    const char16_t* op = text + p;
    std::u16string gross;
    for (int i = 0; i < GROSS_ANZ && op[i]; ++i)
        gross += Gross_Ascii(op[i]);
    const std::u16string_view g(gross);
    std::u16string wert, t;
    int nr = 0;
    auto conv = [&](int laenge, bool hex4, bool nachhex) -> int {
        if (!Text_Operand(op + laenge, doc, t)) return Meld_Fehler(MELD_3021);
        const int n = static_cast<int>(t.size());
        if (nachhex) {
            if (n > maxsatzlen / (hex4 ? 4 : 2)) return Meld_Fehler(MELD_3023);
            wert.assign(static_cast<size_t>(n) * (hex4 ? 4 : 2) + 1, 0);
            if (hex4)
                String_UniToHex4(wert.data(), t.data(), n);
            else
                String_UniToHex2(wert.data(), t.data(), n);
            wert.resize(static_cast<size_t>(n) * (hex4 ? 4 : 2));
        } else {
            const int gruppe = hex4 ? 4 : 2;
            const bool hex = std::all_of(t.begin(), t.end(), [](char16_t h) {
                return Ist_Ziffer(h) || (Gross_Ascii(h) >= u'A' && Gross_Ascii(h) <= u'F');
            });
            if (n % gruppe || !hex) return Meld_Fehler(MELD_3023);
            wert.assign(static_cast<size_t>(n / gruppe) + 1, 0);
            if (hex4)
                String_Hex4ToUni(wert.data(), t.data(), n / gruppe);
            else
                String_Hex2ToUni(wert.data(), t.data(), n / gruppe);
            wert.resize(static_cast<size_t>(n / gruppe));
        }
        return Schreib_Text(z, wert, doc, view);
    };
    if (g.starts_with(u"CONVXU")) return conv(6, true, false);
    if (g.starts_with(u"CONVX")) return conv(5, false, false);
    if (g.starts_with(u"CONVCU")) return conv(6, true, true);
    if (g.starts_with(u"CONVC")) return conv(5, false, true);
    if (g.starts_with(u"I")) {
        if (const char16_t* e = Lies_Var(op + 1, u'I', &nr)) {
            if (!Ende(e)) return Meld_Fehler(MELD_3021);
            return Schreib_Text(z, Bytes_Text(static_cast<uint64_t>(Get_VarI(nr)), 8), doc, view);
        }
        return Name_Oder_Zeilnr(z, op + 1, doc, view,
                                [](int32_t zn) { return Bytes_Text(static_cast<uint32_t>(zn), 4); });
    }
    if (g.starts_with(u"E") || g.starts_with(u"F")) {
        if (!Format_Float(op, wert)) return Meld_Fehler(MELD_3021);
        return Schreib_Text(z, wert, doc, view);
    }
    const int rc = Setze_Formatiert(z, text, p, roh, doc, view);
    if (rc != 2) return rc;
    if (!Text_Operand(op, doc, wert)) return Meld_Fehler(MELD_3021);
    return Schreib_Text(z, wert, doc, view);
}

int Setze_L(const Ziel& z, const char16_t* text, int p, const RohText& roh, CKalDoc* doc, KdoZiel* view) {
    const char16_t* op = text + p;
    const char16_t c = Gross_Ascii(op[0]);
    int nr = 0;
    if (const char16_t* e = Lies_Var(op, u'I', &nr)) {
        if (!Ende(e)) return Meld_Fehler(MELD_3021);
        const int64_t w = Get_VarI(nr);
        if (w < 1 || w > ZEILNUM_MAX) return Meld_Fehler(MELD_3023);
        Set_VarL(z.nr, static_cast<int>(w));
        return 0;
    }
    if (c == u'C' || c == u'V' || c == u'D' || c == u'T') {
        Ziel satz = z;
        satz.art = u'R';
        const int rc = Setze_Formatiert(satz, text, p, roh, doc, view);
        return rc == 2 ? Meld_Fehler(MELD_3021) : rc;
    }
    if (z.spalte) return Meld_Fehler(MELD_3021);
    if (c == u'S' && Gross_Ascii(op[1]) == u'T') {
        bool rechts = true;
        int q = 0;
        std::u16string t;
        if (!Lies_String(text, p, roh, &rechts, &q) || !Text_Operand(text + q, doc, t))
            return Meld_Fehler(MELD_3021);
        Set_VarL(z.nr, static_cast<int>(static_cast<uint32_t>(Text_Bytes(t, 4, rechts))));
        return 0;
    }
    if (c == u'S') {
        std::u16string t;
        if (!Text_Operand(op + 1, doc, t)) return Meld_Fehler(MELD_3021);
        t.resize(std::min<size_t>(t.size(), 9));
        std::replace(t.begin(), t.end(), u' ', u'0');
        const char16_t* e = nullptr;
        int32_t s = 0;
        const int32_t zn = t.empty() ? 0 : Ausw_Zeilennummer(t.c_str(), &s, &e, doc, 0);
        if (zn <= 0 || !Ende(e)) return Meld_Fehler(MELD_3022);
        Set_VarL(z.nr, zn);
        return 0;
    }
    const int32_t zn = Zeilennummer_Ausdruck(op, doc);
    if (zn <= 0) return 1;
    Set_VarL(z.nr, zn);
    return 0;
}

int Set_Ausf(CKalDoc* doc, KdoZiel* view, const std::u16string& arg, const RohText& roh) {
    const char16_t* text = arg.c_str();
    if (arg.empty()) return Meld_Fehler(MELD_3021);
    if (Ist_Ziffer(text[0]) || (text[0] == u'.' && Ist_Ziffer(text[1]))) {
        const int rc = Ausw_ZeilnrKdo(text, static_cast<int>(arg.size()), doc, view, -1);
        if (rc > 0) return Meld_Fehler(MELD_3021);
        return rc < 0 ? 1 : 0;
    }
    if (text[0] == u'+' || text[0] == u'-') {
        std::u16string rest(arg.substr(1));
        const char16_t wort[2] = {text[0], 0};
        setaufruf = 1;
        const int rc =
            text[0] == u'+'
                ? Kdo_Aufruf(Kdo_Plus, doc, view, wort, rest.data(), static_cast<int>(rest.size()))
                : Kdo_Aufruf(Kdo_Minus, doc, view, wort, rest.data(), static_cast<int>(rest.size()));
        setaufruf = 0;
        return rc;
    }
    Ziel z;
    if (text[0] != variablesign[0]) return Meld_Fehler(MELD_3021);
    z.art = Gross_Ascii(text[1]);
    if (z.art != u'F' && z.art != u'I' && z.art != u'L' && z.art != u'S') return Meld_Fehler(MELD_3021);
    const char16_t* p = Lies_Nummer(text + 2, &z.nr);
    if (!p) return Meld_Fehler(MELD_3021);
    if (z.art == u'S' && (*p == u'+' || *p == u'-')) {
        int inr = 0;
        const char16_t* e = Lies_Var(p + 1, u'I', &inr);
        if (!e) return Meld_Fehler(MELD_3021);
        const int64_t n = *p == u'+' ? z.nr + Get_VarI(inr) : z.nr - Get_VarI(inr);
        if (n < 0 || n >= VARI_ANZ) return Meld_Fehler(MELD_3023);
        z.nr = static_cast<int>(n);
        p = e;
    }
    if (*p == u',') {
        ++p;
        int64_t n = 0;
        if (!Ist_Ziffer(*p)) return Meld_Fehler(MELD_3021);
        while (Ist_Ziffer(*p) && n <= 1000000)
            n = n * 10 + (*p++ - u'0');
        if (n == 0 || n > 1000000) return Meld_Fehler(MELD_3021);
        z.spalte = static_cast<int>(n);
    }
    if (*p != u'=') return Meld_Fehler(MELD_3021);
    ++p;
    const int op = static_cast<int>(p - text);
    if ((z.art == u'F' || z.art == u'I') && z.spalte) return Meld_Fehler(MELD_3021);
    switch (z.art) {
    case u'F':
        return Setze_F(z, p, doc);
    case u'I':
        return Setze_I(z, text, op, roh, doc);
    case u'L':
        return Setze_L(z, text, op, roh, doc, view);
    default:
        return Setze_S(z, text, op, roh, doc, view);
    }
}

} // namespace

// ---- Dates, times and number fields ----

int Get_JahresTag(int tag, int monat, int jahr) {
    static const int tage[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (monat < 1 || monat > 12 || tag < 1) return 0;
    const bool schalt = jahr % 4 == 0;
    const int max = tage[monat - 1] + (monat == 2 && schalt ? 1 : 0);
    if (tag > max) return 0;
    int n = tag;
    for (int m = 1; m < monat; ++m)
        n += tage[m - 1] + (m == 2 && schalt ? 1 : 0);
    return n;
}

int Ausw_DatumZeit(const char16_t* text, int laenge, int64_t* sekunden) {
    std::u16string t(text, static_cast<size_t>(std::max(laenge, 0)));
    auto zahl = [&](size_t von, size_t n, int* w) {
        if (von + n > t.size()) return false;
        *w = 0;
        for (size_t i = von; i < von + n; ++i) {
            if (!Ist_Ziffer(t[i])) return false;
            *w = *w * 10 + (t[i] - u'0');
        }
        return true;
    };
    const bool punkt = t.find(u'.') != std::u16string::npos, strich = t.find(u'/') != std::u16string::npos,
               minus = t.find(u'-') != std::u16string::npos;
    if (!punkt && !strich && !minus) {
        int h = 0, m = 0, s = 0;
        const bool ok = t.find(u':') != std::u16string::npos
                            ? t.size() == 8 && t[2] == u':' && t[5] == u':' && zahl(0, 2, &h) &&
                                  zahl(3, 2, &m) && zahl(6, 2, &s)
                            : t.size() == 6 && zahl(0, 2, &h) && zahl(2, 2, &m) && zahl(4, 2, &s);
        if (!ok || h > 23 || m > 59 || s > 59) return 1;
        *sekunden = h * 3600 + m * 60 + s;
        return 0;
    }
    int tag = 0, monat = 0, jahr = 0;
    bool ok = false;
    const char16_t trenner = punkt ? u'.' : strich ? u'/' : u'-';
    if (trenner == u'-') {
        if (t.size() >= 10 && t[4] == u'-' && t[7] == u'-') {
            t.resize(10);
            ok = zahl(0, 4, &jahr) && zahl(5, 2, &monat) && zahl(8, 2, &tag);
        } else if (t.size() == 8 && t[2] == u'-' && t[5] == u'-') {
            ok = zahl(0, 2, &jahr) && zahl(3, 2, &monat) && zahl(6, 2, &tag);
            jahr += jahr < 70 ? 2000 : 1900;
        }
    } else {
        int a = 0, b = 0;
        if (t.size() >= 10 && t[2] == trenner && t[5] == trenner && Ist_Ziffer(t[8]) && Ist_Ziffer(t[9])) {
            t.resize(10);
            ok = zahl(0, 2, &a) && zahl(3, 2, &b) && zahl(6, 4, &jahr);
        } else if ((t.size() == 8 || t.size() == 11) && t[2] == trenner && t[5] == trenner) {
            ok = zahl(0, 2, &a) && zahl(3, 2, &b) && zahl(6, 2, &jahr);
            jahr += jahr < 70 ? 2000 : 1900;
        }
        tag = trenner == u'.' ? a : b;
        monat = trenner == u'.' ? b : a;
    }
    if (!ok || !Get_JahresTag(tag, monat, jahr)) return 1;
    // 03:00 rather than midnight, so that a daylight-saving change at midnight
    // cannot move the day; then back to local midnight.
    std::tm tm{};
    tm.tm_year = jahr - 1900;
    tm.tm_mon = monat - 1;
    tm.tm_mday = tag;
    tm.tm_hour = 3;
    tm.tm_isdst = -1;
    const std::time_t s = std::mktime(&tm);
    if (s == static_cast<std::time_t>(-1)) return 1;
    *sekunden = static_cast<int64_t>(s) - 10800;
    return 0;
}

std::u16string Format_DatumZeit(bool datum, int64_t sekunden, bool vier, bool iso, bool deutsch,
                                bool englisch) {
    std::tm t{};
    if (!Zerlege_Zeit(sekunden, false, &t)) return {};
    char puf[64];
    const bool de = deutsch || (!englisch && dategerman);
    if (!datum) {
        std::snprintf(puf, sizeof puf, de ? "%.2d:%.2d:%.2d" : "%.2d%.2d%.2d", t.tm_hour, t.tm_min, t.tm_sec);
        return Ascii(puf);
    }
    const int jahr = vier ? t.tm_year + 1900 : (t.tm_year >= 100 ? t.tm_year - 100 : t.tm_year);
    const int stellen = vier ? 4 : 2;
    if (iso)
        std::snprintf(puf, sizeof puf, "%.*d-%.2d-%.2d", stellen, jahr, t.tm_mon + 1, t.tm_mday);
    else if (de)
        std::snprintf(puf, sizeof puf, "%.2d.%.2d.%.*d", t.tm_mday, t.tm_mon + 1, stellen, jahr);
    else
        std::snprintf(puf, sizeof puf, "%.2d/%.2d/%.*d", t.tm_mon + 1, t.tm_mday, stellen, jahr);
    std::u16string s = Ascii(puf);
    if (!dategerman) {
        std::snprintf(puf, sizeof puf, "%.3d", Get_JahresTag(t.tm_mday, t.tm_mon + 1, t.tm_year + 1900));
        s += Ascii(puf);
    }
    return s;
}

std::u16string Format_ZahlFeld(int64_t wert, int flags) {
    const bool k = flags & ZAHLFELD_K, lang = flags & ZAHLFELD_LANG, variabel = flags & ZAHLFELD_VARIABEL;
    std::u16string s = Format_ByteCount(wert, (variabel ? 0 : 0x400) | (k ? 1 : 0));
    if (!s.empty() && s[0] == u'+') s[0] = u' ';
    if (variabel) return s;
    if (k) {
        const size_t breite = lang ? 27 : 14;
        if (s.size() < breite) s.insert(0, breite - s.size(), u' ');
        return s;
    }
    const char16_t vorzeichen = wert < 0 ? u'-' : u' ';
    std::u16string ziffern;
    for (char16_t c : s)
        if (Ist_Ziffer(c)) ziffern += c;
    const size_t stellen = lang ? 20 : 10;
    if (ziffern.size() < stellen) ziffern.insert(0, stellen - ziffern.size(), u'0');
    return vorzeichen + ziffern;
}

// ---- The handler ----

int Kdo_Set(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    const std::u16string arg(text ? text : u"", text ? static_cast<size_t>(std::max(laenge, 0)) : 0);
    RohText roh;
    // The dispatcher's buffers hold this argument as typed: the one handed in,
    // or (for the line symbol) the same behind a variable sign.
    if (view && view->m_kdo.roh && view->m_kdo.zeile && view->m_kdo.zeile->optionen) {
        const std::u16string_view param(view->m_kdo.param);
        int versatz = -1;
        if (std::u16string_view(arg) == param)
            versatz = 0;
        else if (!arg.empty() && std::u16string_view(arg).substr(1) == param)
            versatz = 1;
        if (versatz >= 0) {
            roh.roh = view->m_kdo.roh;
            roh.rohlen = static_cast<int>(kalw::U16Len(view->m_kdo.roh));
            roh.pos = view->m_kdo.pos;
            roh.versatz = versatz;
            roh.schnittlen = static_cast<int>(arg.size());
        }
    }
    return Set_Ausf(doc, view, arg, roh);
}
