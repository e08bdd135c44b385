// STATUS [letters][,set]: listings of the procedure variables, of the stored
// variable sets, of a stored set's contents, of the loop and line-symbol state
// of the work areas and of the area's file-send header, in the output protocol.
#include "commands/status.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/protokoll.h"
#include "core/satz.h"
#include "commands/dateiname.h"
#include "interp/kdotext.h"
#include "interp/satzhilf.h"
#include "interp/variablen.h"
#include "openft/fsend.h"
#include "platform/format.h"
#include "platform/ustring.h"
#include "interp/kdoziel.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// While a stored set is shown, the live variables are saved under this name, cleared and
// overwritten by the set, then loaded back and the name released.
constexpr char16_t PARK_SET[] = u"@@__@@";  // the live variables wait here while a set is shown
// Inclusive on both sides: 2000000000 still fits the sign and ten digits of the four-column
// layout, while 2000000001 goes to its own line.
constexpr int64_t INT_EINZELN = 2000000000; // larger integers get a line of their own

// Writes the listing's lines, each after the indent; remembers whether a heading
// was written and stops at the first write that reports an abort.
struct Liste {
    std::u16string einzug;
    // Covers the whole command, unlike the per-listing flag handed to Kopf; it decides which
    // closing line is written.
    bool kopf = false;
    // Never reset: after one abort each later Zeile returns false without writing, so callers may
    // test this once at the end.
    bool abbruch = false;

    bool Zeile(std::u16string_view text) {
        if (abbruch) return false;
        if (Prot_PrefixText(einzug.c_str(), static_cast<int>(einzug.size()), text.data(),
                            static_cast<int>(text.size()), 1))
            abbruch = true;
        return !abbruch;
    }
    // The heading once, before the first line of its listing.
    bool Kopf(bool& geschrieben, std::u16string_view titel) {
        if (geschrieben) return true;
        geschrieben = kopf = true;
        return Zeile(titel);
    }
};

std::u16string Breit(const char* s) {
    return kalw::Utf8ToU16(s);
}

std::u16string Zeilnum(int32_t z) {
    return Format_Zeilennummer(z, 4);
}

bool Liste_Float(Liste& l) {
    bool kopf = false;
    for (int n = 0; n < VARI_ANZ; ++n) {
        const double v = Get_VarF(n);
        // Zero counts as unset, and -0.0 compares equal to it; a NaN compares unequal and is
        // listed.
        if (v == 0) continue;
        if (!l.Kopf(kopf, u"Float - Variables")) return false;
        unsigned char bytes[sizeof v];
        std::memcpy(bytes, &v, sizeof v);
        char hex[2 * sizeof v + 1];
        // Bytes appear in memory order, so 1.0 on a little-endian machine reads 000000000000F03F.
        // Each step's terminating zero is overwritten by the next pair; the last one needs the
        // extra element of hex.
        for (size_t i = 0; i < sizeof v; ++i)
            std::snprintf(hex + 2 * i, 3, "%02X", bytes[i]);
        std::vector<char> puf(512);
        // The fixed-point column is 42 wide: sign, 20 integer digits, point and 20 decimals, which
        // 9e19 fills exactly. Beyond that the column is left blank and only the exponent form and
        // the bytes are shown.
        if (v > 9e19)
            std::snprintf(puf.data(), puf.size(), "#F%.2d = %42s = %+1.20LE = %s", n, "",
                          static_cast<long double>(v), hex);
        else
            std::snprintf(puf.data(), puf.size(), "#F%.2d = %0#+42.20f = %+1.20LE = %s", n, v,
                          static_cast<long double>(v), hex);
        std::u16string zeile = Breit(puf.data());
        if (Get_ResSprache() == SPRACHE_DEU) {
            // German decimal commas for the two numbers.
            for (int k = 0, pos = 0; k < 2; ++k) {
                // The search resumes behind the comma just set. A value above 9e19 has a single
                // point, in its exponent form, so the second round finds none and leaves the loop.
                const size_t p = zeile.find(u'.', static_cast<size_t>(pos));
                if (p == std::u16string::npos) break;
                zeile[p] = u',';
                pos = static_cast<int>(p) + 1;
            }
        }
        if (!l.Zeile(zeile)) return false;
    }
    return true;
}

// Collects items into protocol lines of n items each.
struct Sammler {
    // Keeps a reference to the list, which must outlive the collector. Whoever fills it has to
    // call Aus at the end, or an incomplete last line is lost.
    Sammler(Liste& liste, int proZeile) : l(liste), n(proZeile) {}
    Liste& l;
    int n;
    std::u16string zeile;
    int anzahl = 0;

    // True while the line still has room; the n-th item writes the line and passes on the result
    // of that write.
    bool Dazu(std::u16string_view item) {
        zeile += item;
        return ++anzahl < n || Aus();
    }
    bool Aus() {
        // With nothing pending no line is written, so a closing call after an empty listing adds
        // no blank line.
        if (!anzahl) return true;
        anzahl = 0;
        const std::u16string z = std::move(zeile);
        // A moved-from string has an unspecified value; clearing makes sure that the next line
        // starts empty.
        zeile.clear();
        return l.Zeile(z);
    }
};

bool Liste_Integer(Liste& l) {
    bool kopf = false;
    Sammler s{l, 4};
    for (int n = 0; n < VARI_ANZ; ++n) {
        const int64_t v = Get_VarI(n);
        if (v == 0) continue;
        if (!l.Kopf(kopf, u"Integer - Variables")) return false;
        if (v >= -INT_EINZELN && v <= INT_EINZELN) {
            char puf[64];
            std::snprintf(puf, sizeof puf, "#I%.2d = %+.10lld ", n, static_cast<long long>(v));
            if (!s.Dazu(Breit(puf))) return false;
            continue;
        }
        // Pending items are written first to keep the numeric order: with #I01=5, #I02=3000000000
        // and #I03=7 the result is three lines, not #I02 ahead of #I01.
        if (!s.Aus() || !l.Zeile(kalw::Str_Format(u"#I%.2d = %s (%s)", n, Format_ByteCount(v, 0x401),
                                                  Format_ByteCount(v, 0x5C0))))
            return false;
    }
    return s.Aus();
}

bool Liste_Zeilen(Liste& l) {
    bool kopf = false;
    Sammler s{l, 5};
    for (int n = 0; n < VARI_ANZ; ++n) {
        const int v = Get_VarL(n);
        if (v == 0) continue;
        if (!l.Kopf(kopf, u"Line - Variables") || !s.Dazu(kalw::Str_Format(u"#L%.2d = %s ", n, Zeilnum(v))))
            return false;
    }
    return s.Aus();
}

bool Liste_Strings(Liste& l) {
    bool kopf = false;
    std::vector<char16_t> puf(static_cast<size_t>(maxsatzlen) + 1);
    for (int n = 0; n < VARI_ANZ; ++n) {
        const int len = Get_VarS(n, puf.data(), false);
        if (len == 0) continue;
        if (!l.Kopf(kopf, u"String - Variables")) return false;
        std::u16string zeile = kalw::Str_Format(u"#S%.2d(%.4d) = ", n, len);
        // Appended by length, so a zero unit inside the value does not cut the line short.
        zeile.append(puf.data(), static_cast<size_t>(len));
        if (!l.Zeile(zeile)) return false;
    }
    return true;
}

// Gives 0 for a null reference or a record that cannot be fetched, so an area without records can
// still be compared and printed.
int32_t Zeilnum_Von(const FarRef& r, CKalDoc* doc) {
    const SatzKopf* k = Ref_Null(r) ? nullptr : Get_Satz(r, doc);
    return k ? k->zeilnum : 0;
}

bool Liste_Bereiche(Liste& l) {
    bool kopf = false;
    constexpr int EINS = 10000; // 1.0000
    // Loop values of 0 and 1.0000 count as the resting state; a single other value is enough to
    // list all four.
    auto besonders = [](int v) { return v != 0 && v != EINS; };
    for (int n = ARB_USERANZ - 1; n >= 0; --n) {
        CKalDoc* d = doktab[n];
        if (!d) continue;
        if (besonders(d->m_proz.loopakt) || besonders(d->m_proz.loopbeg) || besonders(d->m_proz.loopend) ||
            besonders(d->m_proz.loopstep)) {
            if (!l.Kopf(kopf, u"Procedure - Variables")) return false;
            char schritt[32];
            // The step is printed as a plain signed number, not as a line number: -10000 becomes
            // -00010000.
            std::snprintf(schritt, sizeof schritt, "%+.8d", d->m_proz.loopstep);
            if (!l.Zeile(kalw::Str_Format(u"(%2d) loop: act=%s, beg=%s, end=%s step=%s", n,
                                          Zeilnum(d->m_proz.loopakt), Zeilnum(d->m_proz.loopbeg),
                                          Zeilnum(d->m_proz.loopend), Breit(schritt))))
                return false;
        }
        const int32_t erst = Zeilnum_Von(d->m_liste.erstsatz, d);
        const int32_t letzt = Zeilnum_Von(d->m_liste.letztsatz, d);
        const int32_t akt = Zeilnum_Von(d->m_aktsatz, d);
        // An area with a first or last record is always listed. One without records appears only
        // if its line step is not 1.0000 or its current record has a nonzero number.
        if (d->m_format.zeilschritt[0] != EINS || !Ref_Null(d->m_liste.erstsatz) ||
            !Ref_Null(d->m_liste.letztsatz) || letzt != akt) {
            if (!l.Kopf(kopf, u"Procedure - Variables")) return false;
            if (!l.Zeile(kalw::Str_Format(u"(%2d)         *=%s   %%=%s   $=%s    ?=%s", n,
                                          Zeilnum(d->m_format.zeilschritt[0]), Zeilnum(erst), Zeilnum(letzt),
                                          Zeilnum(akt))))
                return false;
        }
    }
    return true;
}

// Every live variable back to 0 or empty.
void Loesche_Variablen() {
    for (int n = 0; n < VARI_ANZ; ++n) {
        Set_VarF(n, 0);
        Set_VarI(n, 0);
        Set_VarL(n, 0);
        Set_VarS(n, u"", 0);
    }
}

std::u16string Quotiert(std::u16string_view name) {
    const char16_t q = quotezeichen[0];
    std::u16string s(1, q);
    s.append(name).push_back(q);
    return s;
}

// The live variables come back from the parked set, which is released.
void Hole_Geparkte(CKalDoc* doc, KdoZiel* view, const char16_t* kdowort) {
    // Clearing first matters for variables the load does not touch: they end up 0 or empty instead
    // of keeping the shown set's value.
    Loesche_Variablen();
    std::u16string laden = u"M=" + Quotiert(PARK_SET);
    Load_VariData(doc, view, kdowort, laden.data(), static_cast<int>(laden.size()));
    std::u16string frei = Quotiert(PARK_SET);
    Release_VariData(doc, view, kdowort, frei.data(), static_cast<int>(frei.size()));
}

} // namespace

int Status_Fsend(const FsendHeader& kopf, std::u16string_view einzug) {
    Liste l{std::u16string(einzug)};
    char puf[512];
    auto zeile = [&](const char* format, auto... werte) {
        std::snprintf(puf, sizeof puf, format, werte...);
        return l.Zeile(Breit(puf));
    };
    // The first three characters are dropped, so "abc12" shows as "12"; the length test keeps the
    // pointer from running past the end of a shorter text.
    const char* version = std::strlen(kopf.version) > 3 ? kopf.version + 3 : "";
    // The chain stops at the first aborted write. The last line's result needs no test, because
    // the return value comes from abbruch.
    if (zeile("%s%s", "VERSION=", version) && zeile("%s%d", "SENDPORT=", kopf.port) &&
        zeile("%s%s", "DESTINATION=", kopf.destination) && zeile("%s%s", "IPADDR=", kopf.ipaddr) &&
        zeile("%s%s", "FILE=", kopf.file) && zeile("%s%s", "HOST=", kopf.host) &&
        zeile("%s%s", "CODE=", kopf.code) && zeile("%s%s", "ID=", kopf.id) &&
        zeile("%s%s", "LASTUPD=", kopf.lastupd) && zeile("%s%c%d", "RECFORM=", kopf.recformat, kopf.reclen) &&
        zeile("%s%c", "ISAM=", kopf.isam))
        zeile("%s%d", "BUFLEN=", kopf.buflen);
    return l.abbruch ? 1 : 0;
}

int Kdo_Status(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    Set_BottomTab(2);
    const std::u16string_view op(text ? text : u"", text && laenge > 0 ? static_cast<size_t>(laenge) : 0);
    const size_t komma = op.find(u',');
    // Without a comma komma is npos, so the minimum is 20 and substr cuts at the end of the
    // operand. Letters beyond the twentieth are ignored.
    const std::u16string_view buchst = op.substr(0, std::min<size_t>(komma, 20));
    std::u16string letters(buchst.size(), u' ');
    if (!buchst.empty()) Conv_UpperUni(letters.data(), buchst.data(), static_cast<int>(buchst.size()));
    // Also applies to ",set" with no letters before the comma; P has to be asked for.
    if (letters.empty()) letters = u"FILS";
    const std::u16string einzug = kdowort && std::u16string_view(kdowort) == u"X" ? u"   " : u"";

    // Tested before the single letters, since FSEND contains F and S and would otherwise start
    // those listings.
    if (letters.starts_with(u"FSEND")) {
        const FsendHeader* kopf = doc ? Fsend_GetHeader(doc) : nullptr;
        if (!kopf || !kopf->version[0]) {
            Meld_ERRNr(MELD_3021);
            return 1;
        }
        return Status_Fsend(*kopf, einzug);
    }
    // An M anywhere among the letters wins over the others, and a set name behind the comma is
    // then not used.
    if (letters.find(u'M') != std::u16string::npos) {
        char16_t leer[1] = {0};
        return Display_VariData(doc, view, kdowort, leer, 0) ? 1 : 0;
    }

    Liste l{einzug};
    bool geparkt = false;
    if (komma != std::u16string_view::npos) {
        const std::u16string_view name = op.substr(komma + 1);
        if (name.empty() || !doc) {
            Meld_ERRNr(MELD_3021);
            return 1;
        }
        std::u16string parken = u"m=" + Quotiert(PARK_SET);
        // Parking must succeed before anything is cleared; on failure the command leaves with the
        // live variables not yet cleared.
        if (Save_VariData(doc, view, kdowort, parken.data(), static_cast<int>(parken.size()))) return 1;
        Loesche_Variablen();
        geparkt = true;
        std::u16string laden = u"M=" + std::u16string(name);
        if (Load_VariData(doc, view, kdowort, laden.data(), static_cast<int>(laden.size()))) {
            // Once the variables are parked, every way out has to pass through here or the call at
            // the end.
            Hole_Geparkte(doc, view, kdowort);
            return 1;
        }
        // Written with Zeile rather than Kopf, so this title does not count as a listing: an empty
        // set still ends with "No Variable was to print".
        l.Zeile(u"Content of Variables of " + std::u16string(name));
    }

    bool ok = !l.abbruch;
    // The order is fixed whatever the operand's order: "SF" lists floats before strings. Unknown
    // letters select nothing.
    if (ok && letters.find(u'F') != std::u16string::npos) ok = Liste_Float(l);
    if (ok && letters.find(u'I') != std::u16string::npos) ok = Liste_Integer(l);
    if (ok && letters.find(u'L') != std::u16string::npos) ok = Liste_Zeilen(l);
    if (ok && letters.find(u'S') != std::u16string::npos) ok = Liste_Strings(l);
    // Reads the work areas, not the variables, so clearing and loading the variables does not by
    // itself change what it reads.
    if (ok && letters.find(u'P') != std::u16string::npos) ok = Liste_Bereiche(l);
    if (ok) l.Zeile(l.kopf ? u"End of status-listing" : u"No Variable was to print");

    // Not tied to ok, so the live variables are brought back after an aborted listing too.
    if (geparkt) Hole_Geparkte(doc, view, kdowort);
    return l.abbruch ? 1 : 0;
}
