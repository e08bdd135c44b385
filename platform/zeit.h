// Time of files and of the clock. A DateiZeit is UTC seconds and nanoseconds since
// 1970 as the file system keeps them; values stored in files and settings use the
// 100-ns ticks since 1601 of the traditional file-time scale, hence the conversion
// pair. LokalZeit is the broken-down local time used for listings and time stamps.
#pragma once

#include <compare>
#include <cstdint>

namespace kalw {

struct DateiZeit {
    int64_t sek = 0;  // seconds since 1970-01-01 00:00 UTC (negative before)
    int32_t nsek = 0; // 0 .. 999,999,999
    auto operator<=>(const DateiZeit&) const = default;
};

// 100-ns ticks since 1601-01-01 00:00 UTC. Times before 1601 give 0; times beyond
// the 64-bit range give INT64_MAX.
int64_t Zeit_ZuFiletime(DateiZeit z);
DateiZeit Zeit_AusFiletime(int64_t ticks);

struct LokalZeit {
    int jahr = 0;         // four digits, e.g. 2024
    int monat = 0;        // 1 .. 12
    int tag = 0;          // 1 .. 31
    int stunde = 0;       // 0 .. 23
    int minute = 0;       // 0 .. 59
    int sekunde = 0;      // 0 .. 60 (leap second)
    int millisekunde = 0; // 0 .. 999
    int wochentag = 0;    // 0 = Sunday .. 6
    int sommerzeit = -1;  // 1 daylight saving time, 0 not, -1 unknown (Zeit_AusLokal decides)
};

// The current time of the clock.
DateiZeit Zeit_Jetzt();

// The current local time with milliseconds, for trace and protocol lines.
LokalZeit Zeit_GetLokalJetzt();

// UTC time -> local broken-down time. EOVERFLOW when the year does not fit.
int Zeit_ZuLokal(DateiZeit z, LokalZeit& lokal);

// Local broken-down time -> UTC time (wochentag is ignored; fields out of range are
// normalised, so 32 January is 1 February). EOVERFLOW when it cannot be represented.
int Zeit_AusLokal(const LokalZeit& lokal, DateiZeit& z);

} // namespace kalw
