// The structure check of SDF procedures. The colouring engine, run over each
// statement in its check mode, reports the commands it recognises; this file
// keeps the structure statements among them, matches openers with their middle
// parts and closers on a stack and reports the first fault, or answers where
// the partner of a statement lies.
#include "lang/sdfstruktur.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/protokoll.h"
#include "core/speicher_seiten.h"
#include "interp/arbfenster.h"
#include "interp/kdohandler.h"
#include "interp/kdotext.h"
#include "interp/msgpump.h"
#include "lang/klammer.h"
#include "lang/sdfparam.h"
#include "lang/syhili_farbe.h"
#include "lang/syhilidaten.h"
#include "platform/format.h"
#include "interp/kdoziel.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <memory>
#include <unordered_map>

// Collects the structure statements of a procedure and matches them. Check_SDFNeu empties the
// lists, sends the records through Syhili_SdfZeile and leaves the found commands in
// sdfstrukturliste, where Syshili_EintrSDFCmdFund puts them in the order they are reported.
// SDF_Paaren then walks that list with a stack of entry numbers, fills in level and partner, and
// hands the first fault to SDF_Melden. Entries hold offsets into sdfstrukturtexte, so list and
// texts must be emptied together. After an outline run both stay filled; other runs release them
// at the end.
SDF_StrukturListe sdfstrukturliste;
std::u16string sdfstrukturtexte;
std::vector<SDF_KommentarEintrag> sdfkommentarliste;
std::u16string sdfkommentartexte;
SDF_Partner sdfpartner;
// Start column of the word SDF_PruefeWort looked at last, valid when that call did not return 1.
int sdfwortspalte = 0;

namespace {

constexpr size_t SDF_TEXTMAX = 130;
constexpr size_t SDF_KOMMMAX = 128;
constexpr size_t SDF_WACHSTUM = 200;
constexpr size_t SDF_STAPEL = 257; // open structures at most
constexpr int16_t SDF_ANDERE = 300;

// Structure statements in the order they are searched. 1..19 open, 52 and 53
// continue an IF family (1, 5, 7), 104 closes it, 110..120 close kind - 101,
// 200..202 refer to the enclosing structure.
struct SDF_Anweisung {
    int16_t art;
    std::u16string_view text;
};
// The numbers carry the matching: UNTIL is 120, and 120 - 101 = 19 is REPEAT. Middle parts stay
// below 100 so that "art > 100" separates them from closers. A new pair needs an odd opener up to
// 19 and its closer 101 higher.
constexpr SDF_Anweisung SDF_ANWEISUNGEN[] = {
    {1, u"IF"},
    {52, u"ELSE"},
    {53, u"ELSE-IF"},
    {104, u"END-IF"},
    {5, u"IF-CMD-ERROR"},
    {7, u"IF-BLOCK-ERROR"},
    {9, u"BEGIN-BLOCK"},
    {17, u"WHILE"},
    {19, u"REPEAT"},
    {200, u"INCLUDE-BLOCK"},
    {202, u"CYCLE"},
    {110, u"END-BLOCK"},
    {11, u"BEGIN-STRUCTURE"},
    {112, u"END-STRUCTURE"},
    {13, u"BEGIN-PARAMETER-DECLARATION"},
    {114, u"END-PARAMETER-DECLARATION"},
    {15, u"FOR"},
    {116, u"END-FOR"},
    {118, u"END-WHILE"},
    {120, u"UNTIL"},
    {201, u"EXIT-BLOCK"},
};

int16_t SDF_Art(std::u16string_view name) {
    for (const SDF_Anweisung& a : SDF_ANWEISUNGEN)
        if (a.text == name) return a.art;
    return 0;
}
// The odd numbers from 1 to 19 are openers; 53 is odd too but lies outside the range.
bool SDF_Oeffnet(int16_t art) {
    return art >= 1 && art <= 19 && (art & 1);
}
bool SDF_IfFamilie(int16_t art) {
    return art == 1 || art == 5 || art == 7;
}

// What the matching ran into.
enum class SDF_Fehler { Keiner, ZuTief, MehrfachElse, KeinOeffnendes, Unpassend, NichtAlle };

struct SDF_Lauf {
    CKalDoc* doc;
    KdoZiel* view;
    bool abfrage, sdftest, gliederung;
    // The plain check is what remains when no special run is asked for. It alone writes the
    // protocol listing.
    bool Pruefung() const { return !abfrage && !sdftest && !gliederung; }
};

std::u16string Zt(CKalDoc* doc, int32_t i) {
    return SDF_ZeilenText(doc, static_cast<size_t>(i));
}

// The listing of the statements, indented by level; unmatched ones follow a
// line that says where the structure ends.
void SDF_ListeStruktur(CKalDoc* doc) {
    bool gemeldet = false;
    std::u16string z; // one buffer for all lines: a listing may have a million
    for (size_t i = 0; i < sdfstrukturliste.size(); ++i) {
        const SDF_StrukturEintrag& e = sdfstrukturliste[i];
        // A level below zero means that the matching gave this entry none. The dividing line is
        // printed before the first of them and not again.
        if (e.stufe < 0 && !gemeldet) {
            Prot_Text(Get_ResString(MELD_3685), 0, 1);
            gemeldet = true;
        }
        z.clear();
        SDF_ZeilenTextAn(z, doc, i);
        z += u' ';
        z.append(static_cast<size_t>(std::max<int>(e.stufe, 0)), u' ');
        z += u' ';
        z += e.Name();
        Prot_Text(z.c_str(), static_cast<int>(z.size()), 1);
    }
}

void Sdf_ProtZeilen(std::u16string_view text) {
    // A newline at the very end yields no extra blank line, while two in a row do: "a\n\nb" is
    // printed as three lines.
    while (!text.empty()) {
        const size_t nl = text.find(u'\n');
        const std::u16string z(text.substr(0, nl));
        Prot_Text(z.c_str(), static_cast<int>(z.size()), 1);
        if (nl == std::u16string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
}

// The texts of the SDFTEST marks: they end up in the notes of the records.
constexpr std::u16string_view SDFTEST_VORSATZ = u"SDFTEST: ";
constexpr std::u16string_view SDFTEST_ZUTIEF = u"Zu hohe Schachtelungstiefe";
constexpr std::u16string_view SDFTEST_ELSEOEFFNEND = u"Mehrfaches ELSE zu öffnendem";
constexpr std::u16string_view SDFTEST_ELSEDIESEM = u"Mehrfaches ELSE zu diesem";
constexpr std::u16string_view SDFTEST_INZEILE = u"in Zeile";
constexpr std::u16string_view SDFTEST_KEINOEFFNEND = u"Kein öffnendes Element vorhanden";
constexpr std::u16string_view SDFTEST_SCHLIESSEND = u"Schliessendes Element";
constexpr std::u16string_view SDFTEST_UNPASSENDOEFFNEND = u"unpassend zu öffnendem Element";
constexpr std::u16string_view SDFTEST_OEFFNEND = u"Öffnendes Element";
constexpr std::u16string_view SDFTEST_UNPASSENDSCHLIESSEND = u"unpassend zu schliessendem Element";
constexpr std::u16string_view SDFTEST_NICHTAB = u"Struktur ist nicht abgeschlossen";

// The parts joined by the separator.
std::u16string Verbinden(std::initializer_list<std::u16string_view> teile, std::u16string_view trenner) {
    std::u16string s;
    for (const std::u16string_view t : teile) {
        // The separator goes in front of a part once there is text before it: "IF" and "X" joined
        // by " - " give "IF - X".
        if (!s.empty()) s += trenner;
        s += t;
    }
    return s;
}

} // namespace

std::u16string SDF_MarkKommando(int32_t zeilnum, std::u16string_view notiz) {
    std::u16string kdo = Format_Zeilennummer(zeilnum, 2);
    kdo += u",S,'";
    kdo += SDFTEST_VORSATZ;
    for (const char16_t c : notiz) {
        // A quote inside the text is doubled so that it does not end the quoted operand: A'B
        // becomes 'SDFTEST: A''B'.
        if (c == u'\'') kdo += c;
        kdo += c;
    }
    kdo += u'\'';
    size_t blanks = 0;
    // Removes at most three leading blanks, which come from the formatted line number.
    while (blanks < 3 && blanks < kdo.size() && kdo[blanks] == u' ')
        ++blanks;
    kdo.erase(0, blanks);
    return kdo;
}

namespace {

// Sets an SDFTEST mark at the record of entry nr by running MARK, as a
// procedure would; the first mark tells SDFTEST that marks are set.
void SDF_Marke(const SDF_Lauf& l, int32_t nr, std::u16string_view notiz) {
    const SatzKopf* k = Get_Satz(sdfstrukturliste[static_cast<size_t>(nr)].satz, l.doc);
    if (!k) return;
    std::u16string kdo = SDF_MarkKommando(k->zeilnum, notiz);
    // The command text is passed as a writable buffer, so it is a local string built anew for each
    // mark.
    Kdo_Aufruf(Kdo_Mark, l.doc, l.view, u"MARK", kdo.data(), static_cast<int>(kdo.size()));
    sdffehler = 1;
}

// An error line of the outline: entered as a command of its own whose name
// begins with "!" (kind 300), at the record it concerns (none: line 0).
void SDF_GliederungsFehler(std::u16string text, const FarRef& satz) {
    while (!text.empty() && text.back() == u'\n')
        text.pop_back(); // a tree item shows one line
    // Mode 3 takes record and column as given and enters names that are no structure statement.
    // The leading "!" keeps the text from matching one in SDF_Art.
    Syshili_EintrSDFCmdFund(0, satz, u"!" + text, u"xx", u"", 3);
}

// The SDFTEST marks and outline error lines of a fault.
void SDF_FehlerEintragen(const SDF_Lauf& l, SDF_Fehler f, int32_t nr, int32_t oeffner,
                         const std::vector<int32_t>& stapel) {
    CKalDoc* doc = l.doc;
    auto fmt = [](int id, auto... a) { return kalw::Str_Format(Get_ResString(id), a...); };
    const FarRef satz = nr >= 0 ? sdfstrukturliste[static_cast<size_t>(nr)].satz : nullref;
    const FarRef osatz = oeffner >= 0 ? sdfstrukturliste[static_cast<size_t>(oeffner)].satz : nullref;
    // Names and line texts are copied up front: the outline lines entered below append to
    // sdfstrukturtexte and the list, which may move the text and changes which entries are
    // neighbours.
    const std::u16string name(nr >= 0 ? sdfstrukturliste[static_cast<size_t>(nr)].Name() : u"");
    const std::u16string zeile = nr >= 0 ? Zt(doc, nr) : u"";
    const std::u16string oname(oeffner >= 0 ? sdfstrukturliste[static_cast<size_t>(oeffner)].Name() : u"");
    const std::u16string ozeile = oeffner >= 0 ? Zt(doc, oeffner) : u"";
    // A query never sets marks, even when the SDFTEST flag is given with it.
    const bool marken = l.sdftest && !l.abfrage;
    switch (f) {
    case SDF_Fehler::ZuTief:
        if (marken) SDF_Marke(l, nr, Verbinden({name, SDFTEST_ZUTIEF}, u" - "));
        if (l.gliederung) SDF_GliederungsFehler(fmt(MELD_3686, zeile, name), satz);
        break;
    case SDF_Fehler::MehrfachElse:
        if (marken) {
            SDF_Marke(l, nr, Verbinden({SDFTEST_ELSEOEFFNEND, oname, SDFTEST_INZEILE, ozeile}, u" "));
            // The fault is marked at both ends, each mark naming the line of the other, so the
            // pair can be followed from either side.
            SDF_Marke(l, oeffner, Verbinden({SDFTEST_ELSEDIESEM, oname, SDFTEST_INZEILE, zeile}, u" "));
        }
        if (l.gliederung) {
            SDF_GliederungsFehler(fmt(MELD_3688, zeile), satz);
            SDF_GliederungsFehler(fmt(MELD_3689, ozeile, oname), osatz);
        }
        break;
    case SDF_Fehler::KeinOeffnendes:
        if (marken) SDF_Marke(l, nr, Verbinden({name, SDFTEST_KEINOEFFNEND}, u" - "));
        if (l.gliederung) SDF_GliederungsFehler(fmt(MELD_3691, zeile, name), satz);
        break;
    case SDF_Fehler::Unpassend:
        if (marken) {
            SDF_Marke(l, nr,
                      Verbinden({SDFTEST_SCHLIESSEND, name, SDFTEST_UNPASSENDOEFFNEND, oname, SDFTEST_INZEILE,
                                 ozeile},
                                u" "));
            SDF_Marke(l, oeffner,
                      Verbinden({SDFTEST_OEFFNEND, oname, SDFTEST_UNPASSENDSCHLIESSEND, name, SDFTEST_INZEILE,
                                 zeile},
                                u" "));
        }
        if (l.gliederung) {
            SDF_GliederungsFehler(fmt(MELD_3693, zeile, name), satz);
            SDF_GliederungsFehler(fmt(MELD_3694, ozeile, oname), osatz);
        }
        break;
    case SDF_Fehler::NichtAlle:
        if (l.gliederung) SDF_GliederungsFehler(Get_ResString(MELD_3697), nullref);
        // The stack holds entry numbers, not addresses, and runs from the outermost open structure
        // inwards.
        for (const int32_t o : stapel) {
            const std::u16string n(sdfstrukturliste[static_cast<size_t>(o)].Name());
            if (marken) SDF_Marke(l, o, Verbinden({n, SDFTEST_NICHTAB}, u" - "));
            if (l.gliederung)
                SDF_GliederungsFehler(kalw::Str_Format(u"%s - %s ", Zt(doc, o), n),
                                      sdfstrukturliste[static_cast<size_t>(o)].satz);
        }
        break;
    case SDF_Fehler::Keiner:
        break;
    }
}

// Reports the fault at entry nr (opener: the open entry it concerns) the way
// the run asks: protocol lines and a message for the check, the message for a
// query, marks for SDFTEST, error lines for the outline.
void SDF_Melden(const SDF_Lauf& l, SDF_Fehler f, int32_t nr, int32_t oeffner,
                const std::vector<int32_t>& stapel) {
    if (l.sdftest || l.gliederung) {
        SDF_FehlerEintragen(l, f, nr, oeffner, stapel);
        return;
    }
    CKalDoc* doc = l.doc;
    const bool prot = l.Pruefung();
    // The listing comes first, so that the fault lines stand below the structure they refer to.
    if (prot) SDF_ListeStruktur(doc);
    auto fmt = [](int id, auto... a) { return kalw::Str_Format(Get_ResString(id), a...); };
    const std::u16string name(nr >= 0 ? sdfstrukturliste[static_cast<size_t>(nr)].Name() : u"");
    const std::u16string zeile = nr >= 0 ? Zt(doc, nr) : u"";
    const std::u16string oname(oeffner >= 0 ? sdfstrukturliste[static_cast<size_t>(oeffner)].Name() : u"");
    const std::u16string ozeile = oeffner >= 0 ? Zt(doc, oeffner) : u"";
    std::u16string meldung;
    switch (f) {
    case SDF_Fehler::ZuTief:
        // The two messages take their values in different order: MELD_3686 wants line then name,
        // MELD_3687 name then line. The same swap applies to 3691 and 3692.
        if (prot) Sdf_ProtZeilen(fmt(MELD_3686, zeile, name));
        meldung = fmt(MELD_3687, name, zeile);
        break;
    case SDF_Fehler::MehrfachElse:
        if (prot) {
            Sdf_ProtZeilen(fmt(MELD_3688, zeile));
            Sdf_ProtZeilen(fmt(MELD_3689, ozeile, oname));
        }
        meldung = fmt(MELD_3690, zeile, oname, ozeile);
        break;
    case SDF_Fehler::KeinOeffnendes:
        if (prot) Sdf_ProtZeilen(fmt(MELD_3691, zeile, name));
        meldung = fmt(MELD_3692, name, zeile);
        break;
    case SDF_Fehler::Unpassend:
        if (prot) {
            Sdf_ProtZeilen(fmt(MELD_3693, zeile, name));
            Sdf_ProtZeilen(fmt(MELD_3694, ozeile, oname));
        }
        meldung = fmt(MELD_3695, name, zeile, oname, ozeile);
        break;
    case SDF_Fehler::NichtAlle:
        if (prot) Sdf_ProtZeilen(Get_ResString(MELD_3696));
        // The message starts with a heading and gets one line per open structure, whereas the
        // protocol prints them one by one.
        meldung = Get_ResString(MELD_3697);
        for (const int32_t o : stapel) {
            const std::u16string n(sdfstrukturliste[static_cast<size_t>(o)].Name());
            if (prot) Sdf_ProtZeilen(kalw::Str_Format(u"%s - %s ", Zt(doc, o), n));
            meldung += kalw::Str_Format(u"%s - %s\n", Zt(doc, o), n);
        }
        break;
    case SDF_Fehler::Keiner:
        return;
    }
    Meld_MSG(meldung);
}

// Matches the entries in list order; reports the first fault. True when the
// structure is sound.
bool SDF_Paaren(const SDF_Lauf& l) {
    std::vector<int32_t> stapel;
    auto& liste = sdfstrukturliste;
    for (size_t i = 0; i < liste.size(); ++i) {
        SDF_StrukturEintrag& e = liste[i];
        const auto nr = static_cast<int32_t>(i);
        // Commands kept for the outline and its error lines take no part in the matching.
        if (e.art == SDF_ANDERE) continue;
        if (SDF_Oeffnet(e.art)) {
            // With 257 structures open, the next opener is the fault.
            if (stapel.size() >= SDF_STAPEL) {
                SDF_Melden(l, SDF_Fehler::ZuTief, nr, -1, stapel);
                return false;
            }
            // The level is the depth before the push, so an outermost IF gets 0 and a WHILE
            // directly inside it 1.
            e.stufe = static_cast<int16_t>(stapel.size());
            stapel.push_back(nr);
            continue;
        }
        // A reference needs no match and is passed over outside any structure. Inside one it is
        // listed a step deeper than the opener and the two become partners. For the opener that
        // holds until its closer, or another reference, overwrites the field.
        if (e.art >= 200) {
            if (stapel.empty()) continue;
            SDF_StrukturEintrag& oben = liste[static_cast<size_t>(stapel.back())];
            e.stufe = static_cast<int16_t>(stapel.size());
            e.partner = stapel.back();
            oben.partner = nr;
            continue;
        }
        if (stapel.empty()) {
            SDF_Melden(l, SDF_Fehler::KeinOeffnendes, nr, -1, stapel);
            return false;
        }
        SDF_StrukturEintrag& oben = liste[static_cast<size_t>(stapel.back())];
        bool passt;
        if (e.art == 52) {
            passt = SDF_IfFamilie(oben.art);
            // The flag sits on the opener, so an inner IF has its own and may have an ELSE even
            // after the outer one had its ELSE.
            if (passt && oben.sonst) {
                SDF_Melden(l, SDF_Fehler::MehrfachElse, nr, stapel.back(), stapel);
                return false;
            }
        } else if (e.art == 53) {
            // ELSE-IF continues a plain IF, while ELSE is accepted for the two error variants as
            // well.
            passt = oben.art == 1;
        } else if (e.art == 104) {
            // END-IF closes three kinds and needs its own branch: 104 - 101 = 3 is no statement in
            // the table.
            passt = SDF_IfFamilie(oben.art);
        } else {
            passt = oben.art == e.art - 101;
        }
        if (!passt) {
            SDF_Melden(l, SDF_Fehler::Unpassend, nr, stapel.back(), stapel);
            return false;
        }
        e.stufe = oben.stufe;
        e.partner = stapel.back();
        if (e.art == 52) {
            // A middle part points to its opener but does not become the opener's partner; that
            // place is for the closer.
            oben.sonst = 1;
        } else if (e.art > 100) {
            oben.partner = nr;
            stapel.pop_back();
        }
    }
    // What is left on the stack was never closed. No single entry is at fault, hence the -1 for
    // both numbers.
    if (!stapel.empty()) {
        SDF_Melden(l, SDF_Fehler::NichtAlle, -1, -1, stapel);
        return false;
    }
    return true;
}

// The partner of the entry at the record and column: 4 and sdfpartner, else 0.
int SDF_SuchePartner(const FarRef& satz, int32_t spalte) {
    const auto& liste = sdfstrukturliste;
    const SDF_StrukturEintrag* e = nullptr;
    // Record and column must both match, as several statements may stand in one record. The column
    // has to be the start of the word, such as sdfwortspalte.
    for (size_t i = 0; i < liste.size() && !e; ++i)
        if (liste[i].satz == satz && liste[i].spalte == spalte) e = &liste[i];
    if (!e) return 0;
    // ELSE and ELSE-IF stand for the IF they belong to.
    if ((e->art == 52 || e->art == 53) && e->partner >= 0) e = &liste[static_cast<size_t>(e->partner)];
    if (e->partner < 0) return 0;
    const SDF_StrukturEintrag* p = &liste[static_cast<size_t>(e->partner)];
    // Closers and references have kinds above 100 and so stand at the end of the pair; from an
    // opener it is the other way round. The result is thus the same pair from either side.
    const SDF_StrukturEintrag* anf = e->art > 100 ? p : e;
    const SDF_StrukturEintrag* end = e->art > 100 ? e : p;
    sdfpartner = {anf->satz,
                  end->satz,
                  anf->spalte,
                  end->spalte + std::max<int32_t>(end->Laenge() - 1, 0),
                  anf->Laenge(),
                  end->Laenge(),
                  std::u16string(anf->Text()),
                  std::u16string(end->Text())};
    return 4;
}

bool Ist_SdfWortZeichen(char16_t c) {
    // Letters, the hyphen and the accented letters of Latin-1, where 0xD7 and 0xF7 are the
    // multiplication and division signs. Digits end a word.
    return c == u'-' || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
           (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7);
}

// Room for n more elements, doubling (no quadratic copying); the pages of the
// new room are faulted in by one call: a long procedure fills them all, and
// a page fault each costs more than writing the page.
template <class C> bool Sdf_Platz(C& c, size_t n) {
    if (c.size() + n <= c.capacity()) return true;
    try {
        // From 200 full elements and one more wanted, the room grows to 400. If the memory is not
        // there, the container keeps its content and the caller gets false.
        c.reserve(std::max({c.size() * 2, c.size() + n, SDF_WACHSTUM}));
    } catch (const std::bad_alloc&) {
        return false;
    }
    Mem_SeitenBelegen(c.data() + c.size(), (c.capacity() - c.size()) * sizeof(*c.data()));
    return true;
}

template <class T> bool Sdf_Anhaengen(std::vector<T>& liste, T&& e) {
    if (!Sdf_Platz(liste, 1)) return false;
    // The room is already reserved, so this does not reallocate and cannot fail halfway.
    liste.push_back(std::move(e));
    return true;
}

// Texts already in sdfstrukturtexte: command names and words repeat, so each
// spelling is stored once however many statements use it.
struct SDF_TextHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view s) const noexcept { return std::hash<std::u16string_view>{}(s); }
};
std::unordered_map<std::u16string, uint32_t, SDF_TextHash, std::equal_to<>> sdftextstellen;

// Offsets held by entries mean nothing after this, so it has to go with emptying sdfstrukturliste.
// Without freigeben the memory is kept for the next run.
void SDF_TexteLeeren(bool freigeben) {
    sdfstrukturtexte.clear();
    sdftextstellen.clear();
    if (freigeben) sdfstrukturtexte.shrink_to_fit();
}

// Appends t (cut to the text limit) to the shared texts: its offset and
// length, false when the texts cannot grow. Shared: a spelling met before is
// not stored again.
bool SDF_TextAblegen(std::u16string_view t, bool teilen, uint32_t& anf, uint8_t& len) {
    t = t.substr(0, SDF_TEXTMAX);
    // The cut to 130 characters makes the length fit into eight bits.
    len = static_cast<uint8_t>(t.size());
    if (t.empty()) {
        anf = 0;
        return true;
    }
    // The names come from the keyword entries, whose texts stay where they
    // are: the place of a name met before is found by its address (and checked).
    struct Merk {
        const char16_t* p = nullptr;
        uint32_t anf = 0;
    };
    static Merk merk[64];
    // Picks one of 64 places from the address: 0x1230 shifted by 4 is 0x123, and its low six bits
    // give place 35. Two names on one place overwrite each other, which costs a lookup and nothing
    // else.
    Merk& m = merk[(reinterpret_cast<uintptr_t>(t.data()) >> 4) & 63];
    // The places outlive SDF_TexteLeeren, and an address may come to hold another text. The
    // comparison with the stored text is what makes a remembered offset valid.
    if (teilen && m.p == t.data() && m.anf + t.size() <= sdfstrukturtexte.size() &&
        std::u16string_view(sdfstrukturtexte).substr(m.anf, t.size()) == t) {
        anf = m.anf;
        return true;
    }
    if (teilen) {
        const auto it = sdftextstellen.find(t);
        if (it != sdftextstellen.end()) {
            anf = it->second;
            m = {t.data(), anf};
            return true;
        }
    }
    // Offsets have 32 bits; the test is written as a subtraction so that it cannot itself
    // overflow.
    if (sdfstrukturtexte.size() > std::numeric_limits<uint32_t>::max() - t.size()) return false;
    try {
        anf = static_cast<uint32_t>(sdfstrukturtexte.size());
        sdfstrukturtexte += t;
        if (teilen) {
            sdftextstellen.emplace(t, anf);
            m = {t.data(), anf};
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

} // namespace

bool SDF_StrukturListe::Anhaengen(const SDF_StrukturEintrag& e) {
    // True when all blocks are full. After Leeren(false) the count is 0 with the blocks still
    // there, so they are filled again before a new one is fetched.
    if (anzahl == bloecke.size() * BLOCK) {
        try {
            // Room for the pointer is made before the block is fetched, so push_back cannot throw
            // and lose the block.
            bloecke.reserve(bloecke.size() + 1);
        } catch (const std::bad_alloc&) {
            return false;
        }
        void* block = Mem_AllocSeiten(BLOCKBYTES);
        if (!block) return false;
        bloecke.push_back(static_cast<SDF_StrukturEintrag*>(block));
    }
    // Blocks never move, so references to entries stay good while the list grows; SDF_Paaren holds
    // such references. No destructor is run on entries here or in Leeren, so an entry must not own
    // memory.
    std::construct_at(&bloecke[anzahl / BLOCK][anzahl % BLOCK], e);
    ++anzahl;
    return true;
}

void SDF_StrukturListe::Leeren(bool freigeben) {
    anzahl = 0;
    if (!freigeben) return;
    for (SDF_StrukturEintrag* b : bloecke)
        Mem_FreeSeiten(b, BLOCKBYTES);
    bloecke.clear();
    bloecke.shrink_to_fit();
}

int Syshili_EintrSDFCmdFund(int32_t pos, const FarRef& satz, std::u16string_view name,
                            std::u16string_view text, std::u16string_view marke, int modus) {
    int16_t art = SDF_Art(name);
    if (!art) {
        // In mode 1 a command that is no structure statement is dropped and reported as success;
        // from mode 2 on it is entered as kind 300.
        if (modus < 2) return 0;
        art = SDF_ANDERE;
    }
    SDF_StrukturEintrag e;
    e.art = art;
    if (!SDF_TextAblegen(name, true, e.nameanf, e.namelen)) return 1;
    // The word as written is mostly the name itself.
    if (text.substr(0, SDF_TEXTMAX) == e.Name()) {
        e.textanf = e.nameanf;
        e.textlen = e.namelen;
    } else if (!SDF_TextAblegen(text, true, e.textanf, e.textlen)) {
        return 1;
    }
    // Labels are mostly unique: not worth looking up.
    if (!SDF_TextAblegen(marke, false, e.markeanf, e.markelen)) return 1;
    e.satz = satz;
    e.spalte = pos;
    // Syhili_SdfSpalte gets the address of the record too and can replace it along with the
    // column, so e.satz must be set before.
    if (modus != 3) e.spalte = Syhili_SdfSpalte(pos, &e.satz);
    return sdfstrukturliste.Anhaengen(e) ? 0 : 1;
}

int Eintr_SDFComment(std::u16string_view text, const FarRef& satz, int32_t block) {
    text = text.substr(0, SDF_KOMMMAX);
    if (sdfkommentartexte.size() > std::numeric_limits<uint32_t>::max() - text.size()) return 1;
    SDF_KommentarEintrag e;
    e.satz = satz;
    e.textanf = static_cast<uint32_t>(sdfkommentartexte.size());
    e.textlen = static_cast<uint8_t>(text.size());
    e.block = block;
    e.nummer = static_cast<int32_t>(sdfkommentarliste.size());
    if (!Sdf_Platz(sdfkommentartexte, text.size())) return 1;
    sdfkommentartexte += text;
    // Sdf_Anhaengen takes an rvalue, hence the copy. If the list cannot grow, the text just added
    // is cut off again, so no text remains without an entry.
    if (!Sdf_Anhaengen(sdfkommentarliste, SDF_KommentarEintrag(e))) sdfkommentartexte.resize(e.textanf);
    return 1;
}

void SDF_KommentarFund(CKalDoc* doc, const char16_t* text, const uint16_t* klassen, int anzahl,
                       const FarRef& satz) {
    // Comments are collected in check mode 2, which Check_SDFNeu sets for the outline.
    if (sdfpruefmodus < 2 || !doc || doc->m_sprache < 1 || doc->m_sprache > SHL_SPRACHEN) return;
    // Without classes the engine hands over a record with a line comment.
    if (klassen) {
        const int komm = Syhili_SprachTab[doc->m_sprache - 1].commentclass;
        if (!komm) return;
        // The class is in the low byte of each element; one comment character is enough for the
        // record to count.
        if (std::none_of(klassen, klassen + anzahl, [komm](uint16_t k) { return (k & 0xFF) == komm; }))
            return;
    }
    const SatzKopf* k = Get_Satz(satz, doc);
    if (!k) return;
    int32_t block = 1;
    if (!sdfkommentarliste.empty()) {
        const SatzKopf* vor = Get_Satz(Get_PrevSatz(satz, doc, nullptr), doc);
        const SatzKopf* letzt = Get_Satz(sdfkommentarliste.back().satz, doc);
        if (vor && letzt && vor->zeilnum == letzt->zeilnum) block = 2;
    }
    Eintr_SDFComment(std::u16string_view(text, static_cast<size_t>(std::max(anzahl, 0))), satz, block);
}

int SDF_PruefeWort(CKalDoc* doc, const char16_t* text, int laenge, int spalte) {
    if (spalte < 0 || spalte >= laenge) return 1;
    int anf = spalte;
    // A column just behind a word still finds it: in "/IF A" column 3 is the blank, the start
    // moves back to 1 and the end stays at 3, which gives IF.
    while (anf > 0 && Ist_SdfWortZeichen(text[anf - 1]))
        --anf;
    int ende = spalte;
    while (ende < laenge && Ist_SdfWortZeichen(text[ende]))
        ++ende;
    // Hyphens at the end do not belong to the name: "IF-" is looked up as "IF".
    while (ende > anf && text[ende - 1] == u'-')
        --ende;
    if (ende <= anf) return 1;
    sdfwortspalte = anf;
    // Returns 1 without a word, 2 for a word that is no keyword, 3 for a keyword that is no
    // structure statement and 0 for one that is.
    if (!doc || doc->m_sprache < 1 || doc->m_sprache > SHL_SPRACHEN) return 2;
    const Syhili_Sprache& sp = Syhili_SprachTab[doc->m_sprache - 1];
    const Syhili_WortEintrag* e = nullptr;
    int elen = 0;
    if (!Syhili_SucheIndex(sp.keywords, std::u16string_view(text + anf, static_cast<size_t>(ende - anf)),
                           &elen, &e) ||
        !e)
        return 2;
    // For an entry with a parameter record the record's name counts, so an alias is judged by the
    // command it stands for.
    const std::u16string_view name = e->param ? std::u16string_view(e->param->name) : sp.keywords.Text(*e);
    return SDF_Art(name) ? 0 : 3;
}

void SDF_ZeilenTextAn(std::u16string& s, CKalDoc* doc, size_t eintrag) {
    const auto& liste = sdfstrukturliste;
    const SDF_StrukturEintrag& e = liste[eintrag];
    const SatzKopf* k = Get_Satz(e.satz, doc);
    s += Format_Zeilennummer(k ? k->zeilnum : 0, 2);
    // The column is added when a neighbour in the list lies in the same record, since the line
    // number alone would then be ambiguous. It is counted from 1: column 4 is shown as "(5)".
    const bool nachbar = (eintrag > 0 && liste[eintrag - 1].satz == e.satz) ||
                         (eintrag + 1 < liste.size() && liste[eintrag + 1].satz == e.satz);
    if (!nachbar) return;
    char ziffern[16];
    const int n = std::snprintf(ziffern, sizeof ziffern, "(%ld)", static_cast<long>(e.spalte) + 1);
    s.append(ziffern, ziffern + std::max(n, 0));
}

std::u16string SDF_ZeilenText(CKalDoc* doc, size_t eintrag) {
    std::u16string s;
    SDF_ZeilenTextAn(s, doc, eintrag);
    return s;
}

int Check_SDFNeu(CKalDoc* doc, KdoZiel* view, const FarRef& satz, int16_t spalte, int sdftest, int modus,
                 int abbrechbar) {
    if (!doc) return 0;
    Set_BottomTab(2);
    // Stays 1 unless an outline run ends with a sound structure, so a return on the way leaves it
    // set.
    doc->m_outline.m_sdflauf = 1;
    if (!shlok || doc->m_sprache < 1 || doc->m_sprache > SHL_SPRACHEN) {
        if (!sdftest) Meld_ERR(Get_ResString(MELD_3683));
        return 2;
    }
    if (batchmodus || Syhili_SprachTab[doc->m_sprache - 1].kind != SHLART_SDF) return 0;
    // A record given by the caller turns the run into a query for its partner.
    const SDF_Lauf l{doc, view, !Ref_Null(satz), sdftest != 0, modus >= 2};
    Syhili_Sprache& sp = Syhili_SprachTab[doc->m_sprache - 1];
    Syhili_Anzeige puffer;
    if (!puffer.Bereit()) return 1;
    try {
        sdfstrukturliste.Leeren(false);
        SDF_TexteLeeren(false);
        sdfkommentarliste.clear();
        sdfkommentarliste.reserve(SDF_WACHSTUM);
        sdfkommentartexte.clear();
    } catch (const std::bad_alloc&) {
        return 1;
    }
    // Must run on every way out once the check mode is on. An outline run returns early here
    // because its entries and comments are still to be read after the check.
    auto freigeben = [&]() {
        sdfpruefmodus = 0;
        Syhili_SdfPruefLauf(false);
        if (l.gliederung) return;
        sdfstrukturliste.Leeren(true);
        SDF_TexteLeeren(true);
        sdfkommentarliste.clear();
        sdfkommentarliste.shrink_to_fit();
        sdfkommentartexte.clear();
        sdfkommentartexte.shrink_to_fit();
    };
    // Modes below 1 count as 1 and those above 2 as 2.
    sdfpruefmodus = static_cast<unsigned char>(std::clamp(modus, 1, 2));
    Syhili_SdfPruefLauf(true);
    const unsigned char altstatus = sdfzeilstatus;
    sdfzeilstatus = 0;
    Syhili_StmtTab.fehlend.clear();
    int weiter = 0; // continuation records of the last statement still to pass over
    SatzGang g(doc, doc->m_liste.erstsatz);
    while (g.Weiter()) {
        // A cancelled run skips the matching, as the list holds just a part of the procedure.
        if (abbrechbar && Msg_Pump(3)) {
            freigeben();
            sdfzeilstatus = altstatus;
            return 333;
        }
        const int32_t satzlaenge = g.Kopf().laenge;
        // A statement of three records sets weiter to 2, and the next two are skipped because they
        // were read with the first. The test stands before the length check, so an empty record
        // counts as one of them, but one of length -3 does not.
        if (weiter > 0 && satzlaenge != -3) {
            --weiter;
            continue;
        }
        if (satzlaenge <= 0) continue;
        const int n = puffer.Lesen(doc, view, g.Satz());
        if (n <= 0) continue;
        // What Syhili_ColorZeile does for an SDF language, without its copy:
        // the buffer is ours and may be turned into Unicode where it is.
        sdfpruefsatz = g.Satz();
        // Preset for this record: if the line is not examined below, the step stays at one record.
        sdfsatzanz = 1;
        if (!sp.keywords.index.empty()) {
            if (doc->m_format.code != codeunicode)
                Conv_Code(puffer.text.data(), n, codeunicode, doc->m_format.code);
            if (static_cast<size_t>(n) < puffer.text.size()) puffer.text[static_cast<size_t>(n)] = 0;
            Syhili_SdfZeile(doc, view, puffer.text.data(), nullptr, n, g.Satz());
        }
        weiter = std::max<int>(sdfsatzanz, 1) - 1;
    }
    sdfzeilstatus = altstatus;
    const bool gut = SDF_Paaren(l);
    int rc = 0;
    if (l.abfrage) {
        // The search runs even after a fault, as the pairs matched before it are already linked.
        if (SDF_SuchePartner(satz, spalte) == 4) rc = 4;
    } else if (gut && l.Pruefung()) {
        SDF_ListeStruktur(doc);
        Zeige_ArbFenster(doc);
        Meld_MSG(Get_ResString(MELD_3684));
    } else if (gut && l.sdftest) {
        Zeige_ArbFenster(doc);
    } else if (gut && l.gliederung) {
        doc->m_outline.m_sdflauf = 0;
    }
    // Comes last, since listing and partner search still read the entries and their texts.
    freigeben();
    return rc;
}
