// The frames of the plug-in socket: requests and replies split at every byte, two
// in one read, the limits, and the frames the readers refuse.
#include <gtest/gtest.h>

#include "platform/pluginrahmen.h"

#include <source_location>
#include <vector>

using namespace kalw;

namespace {

// Spells out frame fields by hand, low byte first, so the expected bytes do not depend on the code
// under test: U32(1002) gives EA 03 00 00.
std::string U32(uint32_t n) {
    std::string s;
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    return s;
}

std::string Anfrage(uint32_t id, std::u16string_view arg) {
    std::string r;
    EXPECT_TRUE(PluginRahmen_Anfrage(id, arg, r));
    return r;
}

// Feeds the bytes in chunks of at most schritt and collects every finished frame;
// stops at an error.
template <typename Leser, typename Frame>
std::vector<Frame> Lies(Leser& l, std::string_view bytes, size_t schritt) {
    std::vector<Frame> fertig;
    while (!bytes.empty() && l.Stand() != PluginRahmenLeser::FEHLER) {
        // Daten returns how many bytes it took, which can be fewer than offered because it stops
        // at the end of a frame. Dropping n bytes, not schritt, keeps the rest of the chunk for
        // the next frame.
        const size_t n = l.Daten(bytes.substr(0, schritt));
        bytes.remove_prefix(n);
        // Nehmen puts the reader back to waiting. Until then Daten takes nothing, so a finished
        // frame has to be fetched before the next chunk.
        if (l.Stand() == PluginRahmenLeser::FERTIG) fertig.push_back(l.Nehmen());
        // Taking zero bytes while still waiting would repeat the same call forever, so it counts
        // as a failure and the loop ends.
        if (n == 0 && l.Stand() == PluginRahmenLeser::WARTET) ADD_FAILURE() << "reader took nothing";
        if (n == 0) break;
    }
    return fertig;
}

std::vector<PluginAnfrage> Anfragen(PluginAnfrageLeser& l, std::string_view bytes, size_t schritt) {
    return Lies<PluginAnfrageLeser, PluginAnfrage>(l, bytes, schritt);
}

std::vector<PluginErgebnis> Antworten(PluginAntwortLeser& l, std::string_view bytes, size_t schritt) {
    return Lies<PluginAntwortLeser, PluginErgebnis>(l, bytes, schritt);
}

} // namespace

TEST(PluginRahmen, RequestsSplitAnywhereOrTogetherComeOutWhole) {
    const std::u16string arg = u"   1.5000(01)\x1A\xD83D\xDE00";
    const std::string zwei = Anfrage(1002, arg) + Anfrage(2000, u"");
    // The length field leaves itself out: 16 units of text make 32 bytes, plus 8 for version and
    // id, so the first frame says 40 and is 44 bytes long.
    EXPECT_EQ(U32(8 + 2 * arg.size()) + U32(1) + U32(1002), zwei.substr(0, 12));
    for (size_t schritt : {size_t{1}, size_t{3}, size_t{5}, zwei.size()}) {
        PluginAnfrageLeser l;
        const std::vector<PluginAnfrage> r = Anfragen(l, zwei, schritt);
        ASSERT_EQ(2u, r.size()) << "chunks of " << schritt;
        EXPECT_EQ(1002u, r[0].id);
        EXPECT_EQ(arg, r[0].argument);
        EXPECT_EQ(2000u, r[1].id);
        EXPECT_EQ(u"", r[1].argument);
        EXPECT_EQ(PluginRahmenLeser::WARTET, l.Stand());
        EXPECT_EQ(4u, l.Fehlend());
    }
}

TEST(PluginRahmen, ReaderTakesNoByteOfTheNextFrame) {
    const std::string zwei = Anfrage(7, u"ab") + Anfrage(8, u"c");
    PluginAnfrageLeser l;
    EXPECT_EQ(4u, l.Fehlend());
    EXPECT_EQ(16u, l.Daten(zwei));
    EXPECT_EQ(PluginRahmenLeser::FERTIG, l.Stand());
    EXPECT_EQ(0u, l.Daten(std::string_view(zwei).substr(16))); // the finished one is not taken yet
    EXPECT_EQ(7u, l.Nehmen().id);
    EXPECT_EQ(4u, l.Daten(std::string_view(zwei).substr(16, 4)));
    // The second frame's length is known now: 8 bytes of version and id plus 2 for one unit.
    // Fehlend has moved on from the length field to the body.
    EXPECT_EQ(10u, l.Fehlend());
}

TEST(PluginRahmen, RequestLimitsAndRefusedFrames) {
    struct Fall {
        std::string bytes;
        bool gut;
        // A default member initializer is evaluated where the row is written, so current() yields
        // that row's line and a failure names the table entry.
        std::source_location wo = std::source_location::current();
    };
    const std::string megabyte =
        U32(PLUGIN_ANFRAGE_MAX) + U32(1) + U32(2000) + std::string(PLUGIN_ANFRAGE_MAX - 8, 'x');
    // Rows with nothing but a length must be refused on those 4 bytes alone, before a body
    // arrives. The limit row uses MAX + 2 because MAX + 1 would be odd and could be refused for
    // that instead.
    const Fall faelle[] = {
        {megabyte, true},
        {U32(PLUGIN_ANFRAGE_MAX + 2), false},
        {U32(0xFFFFFFFF), false},
        {U32(8) + U32(1) + U32(5), true},
        {U32(9) + U32(1) + U32(5) + "x", false}, // odd: half a unit
        {U32(6) + U32(1) + "ab", false},         // shorter than version and id
        {U32(0), false},
        {U32(8) + U32(2) + U32(5), false}, // another version
        {U32(8) + U32(0) + U32(5), false},
    };
    for (const Fall& f : faelle) {
        PluginAnfrageLeser l;
        const std::vector<PluginAnfrage> r = Anfragen(l, f.bytes, 4096);
        EXPECT_EQ(f.gut ? 1u : 0u, r.size()) << "row at line " << f.wo.line();
        EXPECT_EQ(f.gut ? PluginRahmenLeser::WARTET : PluginRahmenLeser::FEHLER, l.Stand())
            << "row at line " << f.wo.line();
        EXPECT_EQ(f.gut, *l.Fehlertext() == 0) << "row at line " << f.wo.line();
        // Refused for good: nothing more is taken.
        if (!f.gut) {
            EXPECT_EQ(0u, l.Daten(Anfrage(1, u"")));
        }
    }
    // The writer keeps to the same limit.
    std::string r;
    // (MAX - 8) / 2 units fill the body to exactly MAX; (MAX - 6) / 2 below is one unit more and
    // would give MAX + 2.
    EXPECT_TRUE(PluginRahmen_Anfrage(1, std::u16string((PLUGIN_ANFRAGE_MAX - 8) / 2, u'a'), r));
    EXPECT_EQ(4 + PLUGIN_ANFRAGE_MAX, r.size());
    EXPECT_FALSE(PluginRahmen_Anfrage(1, std::u16string((PLUGIN_ANFRAGE_MAX - 6) / 2, u'a'), r));
    // r still held the frame of the successful call, so the refusal has to clear it and leave no
    // stale frame to send.
    EXPECT_TRUE(r.empty());
}

TEST(PluginRahmen, RepliesRoundTripAndBadOnesAreRefused) {
    const std::string drei = PluginRahmen_Antwort(0, true, u"ignored") + PluginRahmen_Antwort(1, false, u"") +
                             PluginRahmen_Antwort(0, false,
                                                  u"a\x1A\x1B\x1C"
                                                  u"b\x1A\x1A");
    // A reply body has version, status and a one-byte null flag, 9 bytes in front of the text. The
    // text passed along with null is dropped, so the length stays 9.
    EXPECT_EQ(U32(9) + U32(1) + U32(0) + std::string(1, '\1'), drei.substr(0, 13));
    for (size_t schritt : {size_t{1}, size_t{2}, size_t{7}, drei.size()}) {
        PluginAntwortLeser l;
        const std::vector<PluginErgebnis> r = Antworten(l, drei, schritt);
        ASSERT_EQ(3u, r.size()) << "chunks of " << schritt;
        EXPECT_TRUE(r[0].null);
        EXPECT_EQ(u"", r[0].text);
        EXPECT_EQ(1, r[1].status);
        EXPECT_FALSE(r[1].null); // an empty text is not the null result
        EXPECT_EQ(0, r[2].status);
        EXPECT_EQ(u"a\x1A\x1B\x1C"
                  u"b\x1A\x1A",
                  r[2].text);
    }
    struct Fall {
        std::string bytes;
        std::source_location wo = std::source_location::current();
    };
    // The zero flag needs std::string(1, '\0'), since a "\0" literal would convert to an empty
    // string. Text starts after 9 bytes, so length 10 leaves half a unit and length 11 a whole
    // one.
    const Fall schlecht[] = {
        {U32(8) + U32(1) + U32(0)},                                // no null flag
        {U32(10) + U32(1) + U32(0) + std::string(1, '\0') + "a"},  // half a unit
        {U32(9) + U32(2) + U32(0) + std::string(1, '\0')},         // another version
        {U32(9) + U32(1) + U32(0) + std::string(1, '\2')},         // flag neither 0 nor 1
        {U32(11) + U32(1) + U32(0) + std::string(1, '\1') + "ab"}, // null with text
        {U32(PLUGIN_ANTWORT_MAX + 2)},
    };
    for (const Fall& f : schlecht) {
        PluginAntwortLeser l;
        EXPECT_TRUE(Antworten(l, f.bytes, 64).empty()) << "row at line " << f.wo.line();
        EXPECT_EQ(PluginRahmenLeser::FEHLER, l.Stand()) << "row at line " << f.wo.line();
    }
}

TEST(PluginRahmen, HostNames) {
    // The name becomes part of a file name in PluginRahmen_SocketName. A slash or a leading dot is
    // refused, while a dot further in or a leading dash is accepted.
    for (const char* gut : {"a", "IDE-1.2_x", "0", "-x"})
        EXPECT_TRUE(PluginRahmen_NameGueltig(std::string_view(gut))) << gut;
    for (const char* schlecht : {"", ".x", "a/b", "a b", "ä", "a\n"})
        EXPECT_FALSE(PluginRahmen_NameGueltig(std::string_view(schlecht))) << schlecht;
    EXPECT_TRUE(PluginRahmen_NameGueltig(std::u16string(64, u'a')));
    EXPECT_FALSE(PluginRahmen_NameGueltig(std::u16string(65, u'a')));
    EXPECT_FALSE(PluginRahmen_NameGueltig(std::u16string_view(u"a\u00E4")));
    EXPECT_EQ("plugin-IDE.sock", PluginRahmen_SocketName("IDE"));
}
