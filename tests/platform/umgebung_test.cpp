// Environment: set, get and unset in UTF-16 (non-ASCII text and bytes that are not
// UTF-8 survive), empty values, refused names; user name, host name, process id.
#include "testverz.h"

#include "platform/umgebung.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

using namespace kalw;

// Compares the Umg_ functions with what the C library reports for the same process, so a
// conversion error cannot cancel itself out between setting and getting. The guard gives the test
// variable its former state back at the end.
TEST(Umgebung, SetGetUnset) {
    UmgebungsWache wache{"KALW_TEST_WERT"};
    const std::u16string wert = u"Grüße / " + NameFromNative("\xFF") + u" / 𝄞";
    ASSERT_EQ(0, Umg_Set(u"KALW_TEST_WERT", wert));
    // The literal is split because the following e would be read as another hex digit.
    EXPECT_EQ(std::string("Gr\xC3\xBC\xC3\x9F"
                          "e / \xFF / \xF0\x9D\x84\x9E"),
              std::getenv("KALW_TEST_WERT"));
    std::u16string gelesen;
    ASSERT_EQ(0, Umg_Get(u"KALW_TEST_WERT", gelesen));
    EXPECT_EQ(wert, gelesen);

    ASSERT_EQ(0, Umg_Set(u"KALW_TEST_WERT", u""));
    EXPECT_EQ(0, Umg_Get(u"KALW_TEST_WERT", gelesen)); // set, but empty
    EXPECT_EQ(u"", gelesen);

    ASSERT_EQ(0, Umg_Unset(u"KALW_TEST_WERT"));
    EXPECT_EQ(ENOENT, Umg_Get(u"KALW_TEST_WERT", gelesen));
    EXPECT_EQ(u"", Umg_GetWert(u"KALW_TEST_WERT"));
    // Removing a variable that is already gone counts as success.
    EXPECT_EQ(0, Umg_Unset(u"KALW_TEST_WERT"));

    // An equals sign ends the name in an environment entry, and a NUL would cut the value short.
    EXPECT_EQ(EINVAL, Umg_Set(u"A=B", u"x"));
    EXPECT_EQ(EINVAL, Umg_Set(u"", u"x"));
    EXPECT_EQ(EINVAL, Umg_Set(u"KALW_TEST_WERT", std::u16string(u"a\0b", 3)));
}

TEST(Umgebung, UserHostAndProcess) {
    std::u16string benutzer, rechner;
    ASSERT_EQ(0, Umg_GetBenutzer(benutzer));
    const passwd* pw = ::getpwuid(::geteuid());
    ASSERT_NE(nullptr, pw);
    EXPECT_EQ(NameFromNative(pw->pw_name), benutzer);
    ASSERT_EQ(0, Umg_GetRechner(rechner));
    // Zeroed and filled to one byte less than its size, so even a truncated name stays terminated.
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    EXPECT_EQ(NameFromNative(name), rechner);
    EXPECT_FALSE(rechner.empty());
    EXPECT_EQ(static_cast<int32_t>(::getpid()), Umg_GetProzessId());
}
