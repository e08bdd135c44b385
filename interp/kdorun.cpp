// RUN: calls an entry of a user-function library with values from the command
// line and the variables, and writes the results back into the variables.
// Libraries are looked for by the system's loader under the name given
// (default "libkaluser.so": a name without '/' goes through the loader's search
// path) and stay loaded; the program never unloads them.
#include "core/meldnr.h"
#include "interp/userfunktion.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "interp/kdohandler.h"
#include "interp/kdoziel.h"
#include "interp/textoperand.h"
#include "interp/variablen.h"
#include "platform/bibliothek.h"
#include "platform/format.h"

#include <memory>
#include <vector>

UserDllLib* userdllliste = nullptr;

namespace {

constexpr char16_t STANDARD_BIBLIOTHEK[] = u"libkaluser.so";
constexpr char16_t CDECL_WORT[] = u",CDECL";
constexpr int CDECL_LAENGE = 6;

int ParamFehler() {
    Meld_ERRNr(MELD_3021);
    return 1;
}

// A text operand into a string (roh: names keep their case). false when it does not evaluate.
bool Operand(const char16_t*& p, CKalDoc* doc, unsigned char roh, std::u16string& aus) {
    std::vector<char16_t> puf(static_cast<size_t>(satzpuflen) + 1, 0);
    short laenge = 0;
    const char16_t* ende = nullptr;
    if (Ausw_TextOperand(p, puf.data(), &laenge, &ende, doc, roh, 0) < 0 || !ende) return false;
    aus.assign(puf.data(), static_cast<size_t>(laenge));
    p = ende;
    return true;
}

// A variable reference "#In" / "#Sn" at p followed by a comma or the end: its
// number, else -1. ungueltig is set when the reference is malformed (3021).
int VarReferenz(const char16_t* p, char16_t art, const char16_t** ende, bool& ungueltig) {
    ungueltig = false;
    if (p[0] != variablesign[0] || Gross_Ascii(p[1]) != art) return -1;
    const char16_t* z = p + 2;
    int nr = 0, stellen = 0;
    while (*z >= u'0' && *z <= u'9' && stellen < 4) {
        nr = nr * 10 + (*z - u'0');
        ++z, ++stellen;
    }
    const bool abgeschlossen = *z == u',' || *z == 0;
    if (art == u'I') {
        if (stellen == 0 || !abgeschlossen || nr > 99) {
            ungueltig = true;
            return -1;
        }
    } else {
        if (stellen == 0 || !abgeschlossen) return -1; // evaluated as a text operand
        if (nr > 99) {
            ungueltig = true;
            return -1;
        }
    }
    *ende = z;
    return nr;
}

} // namespace

int Lade_UserFunktion(const std::u16string& lib, const std::u16string& entry, UserDllLib** libknoten,
                      UserDllEntry** entryknoten) {
    UserDllLib* l = userdllliste;
    UserDllLib** anhang = &userdllliste;
    for (; l && l->name != lib; l = l->next)
        anhang = &l->next;
    if (!l) {
        // Kept for the life of the program: a loaded library is never unloaded.
        auto* bib = new kalw::Bibliothek;
        if (bib->Load(lib) != 0) {
            Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3421), lib, bib->GetFehlerText()));
            delete bib;
            return 1;
        }
        l = new UserDllLib;
        l->name = lib;
        l->modul = bib;
        *anhang = l;
    }
    UserDllEntry* e = l->entries;
    UserDllEntry** eanhang = &l->entries;
    for (; e && e->name != entry; e = e->next)
        eanhang = &e->next;
    if (!e) {
        auto* bib = static_cast<kalw::Bibliothek*>(l->modul);
        void* adresse = bib->GetSymbol(entry);
        if (!adresse) {
            std::u16string grund = bib->GetFehlerText();
            Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3420), entry, lib, grund));
            return 1;
        }
        e = new UserDllEntry;
        e->name = entry;
        e->adresse = adresse;
        *eanhang = e;
    }
    *libknoten = l;
    *entryknoten = e;
    return 0;
}

int Kdo_Run(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    if (!text || laenge <= 0 || Gross_Ascii(text[0]) != u'E' || text[1] != u'=') return ParamFehler();
    const char16_t* p = text + 2;
    std::u16string entry;
    if (!Operand(p, doc, 1, entry) || entry.size() > static_cast<size_t>(USERDLL_ENTRYMAX))
        return ParamFehler();
    bool cdecl = false;
    {
        std::u16string gross = entry;
        for (char16_t& c : gross)
            c = Gross_Ascii(c);
        if (gross.find(CDECL_WORT) != std::u16string::npos) {
            cdecl = true;
            entry.resize(entry.size() >= CDECL_LAENGE ? entry.size() - CDECL_LAENGE : 0);
        }
    }
    std::u16string lib = STANDARD_BIBLIOTHEK;
    if (p[0] == u',' && Gross_Ascii(p[1]) == u'M' && p[2] == u'=') {
        p += 3;
        if (!Operand(p, doc, 1, lib) || lib.size() > static_cast<size_t>(USERDLL_NAMEMAX))
            return ParamFehler();
    }

    UserDllParam param[USERDLL_PARAMANZ] = {};
    UserDllParam* zeiger[USERDLL_PARAMANZ] = {};
    // What was handed in, kept apart: the function may overwrite its descriptors.
    UserDllParam gegeben[USERDLL_PARAMANZ] = {};
    std::vector<std::unique_ptr<char16_t[]>> puffer; // the text buffers of this call
    int anz = 0;
    while (*p) {
        if (*p != u',' || anz == USERDLL_PARAMANZ) return ParamFehler();
        ++p;
        UserDllParam& d = param[anz];
        d.art = u'S';
        d.referenz = u' ';
        d.varnr = -1;
        d.auslaenge = -1;
        bool ungueltig = false;
        const char16_t* ende = nullptr;
        int nr = VarReferenz(p, u'I', &ende, ungueltig);
        if (ungueltig) return ParamFehler();
        if (nr >= 0) {
            d.art = u'I';
            d.referenz = u'R';
            d.varnr = static_cast<int16_t>(nr);
            d.inlaenge = 8;
            d.wert = Get_VarI(nr);
            p = ende;
        } else {
            auto buf = std::make_unique<char16_t[]>(static_cast<size_t>(satzpuflen) + 1);
            nr = VarReferenz(p, u'S', &ende, ungueltig);
            if (ungueltig) return ParamFehler();
            if (nr >= 0) {
                d.referenz = u'R';
                d.varnr = static_cast<int16_t>(nr);
                d.inlaenge = Get_VarS(nr, buf.get(), true);
                p = ende;
            } else {
                std::u16string wert;
                if (!Operand(p, doc, 0, wert)) return ParamFehler();
                std::copy(wert.begin(), wert.end(), buf.get());
                buf[wert.size()] = 0;
                d.inlaenge = static_cast<int32_t>(wert.size());
            }
            d.text = buf.get();
            puffer.push_back(std::move(buf));
        }
        zeiger[anz] = &d;
        gegeben[anz] = d;
        ++anz;
    }

    UserDllLib* l = nullptr;
    UserDllEntry* e = nullptr;
    if (Lade_UserFunktion(lib, entry, &l, &e)) return 1;

    // One extra unit keeps the message terminated whatever the function leaves.
    std::vector<char16_t> meldung(static_cast<size_t>(USERDLL_MELDLEN) + 1, 0);
    UserDllInfo info{};
    info.version = 1;
    info.meldung = meldung.data();
    const int code = doc ? doc->m_format.code : codestandard;
    info.codeart = code == codeunicode ? u'U' : u'C';
    if (const char16_t* name = Get_CodeName(code)) {
        for (int i = 0; name[i] && i < 20; ++i)
            info.codename[i] = name[i];
    }
    // One calling convention on this platform: ",CDECL" is accepted and changes nothing.
    (void)cdecl;
    const int32_t ergebnis = reinterpret_cast<UserDllFunktion>(e->adresse)(&info, zeiger);
    meldung[USERDLL_MELDLEN] = 0;

    std::u16string text_meldung(meldung.data());
    if (!text_meldung.empty()) {
        if (ergebnis != 0)
            Meld_ERR(text_meldung);
        else
            Meld_MSG(text_meldung);
        Set_VarS(99, text_meldung.data(), static_cast<int>(text_meldung.size()));
    }
    Set_VarI(99, static_cast<int64_t>(ergebnis));
    if (ergebnis != 0) {
        fehlerflag = 1;
        return ergebnis;
    }
    for (int i = 0; i < anz; ++i) {
        const UserDllParam& g = gegeben[i];
        const UserDllParam& d = param[i];
        if (g.referenz != u'R') continue;
        if (g.art == u'I' && d.auslaenge == 8) {
            Set_VarI(g.varnr, d.wert);
        } else if (g.art == u'S' && d.auslaenge >= 0) {
            // Our own buffer, never read past its end whatever length the function claims.
            const char16_t* buf = g.text;
            const int n = d.auslaenge < maxsatzlen ? d.auslaenge : maxsatzlen;
            Set_VarS(g.varnr, buf, n);
        }
    }
    return 0;
}
