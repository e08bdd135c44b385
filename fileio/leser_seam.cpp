// Least forms of the services declared in fileio/leser_seam.h. Each does what
// the reader and READ rely on and nothing more; the owners' code replaces
// them. Remote files and ZIP elements answer that they are not available yet.
#include "fileio/leser_seam.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/store_seam.h"
#include "core/strhilf.h"
#include "interp/msgpump.h"
#include "interp/zeilnum.h"
#include "platform/datei.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "platform/zeit.h"
#include "view/kalview.h"

#include <algorithm>
#include <cstdio>

// ---- Range list ----------------------------------------------------------------

BereichEintrag bereichtab[BEREICH_MAX];
SpaltenPaar spaltentab[SPALTEN_MAX];
unsigned char bereichart = 0;
short bereichanz = 0, spaltenanz = 0;
unsigned char svbereich = 0;
unsigned char zahlbereich = 0;

namespace {

int64_t Lies_Zahl(const char16_t*& p, bool& ok) {
    int fehler = 0;
    const char16_t* e = nullptr;
    const int64_t w = Get_ZahlInt(p, &e, &fehler);
    ok = !fehler && e && e != p;
    if (e) p = e;
    return w;
}

// Column list after ':' up to ':' or the end. Result as Ausw_Bereich.
int Lies_Spalten(const char16_t*& p, BereichEintrag& b) {
    for (;;) {
        bool ok = false;
        const int64_t von = Lies_Zahl(p, ok);
        if (!ok || von < 1 || von > maxsatzlen) return 1;
        int64_t bis = maxsatzlen;
        if (*p == u'-') {
            ++p;
            bis = Lies_Zahl(p, ok);
            if (!ok || bis < von || bis > maxsatzlen) return 1;
        }
        if (spaltenanz >= SPALTEN_MAX) {
            Meld_ERRNr(3364);
            return 3;
        }
        spaltentab[spaltenanz++] = {static_cast<int16_t>(von - 1), static_cast<int16_t>(bis - 1)};
        ++b.spaltenanz;
        if (*p == u',') {
            ++p;
            continue;
        }
        if (*p == u':') ++p;
        return *p && *p != u',' && !(*p >= u'0' && *p <= u'9') ? 1 : 0;
    }
}

} // namespace

int Ausw_Bereich(const char16_t* text, int spaltenerlaubt, CKalView* view, int) {
    CKalDoc* doc = view ? view->GetDocument() : nullptr;
    bereichanz = spaltenanz = 0;
    svbereich = 0;
    const char16_t* p = text ? text : u"";
    if (!*p) {
        bereichart = 0;
        bereichtab[0] = {0, INT64_MAX, 0, 2000000000, spaltentab, 0, 0, 1};
        bereichanz = 1;
        return 0;
    }
    bereichart = 2;
    while (*p) {
        if (bereichanz >= BEREICH_MAX) {
            Meld_ERRNr(3363);
            return 2;
        }
        BereichEintrag& b = bereichtab[bereichanz++];
        b = {0, 0, 0, 0, spaltentab + spaltenanz, 0, 0, 0};
        bool ok = true;
        if (zahlbereich) {
            if (*p == u'$') {
                b.vonende = 1;
                if (*++p == u'-') ++p;
            }
            b.zahlvon = b.zahlbis = Lies_Zahl(p, ok);
            if (!ok || b.zahlvon < 0) return 1;
        } else {
            b.zeilvon = b.zeilbis = static_cast<uint32_t>(Ausw_Zeilennummer(p, nullptr, &p, doc, 1));
            if (!b.zeilvon) return 1;
        }
        if (*p == u'-' || *p == u'.') {
            for (int i = 0; i < 3 && (*p == u'-' || *p == u'.'); ++i)
                ++p;
            b.begrenzt = 1;
            if (zahlbereich) {
                const bool ende = *p == u'$';
                if (ende != (b.vonende != 0)) return 1;
                if (ende && *++p == u'-') ++p;
                b.zahlbis = Lies_Zahl(p, ok);
                if (!ok || (ende ? b.zahlbis > b.zahlvon : b.zahlbis < b.zahlvon)) return 1;
            } else {
                b.zeilbis = static_cast<uint32_t>(Ausw_Zeilennummer(p, nullptr, &p, doc, 1));
                if (!b.zeilbis || b.zeilbis < b.zeilvon) return 1;
            }
        }
        if (*p == u':') {
            if (!spaltenerlaubt) return 1;
            ++p;
            const int rc = Lies_Spalten(p, b);
            if (rc) return rc;
            for (int i = 0; i + 1 < bereichanz; ++i) // columns for all lines
                if (!bereichtab[i].spaltenanz) {
                    bereichtab[i].spalten = b.spalten;
                    bereichtab[i].spaltenanz = b.spaltenanz;
                }
        }
        if (*p == u',') {
            ++p;
            continue;
        }
        if (*p && !(*p >= u'0' && *p <= u'9') && *p != u'$') return 1;
    }
    return 0;
}

// ---- Editing-command services --------------------------------------------------

void Show_Progress(int modus, int64_t fertig, int64_t gesamt) {
    static int letzt = -1;
    if (modus == 2) {
        if (letzt >= 0) kalw::Ui().SetProgress(0, 0);
        letzt = -1;
        return;
    }
    if (prozstufe || batchmodus || gesamt < (modus == 0 ? 100000 : 2000)) return;
    const int prozent = static_cast<int>(std::min<int64_t>(100, fertig / (gesamt / 100)));
    if (prozent == letzt || prozent <= 0) return;
    letzt = prozent;
    kalw::Ui().SetProgress(prozent, 100);
    kalw::Ui().SetStatusText(kalw::Str_Format(modus == 0 ? u"RD: %2d%%" : u"WR: %2d%%", prozent));
    Msg_Pump(0);
}

int32_t Get_IsamKey(const char16_t* text, int* fehler) {
    int32_t wert = 0;
    for (int i = 0; i < 8; ++i) {
        if (text[i] < u'0' || text[i] > u'9') {
            ++*fehler;
            return 0;
        }
        wert = wert * 10 + (text[i] - u'0');
    }
    if (!wert) ++*fehler;
    return wert;
}

std::u16string Format_ByteCount(int64_t wert, int flags) {
    std::u16string s = kalw::AsciiToU16(std::to_string(wert));
    if (flags & 1)
        for (int i = static_cast<int>(s.size()) - 3; i > (s[0] == u'-' ? 1 : 0); i -= 3)
            s.insert(static_cast<size_t>(i), 1, u'.');
    return s;
}

// ---- Record helpers of the interpreter -----------------------------------------

int Laenge_OhneEndBlanks(const char16_t* text, int laenge, char16_t fuell) {
    while (laenge > 0 && (text[laenge - 1] == u' ' || text[laenge - 1] == fuell))
        --laenge;
    return laenge;
}

int Einf_SatzNach(int32_t zeilnum, const char16_t* text, int laenge, CKalDoc* doc, const FarRef& pos,
                  int satzende, FarRef* neu) {
    const FarRef t = Mem_StoreText(text, laenge, doc);
    if (Ref_Null(t)) return 1;
    SatzKopf* k = nullptr;
    const FarRef r = Mem_AllocSatz(doc, &k);
    if (Ref_Null(r)) {
        Mem_FreeZellen(t, laenge, doc);
        return 1;
    }
    k->text = t;
    k->laenge = static_cast<int16_t>(laenge);
    Einf_Satz(doc, Ref_Null(pos) ? 2 : 3, r, pos);
    if ((k = Get_Satz(r, doc))) {
        k->zeilnum = zeilnum;
        k->satzende = static_cast<uint8_t>(satzende);
    }
    if (neu) *neu = r;
    doc->Set_Modif();
    return 0;
}

void Merke_DateiZeit(CKalDoc* doc, std::u16string_view name) {
    kalw::DateiInfo info;
    doc->m_dateizeit = kalw::Datei_GetInfo(name, info) == 0 ? kalw::Zeit_ZuFiletime(info.aenderung) : 0;
}

bool Is_FernDatei(std::u16string_view name) {
    return name.find(u" R=") != std::u16string_view::npos || name.find(u" r=") != std::u16string_view::npos;
}

void Show_WeitereFiles(CKalDoc*, CKalView*) {}

// ---- Remote file access ----------------------------------------------------------

int Prefix_Dateiname(CKalDoc*, std::u16string_view name, std::u16string& ergebnis) {
    ergebnis.assign(name);
    return 0;
}

void Add_RecentQuoted(std::u16string_view) {}

int FernCall(CKalDoc*, CKalView*, const char16_t*, const char16_t* text, int laenge, char16_t, int, int,
             int) {
    Meld_ERR(u"Ferndateien über Übertragungsprofile sind noch nicht verfügbar\n" +
             Kuerz_Pfad(std::u16string_view(text, static_cast<size_t>(std::max(laenge, 0)))));
    return 1;
}

// ---- ZIP elements ----------------------------------------------------------------

int Zip_SplitName(std::u16string_view name, ZipName* split) {
    const size_t auf = name.find(u'(');
    if (auf == std::u16string_view::npos || auf == 0) return 0;
    const size_t zu = name.find(u')', auf);
    if (zu == std::u16string_view::npos) return 0;
    const std::u16string_view archiv = name.substr(0, auf), element = name.substr(auf + 1, zu - auf - 1);
    std::u16string gross(name.substr(0, auf + 1));
    for (char16_t& c : gross)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    bool zip = false;
    for (const char16_t* m : {u".ZIP(", u".DOCX(", u".XLSX(", u".PPTX(", u".DOCM(", u".XLSM(", u".PPTM("})
        if (gross.find(m) != std::u16string::npos) zip = true;
    if (!zip) {
        std::FILE* f = std::fopen(kalw::NameToNative(archiv).c_str(), "rb");
        unsigned char sig[4] = {};
        if (f) {
            zip = std::fread(sig, 1, 4, f) == 4 && sig[0] == 0x50 && sig[1] == 0x4B && sig[2] == 3 &&
                  sig[3] == 4;
            std::fclose(f);
        }
    }
    if (!zip || archiv.size() >= ZIPNAME_LEN || element.size() >= ZIPNAME_LEN) return 0;
    if (split) {
        *split = ZipName{};
        std::copy(archiv.begin(), archiv.end(), split->archiv);
        std::copy(element.begin(), element.end(), split->element);
    }
    return 1;
}

namespace {
int Zip_NichtVerfuegbar(std::u16string_view archiv) {
    Meld_ERR(u"ZIP-Elemente sind noch nicht verfügbar\n" + Kuerz_Pfad(archiv));
    return 1;
}
} // namespace

int Zip_ReadElement(const ZipName& split, CKalDoc*, char16_t, int, int, int) {
    return Zip_NichtVerfuegbar(split.archiv);
}

int Zip_ListDir(std::u16string_view archiv, SatzListe*, int* anzahl, char16_t) {
    if (anzahl) *anzahl = 0;
    return Zip_NichtVerfuegbar(archiv);
}

// ---- Directory listing -------------------------------------------------------------

int64_t fstatanz = 0, fstatbytes = 0;
