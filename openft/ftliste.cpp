// Entries of an openFT listing: the VFD values of one file or directory (a
// listing record, or the attributes of S_OPEN_REPLY) as one fixed-width line
// of the listing file, or, without a file, as the job's record fields; and
// the host's creation date in local time.
#include "openft/ftdaten.h"
#include "openft/ftelement.h"
#include "openft/ftneu.h"
#include "openft/ftsitzung.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// An element's text, converted from EBCDIC with the default table.
std::string Text(const FtNeuElementBereich* b, int zeile) {
    // The element is copied into a string one byte longer than its text, because FtNeu_EbcAscStd
    // writes a closing zero behind the last converted byte.
    const std::string e = FtNeu_ElemText(b, zeile);
    std::string t(e.size() + 1, '\0');
    FtNeu_EbcAscStd(t.data(), reinterpret_cast<const unsigned char*>(e.data()), static_cast<int>(e.size()));
    // The text ends at the first zero byte, so a zero-filled remainder of the element drops out of
    // names and comparisons.
    t.resize(std::strlen(t.c_str()));
    return t;
}

// Bytes 2 to 5 of a size value as a 32-bit number (0 when it is shorter).
uint32_t Groesse(const std::vector<unsigned char>& v) {
    // Byte 5 is the last one read, hence the minimum of six. The bytes 00 00 00 01 00 00 give
    // 0x00010000, which is 65536.
    if (v.size() < 6) return 0;
    return (uint32_t{v[2]} << 24) | (uint32_t{v[3]} << 16) | (uint32_t{v[4]} << 8) | v[5];
}

// The element's first byte as 0 to 255, or -1 when the element has no bytes, so that a caller can
// tell a missing value from a zero.
int ErstesByte(const FtNeuElementBereich* b, int zeile) {
    const std::vector<unsigned char> v = FtNeu_ElemBytes(b, zeile);
    return v.empty() ? -1 : v[0];
}

// Replaces just the first occurrence of alt and leaves s alone when there is none. BibName relies
// on this: later slashes in a name must stay slashes.
void Ersetze(std::string& s, char alt, const char* neu) {
    const size_t p = s.find(alt);
    if (p != std::string::npos) s.replace(p, 1, neu);
}

// The name of the entry in a library request.
std::string BibName(const std::string& gelistet, const std::string& name, const std::string& verz,
                    char* art) {
    // In the listed name the first '/' becomes the '(' of the library notation. When gelistet
    // already holds a '(', all from the second '/' on is cut away: "LIB/S/X(Y)" becomes "LIB(S",
    // and the name "M(1)" gives "LIB(S/M/1)". The closing parenthesis then comes from the name
    // itself.
    std::string l = gelistet;
    if (!name.empty()) {
        if (l.find('(') != std::string::npos) {
            const size_t erster = l.find('/');
            if (erster != std::string::npos) {
                l[erster] = '(';
                const size_t zweiter = l.find('/', erster + 1);
                if (zweiter != std::string::npos) l.resize(zweiter);
            }
            std::string n = name;
            Ersetze(n, '(', "/");
            return l + "/" + n;
        }
        // "LIB/S" with the name "M" gives "LIB(S/M)".
        if (!l.empty()) {
            Ersetze(l, '/', "(");
            return l + "/" + name + ")";
        }
        // Without a listed name the entry's own name carries the library: "LIB/S/M" becomes
        // "LIB(S/M)".
        std::string n = name;
        Ersetze(n, '/', "(");
        return n + ")";
    }
    *art = 'D';
    Ersetze(l, '/', "(");
    if (verz.find('(') != std::string::npos) {
        std::string v = verz;
        Ersetze(v, '(', "/*old");
        return l + "/" + v + ")";
    }
    return l + "(" + verz + ")";
}

} // namespace

// With satz the record is unpacked into bereich first; without it bereich must already hold the
// attributes. Returns 1 when there is no job, no bereich or the record cannot be unpacked,
// otherwise 0, also for entries that produce no output.
int FtNeu_ListEintrag(const unsigned char* satz, int laenge, FtNeuElementBereich* bereich,
                      const FtNeuElementBereich* anfrage, std::FILE* datei) {
    FtNeuAuftrag* a = ftneuauftrag;
    if (!a || !bereich) return 1;
    if (satz) {
        FtNeu_ElemLeer(bereich);
        if (ftndms_extract(bereich, satz, laenge) != 0) return 1;
    }
    const std::string name = Text(bereich, FTE_VFD_FILE_ID);
    const std::string eigner = Text(bereich, FTE_VFD_OWNER_ID);
    const std::string verz = Text(bereich, FTE_VFD_FILE_DIRECTORY_ID);
    const std::string ccs = Text(bereich, FTE_VFD_CCS_NAME);
    // The attributes of the reply name the file itself: nothing goes in front.
    std::string gelistet = satz && anfrage ? Text(anfrage, FTE_VFD_FILE_ID) : std::string();
    // The trailing dot goes because the dot is put back when the name is joined below; "A." and
    // "B" would otherwise become "A..B".
    if (!gelistet.empty() && gelistet.back() == '.') gelistet.pop_back();

    // The entry "." without a file name produces no line.
    if (verz == "." && name.empty()) return 0;

    char art = '-';
    std::string voll;
    if (!a->libmodus) {
        std::string teil = name;
        if (name.empty()) {
            teil = verz;
            art = 'D';
        }
        if (gelistet.empty()) {
            // A path loses its trailing slash before one is added: "/home/u/" and "x" give
            // "/home/u/x". Other names are joined with a dot, "ABC" and "X" to "ABC.X", but
            // directly for a unixpartner, where gelistet must already end in its separator.
            voll = teil;
        } else if (gelistet[0] == '/' || gelistet.rfind("./", 0) == 0) {
            if (gelistet.size() > 1 && gelistet.back() == '/') gelistet.pop_back();
            voll = gelistet + "/" + teil;
        } else {
            voll = gelistet + (a->unixpartner ? "" : ".") + teil;
        }
    } else if (!name.empty() || !a->typlistda) {
        voll = BibName(gelistet, name, verz, &art);
    } else {
        // A listing of the library's element types.
        if (a->typanzahl < 90) {
            // Each type takes nine bytes in eletypliste: up to eight characters and a closing
            // zero. Types beyond the ninetieth are dropped, and the call still returns 0.
            char* ziel = a->eletypliste + a->typanzahl * 9;
            std::memset(ziel, 0, 9);
            std::memcpy(ziel, verz.data(), std::min<size_t>(verz.size(), 8));
            ++a->typanzahl;
        }
        return 0;
    }

    int datum[6];
    // A short or missing date is filled up with zeros; day 0 then keeps FtNeu_HostDatum from
    // converting it.
    unsigned char roh[7] = {};
    const std::vector<unsigned char> d = FtNeu_ElemBytes(bereich, FTE_VFD_CREATION_DATE);
    if (!d.empty()) std::memcpy(roh, d.data(), std::min<size_t>(d.size(), 7));
    FtNeu_HostDatum(datum, roh);

    char attribute[6] = "-----";
    const int zugriff = ErstesByte(bereich, FTE_VFD_ACCESS_MODE);
    // 'R' stands when neither the 0x02 nor the 0x04 bit is set; a missing access mode leaves the
    // dash.
    if (zugriff >= 0 && !(zugriff & 0x02) && !(zugriff & 0x04)) attribute[2] = 'R';
    attribute[4] = art;

    char kennwort[5] = "----";
    const int vorhanden = ErstesByte(bereich, FTE_VFD_EXISTING_PASSWORDS);
    if (vorhanden >= 0) {
        // Either bit of 0x06 gives 'W', so the value 0x05 shows as "RW--".
        if (vorhanden & 0x01) kennwort[0] = 'R';
        if (vorhanden & 0x06) kennwort[1] = 'W';
        if (vorhanden & 0x08) kennwort[2] = 'X';
    }
    if (ErstesByte(bereich, FTE_VFD_SHARE) == 2) kennwort[3] = 'S';

    const bool einheit2 = FtNeu_ElemZahl(bereich, FTE_VFD_STRUCTURE_UNIT_2) != 0;
    // The values of a structure unit are read in their whole storage: a
    // received unit is moved there from the coder's staging unit, zero-filled.
    const std::vector<unsigned char> groesse2 = FtNeu_ElemBytes(bereich, FTE_VFD3_SIZE_2, true);
    const std::vector<unsigned char> adresse2 = FtNeu_ElemBytes(bereich, FTE_VFD3_ADDR_METHOD_2, true);
    const std::vector<unsigned char> typ2 = FtNeu_ElemBytes(bereich, FTE_VFD3_DATA_TYPE_2, true);
    uint32_t groesse = Groesse(FtNeu_ElemBytes(bereich, FTE_VFD3_SIZE_1, true));
    const int form = groesse2.empty() ? 0 : groesse2[0];
    char satzart = '-';
    // The tests run in rising priority: when several bits are set the last match wins, so 0x05
    // ends as 'U', not 'F'.
    if (form & 0x02) satzart = 'V';
    if (form & 0x04) satzart = 'F';
    if (form & 0x01) satzart = 'U';
    const auto satzlaenge = static_cast<int32_t>(Groesse(groesse2));

    const char* org;
    if (!satz) {
        if (!einheit2)
            org = "PAM";
        else if (!adresse2.empty() && adresse2[0] == 1)
            org = "ISAM";
        else if (form != 1 || typ2.empty() || typ2[0] != 1)
            org = "SAM";
        else
            org = datei ? "PLAM" : "LIB";
    } else if (adresse2.size() >= 2 && adresse2[0] == 4 && adresse2[1] == 2) {
        org = "ISAM";
    } else if (!einheit2) {
        // Without a second structure unit, an entry with a directory name is a container, and one
        // without is "PAM".
        org = !verz.empty() ? (a->unixpartner ? "DIR" : "PLAM") : "PAM";
    } else if (static_cast<int32_t>(groesse) < 0) {
        // A size with its top bit set is not printed as a length; the entry is marked "FGG" and
        // its size shown as 0.
        org = "FGG";
        groesse = 0;
    } else {
        org = "SAM";
    }

    // While element types are collected, named entries get this far too, but write neither a line
    // nor the job's fields.
    if (a->typlistda) return 0;

    if (datei) {
        const int verfuegbar = ErstesByte(bereich, FTE_VFD_AVAILABILITY);
        // The name is padded to 256 characters but not cut; a longer one shifts the columns behind
        // it. The date goes out as day, month, year, hence the reversed indexes.
        std::fprintf(datei,
                     "%-256s %10lu  %s  %.2d.%.2d.%.4d  %.2d:%.2d:%.2d %4s %5s %c %5d %-8s %-8s %c\x02"
                     "%c\r\n",
                     voll.c_str(), static_cast<unsigned long>(groesse), attribute, datum[2], datum[1],
                     datum[0], datum[3], datum[4], datum[5], kennwort, org, satzart,
                     static_cast<int>(satzlaenge), ccs.c_str(), eigner.c_str(), verfuegbar == 2 ? '#' : ' ',
                     art);
        return 0;
    }
    a->recfm = static_cast<unsigned char>(satzart);
    // The job keeps just the first letter of org, for example 'I' for "ISAM" and 'S' for "SAM".
    a->isamkz = static_cast<unsigned char>(org[0]);
    std::snprintf(a->ccsname, sizeof a->ccsname, "%s", ccs.c_str());
    // The fields have 16 bits. Clamping turns 70000 into 65535, where a plain cast would leave
    // 4464.
    const auto feld = static_cast<uint16_t>(std::clamp<int32_t>(satzlaenge, 0, 0xFFFF));
    if (satzart == 'F') {
        a->lrecl = feld;
        a->blksize = 0;
    } else {
        a->lrecl = 0;
        a->blksize = feld;
    }
    return 0;
}

// The year takes two bytes, high byte first (07 E8 is 2024); month, day, hour, minute and second
// follow with one byte each.
void FtNeu_HostDatum(int ergebnis[6], const unsigned char datum[7]) {
    ergebnis[0] = (datum[0] << 8) | datum[1];
    for (int i = 1; i < 6; ++i)
        ergebnis[i] = datum[i + 1];
    // With HostFtVersion up to 8, or with day 0, the values stay as received.
    if (HostFtVersion <= 8 || ergebnis[2] == 0) return;
    // The host gives the time in UTC.
    std::tm t = {};
    t.tm_year = ergebnis[0] - 1900;
    t.tm_mon = ergebnis[1] - 1;
    t.tm_mday = ergebnis[2];
    t.tm_hour = ergebnis[3];
    t.tm_min = ergebnis[4];
    t.tm_sec = ergebnis[5];
    // timegm reads the fields as UTC whatever the local zone is. If either conversion fails,
    // ergebnis keeps the host's values.
    const std::time_t zeit = timegm(&t);
    std::tm lokal = {};
    if (zeit == static_cast<std::time_t>(-1) || !localtime_r(&zeit, &lokal)) return;
    ergebnis[0] = lokal.tm_year + 1900;
    ergebnis[1] = lokal.tm_mon + 1;
    ergebnis[2] = lokal.tm_mday;
    ergebnis[3] = lokal.tm_hour;
    ergebnis[4] = lokal.tm_min;
    ergebnis[5] = lokal.tm_sec;
}
