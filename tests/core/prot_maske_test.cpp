// Masking of secrets: the values of LP=, FP= and TA=, of SETENV for a secret variable
// (up to the command separator) and of such a variable in the environment listing
// (the whole rest of the line); everything else stays as written.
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
    Pruefe(u"READ 'p R=f TA=zulassung1 LU=ich'", u"READ 'p R=f TA=*** LU=ich'");
    Pruefe(u"LP=", u"LP=");                                             // nothing to hide
    Pruefe(u"HELP=x ONFP=1 LPX=2 DATA=3", u"HELP=x ONFP=1 LPX=2 DATA=3"); // other words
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

TEST(ProtMaske, SecretNamesAndWholeValues) {
    // Names holding TOKEN, SECRET, PW or KEY are secrets as well as PASS and KENNWORT.
    Pruefe(u"SETENV GITHUB_TOKEN=ghp_abc", u"SETENV GITHUB_TOKEN=***");
    Pruefe(u"SETENV client_secret=s3", u"SETENV client_secret=***");
    Pruefe(u"SETENV DBPW=x", u"SETENV DBPW=***");
    Pruefe(u"SETENV API_KEY=k; READ a", u"SETENV API_KEY=***; READ a");
    Pruefe(u"SETENV HOME=/home/x", u"SETENV HOME=/home/x");
    // A value with blanks is hidden whole: in a SETENV up to the separator, in the
    // environment listing up to the end of the line.
    Pruefe(u"SETENV KENNWORT=geh eim4", u"SETENV KENNWORT=***");
    Pruefe(u"SETENV KENNWORT=geh eim4;READ x", u"SETENV KENNWORT=***;READ x");
    Pruefe(u"KENNWORT=geh eim4", u"KENNWORT=***");
    Pruefe(u"KENNWORT=a;b c", u"KENNWORT=***");
    Pruefe(u"SESSION_TOKEN=x y", u"SESSION_TOKEN=***");
    Pruefe(u"LANG=de_DE.UTF-8", u"LANG=de_DE.UTF-8");
}

TEST(ProtMaske, FollowsTheQuoteCharacter) {
    *quotezeichen = u'"';
    Pruefe(u"SETENV LPASS=\"a b\" rest", u"SETENV LPASS=***");
    Pruefe(u"READ \"p R=f LP=pw\"", u"READ \"p R=f LP=***");
    *quotezeichen = u'\'';
}

} // namespace
