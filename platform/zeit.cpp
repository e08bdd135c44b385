// Clock, local-time conversion and the file-time scale of stored values.
// localtime_r/mktime do the time-zone work; the 1601 scale is plain integer
// arithmetic with floor division, so times before 1970 convert exactly too, and
// with clamping at both ends instead of overflow.
#include "platform/zeit.h"
#include "platform/fehler.h"

#include <cerrno>
#include <climits>
#include <ctime>

namespace kalw {

namespace {
constexpr int64_t SEK_1601_BIS_1970 = 11644473600; // seconds from 1601-01-01 to 1970-01-01
constexpr int64_t TICKS_JE_SEK = 10000000;         // 100-ns ticks per second

void TmZuLokal(const std::tm& t, int32_t nsek, LokalZeit& lokal) {
    lokal.jahr = t.tm_year + 1900;
    lokal.monat = t.tm_mon + 1;
    lokal.tag = t.tm_mday;
    lokal.stunde = t.tm_hour;
    lokal.minute = t.tm_min;
    lokal.sekunde = t.tm_sec;
    lokal.millisekunde = nsek / 1000000;
    lokal.wochentag = t.tm_wday;
    lokal.sommerzeit = t.tm_isdst > 0 ? 1 : (t.tm_isdst == 0 ? 0 : -1);
}
} // namespace

int64_t Zeit_ZuFiletime(DateiZeit z) {
    if (z.sek < -SEK_1601_BIS_1970) return 0;
    const int64_t sek = z.sek + SEK_1601_BIS_1970;
    if (sek > (INT64_MAX - TICKS_JE_SEK) / TICKS_JE_SEK) return INT64_MAX;
    return sek * TICKS_JE_SEK + z.nsek / 100;
}

DateiZeit Zeit_AusFiletime(int64_t ticks) {
    int64_t sek = ticks / TICKS_JE_SEK;
    int64_t rest = ticks % TICKS_JE_SEK;
    if (rest < 0) {
        rest += TICKS_JE_SEK;
        --sek;
    }
    return DateiZeit{sek - SEK_1601_BIS_1970, static_cast<int32_t>(rest * 100)};
}

DateiZeit Zeit_Jetzt() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return DateiZeit{ts.tv_sec, static_cast<int32_t>(ts.tv_nsec)};
}

LokalZeit Zeit_GetLokalJetzt() {
    LokalZeit lokal;
    Zeit_ZuLokal(Zeit_Jetzt(), lokal);
    return lokal;
}

int Zeit_ZuLokal(DateiZeit z, LokalZeit& lokal) {
    const time_t t = static_cast<time_t>(z.sek);
    std::tm tm{};
    // localtime_r need not look at TZ again, mktime does: without this the two
    // directions could use different zones after the program changed TZ.
    ::tzset();
    if (!localtime_r(&t, &tm)) return Fehler_Set(EOVERFLOW);
    TmZuLokal(tm, z.nsek, lokal);
    return 0;
}

int Zeit_AusLokal(const LokalZeit& lokal, DateiZeit& z) {
    std::tm tm{};
    tm.tm_year = lokal.jahr - 1900;
    tm.tm_mon = lokal.monat - 1;
    tm.tm_mday = lokal.tag;
    tm.tm_hour = lokal.stunde;
    tm.tm_min = lokal.minute;
    tm.tm_sec = lokal.sekunde;
    tm.tm_isdst = lokal.sommerzeit;
    errno = 0;
    const time_t t = mktime(&tm);
    // -1 is also a valid time (one second before 1970 UTC); only errno tells them apart.
    if (t == static_cast<time_t>(-1) && errno != 0) return Fehler_Set(EOVERFLOW);
    const int ms = lokal.millisekunde < 0 ? 0 : (lokal.millisekunde > 999 ? 999 : lokal.millisekunde);
    z = DateiZeit{static_cast<int64_t>(t), static_cast<int32_t>(ms) * 1000000};
    return 0;
}

} // namespace kalw
