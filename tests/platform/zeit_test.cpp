// Times: the 1601-based stored scale both ways (epoch, limits, sub-second ticks,
// times before 1970), local broken-down time in two time zones including summer
// time, and the current local time with milliseconds for time stamps.
#include <gtest/gtest.h>

#include "testverz.h"

#include "platform/zeit.h"

#include <climits>
#include <ctime>

using namespace kalw;

TEST(Zeit, FiletimeScale) {
    struct Fall {
        // Ticks are 100 ns each: (sek + 11644473600) * 10000000 + nsek / 100. nsek counts forward
        // even before 1970, so {-1, 500000000} is half a second before the epoch.
        DateiZeit z;
        int64_t ticks;
    } faelle[] = {
        {{0, 0}, 116444736000000000},          // 1970-01-01
        {{-11644473600, 0}, 0},                // 1601-01-01
        {{1, 999999999}, 116444736019999999},  // below 100 ns is cut
        {{-1, 500000000}, 116444735995000000}, // half a second before 1970
        {{1700000000, 123456700}, 133444736001234567},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(f.ticks, Zeit_ZuFiletime(f.z)) << f.z.sek;
        const DateiZeit zurueck = Zeit_AusFiletime(f.ticks);
        EXPECT_EQ(f.z.sek, zurueck.sek);
        // The way back can only return whole ticks: 999999999 comes back as 999999900.
        EXPECT_EQ(f.z.nsek / 100 * 100, zurueck.nsek);
    }
    // Values outside the scale stop at its ends, 0 and INT64_MAX, instead of wrapping.
    EXPECT_EQ(0, Zeit_ZuFiletime(DateiZeit{-11644473601, 0})); // before 1601
    EXPECT_EQ(INT64_MAX, Zeit_ZuFiletime(DateiZeit{INT64_MAX / 2, 0}));
}

namespace {
// Sets TZ for the scope and restores it.
struct ZeitZone {
    // Held in an optional so the destructor can end it early. As a plain member it would go only
    // after the destructor's body, and tzset would still read the test's zone.
    std::optional<UmgebungsWache> wache{std::in_place, std::initializer_list<const char*>{"TZ"}};
    explicit ZeitZone(const char* tz) {
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~ZeitZone() {
        wache.reset();
        ::tzset();
    }
};
} // namespace

TEST(Zeit, LocalTimeBothWays) {
    {
        ZeitZone zone("UTC0");
        LokalZeit l;
        ASSERT_EQ(0, Zeit_ZuLokal(DateiZeit{1700000000, 987654321}, l));
        EXPECT_EQ(2023, l.jahr);
        EXPECT_EQ(11, l.monat);
        EXPECT_EQ(14, l.tag);
        EXPECT_EQ(22, l.stunde);
        EXPECT_EQ(13, l.minute);
        EXPECT_EQ(20, l.sekunde);
        EXPECT_EQ(987, l.millisekunde);
        EXPECT_EQ(2, l.wochentag); // a Tuesday
        DateiZeit z;
        ASSERT_EQ(0, Zeit_AusLokal(l, z));
        // The milliseconds are all that LokalZeit keeps of the fraction, so 987654321 ns return as
        // 987000000.
        EXPECT_EQ(1700000000, z.sek);
        EXPECT_EQ(987000000, z.nsek);
    }
    {
        // In this notation the sign is reversed: -1 means one hour ahead of UTC. The rules for
        // summer time stand in the string, so no time zone database is needed.
        ZeitZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
        LokalZeit sommer, winter;
        ASSERT_EQ(0, Zeit_ZuLokal(DateiZeit{1719835200, 0}, sommer)); // 2024-07-01 12:00 UTC
        EXPECT_EQ(14, sommer.stunde);
        EXPECT_EQ(1, sommer.sommerzeit);
        ASSERT_EQ(0, Zeit_ZuLokal(DateiZeit{1704110400, 0}, winter)); // 2024-01-01 12:00 UTC
        EXPECT_EQ(13, winter.stunde);
        EXPECT_EQ(0, winter.sommerzeit);
        // The -1 at the end leaves summer time open; the conversion has to find out that 14:00 is
        // 12:00 UTC on this day.
        LokalZeit l{2024, 7, 1, 14, 0, 0, 0, 0, -1};
        DateiZeit z;
        ASSERT_EQ(0, Zeit_AusLokal(l, z));
        EXPECT_EQ(1719835200, z.sek);
        LokalZeit ueberlauf{2024, 1, 32, 13, 0, 0, 0, 0, -1}; // 32 January = 1 February
        ASSERT_EQ(0, Zeit_AusLokal(ueberlauf, z));
        // 13:00 in winter is 12:00 UTC, exactly 31 days after the winter time used above.
        EXPECT_EQ(1704110400 + 31 * 86400, z.sek);
    }
}

TEST(Zeit, CurrentLocalTimeWithMilliseconds) {
    const DateiZeit vorher = Zeit_Jetzt();
    const LokalZeit l = Zeit_GetLokalJetzt();
    const DateiZeit nachher = Zeit_Jetzt();
    EXPECT_LE(vorher, nachher);
    EXPECT_GE(l.jahr, 2024);
    EXPECT_GE(l.millisekunde, 0);
    EXPECT_LE(l.millisekunde, 999);
    DateiZeit z;
    ASSERT_EQ(0, Zeit_AusLokal(l, z));
    // Compared in whole seconds, because l has lost everything below a millisecond and z may lie
    // slightly before vorher.
    EXPECT_LE(vorher.sek, z.sek);
    EXPECT_GE(nachher.sek, z.sek);
}
