// The initialisation vector of the transfer security from the setting
// Filetransfer/FtInitVector: the built-in value without a setting and in place
// of one that is not 32 hexadecimal digits (reported), the setting's value
// otherwise, taken when the security is prepared for a run.
#include "openft/ftschluessel.h"
#include "openft/sslroutinen.h"

#include "core/inispeicher.h"
#include "ftmitschnitt.h"
#include "packer_bytes.h"
#include "platform/ustring.h"

#include <cstring>

namespace {

// The vector under test is the global ftinitvektor, which outlives a test. Setting writes a
// KALW.INI into the temporary directory and makes it the one ini path in use, but does not read
// the vector. TearDown clears the paths and reads again, so that the next test does not start with
// this one's value, and does so before the base class closes the dump.
class InitVektor : public FtMitschnitt {
  protected:
    void TearDown() override {
        Ini_SetzePfade(u"", u"", u"", u"");
        FtNeu_LeseInitVektor();
        FtMitschnitt::TearDown();
    }
    void Setting(const std::string& zeilen) {
        SchreibDatei(verz / "KALW.INI", zeilen);
        Ini_SetzePfade(u"", kalw::NameFromNative(verz / "KALW.INI"), u"", u"");
    }
};

TEST_F(InitVektor, TheSettingOrTheBuiltInValue) {
    const Bytes eingebaut = Hex("4b414c572d46542d49562d30315a5542");
    // The mixed case of the digits is deliberate input: aabbccdd and EEFF must both be read as
    // hexadecimal.
    const std::string gueltig = "00112233445566778899aabbccddEEFF";
    const std::string meldung =
        kalw::U16ToLatin1(kalw::Utf8ToU16("Die Einstellung Filetransfer/FtInitVector hat nicht 32 "
                                          "Hexadezimalziffern; der eingebaute Wert gilt"));
    const struct {
        const char* fall;
        std::string ini;
        Bytes wert;
        bool gemeldet;
    } faelle[] = {
        {"no setting", "[Filetransfer]\nLogLevel=1\n", eingebaut, false},
        {"a valid setting", "[Filetransfer]\nFtInitVector=" + gueltig + "\n", Hex(gueltig), false},
        {"an empty setting", "[Filetransfer]\nFtInitVector=\n", eingebaut, true},
        {"not hexadecimal", "[Filetransfer]\nFtInitVector=00112233445566778899aabbccddeefg\n", eingebaut,
         true},
        {"31 digits", "[Filetransfer]\nFtInitVector=" + gueltig.substr(1) + "\n", eingebaut, true},
        {"34 digits", "[Filetransfer]\nFtInitVector=" + gueltig + "00\n", eingebaut, true},
        {"a blank inside", "[Filetransfer]\nFtInitVector=0011223344556677 8899aabbccddeeff\n", eingebaut,
         true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // Without this a message from an earlier case would still be found and hide a missing one.
        Leeren();
        // Whatever an earlier case left is replaced.
        std::memset(ftinitvektor, 0xEE, sizeof ftinitvektor);
        Setting(f.ini);
        FtNeu_LeseInitVektor();
        EXPECT_EQ(f.wert, Bytes(ftinitvektor, ftinitvektor + 16));
        // The comparison works both ways: a missing or a valid setting must leave the dump without
        // the message.
        EXPECT_EQ(f.gemeldet, Hat(meldung)) << Alles();
    }
}

TEST_F(InitVektor, PreparingTheSecurityTakesTheSetting) {
    const std::string wert = "F0E1D2C3B4A5968778695A4B3C2D1E0F";
    Setting("[Filetransfer]\nFtInitVector=" + wert + "\n");
    // FtNeu_LeseInitVektor is not called here, so the value can only come from the preparation
    // itself.
    Init_SSLRoutinen();
    EXPECT_EQ(Hex(wert), Bytes(ftinitvektor, ftinitvektor + 16));
}

} // namespace
