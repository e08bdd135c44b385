// Named variable sets, variable-set files and the VAR command.
//
// File layout (little-endian): the 24 ASCII characters of the header, then per
// entry that carries a value its kind letter and number byte and the value (F and
// I 8 bytes, L 4 bytes, S a 16-bit length and that many UTF-16 units), then the
// end record 0,0. Files of the first version hold S texts as 8-bit characters.
// A save goes to a temporary file beside the target that replaces it only once
// it was written whole, so a failing save never leaves a cut-off set behind.
#include "interp/variablen.h"

#include "core/codetab.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "commands/status.h"
#include "core/protokoll.h"
#include "interp/kdohandler.h"
#include "interp/kdoziel.h"
#include "view/kalview.h"
#include "interp/textoperand.h"
#include "platform/format.h"
#include "platform/sicherspeichern.h"
#include "platform/ustring.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <memory>
#include <new>
#include <unistd.h>
#include <vector>

VariSetListe varisets;

namespace {

constexpr char VARI_KOPF2[] = "VARI_FILE_HEADER_000002_";
constexpr char VARI_KOPF1[] = "VARI_FILE_HEADER_000001_";
constexpr size_t VARI_KOPFLEN = 24;
constexpr size_t PFAD_MAX = 255;   // file names are cut to a 256-character buffer with its terminator
constexpr size_t SETNAME_MAX = 32; // longest name RELEASE accepts
constexpr char16_t ANZEIGE_SET[] = u"@@__@@"; // DISPLAY parks the live variables here

struct SetLoescher {
    void operator()(VariData* s) const { Free_VariData(s); }
};
using SetZeiger = std::unique_ptr<VariData, SetLoescher>;

SetZeiger Neuer_Set() {
    return SetZeiger(Get_NeuVariData());
}

std::u16string ResText(int id) {
    return Get_ResString(id);
}

void Melde_Parameterfehler() {
    Meld_ERRNr(3021);
}

// "%s\n%s\n%s": message, file name, the C library's error text.
void Melde_Dateifehler(int id, const std::u16string& pfad) {
    const std::u16string systext = Get_ErrnoText();
    std::u16string t = ResText(id);
    t.append(u"\n").append(pfad).append(u"\n").append(systext);
    Meld_ERR(t);
}

void Melde_SetFehlt(std::u16string_view name) {
    std::u16string t = ResText(3312);
    t.append(u"\n").append(name);
    Meld_ERR(t);
}

// Evaluates a text operand; false when it does not evaluate or is empty.
bool Lies_Operand(const char16_t* operand, CKalDoc* doc, std::u16string& wert) {
    std::vector<char16_t> puf(static_cast<size_t>(maxsatzlen) + 1);
    short len = 0;
    const char16_t* ende = nullptr;
    if (!operand || Ausw_TextOperand(operand, puf.data(), &len, &ende, doc, 0, 0) < 0 || len <= 0)
        return false;
    wert.assign(puf.data(), static_cast<size_t>(len));
    return true;
}

// The name operand of the set functions; a bad or empty one is reported (when
// melden) and marks the procedure's error.
bool Lies_NamenOperand(const char16_t* operand, CKalDoc* doc, std::u16string& name, bool melden) {
    if (Lies_Operand(operand, doc, name)) return true;
    if (melden) Melde_Parameterfehler();
    fehlerflag = 1;
    return false;
}

unsigned char Stufe_Fuer(std::u16string_view name) {
    return !name.empty() && name[0] == u'*' ? static_cast<unsigned char>(inputstufe + 1) : 0;
}

void Aushaengen(VariSetKnoten* k) {
    (k->vorher ? k->vorher->naechst : varisets.anfang) = k->naechst;
    (k->naechst ? k->naechst->vorher : varisets.ende) = k->vorher;
    Free_VariData(k->set);
    delete k;
}

int Speich_Name(const VariData* set, const std::u16string& name) {
    if (VariSetKnoten* k = Such_VariDataName(name)) return Copy_VariData(k->set, set) ? 3 : 0;
    auto* k = new (std::nothrow) VariSetKnoten;
    if (!k) return 3;
    k->set = Get_NeuVariData();
    try {
        k->name = name;
    } catch (const std::bad_alloc&) {
        Free_VariData(k->set);
        k->set = nullptr;
    }
    if (!k->set || Copy_VariData(k->set, set)) {
        Free_VariData(k->set);
        delete k;
        return 3;
    }
    k->stufe = Stufe_Fuer(name);
    k->vorher = varisets.ende;
    (varisets.ende ? varisets.ende->naechst : varisets.anfang) = k;
    varisets.ende = k;
    return 0;
}

std::u16string Pfad_Aus(const std::u16string& name) {
    return name.substr(0, PFAD_MAX);
}

// Little-endian packing of the file's fixed-width values.
template <class T> void Haenge_An(std::string& aus, T wert) {
    unsigned char b[sizeof(T)];
    std::memcpy(b, &wert, sizeof(T));
    if constexpr (std::endian::native == std::endian::big) std::reverse(b, b + sizeof(T));
    aus.append(reinterpret_cast<const char*>(b), sizeof(T));
}

template <class T> bool Lies_Wert(std::FILE* f, T& wert) {
    unsigned char b[sizeof(T)];
    if (std::fread(b, 1, sizeof(T), f) != sizeof(T)) return false;
    if constexpr (std::endian::native == std::endian::big) std::reverse(b, b + sizeof(T));
    std::memcpy(&wert, b, sizeof(T));
    return true;
}

std::string Datei_Inhalt(const VariData* set) {
    std::string aus(VARI_KOPF2, VARI_KOPFLEN);
    for (const VariEintrag& e : set->eintrag) {
        if (e.unbesetzt) continue;
        aus.push_back(e.art);
        aus.push_back(static_cast<char>(e.nummer));
        switch (e.art) {
        case 'F':
            Haenge_An(aus, e.f);
            break;
        case 'I':
            Haenge_An(aus, e.i);
            break;
        case 'L':
            Haenge_An(aus, e.l);
            break;
        default: {
            const size_t len = std::min<size_t>(e.s.size(), UINT16_MAX);
            Haenge_An(aus, static_cast<uint16_t>(len));
            for (size_t k = 0; k < len; ++k)
                Haenge_An(aus, static_cast<uint16_t>(e.s[k]));
        }
        }
    }
    aus.append(2, '\0');
    return aus;
}

// Reads the records after the header; false on an unknown kind, a number above 99
// or a short read.
bool Lies_Saetze(std::FILE* f, VariData* set, bool version1) {
    for (;;) {
        unsigned char kopf[2];
        if (std::fread(kopf, 1, 2, f) != 2) return false;
        if (kopf[0] == 0 && kopf[1] == 0) return true;
        const char* arten = "FILS";
        const char* art = kopf[0] ? std::strchr(arten, kopf[0]) : nullptr;
        if (!art || kopf[1] >= VARI_ANZ) return false;
        VariEintrag& e = set->eintrag[(art - arten) * VARI_ANZ + kopf[1]];
        bool ok = true;
        switch (*art) {
        case 'F':
            ok = Lies_Wert(f, e.f);
            break;
        case 'I':
            ok = Lies_Wert(f, e.i);
            break;
        case 'L':
            ok = Lies_Wert(f, e.l);
            break;
        default: {
            uint16_t len = 0;
            if (!Lies_Wert(f, len)) return false;
            std::u16string s(len, u'\0');
            for (uint16_t k = 0; ok && k < len; ++k) {
                if (version1) {
                    uint8_t b = 0;
                    ok = Lies_Wert(f, b);
                    s[k] = b;
                } else {
                    uint16_t w = 0;
                    ok = Lies_Wert(f, w);
                    s[k] = static_cast<char16_t>(w);
                }
            }
            e.s.swap(s);
        }
        }
        if (!ok) return false;
        e.unbesetzt = 0;
    }
}

// Writes all bytes through a temporary file beside the target that replaces it in
// one rename (kalw::SicherSpeichern: created exclusively, noted for the clean-up of
// killed runs). A link is followed to the file it names, and that file keeps its
// permissions; one the user may not write stays as it is. Returns 0, or the message
// number of the step that failed (errno tells why).
int Schreib_Ersetzend(const std::string& name, const std::string& inhalt) {
    kalw::SicherSpeichern sicher;
    if (int rc = sicher.Begin(kalw::NameFromNative(name))) {
        errno = rc;
        return 3069;
    }
    int rc = sicher.GetDatei().Write(inhalt.data(), inhalt.size());
    if (rc == 0) rc = sicher.Commit(true);
    if (rc == 0) return 0;
    sicher.Discard();
    errno = rc;
    return 3070;
}

// Splits "F=name,rest" or "M=name,rest" at the first comma outside quotes.
struct VarArgument {
    bool datei = false;
    std::u16string operand;
    std::u16string rest;
    bool hatrest = false;
};

bool Zerlege_Argument(std::u16string_view text, VarArgument& arg) {
    if (text.size() < 2 || text[1] != u'=') return false;
    const char16_t art = Gross_Uni(text[0]);
    if (art != u'F' && art != u'M') return false;
    arg.datei = art == u'F';
    const char16_t q = quotezeichen[0];
    bool inquote = false;
    size_t k = 2;
    for (; k < text.size(); ++k) {
        if (text[k] == q)
            inquote = !inquote;
        else if (text[k] == u',' && !inquote)
            break;
    }
    arg.operand.assign(text.substr(2, k - 2));
    arg.hatrest = k < text.size();
    if (arg.hatrest) arg.rest.assign(text.substr(k + 1));
    return !arg.operand.empty();
}

// The list text of LOAD and SAVE; null (all variables) when there is none.
const char16_t* Listentext(const VarArgument& arg) {
    return arg.hatrest && !arg.rest.empty() ? arg.rest.c_str() : nullptr;
}

} // namespace

void Loesche_VariSets() {
    while (varisets.anfang)
        Aushaengen(varisets.anfang);
}

VariSetKnoten* Such_VariDataName(std::u16string_view name) {
    for (VariSetKnoten* k = varisets.anfang; k; k = k->naechst) {
        if (k->name != name) continue;
        if (!name.empty() && name[0] == u'*' && k->stufe != inputstufe + 1) continue;
        return k;
    }
    return nullptr;
}

int Speich_VariDataName(const VariData* set, const char16_t* operand, CKalDoc* doc) {
    std::u16string name;
    if (!Lies_NamenOperand(operand, doc, name, true)) return 1;
    return Speich_Name(set, name);
}

int Lade_VariDataName(VariData* set, const char16_t* operand, CKalDoc* doc, bool melden) {
    std::u16string name;
    if (!Lies_NamenOperand(operand, doc, name, melden)) return 1;
    const VariSetKnoten* k = Such_VariDataName(name);
    if (!k) {
        if (melden) Melde_SetFehlt(name);
        fehlerflag = 1;
        return 2;
    }
    return Copy_VariData(set, k->set) ? 3 : 0;
}

int Lese_VariDatei(VariData* set, const char16_t* operand, CKalDoc* doc, bool melden) {
    std::u16string name;
    if (!Lies_NamenOperand(operand, doc, name, melden)) return 1;
    const std::u16string pfad = Pfad_Aus(name);
    std::FILE* f = std::fopen(kalw::NameToNative(pfad).c_str(), "rb");
    if (!f) {
        if (melden) {
            Melde_Dateifehler(3061, pfad);
            dmsflag = 1;
        }
        return 1;
    }
    errno = 0; // a malformed file has no system error text
    char kopf[VARI_KOPFLEN];
    bool ok = std::fread(kopf, 1, VARI_KOPFLEN, f) == VARI_KOPFLEN;
    const bool version1 = ok && std::memcmp(kopf, VARI_KOPF1, VARI_KOPFLEN) == 0;
    ok = ok && (version1 || std::memcmp(kopf, VARI_KOPF2, VARI_KOPFLEN) == 0);
    try {
        ok = ok && Lies_Saetze(f, set, version1);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    std::fclose(f);
    if (ok) return 0;
    if (melden) Melde_Dateifehler(3062, pfad);
    return 2;
}

int Schreib_VariDatei(const VariData* set, const char16_t* operand, CKalDoc* doc) {
    std::u16string name;
    if (!Lies_NamenOperand(operand, doc, name, true)) return 1;
    const std::u16string pfad = Pfad_Aus(name);
    int meldung = 0;
    try {
        meldung = Schreib_Ersetzend(kalw::NameToNative(pfad), Datei_Inhalt(set));
    } catch (const std::bad_alloc&) {
        meldung = 3070;
        errno = ENOMEM;
    }
    if (meldung == 0) return 0;
    Melde_Dateifehler(meldung, pfad);
    dmsflag = 1;
    return 1;
}

void Free_VariDataStufe() {
    for (VariSetKnoten* k = varisets.anfang; k;) {
        VariSetKnoten* naechst = k->naechst;
        if (k->stufe != 0 && k->stufe == inputstufe + 1) Aushaengen(k);
        k = naechst;
    }
}

int Load_VariData(CKalDoc* doc, KdoZiel*, const char16_t*, char16_t* text, int laenge) {
    VarArgument arg;
    short liste[VARIDATA_ANZ];
    const std::u16string_view argument(text, laenge > 0 ? static_cast<size_t>(laenge) : 0);
    if (!Zerlege_Argument(argument, arg) || Ausw_VariListe(liste, Listentext(arg), true)) {
        Melde_Parameterfehler();
        return 1;
    }
    SetZeiger quelle = Neuer_Set(), live = Neuer_Set();
    if (!quelle || !live) return 1;
    const int rc = arg.datei ? Lese_VariDatei(quelle.get(), arg.operand.c_str(), doc, true)
                             : Lade_VariDataName(quelle.get(), arg.operand.c_str(), doc, true);
    if (rc) return 1;
    // The live variables change only once the source was read completely.
    if (Read_VariData(live.get()) || Mix_VariData(live.get(), quelle.get(), liste) ||
        Write_VariData(live.get()))
        return 1;
    return 0;
}

int Save_VariData(CKalDoc* doc, KdoZiel*, const char16_t*, char16_t* text, int laenge) {
    VarArgument arg;
    short liste[VARIDATA_ANZ];
    const std::u16string_view argument(text, laenge > 0 ? static_cast<size_t>(laenge) : 0);
    if (!Zerlege_Argument(argument, arg)) {
        Melde_Parameterfehler();
        return 1;
    }
    bool update = false;
    if (arg.hatrest && !arg.rest.empty() && Gross_Uni(arg.rest[0]) == u'U') {
        update = true;
        arg.rest.erase(0, arg.rest.size() > 1 && arg.rest[1] == u',' ? 2 : 1);
    }
    if (Ausw_VariListe(liste, Listentext(arg), false)) {
        Melde_Parameterfehler();
        return 1;
    }
    SetZeiger ziel = Neuer_Set(), live = Neuer_Set();
    if (!ziel || !live) return 1;
    if (update) {
        // A missing file or set is no error: the save creates it.
        if (arg.datei)
            Lese_VariDatei(ziel.get(), arg.operand.c_str(), doc, false);
        else
            Lade_VariDataName(ziel.get(), arg.operand.c_str(), doc, false);
    }
    if (Read_VariData(live.get()) || Mix_VariData(ziel.get(), live.get(), liste)) return 1;
    const int rc = arg.datei ? Schreib_VariDatei(ziel.get(), arg.operand.c_str(), doc)
                             : Speich_VariDataName(ziel.get(), arg.operand.c_str(), doc);
    return rc ? 1 : 0;
}

int Release_VariData(CKalDoc* doc, KdoZiel*, const char16_t*, char16_t* text, int laenge) {
    const std::u16string_view argument(text, laenge > 0 ? static_cast<size_t>(laenge) : 0);
    if (argument.size() == 3 && Gross_Uni(argument[0]) == u'A' && Gross_Uni(argument[1]) == u'L' &&
        Gross_Uni(argument[2]) == u'L') {
        Loesche_VariSets();
        return 0;
    }
    const std::u16string operand(argument);
    std::u16string name;
    if (!Lies_Operand(operand.c_str(), doc, name) || name.size() > SETNAME_MAX) {
        Melde_Parameterfehler();
        return 1;
    }
    VariSetKnoten* k = Such_VariDataName(name);
    if (!k) {
        Melde_SetFehlt(name);
        return 2;
    }
    Aushaengen(k);
    return 0;
}

static void Prot_Zeile16(const std::u16string& text) {
    Prot_PrefixText(u"", 0, text.c_str(), static_cast<int>(text.size()), 1);
}

int Display_VariData(CKalDoc* doc, KdoZiel* view, const char16_t* kdowort, char16_t* text, int laenge) {
    if (laenge <= 0) {
        if (!varisets.anfang) {
            Prot_Zeile16(u"No variable-set is existing");
            return 0;
        }
        Prot_Zeile16(u"Listing of variable-sets");
        for (const VariSetKnoten* k = varisets.anfang; k; k = k->naechst) {
            if (!k->name.empty() && k->name[0] == u'*')
                Prot_Zeile16(kalw::Str_Format(u"Step=%d  Name=%s", k->stufe - 1, k->name));
            else
                Prot_Zeile16(k->name);
        }
        Prot_Zeile16(u"End of variable-set-listing");
        return 0;
    }
    // The live variables are parked in a set of their own while the shown set
    // occupies them for the STATUS listing, and always come back.
    SetZeiger live = Neuer_Set();
    if (!live || Read_VariData(live.get()) || Speich_Name(live.get(), ANZEIGE_SET)) return 1;
    const std::u16string operand(text, static_cast<size_t>(laenge));
    char16_t leer[1] = {0};
    int rc = Kdo_Aufruf(Kdo_Delete, doc, view, u"DAV", leer, 0) ? 1 : 0;
    if (rc == 0) {
        // A set that cannot be loaded fails the command too: its error was reported.
        rc = Load_VariData(doc, view, kdowort, text, laenge) ? 1 : 0;
        if (rc == 0) {
            Prot_Zeile16(u"Content of Variables of " + operand);
            char16_t sta[1] = {0};
            if (Kdo_Aufruf(Kdo_Status, doc, view, u"STA", sta, 0)) rc = 1;
            if (Kdo_Aufruf(Kdo_Delete, doc, view, u"DAV", leer, 0)) rc = 1;
        }
    }
    VariSetKnoten* k = Such_VariDataName(ANZEIGE_SET);
    if (!k || Write_VariData(k->set)) rc = 1;
    if (k) Aushaengen(k);
    return rc;
}

int Kdo_Var(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    CKalView* view = Ziel_View(ziel);
    if (laenge <= 0 || !text) {
        Melde_Parameterfehler();
        return 1;
    }
    char16_t* rest = text + 1;
    const int restlen = laenge - 1;
    switch (Gross_Uni(text[0])) {
    case u'D':
        return Display_VariData(doc, view, kdowort, rest, restlen);
    case u'L':
        return Load_VariData(doc, view, kdowort, rest, restlen);
    case u'R':
        return Release_VariData(doc, view, kdowort, rest, restlen);
    case u'S':
        return Save_VariData(doc, view, kdowort, rest, restlen);
    default:
        Melde_Parameterfehler();
        return 1;
    }
}
