// Parameter records of SDF commands, functions, macros and statements, their
// parameter files, and the statement lists of the programs that "//" lines feed.
#include "lang/sdfparam.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/satz.h"
#include "interp/kdotext.h"
#include "lang/syhili_datei.h"
#include "lang/syhili_wahl.h"
#include "platform/datei.h"
#include "platform/format.h"
#include "platform/ustring.h"

#include <algorithm>
#include <memory>
#include <new>
#include <sys/stat.h>

using std::u16string;
using std::u16string_view;

// Hangs parameter records on keyword entries and works out which program the "//" lines of a
// procedure feed. Syhili_ParaEinzel takes records from one pool under the control of
// sdfeintrmodus, and Syhili_LeseKdoParamFile fills a record from its file at the first call.
// Syhili_ErmProgramm is given the words of a command line in order, position 1 before 2, and on a
// hit makes a slot of Syhili_StmtTab current through aktslot and aktliste. Lookups with stmt set
// then search that list in place of the language's keywords.
unsigned char sdfeintrmodus = 0;
unsigned char sdfprogstatus = 0;
Syhili_StmtTabelle Syhili_StmtTab;
int sdfparamgrenze = SHL_PARAMPOOL;
int sdfparamueberlauf = 0;

namespace {

// Never enlarged once allocated: keyword entries and aktparam hold raw pointers to its elements,
// which a move would leave dangling.
std::unique_ptr<Syhili_ParamSatz[]> parampool; // allocated with the first record, kept for the run
int parampoolgroesse = 0;
int parambenutzt = 0;
Syhili_ParamSatz* aktparam = nullptr; // the record the aliases share
unsigned char progfolgt = 0;          // the program name follows as the next word
char16_t letzterparamtyp = 0;         // a blank type repeats it, across lines and files

// A name taken from a record or a command line becomes one component of a path:
// it must not climb out of its folder or reach into another.
bool Sicherer_Name(u16string_view n) {
    return !n.empty() && n != u"." && n != u".." && n.find(u'/') == u16string_view::npos &&
           n.find(u'\0') == u16string_view::npos;
}

bool Existiert(const u16string& pfad) {
    struct stat st {};
    return ::stat(kalw::NameToNative(pfad).c_str(), &st) == 0;
}

int Suche(const Syhili_WortPuffer* p, u16string_view text, int* laenge, const Syhili_WortEintrag** eintrag) {
    if (!p || p->Leer()) return 0;
    return Syhili_SucheIndex(*p, text, laenge, eintrag);
}

// The buffer that "//" lines (stmt) or the language's lines search.
const Syhili_WortPuffer& Haupt(unsigned char stmt, const Syhili_Sprache& sprache) {
    return stmt && Syhili_StmtTab.aktliste ? *Syhili_StmtTab.aktliste : sprache.keywords;
}

// The words of an SDF command line after "/" and an optional ".label".
std::vector<u16string> Kdo_Worte(u16string_view t) {
    // Text up to the first "/" is ignored and at most three words are kept. "/.LAB START-PROGRAM
    // EDT" gives START-PROGRAM and EDT: the dotted word is dropped because no word has been kept
    // before it.
    std::vector<u16string> w;
    size_t i = t.find(u'/');
    if (i == u16string_view::npos) return w;
    ++i;
    auto trenner = [](char16_t c) { return c == u' ' || c == u',' || c == u';' || c == u'(' || c == u')'; };
    while (i < t.size() && w.size() < 3) {
        while (i < t.size() && trenner(t[i]))
            ++i;
        size_t j = i;
        while (j < t.size() && !trenner(t[j]))
            ++j;
        if (j > i) {
            if (w.empty() && t[i] == u'.')
                ; // the label of the line
            else
                w.emplace_back(t.substr(i, j - i));
        }
        i = j;
    }
    return w;
}

u16string Satz_Text(const FarRef& r, CKalDoc* doc) {
    const SatzKopf* k = Get_Satz(r, doc);
    // Records with a zero or negative length carry no text to fetch, so callers get an empty
    // string for them as for a record that is not found.
    if (!k || k->laenge <= 0) return {};
    u16string t(static_cast<size_t>(k->laenge), u' ');
    Get_SatzText(r, doc, t.data());
    return t;
}

} // namespace

int Syhili_ParamAnzahl() {
    return parambenutzt;
}

void Syhili_SdfReset() {
    // Entries that still carry a param pointer dangle from here on, so keyword lists filled
    // earlier must be emptied or read again before they are searched.
    parampool.reset();
    parampoolgroesse = parambenutzt = 0;
    aktparam = nullptr;
    sdfparamgrenze = SHL_PARAMPOOL;
    sdfparamueberlauf = 0;
    sdfeintrmodus = sdfprogstatus = progfolgt = 0;
    letzterparamtyp = 0;
    Syhili_StmtTab = Syhili_StmtTabelle{};
}

int Syhili_ParaEinzel(u16string_view wort, Syhili_WortEintrag& eintrag, int32_t paramstep, uint8_t gross) {
    // Modes 1 to 4 share the record taken last, modes 5 to 8 take a new one, and mode 0 forgets
    // the current record so that a later alias cannot pick it up.
    switch (sdfeintrmodus) {
    case 0:
        aktparam = nullptr;
        return 0;
    case 1:
    case 2:
    case 3:
    case 4:
        eintrag.param = aktparam;
        return 0;
    case 5:
    case 6:
    case 7:
    case 8:
        break;
    default:
        return 0;
    }
    // The size is fixed at this first request. A later change of sdfparamgrenze has no effect
    // until Syhili_SdfReset drops the pool.
    if (!parampool) {
        try {
            parampool =
                std::make_unique<Syhili_ParamSatz[]>(static_cast<size_t>(std::max(sdfparamgrenze, 1)));
        } catch (const std::bad_alloc&) {
            ++sdfparamueberlauf;
            return 1;
        }
        parampoolgroesse = std::max(sdfparamgrenze, 1);
    }
    // On overflow the mode stays as it is, so a following alias asks for a record of its own and
    // is counted in sdfparamueberlauf as well.
    if (parambenutzt >= parampoolgroesse) {
        ++sdfparamueberlauf;
        return 1;
    }
    Syhili_ParamSatz& s = parampool[parambenutzt++];
    s.name = u16string(wort.substr(0, 66));
    s.namelen = static_cast<uint16_t>(s.name.size());
    s.mode = sdfeintrmodus;
    // State 0 means the parameter file has not been looked for yet; Syhili_LeseKdoParamFile moves
    // it to 1 (read) or 2 (no file).
    s.state = 0;
    s.params = Syhili_WortPuffer{};
    s.params.step = static_cast<uint32_t>(paramstep);
    s.params.gross = gross;
    aktparam = &s;
    eintrag.param = &s;
    // After a command or statement the next words are its aliases and share this record: three
    // words entered from mode 5 use up one record. Modes 6 and 7 stay, so functions and macros get
    // a record per word.
    if (sdfeintrmodus == 5) sdfeintrmodus = 1;
    if (sdfeintrmodus == 8) sdfeintrmodus = 2;
    return 0;
}

int Syshili_EintrParam(Syhili_Sprache& sprache, u16string_view zeile, Syhili_ParamSatz& satz, int modus) {
    if (zeile.size() < 2) return 0;
    const char16_t typ = zeile[0];
    const u16string_view wort = zeile.substr(1);
    // Type 1 is a parameter name and is stored as "WORD=", other types are values stored as
    // "=WORD". Syhili_SucheSDF builds the same spellings for its forms 2 and 1, so both places
    // must change together.
    const bool name = typ == u'1';
    const bool kdo = modus == 5 || modus == 8;
    Syhili_WortEintrag e;
    e.klasse = static_cast<uint16_t>(kdo ? (name ? sprache.cmdparclass : sprache.cmdvalclass)
                                         : (name ? sprache.fctparclass : sprache.fctvalclass));
    try {
        const u16string text = name ? u16string(wort) + u"=" : u"=" + u16string(wort);
        e.laenge = static_cast<uint16_t>(text.size());
        // The offset has to be taken before the text is appended. Entries hold offsets rather than
        // pointers, so texte may move while it grows.
        e.text = static_cast<uint32_t>(satz.params.texte.size());
        satz.params.texte += text;
        satz.params.texte.push_back(u'\0');
        satz.params.eintraege.push_back(e);
        // The index no longer covers the new entry. It stays empty until
        // Syhili_AufbauPointerleiste runs after the last line.
        satz.params.index.clear();
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

int Syhili_LeseKdoParamFile(Syhili_Sprache& sprache, Syhili_ParamSatz& satz, int modus) {
    // A record is tried once, whether or not a file was found, so a missing file costs no further
    // disk access.
    if (satz.state != 0) return 0;
    std::vector<u16string> versuche;
    if (Sicherer_Name(satz.name)) {
        if (modus == 8) {
            // A statement's file is looked for in the directory its program's list came from, with
            // no fallback to the other one. The current slot must therefore still be the one the
            // statement belongs to.
            const int slot = Syhili_StmtTab.aktslot;
            const unsigned char verz =
                slot >= 0 && slot < SHL_STMTSLOTS ? Syhili_StmtTab.slots[slot].verz : 0;
            if (verz == 1 || verz == 2)
                versuche.push_back((verz == 1 ? benutzerverz : loadpath) + u"shl/sdf/prog/" +
                                   Syhili_StmtTab.slots[slot].programm + u"/stmt/" + satz.name);
        } else if (modus >= 5 && modus <= 7) {
            const u16string_view unter = modus == 5   ? u"shl/sdf/cmd/"
                                         : modus == 6 ? u"shl/sdf/fct/"
                                                      : u"shl/ass/mac/";
            // The order is the priority: the bare name in the user directory, then in the
            // installation directory, then both again with ".txt". A bare name in the installation
            // directory thus beats a ".txt" file of the user.
            for (const u16string_view endung : {u16string_view(), u16string_view(u".txt")})
                for (const u16string* basis : {&benutzerverz, &loadpath})
                    if (!basis->empty())
                        versuche.push_back(*basis + u16string(unter) + satz.name + u16string(endung));
        }
    }
    for (const u16string& pfad : versuche) {
        const bool offen = Syhili_DateiLesen(pfad, [&](u16string& z) {
            while (!z.empty() && z.back() <= u' ')
                z.pop_back();
            if (z.size() < 2) return true;
            // Column 1 is a flag, column 2 the type and the word starts in column 3. Lines flagged
            // "+" count when shltsos is set.
            if (z[0] == u'+' && !shltsos) return true;
            char16_t typ = z[1];
            // The type is remembered before the length check below, so a line holding a type but
            // no word still sets the type for the blank ones after it.
            if (typ == u' ')
                typ = letzterparamtyp;
            else if (typ == u'1' || typ == u'2' || typ == u'3')
                letzterparamtyp = typ;
            else
                return true;
            if (!typ || z.size() < 3) return true;
            // The resolved type is written back because Syshili_EintrParam reads it from the first
            // character it is given.
            z[1] = typ;
            return Syshili_EintrParam(sprache, u16string_view(z).substr(1), satz, modus) == 0;
        });
        if (offen) {
            satz.state = 1;
            return Syhili_AufbauPointerleiste(satz.params, "Syhili_LeseKdoParamFile");
        }
    }
    satz.state = 2;
    return 0;
}

int Syhili_LeseStmtList(const u16string& pfad, Syhili_Sprache& sprache) {
    // The caller must have set aktliste already; Syhili_LadeStmtSlot does so just before the call.
    Syhili_WortPuffer* liste = Syhili_StmtTab.aktliste;
    const unsigned char altmodus = sdfeintrmodus;
    // A list may be read while another keyword file's entry mode is in force. It starts from mode
    // 0, and the old mode is put back even when the file cannot be read.
    sdfeintrmodus = 0;
    const bool offen = Syhili_DateiLesen(pfad, [&](u16string& z) {
        if (!Syhili_ZeileVorb(z)) return false;
        return z.empty() || Syhili_EintrZeile(1, z, sprache, 3) == 0;
    });
    sdfeintrmodus = altmodus;
    if (!offen) {
        Box_Fehler(kalw::Str_Format(Get_ResString(MELD_3440), pfad.c_str()));
        fehlerflag2 = 1;
        return 0;
    }
    if (liste) {
        // The list is complete now, so spare capacity is given back before the index is built over
        // the final entries.
        liste->eintraege.shrink_to_fit();
        liste->texte.shrink_to_fit();
        liste->gross = 0;
        liste->index.clear();
        Syhili_AufbauPointerleiste(*liste, "Syhili_LeseStmtList");
    }
    return 0;
}

int Syhili_LadeStmtSlot(Syhili_Sprache& sprache, u16string_view programm, int* slot) {
    if (programm.empty()) {
        Syhili_StmtTab = Syhili_StmtTabelle{};
        return 0;
    }
    // The name becomes a folder name in the path below, so one with a slash, or "." and "..", is
    // answered like a program without a list.
    if (!Sicherer_Name(programm)) return 2;
    const u16string* basen[2] = {&benutzerverz, &loadpath};
    // The user directory comes first and the first "stmt" folder found ends the search; the two
    // lists are not merged.
    for (int v = 0; v < 2; ++v) {
        if (Syhili_StmtTab.anzahl >= SHL_STMTSLOTS) return 1;
        if (basen[v]->empty()) continue;
        const u16string verz = *basen[v] + u"shl/sdf/prog/" + u16string(programm);
        if (!Existiert(verz + u"/stmt")) continue;
        const int n = Syhili_StmtTab.anzahl;
        Syhili_StmtSlot& s = Syhili_StmtTab.slots[n];
        s = Syhili_StmtSlot{};
        s.verz = static_cast<unsigned char>(v + 1);
        s.programm = u16string(programm.substr(0, 34));
        s.liste.step = static_cast<uint32_t>(sprache.keywordstep);
        // Slot and current list must be set before the read, which fills whatever aktliste points
        // to. The pointer stays good because the slots are a fixed array inside the table.
        ++Syhili_StmtTab.anzahl;
        Syhili_StmtTab.aktslot = n;
        Syhili_StmtTab.aktliste = &s.liste;
        Syhili_LeseStmtList(verz + u"/stmtlist", sprache);
        if (slot) *slot = n;
        return 0;
    }
    return 2;
}

int Syhili_SucheWort(unsigned char stmt, u16string_view text, u16string* voll, Syhili_Sprache& sprache) {
    // Without a blank, find gives npos and substr takes the whole text.
    const u16string_view wort = text.substr(0, text.find(u' '));
    const Syhili_WortEintrag* e = nullptr;
    if (!Suche(&Haupt(stmt, sprache), wort, nullptr, &e) || !e || !e->param) return 0;
    // Aliases share their command's record, so an alias yields the name of the word that opened
    // the record.
    if (voll) *voll = e->param->name;
    return 1;
}

int Syhili_ErmProgramm(u16string_view wort, int position, Syhili_Sprache& sprache, int* slot) {
    u16string programm;
    if (position == 1) {
        progfolgt = 0;
        u16string voll;
        // The assignment inside the return keeps sdfprogstatus equal to the result on every path.
        if (!(Syhili_SucheWort(0, wort, &voll, sprache) & 0xFF)) return sdfprogstatus = 0;
        if (voll == u"EXECUTE" || voll == u"START-PROGRAM" || voll == u"LOAD") {
            progfolgt = 1;
            return sdfprogstatus = 2;
        }
        // START-EDT names its program itself: the six characters of "START-" are cut and EDT is
        // looked up at position 1, without waiting for a second word.
        if (!voll.starts_with(u"START-")) return sdfprogstatus = 1;
        programm = voll.substr(6);
    } else if (position == 2 && progfolgt) {
        programm = u16string(wort);
        progfolgt = 0;
    } else {
        progfolgt = 0;
        return sdfprogstatus = 0;
    }
    if (programm == u"SIR-IP") programm = u"SIR";
    if (programm == u"ZIP-MANAGER") programm = u"BS2ZIP";
    for (int i = 0; i < Syhili_StmtTab.anzahl; ++i)
        if (Syhili_GleichOhneFall(Syhili_StmtTab.slots[i].programm, programm)) {
            Syhili_StmtTab.aktslot = i;
            Syhili_StmtTab.aktliste = &Syhili_StmtTab.slots[i].liste;
            if (slot) *slot = i;
            return sdfprogstatus = 4;
        }
    // A known miss is answered from memory. Without this list each line naming such a program
    // would probe the directories again.
    for (const u16string& f : Syhili_StmtTab.fehlend)
        if (Syhili_GleichOhneFall(f, programm)) return sdfprogstatus = 3;
    int neu = -1;
    if (Syhili_LadeStmtSlot(sprache, programm, &neu) != 0) {
        Syhili_StmtTab.fehlend.push_back(programm);
        return sdfprogstatus = 3;
    }
    if (slot) *slot = neu;
    return sdfprogstatus = 4;
}

int Syhili_SucheProgramm(CKalDoc* doc, Syhili_Sprache& sprache, const FarRef& satz) {
    for (FarRef r = Get_PrevSatz(satz, doc, nullptr); !Ref_Null(r); r = Get_PrevSatz(r, doc, nullptr)) {
        const u16string t = Satz_Text(r, doc);
        // Syhili_IstSDFZeile has to run first: sdfzeilenmodus is read as its result for this very
        // line, with 1 for a command line.
        if (!Syhili_IstSDFZeile(t.data(), static_cast<int>(t.size())) || sdfzeilenmodus != 1) continue;
        const std::vector<u16string> w = Kdo_Worte(t);
        if (w.empty()) continue;
        int st = Syhili_ErmProgramm(w[0], 1, sprache, nullptr);
        // State 2 means that the second word is the program. A line that ends after START-PROGRAM
        // counts as no start.
        if (st == 2) st = w.size() > 1 ? Syhili_ErmProgramm(w[1], 2, sprache, nullptr) : 0;
        if (st == 4) {
            doc->m_sprachstand.stmtaktiv = 1;
            return 0;
        }
    }
    // Notes the failed search in the document's language state.
    doc->m_sprachstand.stmtgesucht = 1;
    return 1;
}

int Syhili_SdfProgBloecke(CKalDoc* doc, char16_t* ausgabe, int kapazitaet, int* anzahl) {
    if (anzahl) *anzahl = 0;
    if (!doc || !doc->m_sprache) return 1;
    Syhili_Sprache& sprache = Syhili_SprachTab[doc->m_sprache - 1];
    if (sprache.keywords.Leer()) return 2;
    if (kapazitaet <= 0) return 3;
    constexpr int EINTRAG = 59;
    int n = 0;
    u16string programm;
    bool offen = false;
    int32_t erste = 0, letzte = 0;
    // Writes one entry of 59 characters: name in 0 to 33, first line number in 35 to 45, last in
    // 47 to 57, a zero in 58. Positions 34 and 46 stay blank. The caller must make sure that n is
    // below kapazitaet.
    auto schliessen = [&]() {
        char16_t* e = ausgabe + static_cast<size_t>(n) * EINTRAG;
        std::fill(e, e + EINTRAG, u' ');
        std::copy_n(programm.begin(), std::min<size_t>(programm.size(), 34), e);
        const u16string a = Format_Zeilennummer(erste, 3);
        std::copy_n(a.begin(), std::min<size_t>(a.size(), 11), e + 35);
        const u16string b = Format_Zeilennummer(letzte, 3);
        std::copy_n(b.begin(), std::min<size_t>(b.size(), 11), e + 47);
        e[EINTRAG - 1] = 0;
        ++n;
        offen = false;
    };
    for (FarRef r = doc->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, doc, nullptr)) {
        const SatzKopf* k = Get_Satz(r, doc);
        if (!k) continue; // a record's length never reaches 32,768
        const int32_t zeile = k->zeilnum;
        const u16string t = Satz_Text(r, doc);
        if (!Syhili_IstSDFZeile(t.data(), static_cast<int>(t.size()))) continue;
        if (sdfzeilenmodus == 1) {
            // Any command line ends an open block. The capacity is checked right after closing, so
            // the next block is opened only while there is room for its entry.
            if (offen) {
                schliessen();
                if (n >= kapazitaet) {
                    if (anzahl) *anzahl = n;
                    return 3;
                }
            }
            const std::vector<u16string> w = Kdo_Worte(t);
            if (!w.empty()) {
                int slot = -1;
                int st = Syhili_ErmProgramm(w[0], 1, sprache, &slot);
                if (st == 2) st = w.size() > 1 ? Syhili_ErmProgramm(w[1], 2, sprache, &slot) : 0;
                // A command that starts no program leaves the name alone, so statements after it
                // form a new block under the same program.
                if (st == 4 && slot >= 0) programm = Syhili_StmtTab.slots[slot].programm;
            }
        } else if (sdfzeilenmodus == 2 && !programm.empty()) {
            if (!offen) {
                offen = true;
                erste = zeile;
            }
            letzte = zeile;
        }
    }
    if (offen && n < kapazitaet) schliessen();
    if (anzahl) *anzahl = n;
    return 0;
}

int Syhili_SucheSDF(unsigned char stmt, Syhili_Sprache& sprache, int form, const Syhili_WortPuffer* param,
                    const Syhili_WortPuffer& haupt, u16string_view wort, int* laenge,
                    const Syhili_WortEintrag** eintrag, bool auchsprache) {
    const Syhili_WortPuffer& h = stmt && Syhili_StmtTab.aktliste ? *Syhili_StmtTab.aktliste : haupt;
    if (form >= 1 && form <= 3) {
        const u16string text = form == 1   ? u"=" + u16string(wort)
                               : form == 2 ? u16string(wort) + u"="
                                           : u16string(wort) + u"(";
        int k = Suche(param, text, laenge, eintrag);
        if (!k && auchsprache) k = Suche(&h, text, laenge, eintrag);
        if (k) {
            // The added "=" or "(" was counted in the match but is not part of the caller's word:
            // a hit on "=YES" has length 4 and is reported as 3.
            if (laenge) --*laenge;
            return k;
        }
    }
    if (const int k = Suche(param, wort, laenge, eintrag)) return k;
    const int k = Suche(&h, wort, laenge, eintrag);
    // In a value, name or call position a word that happens to be a command is not taken for one.
    if (k && form != 0 && k == sprache.commandclass) return 0;
    return k;
}
