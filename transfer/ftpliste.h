// FTP directory listings: the LIST output of UNIX-like, BS2000 and MVS servers
// rewritten as the editor's listing lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// One entry of a listing.
struct FtpListEintrag {
    unsigned char attribute[4] = {}; // hidden, system, read-only, archive
    bool verzeichnis = false;
    bool link = false;
    int16_t tag = 0, monat = 0, jahr = 1900;
    int16_t stunde = 0, minute = 0, sekunde = 0;
    int16_t tag2 = 0, monat2 = 0, jahr2 = 0; // creation date (MVS members)
    int64_t groesse = 0;                     // 64-bit, so files beyond 2 GiB keep their size
    int32_t anzahl = 0;                      // MVS members: initial size
    std::u16string rechte, links, eigner, gruppe;
    std::u16string volume, unit, extents, recfm, lrecl, blksize, organisation;
    std::u16string version, aenderungen, benutzer;
    std::u16string vollname, kurzname;
    std::u16string eintrag; // the name column as listed (a link's " -> target" with it)
};

// The writers: read the data connection line by line until its end, add each
// line's length plus 2 to bytes and write one listing line per entry. Return 0.
int Ftp_ListeUnix(int64_t& bytes, char16_t form, FILE* aus);
int Ftp_ListeBs2(int64_t& bytes, char16_t form, FILE* aus);
int Ftp_ListeMvs(int64_t& bytes, char16_t form, FILE* aus, std::u16string_view fernname);

// Next byte of the data connection, -1 at its end, -2 on a receive error.
int Ftp_LeseByte();
// One line without CR, LF and zero bytes; its length, or the negative value of Ftp_LeseByte.
int Ftp_LeseZeile(std::string& zeile);
// Month number 1..12 of a month text (English or German) or a number; 0 none.
int Ftp_Monat(std::u16string_view text);
// Removes "/./" and "dir/../" in place; 1 when a "/../" has nothing before it.
int Norm_FtpPfad(std::u16string& pfad);
// Parses one line; 0 parsed, 1 skipped.
int Ftp_ZeileUnix(std::u16string_view zeile, FtpListEintrag& e, int zeilennr);
int Ftp_ZeileMvs(std::u16string_view zeile, FtpListEintrag& e, bool member, std::u16string_view fernname);
// The listing line of an entry (with its end mark and CR LF).
std::u16string Ftp_UnixZeileText(const FtpListEintrag& e, char16_t form);
