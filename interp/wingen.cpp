// WINGEN: a procedure defines a dialog statement by statement (controls with
// their geometry and texts, title, size, fonts and colours) and shows it. This
// source holds the definitions, the font and colour slots, the statement
// language and its geometry expressions; the dialog window that shows a
// definition is CEigDial's (Zeige_EigDial and the EigDial_* effects).
//
// The statements come from users' procedure files: every length and number is
// bounded here, the stored texts stay unevaluated until the dialog reads them,
// and a statement that fails changes nothing.
#include "interp/eigdial.h"

#include "core/codetab.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/modulreset.h"
#include "core/protokoll.h"
#include "core/sondersetz.h"
#include "interp/kdohandler.h"
#include "interp/textoperand.h"
#include "interp/variablen.h"
#include "platform/format.h"
#include "interp/kdoziel.h"

#include <algorithm>
#include <array>
#include <new>
#include <string>
#include <vector>

// Runs one statement per call: Kdo_WinGen measures the text and builds a WinGenLauf, whose
// Ausfuehren matches the leading keyword and hands the position behind it to one handler.
// Statements that define something write into the definition chosen by eigdialakt, while
// statements that name a label search through the definitions and pass the change on to the open
// dialog. Control geometry runs through Wg_Geometrie and Wg_Ausdruck, which read positions of
// entries already stored, so a control has to be defined before another can refer to it. Controls
// hold slot numbers, not fonts or colours. A definition needs at least one entry before out= can
// show it.
EigDialDef eigdialtab[EIGDIAL_ANZ];
// font= and color= write slots from 1 up. A 0 in a control's geometry stands for the definition's
// std= value, so slot 0 cannot be chosen there.
EigDialFont eigfonttab[EIGDIAL_SLOTANZ];
EigDialFarbe eigfarbtab[EIGDIAL_SLOTANZ];
// Index of the definition that new entries go to, changed by use= and set to 0 by the reset. out=
// ignores it and takes its own number.
uint16_t eigdialakt = 0;

namespace {

constexpr int WG_SIZEMAX = 47; // a size= text: its copy with parentheses holds 50 units
constexpr int WG_FACEMAX = 32; // a font's face name
constexpr int WG_SPINMIN = 8;  // width of a spin, dialog units
constexpr int WG_SPINMAX = 24;
constexpr int16_t WG_NICHTDA = -1; // an expression's value when a label is unknown

// 16-bit arithmetic of the expressions: computed wide, then wrapped.
int16_t Wg_Kurz(int32_t v) {
    // The detour through unsigned makes the wrap modulo 65536: 40000 becomes -25536, and 32767 + 1
    // becomes -32768.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v)));
}

bool Wg_GleichOhneFall(std::u16string_view a, std::u16string_view b) {
    // Equal lengths are required first, so the loop may index both texts with the same i.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Gross_Ascii(a[i]) != Gross_Ascii(b[i])) return false;
    return true;
}

// The text at p begins with the keyword (ASCII case ignored); p moves behind it.
bool Wg_Wort(std::u16string_view s, size_t& p, std::u16string_view wort) {
    // Needs p <= s.size(), since the subtraction is unsigned. There is no word boundary test:
    // "bold" also matches the start of "bolditalic" and leaves "italic" for the next match.
    if (s.size() - p < wort.size() || !Wg_GleichOhneFall(s.substr(p, wort.size()), wort)) return false;
    p += wort.size();
    return true;
}

bool Wg_Zeichen(std::u16string_view s, size_t& p, char16_t c) {
    if (p >= s.size() || s[p] != c) return false;
    ++p;
    return true;
}

// A decimal number at p, with an optional '-' when min is negative; p moves
// behind it. nullopt when there are no digits or the value is outside min..max.
std::optional<int32_t> Wg_Zahl(std::u16string_view s, size_t& p, int32_t min, int32_t max) {
    // Work is done on the copy q, so after a failure p still marks the start of the number and
    // serves as the error position.
    size_t q = p;
    // With min at 0 or above a '-' is not consumed, so the digit loop finds nothing and the number
    // is refused.
    const bool minus = min < 0 && q < s.size() && s[q] == u'-';
    if (minus) ++q;
    // 64 bits are needed: the last step that still grows can reach 2147483647 * 10 + 9 =
    // 21474836479, which the range test then rejects.
    int64_t v = 0;
    const size_t anfang = q;
    for (; q < s.size() && Ist_Ziffer(s[q]); ++q)
        if (v <= INT32_MAX) v = v * 10 + (s[q] - u'0'); // stops growing once out of every range
    if (q == anfang) return std::nullopt;
    if (minus) v = -v;
    if (v < min || v > max) return std::nullopt;
    p = q;
    return static_cast<int32_t>(v);
}

// "#I<n>" (the '#' itself, I in either case) naming integer variable n.
std::optional<int> Wg_VarI(std::u16string_view s, size_t& p) {
    // The length test comes first because two more units behind p are read.
    if (s.size() - p < 3 || s[p] != u'#' || Gross_Ascii(s[p + 1]) != u'I' || !Ist_Ziffer(s[p + 2]))
        return std::nullopt;
    // The number starts at the digit checked above; an index beyond VARI_ANZ - 1 is refused and p
    // stays put.
    size_t q = p + 2;
    const auto n = Wg_Zahl(s, q, 0, VARI_ANZ - 1);
    if (!n) return std::nullopt;
    p = q;
    return *n;
}

// ---- Coordinate expressions ----

enum WgStatus { WG_OK = 0, WG_SYNTAX = 1, WG_LABEL = 2 };

// The default status makes a plain "return {}" a syntax error with value 0.
struct WgWert {
    WgStatus status = WG_SYNTAX;
    int16_t wert = 0;
};

bool Wg_Operator(char16_t c) {
    return c == u'+' || c == u'-' || c == u'*' || c == u'/';
}

// The value a label stands for: koordinate 1 x, 2 y, 3 width, 4 height, or an
// edge letter L, R, T, B, W, H.
int16_t Wg_LabelWert(const EigDialCtrl& e, char16_t was) {
    // The far edges are sums of two fields: x=10 and width=50 give R = 60. They wrap like other
    // expression values.
    if (was == u'R') return Wg_Kurz(int32_t{e.x} + e.width);
    if (was == u'B') return Wg_Kurz(int32_t{e.y} + e.height);
    // The index in "LTWH" plus 1 equals the koordinate number, so W gives 3 just as the width
    // field does. Otherwise 'was' already holds the number itself.
    const size_t k = std::u16string_view(u"LTWH").find(was);
    const int koordinate = k != std::u16string_view::npos ? static_cast<int>(k) + 1 : was;
    const int16_t werte[] = {e.x, e.y, e.width, e.height};
    return koordinate >= 1 && koordinate <= 4 ? werte[koordinate - 1] : 0;
}

// Operands and operators are collected first and then reduced in two passes, so '*' and '/' bind
// tighter: "10+20*3" gives 10,20,3, then 10,60, then 70. There are no nested parentheses.
// koordinate is the number, 1 to 4, of the field being computed and decides what a bare label
// yields.
WgWert Wg_Ausdruck(std::u16string_view a, int koordinate) {
    std::vector<int32_t> zahlen;
    std::vector<char16_t> ops;
    size_t p = 0;
    for (;;) {
        // An operand is due here, so an empty expression and one that ends in an operator are both
        // syntax errors.
        if (p >= a.size()) return {};
        size_t q = p;
        // A sign counts only directly before a digit. "5*-3" works, whereas "-" before a label
        // leaves an empty name below and fails.
        if ((a[q] == u'-' || a[q] == u'+') && q + 1 < a.size() && Ist_Ziffer(a[q + 1]))
            ++q; // a variable's sign
        if (Ist_Ziffer(a[q])) {
            // Digits wrap modulo 65536 at each step, so long input cannot overflow: 70000 becomes
            // 4464.
            uint32_t v = 0;
            for (; q < a.size() && Ist_Ziffer(a[q]); ++q)
                v = (v * 10 + static_cast<uint32_t>(a[q] - u'0')) & 0xFFFFu;
            int32_t w = Wg_Kurz(static_cast<int32_t>(v));
            if (a[p] == u'-') w = -w;
            zahlen.push_back(w);
        } else {
            q = p;
            while (q < a.size() && !Wg_Operator(a[q]))
                ++q;
            // The name runs up to the next operator, so a label containing '+', '-', '*' or '/'
            // cannot be addressed in an expression.
            const std::u16string_view name = a.substr(p, q - p);
            if (name.empty()) return {};
            EigDialCtrl* e = nullptr;
            // The length is checked before the search. An unknown name gets its own status, so the
            // caller can report it differently from a syntax error.
            if (name.size() > static_cast<size_t>(EIGDIAL_LABELMAX) ||
                !Such_EigDialLabel(name, &e, nullptr) || !e)
                return {WG_LABEL, WG_NICHTDA};
            char16_t was = static_cast<char16_t>(koordinate);
            // Behind a label, '/' with a digit divides and '/' with anything else selects an edge:
            // "OK/2" halves the value, "OK/R" takes the right edge.
            if (q < a.size() && a[q] == u'/' && q + 1 < a.size() && !Ist_Ziffer(a[q + 1])) {
                was = Gross_Ascii(a[q + 1]);
                // A letter that names no edge is reported with the unknown-label status, not as a
                // syntax error.
                if (std::u16string_view(u"LRTBWH").find(was) == std::u16string_view::npos)
                    return {WG_LABEL, WG_NICHTDA};
                q += 2;
            } else if (q < a.size() && a[q] == u'+' && (koordinate == 1 || koordinate == 2)) {
                // With x=10 and width=50, "OK+5" in the x field gives 65, while "OK-5" gives 5. In
                // the width and height fields '+' adds to the plain value.
                was = koordinate == 1 ? u'R' : u'B'; // the far edge, then the addition
            }
            zahlen.push_back(Wg_LabelWert(*e, was));
        }
        p = q;
        if (p >= a.size()) break;
        // An operand must be followed by an operator or the end, so "10x" and an edge with further
        // letters behind it are refused.
        if (!Wg_Operator(a[p])) return {};
        // One operator per further operand keeps zahlen exactly one longer than ops, which the
        // index i + 1 in both passes relies on.
        ops.push_back(a[p++]);
    }
    // '*' and '/' first, left to right; by 0 the left operand stays.
    for (size_t i = 0; i < ops.size();) {
        if (ops[i] != u'*' && ops[i] != u'/') {
            ++i;
            continue;
        }
        // After a reduction i stays where it is, so the result becomes the left operand of the
        // next operator: "20/3*2" gives 6, then 12.
        const int32_t l = zahlen[i], r = zahlen[i + 1];
        // Operands lie within -32768..32768, so the product fits 32 bits before it is wrapped.
        // Division drops the fraction.
        if (r != 0) zahlen[i] = Wg_Kurz(ops[i] == u'*' ? l * r : l / r);
        zahlen.erase(zahlen.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        ops.erase(ops.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // At least one operand is present, because the collecting loop is left by its break only after
    // a push. "10-3+2" is worked from the left and gives 9.
    int32_t w = zahlen[0];
    for (size_t i = 0; i < ops.size(); ++i)
        w = Wg_Kurz(ops[i] == u'+' ? w + zahlen[i + 1] : w - zahlen[i + 1]);
    // A value of -1 cannot be told from an unknown label.
    if (w == WG_NICHTDA) return {WG_LABEL, WG_NICHTDA};
    return {WG_OK, static_cast<int16_t>(w)};
}

// ---- Geometry "(x,y,w,h[,font,colour,background])" ----

struct WgGeo {
    // Starts as a failure, so the early returns of Wg_Geometrie need to set nothing.
    WgStatus status = WG_SYNTAX;
    size_t fehlerstelle = 0; // where the failing part begins, from the text's start
    // In the order x, y, width, height, each with its own status.
    std::array<WgWert, 4> werte;
    // Font, colour and background; a slot that is not given stays 0.
    std::array<int16_t, 3> slots{};
    size_t rest = 0; // where the text behind the geometry begins
};

// Replaces each #I<n> (a digit behind the I) of one field by the variable's value.
bool Wg_VarErsetzen(std::u16string_view feld, std::u16string& aus) {
    aus.clear();
    for (size_t i = 0; i < feld.size();) {
        if (feld[i] == u'#' && i + 2 < feld.size() && Gross_Ascii(feld[i + 1]) == u'I' &&
            Ist_Ziffer(feld[i + 2])) {
            size_t q = i + 2;
            const auto n = Wg_Zahl(feld, q, 0, VARI_ANZ - 1);
            // Behind the number only an operator or the end is accepted, so "#I3x" fails the whole
            // field.
            if (!n || (q < feld.size() && !Wg_Operator(feld[q]))) return false;
            // The value is inserted as text before the expression is parsed. With variable 3 at
            // -5, "10+#I3" becomes "10+-5", which the sign rule of Wg_Ausdruck reads as 5.
            for (const char c : std::to_string(Get_VarI(*n)))
                aus += static_cast<char16_t>(c);
            i = q;
        } else {
            // Other characters are copied as they are, so a variable can also complete a label:
            // with variable 3 at 5, "F#I3" becomes "F5".
            aus += feld[i++];
        }
    }
    return true;
}

// Every field is evaluated, so size= can take the ones that compute; status is
// that of the first failing part.
WgGeo Wg_Geometrie(std::u16string_view text) {
    WgGeo g;
    // The first ')' ends the geometry, whatever the text behind it contains.
    const size_t zu = text.find(u')');
    if (text.empty() || text[0] != u'(' || zu == std::u16string_view::npos) return g;
    std::array<size_t, 8> anfang{};
    std::array<std::u16string_view, 8> felder;
    size_t anz = 0;
    for (size_t p = 1;;) {
        // Taking the smaller position covers both cases: no further comma, and a comma that
        // belongs to the text behind the ')'.
        const size_t komma = std::min(text.find(u',', p), zu);
        // A ninth field ends the split before the arrays would overflow; the error position then
        // stays at 0.
        if (anz == felder.size()) return g;
        anfang[anz] = p;
        felder[anz++] = text.substr(p, komma - p);
        if (komma == zu) break;
        p = komma + 1;
    }
    if (anz < 4 || anz > 7) {
        // With too few fields the position is that of the last one present; with eight it is that
        // of the seventh.
        g.fehlerstelle = anfang[std::min<size_t>(anz, 7) - 1];
        return g;
    }
    bool fehler = false;
    // Keeps the first failure only, while evaluation goes on with the later fields.
    auto melde = [&](WgStatus st, size_t stelle) {
        if (fehler) return;
        fehler = true;
        g.status = st;
        g.fehlerstelle = stelle;
    };
    std::u16string kopie;
    for (size_t i = 0; i < 4; ++i) {
        if (!Wg_VarErsetzen(felder[i], kopie)) {
            // The default value carries the syntax status, so a bad variable is reported below
            // like a bad expression.
            g.werte[i] = {};
        } else {
            g.werte[i] = Wg_Ausdruck(kopie, static_cast<int>(i) + 1);
        }
        if (g.werte[i].status != WG_OK) melde(g.werte[i].status, anfang[i]);
    }
    // Slots are plain numbers, without variables or arithmetic. An empty field or trailing
    // characters are a syntax error.
    for (size_t i = 4; i < anz; ++i) {
        size_t p = 0;
        const auto n = Wg_Zahl(felder[i], p, 0, EIGDIAL_SLOTANZ - 1);
        if (!n || p != felder[i].size()) {
            melde(WG_SYNTAX, anfang[i]);
            continue;
        }
        g.slots[i - 4] = static_cast<int16_t>(*n);
    }
    // The separator may be any character and is not checked. The clamp covers a ')' at the very
    // end, where substr would otherwise start beyond the text.
    g.rest = std::min(zu + 2, text.size()); // behind ')' and one separator
    if (!fehler) g.status = WG_OK;
    return g;
}

// ---- The statements ----

class WinGenLauf {
  public:
    // m_s is a view of the caller's text, which must outlive the object.
    WinGenLauf(CKalDoc* doc, KdoZiel* view, std::u16string_view s, const char16_t* param)
        : m_doc(doc), m_view(view), m_s(s), m_param(param) {}
    // The result is no plain success flag: definition statements return 0 and errors 1, but the
    // statements that change a labelled control return 1 on success too. out= passes on the result
    // of Zeige_EigDial.
    int Ausfuehren();

  private:
    CKalDoc* m_doc;
    KdoZiel* m_view;
    std::u16string_view m_s;
    const char16_t* m_param; // the handler's argument text, for the positions as typed
    std::u16string m_label;  // of the statement, empty when none

    // Returns 1 in every case, so a handler can end with "return Fehler(...)".
    int Fehler(int nr, size_t stelle);
    int Font(size_t p);
    int Farbe(size_t p);
    int Use(size_t p);
    int Std(EigDialDef& d, size_t p);
    int Titel(EigDialDef& d, size_t p);
    int Out(size_t p);
    int Schalten(size_t p, bool zeigen, bool ein);
    int Attr(size_t p);
    int Attrp(size_t p);
    int Text(size_t p);
    int Radiogruppe(EigDialDef& d, size_t p);
    int Groesse(EigDialDef& d, size_t p);
    int Element(EigDialDef& d, size_t p, std::u16string_view wort);
    // The label at p up to the next ',' (or the end): its entry, or an error reported.
    bool Label(size_t& p, EigDialCtrl*& e, int& def, bool bisende);
    // Slot fields "f,c,b" at p to the end; empty or negative ones stay nullopt.
    bool Slots(size_t p, std::array<std::optional<int16_t>, 3>& slots, bool negativleer);
};

// The Part's message, and where the statement as typed went wrong: a procedure's
// location line names the line, this the position within the statement.
int WinGenLauf::Fehler(int nr, size_t stelle) {
    Meld_ERRNr(nr);
    if ((prozstufe != 0 || batchmodus != 0) && fehlerausgabe) {
        // Without a position table the column is the offset counted from 1: offset 4 is column 5.
        int spalte = static_cast<int>(std::min(stelle, m_s.size())) + 1;
        // The pos table belongs to the view's own parameter text, so it is used only when the
        // statement is that very buffer.
        if (m_view && m_param == m_view->m_kdo.param && !m_s.empty()) {
            // An error may lie just behind the last character, which has no table entry. The last
            // character's entry is used and one column added: with 10 units and stelle 10 it is
            // pos[9] + 2.
            const size_t i = std::min(stelle, m_s.size() - 1);
            spalte = m_view->m_kdo.pos[i] + 1 + (stelle > i ? 1 : 0);
        }
        const std::u16string t = kalw::Str_Format(Get_ResString(MELD_3670), spalte);
        Prot_PrefixText(u"   >>> ", 0, t.c_str(), static_cast<int>(t.size()), 1);
    }
    return 1;
}

int WinGenLauf::Ausfuehren() {
    if (m_s.empty()) return Fehler(MELD_3021, 0);
    size_t p = 0;
    // Has to be tested before "font=", which is a prefix of it; the same holds for the two color
    // statements.
    if (Wg_Wort(m_s, p, u"font=clear")) {
        for (int i = 1; i < EIGDIAL_SLOTANZ; ++i)
            eigfonttab[i] = EigDialFont{};
        return 0;
    }
    if (Wg_Wort(m_s, p, u"font=")) return Font(p);
    if (Wg_Wort(m_s, p, u"color=clear")) {
        for (int i = 1; i < EIGDIAL_SLOTANZ; ++i)
            eigfarbtab[i] = EigDialFarbe{};
        return 0;
    }
    if (Wg_Wort(m_s, p, u"color=")) return Farbe(p);
    if (Wg_Wort(m_s, p, u"use=")) return Use(p);

    // Font, colour and use= statements are done by now and need no control table. The modulo keeps
    // the index within the table whatever eigdialakt holds.
    EigDialDef& d = eigdialtab[eigdialakt % EIGDIAL_ANZ];
    // The table is created once at its full size and d.count tells how many entries are in use.
    // Adding controls therefore does not move the entries that label lookups point to.
    if (d.controls.empty()) {
        try {
            d.controls.resize(EIGDIAL_EINTRAEGE);
        } catch (const std::bad_alloc&) {
            return Fehler(MELD_3021, 0);
        }
    }
    if (Wg_Wort(m_s, p, u"clear")) {
        // An open dialog stays open: its window is the dialog's own.
        EigDialDef neu;
        // The existing table is taken over and its entries are reset, so no second one is
        // allocated. Window, async and ended are carried along as well; the other fields return to
        // their defaults.
        neu.controls = std::move(d.controls);
        std::fill(neu.controls.begin(), neu.controls.end(), EigDialCtrl{});
        neu.window = d.window;
        neu.async = d.async;
        neu.ended = d.ended;
        d = std::move(neu);
        return 0;
    }
    // Applies to each statement tested below, even one that adds no entry. clear and use= come
    // earlier and still work on a full definition. The handlers that store an entry rely on this
    // free place.
    if (d.count >= EIGDIAL_EINTRAEGE) return Fehler(MELD_3021, 0);

    if (m_s[p] == u':') {
        // A label is written ":name:" directly before the keyword.
        const size_t zu = m_s.find(u':', p + 1);
        if (zu == std::u16string_view::npos) return Fehler(MELD_3021, p);
        const std::u16string_view name = m_s.substr(p + 1, zu - p - 1);
        // A leading digit is refused because an expression would read such a name as a number.
        if (name.empty() || name.size() > static_cast<size_t>(EIGDIAL_LABELMAX) || Ist_Ziffer(name[0]))
            return Fehler(MELD_3021, p + 1);
        // Names must be unique across the definitions, since the lookup searches them all and
        // stops at the first match.
        if (Such_EigDialLabel(name, nullptr, nullptr)) return Fehler(MELD_3398, p + 1);
        // Used by the statements that create an entry; the others ignore it.
        m_label = name;
        p = zu + 1;
    }

    if (Wg_Wort(m_s, p, u"std=")) return Std(d, p);
    if (Wg_Wort(m_s, p, u"title=")) return Titel(d, p);
    if (Wg_Wort(m_s, p, u"out=")) return Out(p);
    if (Wg_Wort(m_s, p, u"enable=")) return Schalten(p, false, true);
    if (Wg_Wort(m_s, p, u"disable=")) return Schalten(p, false, false);
    if (Wg_Wort(m_s, p, u"show=")) return Schalten(p, true, true);
    if (Wg_Wort(m_s, p, u"hide=")) return Schalten(p, true, false);
    if (Wg_Wort(m_s, p, u"attr=")) return Attr(p);
    if (Wg_Wort(m_s, p, u"attrp=")) return Attrp(p);
    if (Wg_Wort(m_s, p, u"text=")) return Text(p);
    if (Wg_Wort(m_s, p, u"radiogroup=")) return Radiogruppe(d, p);
    if (Wg_Wort(m_s, p, u"size=")) return Groesse(d, p);
    static constexpr std::u16string_view elemente[] = {
        u"static=", u"slider=", u"spin=",    u"table=",    u"box=",  u"button=",   u"toggle=",
        u"radio=",  u"line=",   u"listbox=", u"combobox=", u"edit=", u"progress=",
    };
    // The matched keyword is handed on, because Element picks the control kind by it.
    for (const std::u16string_view wort : elemente)
        if (Wg_Wort(m_s, p, wort)) return Element(d, p, wort);
    return Fehler(MELD_3021, p);
}

int WinGenLauf::Font(size_t p) {
    const auto n = Wg_Zahl(m_s, p, 1, EIGDIAL_SLOTANZ - 1);
    if (!n || !Wg_Zeichen(m_s, p, u',')) return Fehler(MELD_3021, p);
    // The face is a text operand after the special variables are replaced; the
    // rest is read from the replaced text.
    const int laenge = static_cast<int>(m_s.size() - p);
    // Room for the replaced text: satzpuflen, or the typed length plus a terminator if that is
    // more.
    const int kap = std::max(satzpuflen, laenge + 1);
    std::vector<char16_t> puf(static_cast<size_t>(kap) + 1, 0);
    std::copy(m_s.begin() + static_cast<std::ptrdiff_t>(p), m_s.end(), puf.begin());
    // Clamped so that a negative result counts as an empty text and the terminator still falls
    // inside the buffer.
    const int neu = std::clamp<int>(String_SondErsetz(puf.data(), laenge, m_doc, 0, kap), 0, kap - 1);
    puf[static_cast<size_t>(neu)] = 0;
    std::vector<char16_t> face(static_cast<size_t>(std::max(satzpuflen, maxsatzlen + 1)), 0);
    short facelen = 0;
    const char16_t* ende = nullptr;
    if (Ausw_TextOperand(puf.data(), face.data(), &facelen, &ende, m_doc, 0, 0) < 0 || !ende)
        return Fehler(MELD_3021, p);
    if (facelen < 1 || facelen > WG_FACEMAX) return Fehler(MELD_3021, p);
    const std::u16string_view t(puf.data(), static_cast<size_t>(neu));
    // ende points into puf, so the difference is the offset behind the face. Error positions are
    // measured from the end: 4 units before the end of the replaced text are 4 units before the
    // end of the typed one.
    size_t q = static_cast<size_t>(ende - puf.data());
    // Positions behind the face, as typed (the tail is left as it was).
    auto stelle = [&] { return m_s.size() - std::min(m_s.size(), t.size() - q); };

    // Filled locally and moved into the slot at the very end, so an error in a later option leaves
    // the old font in place.
    EigDialFont f;
    f.logfont.name.assign(face.data(), static_cast<size_t>(facelen));
    // A number or variable right behind the face is its size. If a keyword follows instead, the
    // comma stays for the loop below.
    if (q < t.size() && t[q] == u',' && q + 1 < t.size() && (Ist_Ziffer(t[q + 1]) || t[q + 1] == u'#')) {
        ++q;
        int64_t groesse = 0;
        if (t[q] == u'#') {
            const auto v = Wg_VarI(t, q);
            if (!v) return Fehler(MELD_3021, stelle());
            groesse = Get_VarI(*v);
        } else {
            const auto v = Wg_Zahl(t, q, 0, INT16_MAX);
            if (!v) return Fehler(MELD_3021, stelle());
            groesse = *v;
        }
        // A size of 0 or 1 is refused, which matters mostly for variables, as their value is not
        // bounded before.
        if (groesse < 2 || groesse > INT16_MAX) return Fehler(MELD_3021, stelle());
        f.logfont.hoehe = static_cast<int32_t>(groesse);
    }
    while (q < t.size()) {
        // The comma is optional and a trailing one is accepted. Two in a row fail, because the
        // second matches no keyword.
        Wg_Zeichen(t, q, u',');
        if (q >= t.size()) break;
        std::optional<int32_t> v;
        if (Wg_Wort(t, q, u"bold")) {
            f.logfont.gewicht = 700;
        } else if (Wg_Wort(t, q, u"italic")) {
            f.logfont.kursiv = 1;
        } else if (Wg_Wort(t, q, u"blink")) {
            f.blink = 1;
        } else if (Wg_Wort(t, q, u"underline")) {
            f.logfont.unterstrichen = 1;
        } else if (Wg_Wort(t, q, u"strikeout")) {
            f.logfont.durchgestrichen = 1;
        } else if (Wg_Wort(t, q, u"width=")) {
            if (!(v = Wg_Zahl(t, q, INT16_MIN, INT16_MAX))) return Fehler(MELD_3021, stelle());
            f.logfont.breite = *v;
        } else if (Wg_Wort(t, q, u"weight=")) {
            if (!(v = Wg_Zahl(t, q, 0, 1000))) return Fehler(MELD_3021, stelle());
            f.logfont.gewicht = *v;
        } else if (Wg_Wort(t, q, u"height=")) {
            if (!(v = Wg_Zahl(t, q, INT16_MIN, INT16_MAX))) return Fehler(MELD_3021, stelle());
            // Writes the same field as the size behind the face, so a height= given as well
            // replaces it, and here negative values are allowed.
            f.logfont.hoehe = *v;
        } else if (Wg_Wort(t, q, u"angle=")) {
            if (!(v = Wg_Zahl(t, q, INT16_MIN, INT16_MAX))) return Fehler(MELD_3021, stelle());
            // One angle sets both fields, so the characters turn together with the line of text.
            f.logfont.escapement = f.logfont.orientation = *v;
        } else if (Wg_Wort(t, q, u"charset=")) {
            if (!(v = Wg_Zahl(t, q, 0, 255))) return Fehler(MELD_3021, stelle());
            f.logfont.zeichensatz = static_cast<uint8_t>(*v);
        } else {
            return Fehler(MELD_3021, stelle());
        }
    }
    f.created = 1;
    eigfonttab[*n] = std::move(f);
    return 0;
}

int WinGenLauf::Farbe(size_t p) {
    const auto n = Wg_Zahl(m_s, p, 1, EIGDIAL_SLOTANZ - 1);
    if (!n) return Fehler(MELD_3021, p);
    // The first number goes to the lowest byte: "255,128,0" gives 255 + 128 * 256 = 33023.
    uint32_t farbe = 0;
    for (int i = 0; i < 3; ++i) {
        if (!Wg_Zeichen(m_s, p, u',') || p >= m_s.size() || !Ist_Ziffer(m_s[p])) return Fehler(MELD_3021, p);
        // Larger numbers wrap and are not refused: 300 becomes 44.
        uint32_t v = 0; // the low 8 bits of the decimal number
        for (; p < m_s.size() && Ist_Ziffer(m_s[p]); ++p)
            v = (v * 10 + static_cast<uint32_t>(m_s[p] - u'0')) & 0xFFu;
        farbe |= v << (8 * i);
    }
    // The slot is written only after the whole statement has been read, so trailing characters
    // leave it unchanged.
    if (p != m_s.size()) return Fehler(MELD_3021, p);
    eigfarbtab[*n].created = 1;
    eigfarbtab[*n].farbe = farbe;
    return 0;
}

int WinGenLauf::Use(size_t p) {
    // Definition 0 is valid here, unlike slot 0 in font= and color=.
    const auto n = Wg_Zahl(m_s, p, 0, EIGDIAL_ANZ - 1);
    if (!n || p != m_s.size()) return Fehler(MELD_3021, p);
    eigdialakt = static_cast<uint16_t>(*n);
    return 0;
}

bool WinGenLauf::Slots(size_t p, std::array<std::optional<int16_t>, 3>& slots, bool negativleer) {
    for (size_t i = 0; i < slots.size(); ++i) {
        // An empty field is skipped and leaves its slot unset: "2,,5" sets the first to 2 and the
        // third to 5.
        if (p < m_s.size() && m_s[p] != u',') {
            // With negativleer a negative number is read but not stored, so it acts like an empty
            // field.
            const auto v = Wg_Zahl(m_s, p, negativleer ? INT32_MIN : 0, EIGDIAL_SLOTANZ - 1);
            if (!v) {
                Fehler(MELD_3021, p);
                return false;
            }
            if (*v >= 0) slots[i] = static_cast<int16_t>(*v);
        }
        // Fewer than three fields are fine; the remaining ones stay unset.
        if (p >= m_s.size()) return true;
        // Behind the third field nothing may follow, not even a comma.
        if (!Wg_Zeichen(m_s, p, u',') || i + 1 == slots.size()) {
            Fehler(MELD_3021, p);
            return false;
        }
    }
    return true;
}

int WinGenLauf::Std(EigDialDef& d, size_t p) {
    std::array<std::optional<int16_t>, 3> s;
    if (!Slots(p, s, true)) return 1;
    // Controls copy these values when they are created, so a change reaches only the ones defined
    // afterwards.
    if (s[0]) d.stdfont = *s[0];
    if (s[1]) d.stdcolour = *s[1];
    if (s[2]) d.stdbackground = *s[2];
    return 0;
}

int WinGenLauf::Titel(EigDialDef& d, size_t p) {
    const std::u16string_view t = m_s.substr(p);
    // An empty title is an error, so title= cannot be used to remove one.
    if (t.empty() || t.size() > static_cast<size_t>(EIGDIAL_TEXTMAX)) return Fehler(MELD_3021, p);
    d.title = std::u16string(t);
    return 0;
}

int WinGenLauf::Out(size_t p) {
    const size_t nstelle = p;
    const auto n = Wg_Zahl(m_s, p, 0, EIGDIAL_ANZ - 1);
    if (!n) return Fehler(MELD_3021, p);
    bool async = false, schliessen = false, mitte = false;
    std::optional<int32_t> warten;
    while (p < m_s.size()) {
        if (!Wg_Zeichen(m_s, p, u',')) return Fehler(MELD_3021, p);
        const size_t wort = p;
        if (Wg_Wort(m_s, p, u"wait=")) {
            // A second wait= is refused by the first half of the test, before its number is read.
            if (warten || !(warten = Wg_Zahl(m_s, p, 0, INT16_MAX))) return Fehler(MELD_3021, p);
        } else if (Wg_Wort(m_s, p, u"async")) {
            async = true;
        } else if (Wg_Wort(m_s, p, u"close")) {
            schliessen = true;
        } else if (Wg_Wort(m_s, p, u"center")) {
            mitte = true;
        } else {
            return Fehler(MELD_3021, p);
        }
        // Checked after each option, so the error points at the word that completes the conflict:
        // in "out=1,async,wait=5" that is wait=. center goes with either of the two, close with
        // none of them.
        if ((schliessen && (async || mitte || warten)) || (async && warten)) return Fehler(MELD_3021, wort);
    }
    EigDialDef& d = eigdialtab[*n];
    // The control table is created by the first statement that works on a definition, so an empty
    // one means this number was not used yet.
    if (d.controls.empty()) return Fehler(MELD_3021, nstelle);
    if (schliessen) {
        // Only a modeless dialog that is still running can be closed this way.
        if (!d.window || !d.async || d.ended) return Fehler(MELD_3021, nstelle);
        EigDial_Schliessen(*n);
        // Clearing the window lets a later out= show the definition again, and makes
        // EigDial_Vorhanden answer no from here on.
        d.window = nullptr;
        d.async = 0;
        d.ended = 1;
        return 0;
    }
    // One window per definition: a second show, modeless or from a button of
    // its own modal run, would take the first one's place.
    if (d.window) return Fehler(MELD_3021, nstelle);
    // A definition without entries returns 1 without a message.
    if (d.count == 0) return 1;
    d.async = async ? 1 : 0;
    d.wait = static_cast<int16_t>(warten.value_or(0));
    d.centre = mitte ? 1 : 0;
    // One missing measure is enough to compute both anew. The result is stored in the definition,
    // so a later out= finds it set and does not measure again.
    if (d.width == 0 || d.height == 0) Berechne_EigDialGroesse(d);
    const int rc = Zeige_EigDial(d.x, d.y, d.width, d.height, m_doc, *n);
    if (!d.window) d.async = 0; // not shown, or a modal run that has ended
    return rc;
}

bool WinGenLauf::Label(size_t& p, EigDialCtrl*& e, int& def, bool bisende) {
    // With bisende the whole rest is the name, and a comma would count as part of it.
    const size_t komma = bisende ? m_s.size() : std::min(m_s.find(u',', p), m_s.size());
    const std::u16string_view name = m_s.substr(p, komma - p);
    if (name.empty()) {
        Fehler(MELD_3021, p);
        return false;
    }
    // e points into the definition's table, so callers change the stored entry itself.
    if (name.size() > static_cast<size_t>(EIGDIAL_LABELMAX) || !Such_EigDialLabel(name, &e, &def) || !e) {
        Fehler(MELD_3397, p);
        return false;
    }
    p = komma;
    return true;
}

int WinGenLauf::Schalten(size_t p, bool zeigen, bool ein) {
    EigDialCtrl* e = nullptr;
    int def = 0;
    if (!Label(p, e, def, true)) return 1;
    if (zeigen) {
        // The state is kept in the entry as well as passed to the dialog; the same goes for
        // enabled below.
        e->visible = ein ? 1 : 0;
        EigDial_Zeigen(def, *e, ein);
    } else {
        e->enabled = ein ? 1 : 0;
        EigDial_Aktivieren(def, *e, ein);
    }
    return 1;
}

int WinGenLauf::Attr(size_t p) {
    const size_t anfang = p;
    EigDialCtrl* e = nullptr;
    int def = 0;
    if (!Label(p, e, def, false)) return 1;
    std::array<std::optional<int16_t>, 3> s;
    if (p < m_s.size()) {
        if (!Wg_Zeichen(m_s, p, u',')) return Fehler(MELD_3021, p);
        if (!Slots(p, s, false)) return 1;
    }
    // Unlike show= and enable=, attr= demands an open dialog, and the test stands before the first
    // change to the entry.
    if (!EigDial_Vorhanden(def)) return Fehler(MELD_3021, anfang);
    // Fields left out keep their value: "OK,,3" changes the colour only.
    if (s[0]) e->font = *s[0];
    if (s[1]) e->colour = *s[1];
    if (s[2]) e->background = *s[2];
    // The range test protects the index into the font slots. The flag belongs to the whole
    // definition and is not taken back here when the font changes again.
    if (e->font > 0 && e->font < EIGDIAL_SLOTANZ && eigfonttab[e->font].blink) eigdialtab[def].blinking = 1;
    EigDial_Attribute(def, *e);
    return 1;
}

int WinGenLauf::Attrp(size_t p) {
    const size_t anfang = p;
    EigDialCtrl* e = nullptr;
    int def = 0;
    // Looks at the definition selected by use=; the one that owns the label is tested separately
    // below and ends the statement without a message.
    if (!EigDial_Vorhanden(eigdialakt)) return Fehler(MELD_3021, anfang);
    if (!Label(p, e, def, false)) return 1;
    std::vector<int> werte;
    while (p < m_s.size()) {
        if (!Wg_Zeichen(m_s, p, u',') || werte.size() == 3) return Fehler(MELD_3021, p);
        // Number operands: a procedure hands its counter as #I<n>.
        const std::u16string zahl(m_s.substr(p, std::min(m_s.find(u',', p), m_s.size()) - p));
        const char16_t* ende = nullptr;
        int fehler = 0;
        const int64_t v = Get_ZahlInt(zahl.c_str(), &ende, &fehler);
        // The whole field has to be used up, so anything behind the number is an error.
        if (fehler || !ende || *ende || v < INT32_MIN || v > INT32_MAX) return Fehler(MELD_3021, p);
        werte.push_back(static_cast<int>(v));
        p += zahl.size();
    }
    // Either the value alone or three numbers ending with it; two are refused.
    if (werte.size() != 1 && werte.size() != 3) return Fehler(MELD_3021, p);
    if (!EigDial_Vorhanden(def)) return 1;
    if (werte.size() == 1)
        EigDial_Fortschritt(def, *e, std::nullopt, std::nullopt, werte[0]);
    else
        EigDial_Fortschritt(def, *e, werte[0], werte[1], werte[2]);
    return 1;
}

int WinGenLauf::Text(size_t p) {
    EigDialCtrl* e = nullptr;
    int def = 0;
    if (!Label(p, e, def, false)) return 1;
    if (!Wg_Zeichen(m_s, p, u',')) return Fehler(MELD_3021, p);
    // Kept as a terminated copy because ende points into it and the options are read from there.
    const std::u16string roh(m_s.substr(p));
    if (roh.size() > static_cast<size_t>(EIGDIAL_TEXTMAX)) return Fehler(MELD_3021, p);
    std::vector<char16_t> aus(static_cast<size_t>(std::max(satzpuflen, maxsatzlen + 1)), 0);
    short auslen = 0;
    const char16_t* ende = nullptr;
    uint16_t aktionen = 0;
    std::optional<int32_t> wert, bereich;
    if (Ausw_TextOperand(roh.c_str(), aus.data(), &auslen, &ende, m_doc, 0, 0) < 0 || !ende) {
        auslen = 0; // shown empty; no options can be told from it
    } else {
        const std::u16string_view t(roh);
        size_t q = static_cast<size_t>(ende - roh.c_str());
        while (q < t.size()) {
            // Unlike in font=, the comma before each option is required.
            if (!Wg_Zeichen(t, q, u',')) return Fehler(MELD_3021, p + q);
            if (Wg_Wort(t, q, u"update")) {
                aktionen |= EIGAKT_UPDATE;
            } else if (Wg_Wort(t, q, u"cancel")) {
                aktionen |= EIGAKT_CANCEL;
            } else if (Wg_Wort(t, q, u"close")) {
                aktionen |= EIGAKT_CLOSE;
            } else if (Wg_Wort(t, q, u"default")) {
                aktionen |= EIGAKT_DEFAULT;
            } else if (Wg_Wort(t, q, u"proc")) {
                // The number stands directly behind the word, as in "proc12", and is mandatory.
                if (!(bereich = Wg_Zahl(t, q, 0, INT16_MAX))) return Fehler(MELD_3021, p + q);
                aktionen |= EIGAKT_PROC;
            } else if (!wert && (wert = Wg_Zahl(t, q, INT16_MIN, INT16_MAX))) {
                // the value
            } else {
                return Fehler(MELD_3021, p + q);
            }
        }
    }
    const std::u16string_view gezeigt(aus.data(), static_cast<size_t>(std::max<short>(auslen, 0)));
    // The entry keeps the text as typed, options included, while the dialog is handed the
    // evaluated one. Nothing is stored before the options have been read without error.
    e->text = roh;
    // Replaces the former actions, so options not repeated are dropped.
    e->actions = aktionen;
    // A number given without close or proc is read but has no effect.
    if (wert && (aktionen & (EIGAKT_CLOSE | EIGAKT_PROC))) e->value = static_cast<int16_t>(*wert);
    if (bereich) e->procarea = static_cast<int16_t>(*bereich);
    EigDial_Text(def, *e, gezeigt);
    if (aktionen & EIGAKT_DEFAULT) EigDial_Standardknopf(def, *e);
    return 1;
}

int WinGenLauf::Radiogruppe(EigDialDef& d, size_t p) {
    size_t q = p;
    // The text must be exactly one "#I<n>" with nothing behind it.
    if (!Wg_VarI(m_s, q) || q != m_s.size()) return Fehler(MELD_3021, p);
    // The place at d.count is free, as Ausfuehren has refused a full definition.
    EigDialCtrl& e = d.controls[static_cast<size_t>(d.count)];
    e = EigDialCtrl{};
    e.kind = EIGART_RADIOGRUPPE;
    e.text = std::u16string(m_s.substr(p));
    e.label = m_label;
    // Radio buttons defined after this entry count from 0 again.
    d.radioindex = 0;
    ++d.groups;
    ++d.count;
    return 0;
}

int WinGenLauf::Groesse(EigDialDef& d, size_t p) {
    std::u16string t(m_s.substr(p));
    if (t.size() > static_cast<size_t>(WG_SIZEMAX)) return Fehler(MELD_3021, p);
    // The parentheses may be left out: "10,10,200,100" is read as "(10,10,200,100)".
    if (t.empty() || t[0] != u'(') t = u"(" + t + u")";
    // Errors of this geometry are not reported: what computes is taken.
    const WgGeo g = Wg_Geometrie(t);
    int16_t* ziel[] = {&d.x, &d.y, &d.width, &d.height};
    // Each value is taken on its own, and negative ones are skipped. "(,,200,100)" sets width and
    // height and leaves the position alone.
    for (size_t i = 0; i < 4; ++i)
        if (g.werte[i].status == WG_OK && g.werte[i].wert >= 0) *ziel[i] = g.werte[i].wert;
    return 0;
}

int WinGenLauf::Element(EigDialDef& d, size_t p, std::u16string_view wort) {
    const WgGeo g = Wg_Geometrie(m_s.substr(p));
    // Offsets from Wg_Geometrie count from the text it was given, so p is added to get the
    // position in the statement.
    if (g.status != WG_OK) return Fehler(g.status == WG_LABEL ? MELD_3397 : MELD_3021, p + g.fehlerstelle);
    const size_t textpos = p + g.rest;
    std::u16string_view text = m_s.substr(textpos);
    if (text.size() > static_cast<size_t>(EIGDIAL_TEXTMAX)) return Fehler(MELD_3021, textpos);
    const int16_t x = g.werte[0].wert, y = g.werte[1].wert, w = g.werte[2].wert, h = g.werte[3].wert;

    EigDialCtrl e;
    e.x = x;
    e.y = y;
    e.width = w;
    e.height = h;
    // Resolved now, so the entry holds the actual slot and does not follow a later std=.
    e.font = g.slots[0] ? g.slots[0] : d.stdfont;
    e.colour = g.slots[1] ? g.slots[1] : d.stdcolour;
    e.background = g.slots[2] ? g.slots[2] : d.stdbackground;
    // Entries that stand beside a slider or a spin; their texts are set by the dialog.
    EigDialCtrl beiwerk = e;
    beiwerk.text = u"\"\"";
    std::vector<EigDialCtrl> neu;

    if (wort == u"slider=") {
        size_t q = 0;
        // A slider has two more numbers, the size of its companions, between the geometry and the
        // text.
        const auto lw = Wg_Zahl(text, q, 0, INT16_MAX);
        if (!lw || !Wg_Zeichen(text, q, u',')) return Fehler(MELD_3021, textpos + q);
        const auto lh = Wg_Zahl(text, q, 0, INT16_MAX);
        if (!lh || !Wg_Zeichen(text, q, u',')) return Fehler(MELD_3021, textpos + q);
        text = text.substr(q);
        beiwerk.kind = EIGART_STATIC;
        beiwerk.width = static_cast<int16_t>(*lw);
        beiwerk.height = static_cast<int16_t>(*lh);
        // Both companions stand before the slider in the table and start with its position.
        neu = {beiwerk, beiwerk};
        // A square control counts as EIGART_SLIDERV.
        e.kind = w > h ? EIGART_SLIDERH : EIGART_SLIDERV;
    } else if (wort == u"spin=") {
        // The spin is taken from the right end of the given width. With x=10, w=60 and h=14, half
        // the height is 7, raised to 8, so the edit is 52 wide and the spin starts at 62.
        const int breite = std::clamp(h / 2, WG_SPINMIN, WG_SPINMAX);
        beiwerk.kind = EIGART_EDIT;
        beiwerk.width = Wg_Kurz(w - breite);
        neu = {beiwerk};
        e.kind = EIGART_SPIN;
        e.x = Wg_Kurz(x + beiwerk.width);
        e.width = static_cast<int16_t>(breite);
    } else if (wort == u"line=") {
        // Exactly one side has to be 1: 100 by 1 passes, 1 by 1 and 5 by 5 do not.
        if ((w == 1) == (h == 1)) return Fehler(MELD_3021, p);
        e.kind = EIGART_LINIE;
        e.enabled = 0;
        text = {};
    } else if (wort == u"edit=") {
        // A 'P' or 'p' anywhere in the text behind the geometry is enough, and it outranks the
        // height.
        const bool passwort = text.find_first_of(u"Pp") != std::u16string_view::npos;
        e.kind = passwort ? EIGART_PASSWORT : (h <= 12 ? EIGART_EDIT : EIGART_EDITMULTI);
    } else {
        static constexpr std::pair<std::u16string_view, EigDialArt> arten[] = {
            {u"static=", EIGART_STATIC},
            {u"table=", EIGART_TABELLE},
            {u"box=", EIGART_BOX},
            {u"button=", EIGART_KNOPF},
            {u"toggle=", EIGART_TOGGLE},
            {u"radio=", EIGART_RADIO},
            {u"listbox=", EIGART_LISTBOX},
            {u"combobox=", EIGART_COMBOBOX},
            {u"progress=", EIGART_FORTSCHRITT},
        };
        for (const auto& [w2, art] : arten)
            if (w2 == wort) e.kind = art;
    }
    if (!text.empty()) e.text = std::u16string(text);
    // The label goes to the main entry. Companions have none, so an expression naming a spin gets
    // the spin part and not its edit.
    e.label = m_label;
    neu.push_back(std::move(e));
    // The group is counted as a whole before anything is stored: a slider needs three free places,
    // a spin two.
    if (d.count + static_cast<int32_t>(neu.size()) > EIGDIAL_EINTRAEGE) return Fehler(MELD_3021, 0);

    for (EigDialCtrl& c : neu) {
        if (c.kind == EIGART_KNOPF) {
            // Buttons are numbered by a counter of their own, so other controls defined in between
            // do not shift their ids.
            c.id = d.nextbutton++;
        } else {
            c.id = d.nextid++;
        }
        if (c.kind == EIGART_RADIO) c.radioindex = d.radioindex++;
        // Companions are stored first and so get the ids just before the main entry's.
        d.controls[static_cast<size_t>(d.count++)] = std::move(c);
    }
    return 0;
}

void Reset_WinGen() {
    // Modeless windows are closed first, while the definitions they belong to still hold their
    // data.
    for (int n = 0; n < EIGDIAL_ANZ; ++n)
        if (eigdialtab[n].window && eigdialtab[n].async) EigDial_Schliessen(n);
    for (EigDialDef& d : eigdialtab)
        d = EigDialDef{};
    Init_EigDialGdi(0);
    eigdialakt = 0;
}

} // namespace

KALW_MODULRESET(RESET_WINGEN, Reset_WinGen)

bool EigDial_Vorhanden(int n) {
    // The range test comes first, so callers may pass an unchecked index.
    return n >= 0 && n < EIGDIAL_ANZ && eigdialtab[n].window && !eigdialtab[n].ended;
}

// The slots hold descriptions only: the dialog makes its fonts and brushes from
// them, so there are no objects to delete here.
void Init_EigDialGdi(uint8_t) {
    // Clears slot 0 too, which font=clear and color=clear leave out.
    for (EigDialFont& f : eigfonttab)
        f = EigDialFont{};
    for (EigDialFarbe& f : eigfarbtab)
        f = EigDialFarbe{};
}

int Such_EigDialLabel(std::u16string_view label, EigDialCtrl** eintrag, int* def) {
    // Entries without a label hold an empty one, so an empty search would match the first of them.
    if (label.empty()) return 0;
    for (int n = 0; n < EIGDIAL_ANZ; ++n) {
        EigDialDef& d = eigdialtab[n];
        // A definition not used yet has no table; the smaller number keeps the loop inside what
        // exists. Entries beyond count are not searched.
        const int anz = std::min<int>(d.count, static_cast<int>(d.controls.size()));
        for (int i = 0; i < anz; ++i) {
            EigDialCtrl& e = d.controls[static_cast<size_t>(i)];
            if (!Wg_GleichOhneFall(e.label, label)) continue;
            // The pointer leads into the table and must not be kept across a reset, which drops
            // the table.
            if (eintrag) *eintrag = &e;
            if (def) *def = n;
            return 1;
        }
    }
    return 0;
}

int Ausw_EigDialGeometrie(std::u16string_view text, std::u16string_view* rest, int16_t* x, int16_t* y,
                          int16_t* width, int16_t* height, int16_t* font, int16_t* colour,
                          int16_t* background) {
    const WgGeo g = Wg_Geometrie(text);
    // Returns 1 for a syntax error or 2 for an unknown label, and leaves the outputs untouched.
    if (g.status != WG_OK) return g.status;
    int16_t* ziel[] = {x, y, width, height};
    for (size_t i = 0; i < 4; ++i)
        if (ziel[i]) *ziel[i] = g.werte[i].wert;
    // A 0 is passed on as it is; the std= values are not filled in here.
    if (font) *font = g.slots[0];
    if (colour) *colour = g.slots[1];
    if (background) *background = g.slots[2];
    // A view into the caller's text, not a copy.
    if (rest) *rest = text.substr(g.rest);
    return 0;
}

int16_t Ausw_EigDialAusdruck(std::u16string_view ausdruck, int koordinate) {
    const WgWert w = Wg_Ausdruck(ausdruck, koordinate);
    // Both kinds of failure become -1 here, though a syntax error carries the value 0 internally.
    return w.status == WG_OK ? w.wert : WG_NICHTDA;
}

void Berechne_EigDialGroesse(EigDialDef& def) {
    int32_t minx = 30000, miny = 30000, rechts = 0, unten = 0;
    bool eins = false;
    const int anz = std::min<int>(def.count, static_cast<int>(def.controls.size()));
    for (int i = 0; i < anz; ++i) {
        const EigDialCtrl& e = def.controls[static_cast<size_t>(i)];
        // Entries without an id are not measured; radiogroup= assigns none.
        if (e.id == 0) continue;
        eins = true;
        minx = std::min<int32_t>(minx, e.x);
        miny = std::min<int32_t>(miny, e.y);
        rechts = std::max<int32_t>(rechts, int32_t{e.x} + e.width);
        unten = std::max<int32_t>(unten, int32_t{e.y} + e.height);
    }
    // With nothing to measure, width and height keep their values.
    if (!eins) return;
    // The margin on the far side equals the one on the near side.
    def.width = Wg_Kurz(minx + rechts);
    // With the topmost control at y=10 and the lowest one ending at 90, the height is 100, which
    // leaves 10 free at the bottom too.
    def.height = Wg_Kurz(miny + unten);
}

int Kdo_WinGen(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    size_t n = 0;
    // The length ends at laenge or at the first zero, whichever comes first. A null text counts as
    // empty, which Ausfuehren reports as an error.
    if (text && laenge > 0)
        while (n < static_cast<size_t>(laenge) && text[n])
            ++n;
    // text is passed a second time as a pointer so that Fehler can tell whether it is the view's
    // own parameter buffer.
    WinGenLauf lauf(doc, view, std::u16string_view(text ? text : u"", n), text);
    return lauf.Ausfuehren();
}
