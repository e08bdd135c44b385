// Least form of FSTAT until its own module is in the tree: only the listing
// READ asks for (keywords "RF" recursive and "NF"): the plain files a quoted
// path with wildcards names, as full paths in record list 0, with fstatanz and
// fstatbytes. The command itself answers that it is not available yet.
#include "core/meldung.h"
#include "core/satzliste.h"
#include "core/kalglobals.h"
#include "core/dateihilf.h"
#include "fileio/kdoread.h"
#include "fileio/leser_seam.h"
#include "interp/kdohandler.h"
#include "interp/textoperand.h"
#include "platform/verzeichnis.h"

#include <string>
#include <vector>

namespace {

bool Liste_Verz(const std::u16string& verz, const std::u16string& muster, bool rekursiv, SatzListe* liste) {
    std::vector<kalw::DateiInfo> eintraege;
    if (kalw::Verz_List(verz.empty() ? u"." : verz, muster, eintraege) != 0) return false;
    const std::u16string vor = verz.empty() ? std::u16string() : verz == u"/" ? verz : verz + u"/";
    for (const kalw::DateiInfo& e : eintraege) {
        if (e.attribute & kalw::ATTR_VERZEICHNIS) continue;
        const std::u16string pfad = vor + e.name;
        if (Append_SatzListe(liste, pfad.data(), static_cast<int>(pfad.size()), SATZEND_AREA, nullptr))
            return false;
        ++fstatanz;
        fstatbytes += e.groesse;
    }
    if (!rekursiv) return true;
    std::vector<kalw::DateiInfo> verzeichnisse;
    if (kalw::Verz_List(verz.empty() ? u"." : verz, u"*", verzeichnisse) != 0) return false;
    for (const kalw::DateiInfo& e : verzeichnisse) {
        if (!(e.attribute & kalw::ATTR_VERZEICHNIS) || (e.attribute & kalw::ATTR_LINK)) continue;
        if (!dateilauf) return true;
        if (!Liste_Verz(vor + e.name, muster, true, liste)) return false;
    }
    return true;
}

} // namespace

int Kdo_Fstat(CKalDoc*, CKalView*, const char16_t* kdowort, char16_t* text, int) {
    if (kdowort[0] != u'R' && kdowort[0] != u'N') {
        Meld_ERR(u"Kommando\nFSTAT\nist noch nicht verfügbar");
        return 1;
    }
    fstatanz = fstatbytes = 0;
    std::u16string puf(static_cast<size_t>(satzpuflen) + 1, u'\0');
    short len = 0;
    if (Ausw_TextOperand(text, puf.data(), &len, nullptr, nullptr, 1, 0) < 0) {
        Meld_ERRNr(3059);
        return 1;
    }
    const std::u16string pfad(puf.data(), static_cast<size_t>(len));
    PfadTeile teile;
    Split_PathName(pfad, teile);
    std::u16string verz = teile.verz, muster = teile.name;
    kalw::DateiInfo info;
    if (muster.find_first_of(u"*?") == std::u16string::npos && kalw::Datei_GetInfo(pfad, info) == 0 &&
        (info.attribute & kalw::ATTR_VERZEICHNIS)) {
        verz = pfad;
        muster = u"*.*";
    }
    SatzListe* liste = Get_SatzListe(0);
    if (!Liste_Verz(verz, muster, kdowort[0] == u'R', liste)) {
        Meld_ERR(Get_ResString(3061) + std::u16string(u"\n") + pfad);
        dmsflag = 1;
        return 1;
    }
    return 0;
}
