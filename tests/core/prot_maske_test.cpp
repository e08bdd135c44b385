// Masking of secrets: the values of LP= and FP=, of SETENV for a password
// variable and of such a variable in the environment listing; everything else
// stays as written.
#include "core/kalglobals.h"
#include "core/protokoll.h"
#include "platform/ustring.h"

#include <gtest/gtest.h>

#include <source_location>
#include <string>

namespace {

void Pruefe(std::u16string zeile, std::u16string_view erwartet,
            std::source_location ort = std::source_location::current()) {
    SCOPED_TRACE(testing::Message() << "row at line " << ort.line());
    Prot_MaskGeheim(zeile);
    EXPECT_EQ(kalw::U16ToUtf8(erwartet), kalw::U16ToUtf8(zeile));
}

TEST(ProtMaske, OptionValuesOfRemoteOperands) {
    Pruefe(u"READ 'prof R=x LP=geheim'", u"READ 'prof R=x LP=***'");
    Pruefe(u"WRITE 'p R=f FP=\"a b c\" M=T'", u"WRITE 'p R=f FP=*** M=T'");
    Pruefe(u"read 'p r=f lp=klein fp=x\"41\"'", u"read 'p r=f lp=*** fp=***'");
    Pruefe(u"READ 'p R=f,LP=abc'", u"READ 'p R=f,LP=***'");
    Pruefe(u"READ 'p R=f LP=it''s' rest", u"READ 'p R=f LP=***' rest"); // a doubled quote is part of it
    Pruefe(u"LP=", u"LP=");                                             // nothing to hide
    Pruefe(u"HELP=x ONFP=1 LPX=2", u"HELP=x ONFP=1 LPX=2");             // other words
    Pruefe(u"(0) Keybrd-Cmdo:READ 'p R=f LP=pw';READ 'q R=g LP=pw2'",
           u"(0) Keybrd-Cmdo:READ 'p R=f LP=***';READ 'q R=g LP=***'");
}

TEST(ProtMaske, SetenvOfPasswordVariables) {
    Pruefe(u"SETENV LPASS='ge heim'", u"SETENV LPASS=***");
    Pruefe(u"setenv Kennwort=#S1; READ x", u"setenv Kennwort=***; READ x");
    Pruefe(u"   >>> 0001.0000(3) SETENV DB_PASSWORD='x'", u"   >>> 0001.0000(3) SETENV DB_PASSWORD=***");
    Pruefe(u"SETENV TEMPDIR='/tmp'", u"SETENV TEMPDIR='/tmp'");
    Pruefe(u"SETENV FPASS=", u"SETENV FPASS=");
    Pruefe(u"FPASS=geheim", u"FPASS=***"); // a line of the environment listing
    Pruefe(u"PATH=/usr/bin", u"PATH=/usr/bin");
}

TEST(ProtMaske, FollowsTheQuoteCharacter) {
    *quotezeichen = u'"';
    Pruefe(u"SETENV LPASS=\"a b\" rest", u"SETENV LPASS=*** rest");
    Pruefe(u"READ \"p R=f LP=pw\"", u"READ \"p R=f LP=***");
    *quotezeichen = u'\'';
}

} // namespace
