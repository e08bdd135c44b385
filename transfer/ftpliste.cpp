/*
 * Turns the text a server sends for a directory listing into the editor's listing lines. Bytes
 * come from the receive buffer shared with the FTP client and are joined into lines; one loop per
 * server family then splits each line into fields and writes the result to the output file. The
 * UNIX and MVS loops go through an FtpListEintrag, the BS2000 loop formats straight from the
 * fields. The data connection must be ready before a loop starts, and ftplistverz and ftpaktverz
 * must already hold the listed name and the current directory, because full names are built from
 * them.
 */
#include "transfer/ftpliste.h"

#include "core/strhilf.h"
#include "platform/format.h"
#include "platform/ustring.h"
#include "platform/zeit.h"
#include "transfer/ftmeldung.h"
#include "transfer/ftp.h"

#include <vector>

namespace {

constexpr size_t ZEILE_MAX = 1549; // bytes of a LIST line kept
constexpr size_t PARSE_MAX = 519;  // characters of a line parsed
const char16_t ENDMARKE = 0x02;

std::u16string lastkopf; // last directory header of a recursive listing

bool Trenner(char16_t c) {
    return c == u' ' || c == u'\t';
}

// The fields of a line and where each begins.
struct Felder {
    // These are views into the string given to Zerlege, which must live and stay unchanged as long
    // as they are used.
    std::vector<std::u16string_view> text;
    std::vector<size_t> beginn;
};

Felder Zerlege(std::u16string_view z) {
    Felder f;
    size_t i = 0;
    while (i < z.size()) {
        while (i < z.size() && Trenner(z[i]))
            ++i;
        if (i >= z.size()) break;
        const size_t a = i;
        while (i < z.size() && !Trenner(z[i]))
            ++i;
        f.text.push_back(z.substr(a, i - a));
        f.beginn.push_back(a);
    }
    return f;
}

// Reads an optional minus sign and the digits after it and stops at the first other character, so
// "12." gives 12 and a text without digits gives 0. Leading blanks are not skipped; the caller has
// to cut them off.
long long Zahl(std::u16string_view t) {
    long long v = 0;
    size_t i = 0;
    bool neg = false;
    if (i < t.size() && t[i] == u'-') neg = true, ++i;
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i)
        v = v * 10 + (t[i] - u'0');
    return neg ? -v : v;
}

bool IstZiffer(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Writes one byte per UTF-16 unit, so the byte buffer has exactly the length of the line.
void Schreibe(FILE* aus, const std::u16string& zeile) {
    std::string b(zeile.size(), '\0');
    if (!zeile.empty()) String_UniToByte(b.data(), zeile.data(), static_cast<int>(zeile.size()));
    std::fwrite(b.data(), 1, b.size(), aus);
}

std::u16string Endmarke(char16_t typ) {
    return std::u16string(1, ENDMARKE) + typ + u"\r\n";
}

void Spur(const std::u16string& text) {
    Ft_Meldung(text, 4);
}

} // namespace

// Refills the buffer through Ftp_DataReceive once the read position has reached the received
// count. This function only advances ftpdatenpos; after a refill it reads on at the position the
// receive has left.
int Ftp_LeseByte() {
    if (ftpdatenpos >= ftpdatenanz) {
        const int n = Ftp_DataReceive();
        if (n == 0) return -1;
        if (n < 0) return -2;
    }
    // Without the unsigned cast a byte 0xFF would come back as -1 and look like the end of the
    // data.
    return static_cast<unsigned char>(ftpdatenpuffer[ftpdatenpos++]);
}

int Ftp_LeseZeile(std::string& zeile) {
    zeile.clear();
    for (;;) {
        const int c = Ftp_LeseByte();
        if (c < 0) return c;
        if (c == 0 || c == '\r') continue;
        if (c == '\n') break;
        // Characters beyond the limit are read and dropped up to the line feed, so the next call
        // starts at the beginning of a line. The returned length is that of the kept part.
        if (zeile.size() < ZEILE_MAX) zeile += static_cast<char>(c);
    }
    Spur(kalw::Str_Format(u"Lesezeile: %d = %s", static_cast<int>(zeile.size()), kalw::Latin1ToU16(zeile)));
    return static_cast<int>(zeile.size());
}

int Ftp_Monat(std::u16string_view t) {
    if (!t.empty() && IstZiffer(t[0])) return static_cast<int>(Zahl(t));
    // Takes "Mar" and "Mär" alike: the middle character is not compared, so it does not matter how
    // the umlaut arrived.
    if (t.size() >= 3 && t[0] == u'M' && t[2] == u'r') return 3;
    static const struct {
        const char16_t* name;
        int nr;
    } tab[] = {{u"Jan", 1},  {u"Feb", 2},  {u"Apr", 4},  {u"Mai", 5}, {u"May", 5},
               {u"Jun", 6},  {u"Jul", 7},  {u"Aug", 8},  {u"Sep", 9}, {u"Okt", 10},
               {u"Oct", 10}, {u"Nov", 11}, {u"Dez", 12}, {u"Dec", 12}};
    // Only the first three characters count, with exact case, so "June" gives 6 and "JUN" gives 0.
    for (const auto& m : tab)
        if (t.substr(0, 3) == m.name) return m.nr;
    return 0;
}

int Norm_FtpPfad(std::u16string& pfad) {
    size_t p;
    // Erasing two characters leaves one slash: "/a/./b" becomes "/a/b".
    while ((p = pfad.find(u"/./")) != std::u16string::npos)
        pfad.erase(p, 2);
    std::u16string arbeit = pfad;
    while ((p = arbeit.find(u"/../")) != std::u16string::npos) {
        if (p == 0) {
            pfad = arbeit;
            return 1;
        }
        const size_t vor = arbeit.rfind(u'/', p - 1);
        if (vor == std::u16string::npos) return 1; // "x/../y": left as it was
        // Removes the directory and the "/.." behind it but keeps the slash that follows. In
        // "/a/b/../c" p is 4 and vor is 2, so five characters go and "/a/c" remains.
        arbeit.erase(vor, p + 3 - vor);
    }
    pfad = arbeit;
    return 0;
}

// Expects the columns of "ls -l": rights, links, owner, group, size, month, day, time or year,
// name. The entry is reset first, so a skipped line leaves no values of the one before.
int Ftp_ZeileUnix(std::u16string_view zeile, FtpListEintrag& e, int zeilennr) {
    e = FtpListEintrag{};
    zeile = zeile.substr(0, PARSE_MAX);
    if (zeile.empty() || zeile[0] <= u' ') return 1;
    const Felder f = Zerlege(zeile);
    // A line such as "total 12" has too few fields and is skipped here.
    if (f.text.size() < 9) return 1;
    e.rechte = f.text[0];
    e.links = f.text[1];
    e.eigner = f.text[2];
    e.gruppe = f.text[3];
    e.groesse = Zahl(f.text[4]);
    std::u16string_view tag = f.text[6], monat = f.text[5];
    // Some hosts list the day before the month, as in "12. Mai"; a digit at the start of the sixth
    // field shows that order.
    if (IstZiffer(f.text[5][0])) std::swap(tag, monat);
    const size_t punkt = tag.find(u'.');
    if (punkt != std::u16string_view::npos) tag = tag.substr(0, punkt);
    e.tag = static_cast<int16_t>(Zahl(tag));
    e.monat = static_cast<int16_t>(Ftp_Monat(monat));
    const std::u16string_view f8 = f.text[7];
    // A colon in third place means a time, as in "14:05". Such a line names no year, so the
    // current local year is taken; otherwise the field is the year itself.
    if (f8.size() > 2 && f8[2] == u':') {
        e.stunde = static_cast<int16_t>(Zahl(f8.substr(0, 2)));
        e.minute = static_cast<int16_t>(Zahl(f8.substr(3)));
        e.jahr = static_cast<int16_t>(kalw::Zeit_GetLokalJetzt().jahr);
    } else {
        e.jahr = static_cast<int16_t>(Zahl(f8));
    }
    e.verzeichnis = zeile[0] == u'd';
    e.link = zeile[0] == u'l';
    // Cut from the line itself and not from the ninth field, so a name with blanks stays whole.
    const std::u16string name(zeile.substr(f.beginn[8]));
    e.eintrag = name;

    std::u16string l = ftplistverz;
    while (l.size() > 1 && l.back() == u'/')
        l.pop_back();
    const size_t lschr = l.rfind(u'/');
    // True when the listed name was a file and not a directory: the first line then repeats the
    // last part of ftplistverz. For "/a/b.txt" and the entry "b.txt" the full name is already
    // complete, and appending the name would double it.
    const bool einzeln =
        (lschr == std::u16string::npos ? l : l.substr(lschr + 1)) == name && !e.verzeichnis && zeilennr == 1;
    std::u16string p;
    if (!l.empty() && l[0] == u'/')
        p = l;
    else
        p = ftpaktverz + (!ftpaktverz.empty() && ftpaktverz.back() == u'/' ? u"" : u"/") + l;
    const size_t stern = p.rfind(u'*'), frage = p.rfind(u'?');
    if (stern != std::u16string::npos || frage != std::u16string::npos) {
        const size_t w = std::min(stern, frage);
        const size_t schr = p.rfind(u'/', w);
        if (schr != std::u16string::npos) {
            p.resize(schr);
            if (!einzeln) p += u"/" + name;
        }
    } else if (!einzeln) {
        // The root directory already ends with its slash.
        if (p.size() > 1) p += u'/';
        p += name;
    }
    const size_t pfeil = p.find(u"->");
    if (e.link && pfeil != std::u16string::npos) p.resize(pfeil);
    Norm_FtpPfad(p);
    e.vollname = p;
    // For a link the short name is the target, while the full name stays that of the link: "x ->
    // /etc/y" gives the short name "/etc/y".
    const size_t np = name.find(u"->");
    if (e.link && np != std::u16string::npos) {
        std::u16string ziel = name.substr(np + 2);
        if (!ziel.empty() && ziel[0] == u' ') ziel.erase(0, 1);
        e.kurzname = ziel;
    } else {
        const size_t s = p.rfind(u'/');
        e.kurzname = s == std::u16string::npos ? p : p.substr(s + 1);
    }
    return 0;
}

// Forms 'S' and 'L' give just the short or the full name before the end mark. Any other form gives
// the full set of columns, where 'M' puts the short name in the name column.
std::u16string Ftp_UnixZeileText(const FtpListEintrag& e, char16_t form) {
    const char16_t typ = e.verzeichnis ? u'D' : u'-';
    if (form == u'S') return e.kurzname + Endmarke(typ);
    if (form == u'L') return e.vollname + Endmarke(typ);
    // Five places in the order H, S, R, A, D. Ftp_ZeileUnix leaves the attributes at zero, so its
    // entries can show only the D.
    std::u16string marke = u"-----";
    const char16_t zeichen[4] = {u'H', u'S', u'R', u'A'};
    for (int i = 0; i < 4; ++i)
        if (e.attribute[i]) marke[static_cast<size_t>(i)] = zeichen[i];
    if (e.verzeichnis) marke[4] = u'D';
    return kalw::Str_Format(u"%-256s %10I64d  %s  %.2d.%.2d.%.4d  %.2d:%.2d:%.2d %-10s %-7s %-8s %-8s",
                            form == u'M' ? e.kurzname : e.vollname, static_cast<int64_t>(e.groesse), marke,
                            static_cast<int>(e.tag), static_cast<int>(e.monat), static_cast<int>(e.jahr),
                            static_cast<int>(e.stunde), static_cast<int>(e.minute),
                            static_cast<int>(e.sekunde), e.rechte, e.links, e.eigner, e.gruppe) +
           Endmarke(typ);
}

int Ftp_ListeUnix(int64_t& bytes, char16_t form, FILE* aus) {
    std::string z;
    int zeilennr = 0;
    // The header is kept at file level and outlives a call, so one from an earlier listing must
    // go.
    lastkopf.clear();
    for (;;) {
        const int n = Ftp_LeseZeile(z);
        if (n < 0) break;
        bytes += n + 2;
        // Counted before any line is skipped: after a leading "total" line the first entry has
        // number 2 and no longer passes for the listing of a single file.
        ++zeilennr;
        // Also keeps empty lines away from back() below, which needs at least one character.
        if (n < 2) continue;
        const std::u16string zeile = kalw::Latin1ToU16(z);
        if (zeile.back() == u':') {
            lastkopf = zeile.substr(0, zeile.size() - 1);
            Ft_Meldung(u"  PP1: " + zeile, 3);
            Ft_Meldung(u"  PP2: " + lastkopf, 3);
            continue;
        }
        FtpListEintrag e;
        if (Ftp_ZeileUnix(zeile, e, zeilennr) != 0) continue;
        Spur(u"  NN1: " + zeile);
        Spur(u"  NN2: " + lastkopf);
        Spur(u"  NN3: " + ftpaktverz);
        Spur(u"  NN4: " + ftplistverz);
        Spur(u"  NN5: " + e.vollname);
        Spur(u"  NN6: " + e.kurzname);
        Schreibe(aus, Ftp_UnixZeileText(e, form));
    }
    return 0;
}

// Takes the first field as the size and the second as the name. The lines written here end with CR
// LF alone, without the end mark of the other two writers.
int Ftp_ListeBs2(int64_t& bytes, char16_t form, FILE* aus) {
    std::string z;
    for (;;) {
        const int n = Ftp_LeseZeile(z);
        if (n < 0) break;
        bytes += n + 2;
        std::u16string zeile = kalw::Latin1ToU16(z).substr(0, PARSE_MAX);
        const Felder f = Zerlege(zeile);
        std::u16string groesse, nametext;
        if (f.text.size() >= 2) {
            groesse = f.text[0];
            nametext = f.text[1];
        } else {
            if (zeile.size() > 10 && zeile[10] != u'#' && zeile[9] == u' ') zeile[9] = u'0';
            // With fewer than two fields, a line that starts with a colon is a name without a size
            // and gets size 0. Otherwise the first ten columns are the size and the name starts at
            // column 11.
            if (!zeile.empty() && zeile[0] == u':') {
                groesse = u" ";
                nametext = zeile;
            } else {
                groesse = zeile.substr(0, 10);
                nametext = zeile.size() > 11 ? zeile.substr(11) : u"";
            }
        }
        // The size column counts units of 2048 bytes: "   12" gives 24576. Leading blanks are cut
        // off because Zahl would stop at them; a blank column gives 0.
        const long long g =
            Zahl(std::u16string_view(groesse).substr(groesse.find_first_not_of(u' ') == std::u16string::npos
                                                         ? groesse.size()
                                                         : groesse.find_first_not_of(u' '))) *
            2048;
        std::u16string catid, userid, datei;
        // Splits ":CAT:$USER.FILE" into CAT, USER and FILE. Without a '$' followed by a dot,
        // everything behind the second colon is the file name.
        if (!nametext.empty() && nametext[0] == u':') {
            std::u16string rest;
            const size_t zweit = nametext.find(u':', 1);
            if (zweit != std::u16string::npos) {
                catid = nametext.substr(1, zweit - 1);
                rest = nametext.substr(zweit + 1);
            } else {
                rest = nametext;
            }
            const size_t dollar = rest.find(u'$');
            const size_t punkt = dollar == std::u16string::npos ? dollar : rest.find(u'.', dollar);
            if (punkt != std::u16string::npos) {
                userid = rest.substr(dollar + 1, punkt - dollar - 1);
                datei = rest.substr(punkt + 1);
            } else {
                datei = rest;
            }
        }
        std::u16string aus16;
        if (form == u'S')
            aus16 = datei + u"\r\n";
        else if (form == u'L')
            aus16 = nametext + u"\r\n";
        else
            aus16 = kalw::Str_Format(u"%-251s   %13I64d  -----  00.00.0000  00:00:00  %-10s %-10s %-48s\r\n",
                                     form == u'M' ? datei : nametext, static_cast<int64_t>(g), catid, userid,
                                     datei);
        Schreibe(aus, aus16);
    }
    return 0;
}

int Ftp_ZeileMvs(std::u16string_view zeile, FtpListEintrag& e, bool member, std::u16string_view fernname) {
    e = FtpListEintrag{};
    zeile = zeile.substr(0, PARSE_MAX);
    if (zeile.size() < 2 || zeile[0] <= u' ') return 1;
    const Felder f = Zerlege(zeile);
    auto feld = [&](size_t i) -> std::u16string {
        return i < f.text.size() ? std::u16string(f.text[i]) : std::u16string();
    };
    // Reads year, month and day by position, as in "2024/03/15", without looking at the
    // separators. A part the text is too short for becomes 0.
    auto datum = [](std::u16string_view d, int16_t& j, int16_t& m, int16_t& t) {
        j = static_cast<int16_t>(Zahl(d.substr(0, 4)));
        m = static_cast<int16_t>(d.size() > 5 ? Zahl(d.substr(5, 2)) : 0);
        t = static_cast<int16_t>(d.size() > 8 ? Zahl(d.substr(8, 2)) : 0);
    };
    if (member) {
        e.kurzname = feld(0);
        // Nine fields mean the member carries statistics. With fewer, only its name is taken and
        // the year is set to 0 in place of the default 1900.
        if (f.text.size() >= 9) {
            e.version = feld(1);
            datum(f.text[2], e.jahr2, e.monat2, e.tag2);
            datum(f.text[3], e.jahr, e.monat, e.tag);
            e.stunde = static_cast<int16_t>(Zahl(f.text[4].substr(0, 2)));
            e.minute = static_cast<int16_t>(f.text[4].size() > 3 ? Zahl(f.text[4].substr(3)) : 0);
            e.groesse = Zahl(f.text[5]);
            e.anzahl = static_cast<int32_t>(Zahl(f.text[6]));
            e.aenderungen = feld(7);
            e.benutzer = feld(8);
        } else {
            e.jahr = 0;
        }
        std::u16string voll(fernname);
        // Puts the member name between the parentheses of the requested name, which gives each
        // member its own full name.
        Ftp_MvsName(voll, ftpaktverz, &e.kurzname);
        e.vollname = voll;
        return 0;
    }
    size_t v = 0; // fields moved up when extents and used tracks run together
    // A wide extents value can touch the used tracks next to it. The last five characters are then
    // the tracks: "1234567" splits into extents "12" and size 34567, and each later field stands
    // one place further left.
    if (f.text.size() > 3 && f.text[3].size() > 5) v = 1;
    const size_t namefeld = 9 - v;
    std::u16string name;
    if (f.text.size() > namefeld) {
        e.volume = feld(0);
        e.unit = feld(1);
        datum(f.text[2], e.jahr, e.monat, e.tag);
        if (v) {
            const std::u16string_view x = f.text[3];
            e.extents = std::u16string(x.substr(0, x.size() - 5));
            e.groesse = Zahl(x.substr(x.size() - 5));
        } else {
            e.extents = feld(3);
            e.groesse = Zahl(f.text[4]);
        }
        e.recfm = feld(5 - v);
        e.lrecl = feld(6 - v);
        e.blksize = feld(7 - v);
        e.organisation = feld(8 - v);
        name = feld(namefeld);
    } else if (feld(0) == u"Migrated" && f.text.size() >= 2) {
        name = feld(1);
    } else if (feld(1) == u"Error" && f.text.size() >= 5) {
        name = feld(4);
    } else {
        return 1;
    }
    // Only the "Migrated" and "Error" lines arrive here without volume and unit. Their first word
    // goes into the volume column, so the listing still shows what kind of line it was.
    if (e.volume.empty() && e.unit.empty()) {
        e.volume = feld(0);
        e.jahr = 0;
    }
    e.kurzname = name;
    std::u16string voll = name;
    Ftp_MvsName(voll, ftpaktverz, nullptr);
    e.vollname = voll;
    return 0;
}

int Ftp_ListeMvs(int64_t& bytes, char16_t form, FILE* aus, std::u16string_view fernname) {
    const bool member = fernname.find(u'(') != std::u16string_view::npos;
    std::string z;
    bool kopf = true;
    for (;;) {
        const int n = Ftp_LeseZeile(z);
        if (n < 0) break;
        bytes += n + 2;
        const std::u16string zeile = kalw::Latin1ToU16(z);
        // The first line holds the column titles. It is dropped whatever it says, but still counts
        // in bytes.
        if (kopf) {
            kopf = false;
            Spur(kalw::Str_Format(u"Kopfzeile: %d = %s", n, zeile));
            continue;
        }
        FtpListEintrag e;
        if (Ftp_ZeileMvs(zeile, e, member, fernname) != 0) continue;
        // A data set whose organisation starts with PO is a library with members and is therefore
        // marked like a directory. Members have no organisation and get a blank.
        const bool po = e.organisation.size() >= 2 &&
                        (e.organisation[0] == u'P' || e.organisation[0] == u'p') &&
                        (e.organisation[1] == u'O' || e.organisation[1] == u'o');
        const char16_t typ = po ? u'D' : u' ';
        std::u16string t;
        if (form == u'S') {
            t = e.kurzname;
        } else if (form == u'L') {
            t = e.vollname;
        } else if (!member) {
            t = kalw::Str_Format(
                u"%-256s %10I64d  -----  %.2d.%.2d.%.4d  %.2d:%.2d:%.2d %8s %6s %5s %5s %6s %8s %5s",
                form == u'M' ? e.kurzname : e.vollname, static_cast<int64_t>(e.groesse),
                static_cast<int>(e.tag), static_cast<int>(e.monat), static_cast<int>(e.jahr),
                static_cast<int>(e.stunde), static_cast<int>(e.minute), static_cast<int>(e.sekunde), e.volume,
                e.unit, e.extents, e.recfm, e.lrecl, e.blksize, e.organisation);
        } else {
            t = kalw::Str_Format(
                u"%-256s %10I64d  -----  %.2d.%.2d.%.4d  %.2d:%.2d:%.2d  %.2d.%.2d.%.4d %5s %10ld %5s %-16s",
                form == u'M' ? e.kurzname : e.vollname, static_cast<int64_t>(e.groesse),
                static_cast<int>(e.tag), static_cast<int>(e.monat), static_cast<int>(e.jahr),
                static_cast<int>(e.stunde), static_cast<int>(e.minute), static_cast<int>(e.sekunde),
                static_cast<int>(e.tag2), static_cast<int>(e.monat2), static_cast<int>(e.jahr2), e.version,
                static_cast<int>(e.anzahl), e.aenderungen, e.benutzer);
        }
        Schreibe(aus, t + Endmarke(typ));
    }
    return 0;
}
