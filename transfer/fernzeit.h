// The modification time of the remote file that the last FTP or SFTP run saw:
// fetched after a read and a write and by the status query, so a later write
// can tell whether someone else changed the file meanwhile.
#pragma once

#include <ctime>
#include <string_view>

// UTC in the 8-byte remote form of the work area (big-endian year, month, day,
// hour, minute, second, 0, 0); zeros when the run could not tell.
extern unsigned char ftfernzeit[8];

void Ft_FernZeitLoeschen();
// A time of the epoch (UTC); zero or less clears it.
void Ft_FernZeitSetzen(std::time_t utc);
// The time of an MDTM reply text "YYYYMMDDHHMMSS" (fractions ignored): true
// when it was one, else the time is cleared.
bool Ft_FernZeitMdtm(std::u16string_view text);
