// The operand of FTPROFILE: a transfer profile with a name pattern, its kind and
// a sort order for the listing of its remote directory. The command itself is
// not built until the tree window shows the profiles (interp/kdonochnicht.h).
#include "transfer/ftprofil.h"

#include "commands/selefilter.h"
#include "core/codetab.h"
#include "core/meldung.h"
#include "platform/format.h"

#include <vector>

// Turns the operand "[level]name[,option,...]" into a profile choice. The name is looked up among
// the listed profiles first, then the options are read from left to right into a local choice.
// ftprofilwahl is assigned only as the last step, so an operand that fails on the way leaves the
// earlier choice in place.
FtProfilWahl ftprofilwahl;

namespace {

// Prefix test that folds only a, so b must be given in capitals; the length check keeps a[i] in
// range.
bool FtPK_Gross(std::u16string_view a, std::u16string_view b) {
    if (a.size() < b.size()) return false;
    for (size_t i = 0; i < b.size(); ++i)
        if (Gross_Ascii(a[i]) != b[i]) return false;
    return true;
}

int FtPK_Falsch() {
    return Meld_Fehler(3704);
}

} // namespace

int FtProfil_Waehlen(std::u16string_view arg) {
    if (arg.empty()) return Meld_Fehler(3703);
    const size_t komma = arg.find(u',');
    std::u16string_view name = arg.substr(0, komma);
    int ebene = 0;
    // A leading 1 to 3 is taken as the level, never as part of the name: "12AB" looks for "2AB" on
    // level 1. Level 0 searches all levels.
    if (!name.empty() && name[0] >= u'1' && name[0] <= u'3') {
        ebene = name[0] - u'0';
        name.remove_prefix(1);
    }
    // The profiles in the order the levels are listed; the first match wins.
    std::vector<std::u16string> liste;
    FtProf_LadeSchluessel(0);
    FuellListe_FtProfile(liste, true, true, true);
    int gefunden = 0;
    for (const std::u16string& e : liste) {
        // Entries carry the level digit, a colon and one more character before the name; the
        // length check keeps substr(3) from throwing.
        if (e.size() < 3 || e[1] != u':' || (ebene != 0 && e[0] - u'0' != ebene)) continue;
        if (std::u16string_view(e).substr(3) == name) {
            gefunden = e[0] - u'0';
            break;
        }
    }
    if (gefunden == 0) {
        Meld_ERR(kalw::Str_Format(Get_ResString(3705), name));
        return 1;
    }

    FtProfilWahl wahl;
    wahl.ebene = gefunden;
    wahl.name.assign(name);
    std::u16string_view rest =
        komma == std::u16string_view::npos ? std::u16string_view() : arg.substr(komma + 1);
    // A comma alone is enough to set this; a later TYPE= may override it.
    if (komma != std::u16string_view::npos) wahl.art = 1;
    while (!rest.empty()) {
        // Tested before the split at the next comma, because the pattern takes all that remains,
        // commas included. TEXT= must therefore come last.
        if (FtPK_Gross(rest, u"TEXT=")) {
            wahl.filter.assign(rest.substr(5));
            break;
        }
        size_t ende = rest.find(u',');
        std::u16string_view opt = rest.substr(0, ende);
        rest = ende == std::u16string_view::npos ? std::u16string_view() : rest.substr(ende + 1);
        if (FtPK_Gross(opt, u"SORT=")) {
            opt.remove_prefix(5);
            if (opt.empty()) {
                // SORT= followed directly by ",A" or ",D": the direction alone.
                ende = rest.find(u',');
                const std::u16string_view r = rest.substr(0, ende);
                if (r.size() != 1 || (Gross_Ascii(r[0]) != u'A' && Gross_Ascii(r[0]) != u'D'))
                    return FtPK_Falsch();
                wahl.absteigend = Gross_Ascii(r[0]) == u'D';
                rest = ende == std::u16string_view::npos ? std::u16string_view() : rest.substr(ende + 1);
                continue;
            }
            const char16_t s = opt.size() == 1 ? Gross_Ascii(opt[0]) : u'?';
            if (s == u'N')
                wahl.sortierung = 0;
            else if (s == u'D')
                wahl.sortierung = 1;
            else if (s == u'S')
                wahl.sortierung = 2;
            else
                return FtPK_Falsch();
            ende = rest.find(u',');
            const std::u16string_view r = rest.substr(0, ende);
            // The direction is optional: anything but a lone A or D stays in rest as the next
            // option. "SORT=S,D,EXPAND" gives 2, descending, and leaves "EXPAND".
            if (r.size() == 1 && (Gross_Ascii(r[0]) == u'A' || Gross_Ascii(r[0]) == u'D')) {
                wahl.absteigend = Gross_Ascii(r[0]) == u'D';
                rest = ende == std::u16string_view::npos ? std::u16string_view() : rest.substr(ende + 1);
            }
        } else if (FtPK_Gross(opt, u"TYPE=")) {
            const char16_t t = opt.size() == 6 ? Gross_Ascii(opt[5]) : u'?';
            if (t == u'F')
                wahl.art = 1;
            else if (t == u'S')
                wahl.art = 2;
            else
                return FtPK_Falsch();
        } else if (opt.size() == 6 && FtPK_Gross(opt, u"EXPAND")) {
            wahl.expandieren = true;
        } else {
            // An empty option between two commas ends here too, while a trailing comma is
            // accepted.
            return FtPK_Falsch();
        }
    }
    if (wahl.filter.size() > 256) wahl.filter.resize(256);
    // Runs after the cut to 256, so the pattern checked is the one stored.
    if (Save_Sele(wahl.filter.c_str(), 3, codeansi, nullptr) != 0) return FtPK_Falsch();
    ftprofilwahl = std::move(wahl);
    return 0;
}
