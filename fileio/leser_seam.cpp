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
#include "platform/datei.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "platform/zeit.h"

#include <algorithm>
#include <cstdio>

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

int Zip_DeleteElement(std::u16string_view archiv, std::u16string_view) {
    return Zip_NichtVerfuegbar(archiv);
}

int Zip_ListDir(std::u16string_view archiv, SatzListe*, int* anzahl, char16_t) {
    if (anzahl) *anzahl = 0;
    return Zip_NichtVerfuegbar(archiv);
}

// ---- Directory listing -------------------------------------------------------------

int64_t fstatanz = 0, fstatbytes = 0;
