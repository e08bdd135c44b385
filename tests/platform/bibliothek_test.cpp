// Run-time libraries: load a system library, call a symbol, a missing symbol and a
// missing library with the loader's text, unload.
#include <gtest/gtest.h>

#include "platform/bibliothek.h"
#include "platform/fehler.h"

#include <cerrno>

using namespace kalw;

// Takes one library object through load, symbol lookup, call and unload, then tries to load a path
// that does not exist. After a failed lookup or load the object's own text must equal the
// last-error text, so both have to be set together.
TEST(Bibliothek, LoadLookUpCallUnload) {
    Bibliothek b;
    ASSERT_EQ(0, b.Load(u"libm.so.6")) << std::string(b.GetFehlerText().begin(), b.GetFehlerText().end());
    EXPECT_TRUE(b.IsLoaded());
    auto* wurzel = reinterpret_cast<double (*)(double)>(b.GetSymbol(u"sqrt"));
    ASSERT_NE(nullptr, wurzel);
    EXPECT_EQ(3.0, wurzel(9.0));
    EXPECT_TRUE(b.GetFehlerText().empty());

    EXPECT_EQ(nullptr, b.GetSymbol(u"kalw_gibt_es_nicht"));
    EXPECT_EQ(ENOENT, Fehler_GetLetzter());
    EXPECT_NE(std::u16string::npos, b.GetFehlerText().find(u"kalw_gibt_es_nicht"));
    EXPECT_EQ(b.GetFehlerText(), Fehler_GetLetzterText());

    EXPECT_EQ(0, b.Unload());
    EXPECT_FALSE(b.IsLoaded());
    // An unloaded object answers a lookup with null; wurzel must not be called from here on.
    EXPECT_EQ(nullptr, b.GetSymbol(u"sqrt"));
}

TEST(Bibliothek, MissingLibraryGivesLoaderText) {
    Bibliothek b;
    EXPECT_EQ(ELIBACC, b.Load(u"/kalw/gibt/es/nicht.so"));
    EXPECT_FALSE(b.IsLoaded());
    EXPECT_NE(std::u16string::npos, b.GetFehlerText().find(u"/kalw/gibt/es/nicht.so"));
    EXPECT_EQ(b.GetFehlerText(), Fehler_GetLetzterText());
}
