// Selection filters: compiling a definition into a slot and testing texts on it.
#include "commands/selefilter.h"

#include "commands/dateiname.h"
#include "core/codetab.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/strhilf.h"
#include "interp/satzhilf.h"
#include "interp/variablen.h"
#include "platform/format.h"
#include "platform/ustring.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// One compiled comparison. The pattern is held only as offset and length into the slot's pool, so
// conditions are valid only together with the pool they were compiled into.
struct SeleCondition {
    int32_t muster = 0;         // offset of the pattern in the slot's pool
    int16_t von = 1, bis = 1;   // first and last column, 1-based
    char16_t spaltart = u'-';   // '-' column range; '<' or '>' with a range never holds
    char16_t vorzeichen = u'+'; // '-' negated
    char16_t vergleich = u'=';  // '<', '=', '>'
    uint8_t fall = 0;           // 1 caseless: the pattern is stored upper-cased
    uint8_t res = 0;
    int16_t laenge = 0;         // pattern length
    char16_t konj = u'-';       // to the next condition: '+' and, '*' and then, ',' or, '-' end
};

// A run of neighbouring entries in the slot's condition array, given by index, so the order of
// that array must not change after compiling.
struct SeleGruppe {
    int16_t erste = 0; // first condition of the chain
    int16_t anzahl = 0;
};

// The counts decide what is in force: clearing a slot sets only bedanz and gruppenanz to 0 and
// leaves the vectors filled, so test bedanz before reading them.
struct SeleFilter {
    std::vector<char16_t> pool;
    std::vector<SeleCondition> bed;
    std::vector<SeleGruppe> gruppen;
    std::vector<int16_t> alternativen; // conditions outside the groups, in order
    int16_t bedanz = 0;
    int16_t gruppenanz = 0;
};

SeleFilter seleslots[SELE_SLOTANZ];

// Hit columns and lengths, shared by all slots. Each test that reaches a filled slot writes from
// the front again, so results must be used before the next call.
std::vector<int32_t> trefferspalten, trefferlaengen;

bool Ist_Hex(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}
// Expects a character that passed Ist_Hex. Setting bit 0x20 folds capitals to small letters: 'B'
// becomes 'b', which gives 1 + 10 = 11.
int Hex_Wert(char16_t c) {
    return c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10;
}

// One compilation: the arrays are filled in copies, so a failure leaves the slot.
struct Uebersetzer {
    int nr;
    int code;
    std::vector<char16_t> pool;
    std::vector<SeleCondition> bed;

    // Appends the pattern to the pool and records where it lies. An empty pattern is refused, and
    // 32767 is the most that laenge can hold. Conversion comes before upper-casing because the
    // upper-casing works in the target code.
    bool Muster_Ablegen(SeleCondition& c, std::u16string m, bool konvertieren) {
        if (m.empty() || m.size() > 32767) return false;
        if (konvertieren) Conv_Code(m.data(), static_cast<int>(m.size()), code, codeunicode);
        if (c.fall) Conv_UpperCode(m.data(), m.data(), static_cast<int>(m.size()), code);
        // The limit applies to the patterns of all conditions together. It is checked before
        // anything is appended, so a refusal leaves the pool as it was.
        if (pool.size() + m.size() > static_cast<size_t>(SELE_POOLLEN)) return false;
        c.muster = static_cast<int32_t>(pool.size());
        c.laenge = static_cast<int16_t>(m.size());
        pool.insert(pool.end(), m.begin(), m.end());
        return true;
    }

    // A column number; false when none stands there or it lies outside 1..maxsatzlen.
    static bool Lies_Zahl(const char16_t*& p, int& n) {
        if (*p < u'0' || *p > u'9') return false;
        int64_t w = 0;
        while (*p >= u'0' && *p <= u'9') {
            w = w * 10 + (*p++ - u'0');
            // Checking after every digit stops a long run of digits before the sum can overflow.
            if (w > maxsatzlen) return false;
        }
        n = static_cast<int>(w);
        return n >= 1;
    }

    // The optional column part ":n:", ":n-m:", ">:n:", "<:n:".
    static bool Lies_Spalten(const char16_t*& p, SeleCondition& c) {
        // Without a column part the condition covers the whole record.
        c.von = 1;
        c.bis = static_cast<int16_t>(maxsatzlen);
        char16_t form = 0;
        // The sign belongs to the column part only when ':' follows directly. In ">:5:" it is
        // taken here; in ">ABC" it stays for the comparison sign read later.
        if ((*p == u'<' || *p == u'>') && p[1] == u':') form = *p++;
        if (*p != u':') return true;
        ++p;
        int n = 0, m = 0;
        if (!Lies_Zahl(p, n)) return false;
        m = n;
        bool bereich = false;
        if (*p == u'-') {
            ++p;
            if (!Lies_Zahl(p, m) || m < n) return false;
            bereich = true;
        }
        // On a mismatch p has already moved on, possibly past the terminator, so the caller must
        // give up and not read from p again.
        if (*p++ != u':') return false;
        if (form && bereich) {
            c.spaltart = form; // accepted, never holds
            c.von = static_cast<int16_t>(n);
            c.bis = static_cast<int16_t>(m);
        } else if (form == u'>') {
            // ">:10:" searches from column 11 on, "<:10:" from 1 to 9. The cap at 32767 keeps n +
            // 1 within the 16-bit field.
            c.von = static_cast<int16_t>(std::min(n + 1, 32767));
            c.bis = static_cast<int16_t>(maxsatzlen);
        } else if (form == u'<') {
            c.von = 1;
            c.bis = static_cast<int16_t>(std::max(n - 1, 1));
        } else {
            c.von = static_cast<int16_t>(n);
            c.bis = static_cast<int16_t>(m);
        }
        return true;
    }

    // A quoted literal after the opening quote; doubled quotes stand for one.
    static bool Lies_Literal(const char16_t*& p, std::u16string& m) {
        const char16_t q = quotezeichen[0];
        for (;; ++p) {
            if (!*p) return false;
            if (*p == q) {
                // At a doubled quote p steps onto the second one, which is then appended as text;
                // a single quote ends the literal. Running into the terminator first is an error.
                if (p[1] != q) break;
                ++p;
            }
            m += *p;
        }
        ++p;
        return true;
    }

    // Hex digits after the opening quote, in groups of stelle (2 or 4) per unit.
    static bool Lies_Hex(const char16_t*& p, std::u16string& m, int stelle) {
        const char16_t q = quotezeichen[0];
        const char16_t* a = p;
        while (*p && *p != q) {
            if (!Ist_Hex(*p)) return false;
            ++p;
        }
        if (!*p) return false;
        const int n = static_cast<int>(p - a);
        // The digits must fill whole units. With stelle 2, C1C2 gives the two units C1 and C2;
        // with stelle 4 it gives the single unit C1C2.
        if (n == 0 || n % stelle) return false;
        for (int i = 0; i < n; i += stelle) {
            unsigned w = 0;
            for (int j = 0; j < stelle; ++j)
                w = w * 16 + static_cast<unsigned>(Hex_Wert(a[i + j]));
            m += static_cast<char16_t>(w);
        }
        ++p;
        return true;
    }

    // Compiles from p on; *ende receives where the definition stopped.
    bool Uebersetzen(const char16_t* p, const char16_t** ende) {
        // Each pass reads one condition in fixed order: columns, '-' for negation, comparison
        // sign, pattern, connector. ":1-5:-=ABC" thus becomes columns 1 to 5, negated, equal,
        // pattern ABC. A connector demands another condition, so "A," fails on the empty pattern
        // behind the comma.
        const char16_t q = quotezeichen[0];
        const bool fallfrei12 = (nr == 1 || nr == 2) && !casesensitive;
        for (;;) {
            if (static_cast<int>(bed.size()) >= SELE_MAXBED) return false;
            SeleCondition c;
            if (!Lies_Spalten(p, c)) return false;
            if (*p == u'-') {
                c.vorzeichen = u'-';
                ++p;
            }
            if (*p == u'<' || *p == u'=' || *p == u'>') c.vergleich = *p++;
            std::u16string m;
            const char16_t g = casetab2[*p];
            bool konvertieren = true;
            // A letter is a prefix only with the quote directly behind it, so a plain word may
            // start with the same letters. A and V compare caseless, L and C keep the case.
            if (*p && p[1] == q && (g == u'A' || g == u'V' || g == u'L' || g == u'C')) {
                c.fall = g == u'A' || g == u'V';
                p += 2;
                if (!Lies_Literal(p, m)) return false;
            } else if (*p && p[1] == q && (g == u'X' || g == u'U')) {
                p += 2;
                if (!Lies_Hex(p, m, g == u'X' ? 2 : 4)) return false;
                konvertieren = false;
            } else if (*p == q) {
                ++p;
                // A quoted literal without prefix follows the case switch in slots 1 and 2 and is
                // exact in the other slots.
                c.fall = fallfrei12;
                if (!Lies_Literal(p, m)) return false;
            } else if (*p == variablesign[0] && casetab2[p[1]] == u'S' && p[2] >= u'0' && p[2] <= u'9') {
                p += 2;
                int n = *p++ - u'0';
                if (*p >= u'0' && *p <= u'9') n = n * 10 + (*p++ - u'0');
                // The variable is read now and its content copied into the pool, so a later change
                // of the variable does not alter the filter. An empty variable makes the
                // definition fail.
                std::vector<char16_t> puf(static_cast<size_t>(std::max(satzpuflen, maxsatzlen + 5)));
                const int len = Get_VarS(n, puf.data(), true);
                m.assign(puf.data(), static_cast<size_t>(std::max(len, 0)));
                konvertieren = false;
            } else {
                if (*p == u'*') return false;
                const char16_t* a = p;
                // A plain word runs to the next connector, blanks included. A pattern that itself
                // contains '+', ',' or '*' has to be quoted.
                while (*p && *p != u'+' && *p != u',' && *p != u'*')
                    ++p;
                m.assign(a, static_cast<size_t>(p - a));
                c.fall = nr == 3 || nr == 4 || fallfrei12;
                // "word,Q" at the end: the word with a blank, at column 1 only.
                if (p[0] == u',' && casetab2[p[1]] == u'Q' && p[2] == 0) {
                    // "AB,Q" searches for "AB " and overrides any column part given before. Moving
                    // p by 2 puts it on the terminator, so the comma is not taken as a connector.
                    m += u' ';
                    p += 2;
                    c.von = c.bis = 1;
                }
            }
            if (!Muster_Ablegen(c, m, konvertieren)) return false;
            while (*p == u' ')
                ++p;
            if (*p == u'+' || *p == u'*' || *p == u',') {
                c.konj = *p++;
                bed.push_back(c);
                continue;
            }
            c.konj = u'-';
            bed.push_back(c);
            // Any other character ends the definition without an error; the caller learns the
            // place through ende and decides whether text may follow.
            if (ende) *ende = p;
            return true;
        }
    }
};

// The lines of a list file joined by ','. 0, or 2 when the file cannot be read.
int Lies_Listendatei(const std::u16string& name, std::u16string& definition) {
    char16_t pfad[DATEINAME_LEN];
    Copy_FileNameUnquoted(pfad, name.c_str());
    std::FILE* f = std::fopen(kalw::NameToNative(pfad).c_str(), "rb");
    if (!f) {
        Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3050), pfad));
        dmsflag = 1;
        return 2;
    }
    std::vector<char16_t> zeile(static_cast<size_t>(SELE_POOLLEN + 2));
    int zeilen = 0;
    while (File_GetLineUni(zeile.data(), static_cast<int>(zeile.size()), f)) {
        std::u16string z(zeile.data());
        while (!z.empty() && (z.back() == u'\n' || z.back() == u'\r'))
            z.pop_back();
        // One trailing comma is dropped because the join adds its own: the lines "A," and "B" give
        // "A,B", not an empty condition between them.
        if (!z.empty() && z.back() == u',') z.pop_back();
        if (z.empty()) continue;
        const size_t neu = definition.size() + (definition.empty() ? 0 : 1) + z.size();
        // When the next line no longer fits, reading stops with a message, but the lines taken so
        // far still form the filter and the result is 0.
        if (neu > static_cast<size_t>(SELE_POOLLEN)) {
            Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3049), zeilen));
            break;
        }
        if (!definition.empty()) definition += u',';
        definition += z;
        ++zeilen;
    }
    std::fclose(f);
    return 0;
}

// The condition on the text from column start (1-based) on: a positive one gives
// the text column of its hit or -1; a negated one 0 when it holds, else -1.
int Test_Bed(const char16_t* text, int laenge, int start, const SeleCondition& c, const char16_t* pool,
             int code) {
    if (c.spaltart != u'-') return -1;
    const int bis = std::min<int>(c.bis, laenge);
    // A start column behind the text or behind the range fails the condition, a negated one too.
    if (start < 1 || start > laenge || bis < start) return -1;
    const char16_t* m = pool + c.muster;
    // Both counts are relative to start: anzahl covers the columns up to bis, tlen the text to its
    // end, so a pattern can reach beyond bis.
    const int anzahl = bis - start + 1;
    const char16_t* t = text + start - 1;
    const int tlen = laenge - start + 1;
    // '<' asks for text lower than the pattern: the pattern compares greater there.
    int pos;
    if (c.vergleich == u'<')
        pos = Such_PosGroesser(m, t, c.laenge, tlen, anzahl, 0, c.fall, code);
    else if (c.vergleich == u'>')
        pos = Such_PosKleiner(m, t, c.laenge, tlen, anzahl, 0, c.fall, code);
    else
        pos = Such_PosGleich(m, t, c.laenge, tlen, anzahl, 0, c.fall, code);
    if (c.vorzeichen == u'-') return pos > 0 ? -1 : 0;
    // pos counts from 1 at start: with start 5 and pos 3 the hit is in text column 7.
    return pos > 0 ? start - 1 + pos : -1;
}

} // namespace

// Null until a filled slot is first tested; afterwards only the first seletrefferanz entries
// belong to the latest result.
const int32_t* seletrefferspalte = nullptr;
const int32_t* seletrefferlaenge = nullptr;
int16_t seletrefferanz = 0;

// Returns 0 when the slot was set or cleared, 1 for an invalid slot number or definition, 2 when
// the list file cannot be read. A null or empty definition, or one starting with a blank, clears
// the slot.
int Save_Sele(const char16_t* definition, int nr, int code, const char16_t** ende) {
    if (nr < 0 || nr >= SELE_SLOTANZ) return 1;
    SeleFilter& slot = seleslots[nr];
    if (!definition || !*definition || *definition == u' ') {
        slot.bedanz = slot.gruppenanz = 0;
        if (ende) *ende = definition;
        return 0;
    }
    // A doubled quote counts as two, so an odd total means a literal is left open.
    if (Count_Char(definition, quotezeichen[0]) % 2) return 1;

    Uebersetzer u{nr, code, {}, {}};
    const char16_t* p = definition;
    if (*p == u'(') {
        // (name) or ('name'): a file whose lines are the alternatives.
        const char16_t q = quotezeichen[0];
        const char16_t* a = p + 1;
        const char16_t* z = a;
        // Inside quotes a ')' belongs to the file name; without them the first ')' ends it.
        if (*z == q) {
            ++z;
            while (*z && *z != q)
                ++z;
            if (!*z) return 1;
            ++z;
        }
        while (*z && *z != u')')
            ++z;
        if (*z != u')' || z == a) return 1;
        std::u16string liste;
        if (Lies_Listendatei(std::u16string(a, static_cast<size_t>(z - a)), liste) != 0) return 2;
        if (liste.empty() || Count_Char(liste.c_str(), q) % 2) return 1;
        const char16_t* lende = nullptr;
        // The joined list must compile to its very end, while text behind the closing parenthesis
        // is left to the caller through ende.
        if (!u.Uebersetzen(liste.c_str(), &lende) || *lende) return 1;
        if (ende) *ende = z + 1;
    } else if (!u.Uebersetzen(p, ende)) {
        return 1;
    }

    // Chains of '+' and '*' conditions become groups; lone conditions between ','
    // are the alternatives.
    std::vector<SeleGruppe> gruppen;
    const int n = static_cast<int>(u.bed.size());
    // Example "A,B+C*D,E": A is skipped, the chain starts at index 1, runs over B and C and takes
    // in D, whose own connector is ','. The group is 1 with 3 conditions; A and E remain as
    // alternatives.
    for (int i = 0; i < n;) {
        if (u.bed[static_cast<size_t>(i)].konj != u'+' && u.bed[static_cast<size_t>(i)].konj != u'*') {
            ++i;
            continue;
        }
        SeleGruppe g;
        g.erste = static_cast<int16_t>(i);
        while (i < n && (u.bed[static_cast<size_t>(i)].konj == u'+' || u.bed[static_cast<size_t>(i)].konj == u'*'))
            ++i;
        if (i < n) ++i; // the chain's last condition
        g.anzahl = static_cast<int16_t>(i - g.erste);
        gruppen.push_back(g);
    }
    if (gruppen.size() > static_cast<size_t>(SELE_MAXGRUPPEN)) return 1;
    std::vector<bool> ingruppe(static_cast<size_t>(n), false);
    for (const SeleGruppe& g : gruppen)
        for (int i = 0; i < g.anzahl; ++i)
            ingruppe[static_cast<size_t>(g.erste + i)] = true;
    std::vector<int16_t> alternativen;
    for (int i = 0; i < n; ++i)
        if (!ingruppe[static_cast<size_t>(i)]) alternativen.push_back(static_cast<int16_t>(i));
    // The slot is changed only from here on, after the last check that can fail.
    slot.pool = std::move(u.pool);
    slot.bed = std::move(u.bed);
    slot.gruppen = std::move(gruppen);
    slot.alternativen = std::move(alternativen);
    slot.bedanz = static_cast<int16_t>(n);
    slot.gruppenanz = static_cast<int16_t>(slot.gruppen.size());
    return 0;
}

// Returns the number of hits, 0 when the filter holds without a hit column (negated conditions),
// -1 when nothing holds or nr is invalid, -2 for an empty slot. The first group that holds
// decides; alternatives are tried only after all groups failed.
int Check_Sele(const char16_t* text, int laenge, int nr, int allehits, int code) {
    seletrefferanz = 0;
    if (nr < 0 || nr >= SELE_SLOTANZ) return -1;
    const SeleFilter& slot = seleslots[nr];
    if (slot.bedanz == 0) return -2;
    const size_t platz = static_cast<size_t>(std::max(maxsatzlen, 2));
    // Resizing can move the buffers, so the public pointers are set again after it.
    if (trefferspalten.size() != platz) {
        trefferspalten.assign(platz, 0);
        trefferlaengen.assign(platz, 0);
    }
    seletrefferspalte = trefferspalten.data();
    seletrefferlaenge = trefferlaengen.data();
    if (!text) laenge = 0;
    const char16_t* pool = slot.pool.data();
    int anz = 0;
    auto treffer = [&](int spalte, int len) {
        if (static_cast<size_t>(anz) >= platz) return;
        trefferspalten[static_cast<size_t>(anz)] = spalte;
        trefferlaengen[static_cast<size_t>(anz)] = len;
        ++anz;
    };

    // Groups: every condition must hold; after '*' the next one searches behind
    // the end of the previous hit.
    for (int g = 0; g < slot.gruppenanz; ++g) {
        const SeleGruppe& gr = slot.gruppen[static_cast<size_t>(g)];
        // Restarting the count drops the hits of a group that failed halfway.
        anz = 0;
        int versatz = 0;
        bool ok = true;
        for (int i = gr.erste; i < gr.erste + gr.anzahl && ok; ++i) {
            const SeleCondition& c = slot.bed[static_cast<size_t>(i)];
            const bool dann = i > gr.erste && slot.bed[static_cast<size_t>(i - 1)].konj == u'*';
            const int r = Test_Bed(text, laenge, c.von + (dann ? versatz : 0), c, pool, code);
            if (r < 0) {
                ok = false;
            } else if (r > 0) {
                treffer(r, c.laenge);
                // The last column of the hit: column 4 with length 3 gives 6, so after '*' a
                // condition with von 1 starts at 7. A negated condition leaves the value
                // unchanged.
                versatz = r + c.laenge - 1;
            }
        }
        if (ok) {
            seletrefferanz = static_cast<int16_t>(anz);
            return anz;
        }
    }
    anz = 0;

    // Alternatives: the conditions outside the groups, in order.
    const int maxtreffer = std::max(maxsatzlen - 1, 1);
    for (const int16_t i : slot.alternativen) {
        const SeleCondition& c = slot.bed[static_cast<size_t>(i)];
        int r = Test_Bed(text, laenge, c.von, c, pool, code);
        // A negated alternative that holds ends the test at once, and hits gathered from earlier
        // alternatives are not reported.
        if (r == 0) {
            seletrefferanz = 0;
            return 0;
        }
        if (r < 0) continue;
        if (!allehits) {
            treffer(r, c.laenge);
            seletrefferanz = 1;
            return 1;
        }
        while (r > 0 && anz < maxtreffer) {
            treffer(r, c.laenge);
            // The search resumes one column after the hit's start, not behind its end, so
            // overlapping hits count: AA is found in AAA at 1 and 2.
            r = Test_Bed(text, laenge, r + 1, c, pool, code);
        }
        // Only slot 1 goes on to collect from the remaining alternatives; its hits are then
        // ordered by alternative, not by column.
        if (nr != 1) break;
    }
    seletrefferanz = static_cast<int16_t>(anz);
    return anz > 0 ? anz : -1;
}
