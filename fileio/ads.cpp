// ADS and LADS: the named data streams of the files of a folder into the output
// protocol, with totals. The streams are the user.* extended attributes.
#include "fileio/ads.h"

#include "commands/dateiname.h"
#include "core/meldung.h"
#include "core/protokoll.h"
#include "interp/kdohandler.h"
#include "platform/format.h"
#include "platform/ustring.h"
#include "platform/verzeichnis.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Serves as filter and as the part cut off for display: "user.note" is listed as ":note", while
// attributes of other namespaces are neither counted nor shown.
constexpr std::string_view ADS_PREFIX = "user.";

void Meld_KeinSpeicher() {
    Meld_ERR(u"Cannot allocate memory");
}

// The slash is added only where verz does not already end in one: "a" and "b" give "a/b", "/" and
// "b" give "/b".
std::u16string Pfad_Verbinden(std::u16string_view verz, std::u16string_view name) {
    std::u16string p(verz);
    if (p.empty() || p.back() != u'/') p += u'/';
    p += name;
    return p;
}

void Prot_Ads(const std::u16string& zeile) {
    Prot_Text(zeile.data(), static_cast<int>(zeile.size()), 1);
}

// The attribute names of the open file, NUL-separated; empty when it has none or
// the file system keeps none.
std::string Lies_Namen(int fd) {
    // Asking for the size and reading the names are two calls, so the list can grow in between.
    // ERANGE reports that and starts over; after four tries the file counts as having no names.
    for (int versuch = 0; versuch < 4; ++versuch) {
        const ssize_t n = ::flistxattr(fd, nullptr, 0);
        if (n <= 0) return {};
        std::string namen(static_cast<size_t>(n), '\0');
        const ssize_t m = ::flistxattr(fd, namen.data(), namen.size());
        if (m >= 0) {
            // The list may also have shrunk since the size was asked; leftover NULs would be
            // walked as empty names.
            namen.resize(static_cast<size_t>(m));
            return namen;
        }
        if (errno != ERANGE) return {}; // grew meanwhile: ask again
    }
    return {};
}

} // namespace

int Ads_LeseStreams(std::u16string_view pfad, long* anzahl, long* bytes, std::vector<std::u16string>& zeilen) {
    *anzahl = 0;
    *bytes = 0;
    // Open as the stream walk needs it; O_NONBLOCK so that a named pipe does not wait for a writer.
    const int fd = ::open(kalw::NameToNative(pfad).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return 1;
    const std::string namen = Lies_Namen(fd);
    long n = 0, summe = 0;
    // For "user.a" NUL "user.bc" NUL, the first pass finds ende 6 and sets pos to 7, the second
    // finds 14 and sets pos to 15, the size, which ends the loop. A last name without a NUL is
    // taken up to the end.
    for (size_t pos = 0; pos < namen.size();) {
        const size_t ende = namen.find('\0', pos);
        const std::string name = namen.substr(pos, ende == std::string::npos ? std::string::npos : ende - pos);
        pos = ende == std::string::npos ? namen.size() : ende + 1;
        if (!name.starts_with(ADS_PREFIX) || name.size() == ADS_PREFIX.size()) continue;
        ++n;
        // A null buffer of size 0 makes the call return only the value's size; the content is not
        // read.
        const ssize_t groesse = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (groesse < 0) continue; // counted, but no line
        const uint32_t low = static_cast<uint32_t>(groesse);
        const std::u16string stream = u":" + kalw::NameFromNative(name.substr(ADS_PREFIX.size()));
        zeilen.push_back(kalw::Str_Format(u"%12ld   %s%s", static_cast<long>(low), std::u16string(pfad), stream));
        summe += static_cast<long>(low);
    }
    ::close(fd);
    *anzahl = n;
    *bytes = summe;
    return 0;
}

int Ads_FindeEintraege(std::u16string_view verz, std::deque<AdsEintrag>& eintraege) {
    std::vector<kalw::DateiInfo> gefunden;
    // A folder that cannot be listed counts as empty, so one unreadable subfolder does not fail
    // the whole recursive run.
    if (kalw::Verz_List(verz.empty() ? u"." : verz, u"*", gefunden) != 0) return 0;
    int fehler = 0;
    for (kalw::DateiInfo& e : gefunden) {
        try {
            eintraege.push_front(AdsEintrag{e.attribute, std::move(e.name)});
        } catch (const std::bad_alloc&) {
            Meld_KeinSpeicher();
            fehler = 1;
        }
    }
    return fehler;
}

// Both lists are filled at the front, so the two reversals cancel out: a folder listed as a, b, c
// gives eintraege c, b, a, and liste ends as a, b, c. Each recursion level keeps its own eintraege
// but shares liste.
int Ads_SammleDateien(std::u16string_view verz, std::deque<std::u16string>& liste, bool rekursiv) {
    std::deque<AdsEintrag> eintraege;
    int fehler = Ads_FindeEintraege(verz, eintraege);
    while (!eintraege.empty()) {
        const AdsEintrag e = std::move(eintraege.front());
        eintraege.pop_front();
        // This also drops "." and "..", which would otherwise make the recursion endless.
        if (e.name.empty() || e.name[0] == u'.') continue;
        try {
            const std::u16string pfad = Pfad_Verbinden(verz, e.name);
            if (!(e.attribute & kalw::ATTR_VERZEICHNIS))
                liste.push_front(pfad);
            else if (rekursiv && !(e.attribute & kalw::ATTR_LINK)) // a link could lead back up: no loops
                fehler |= Ads_SammleDateien(pfad, liste, true);
        } catch (const std::bad_alloc&) {
            Meld_KeinSpeicher();
            // The remaining entries are still collected, but the flag passes up through every
            // level and Kdo_Ads then reads no streams.
            fehler = 1;
        }
    }
    return fehler;
}

int Kdo_Ads(KdoZiel&, const char16_t*, char16_t* text, int laenge) {
    const std::u16string_view operand(text ? text : u"", text ? static_cast<size_t>(std::max(laenge, 0)) : 0);
    const size_t komma = operand.find(u',');
    std::u16string verz(operand.substr(0, komma));
    bool rekursiv = false;
    if (komma != std::u16string_view::npos) {
        const std::u16string_view rest = operand.substr(komma + 1);
        // Setting bit 0x20 folds ASCII capitals to small letters. Only the three characters right
        // behind the comma count: "dir,SUBX" recurses, "dir, sub" does not.
        rekursiv = rest.size() >= 3 && (rest[0] | 0x20) == u's' && (rest[1] | 0x20) == u'u' &&
                   (rest[2] | 0x20) == u'b';
    }
    // An operand such as ",sub" names no folder and means the current one.
    if (verz.empty() && kalw::Verz_GetAktuell(verz) != 0) verz = u".";
    char16_t puffer[DATEINAME_LEN] = {};
    Copy_FileName(puffer, verz.c_str());
    verz = puffer;

    std::deque<std::u16string> dateien;
    const int fehler = Ads_SammleDateien(verz, dateien, rekursiv);
    long streams = 0, summe = 0, mitstreams = 0;
    if (!fehler) {
        std::vector<std::u16string> zeilen;
        for (const std::u16string& pfad : dateien) {
            // Ads_LeseStreams appends, so without this the lines of earlier files would be printed
            // again.
            zeilen.clear();
            long n = 0, b = 0;
            Ads_LeseStreams(pfad, &n, &b, zeilen);
            streams += n;
            summe += b;
            // A file that could not be opened also arrives here with n 0 and is passed over
            // silently.
            if (n <= 0) continue;
            ++mitstreams;
            for (const std::u16string& z : zeilen)
                Prot_Ads(z);
        }
    }
    // After an error the totals appear, all zero, because "No alternate data streams found" would
    // claim a search that did not take place.
    if (fehler || mitstreams > 0) {
        Prot_Ads(std::u16string(63, u'-'));
        Prot_Ads(kalw::Str_Format(u"%12ld   bytes found in", summe));
        Prot_Ads(kalw::Str_Format(u"%12ld   streams in", streams));
        Prot_Ads(kalw::Str_Format(u"%12ld   files", mitstreams));
    } else {
        Prot_Ads(kalw::Str_Format(u"No alternate data streams found in %s", verz));
    }
    return fehler;
}
