// The code list of the combo boxes, from the shipped code-page file: one line
// per code in table order (so a line's index is the code number), UNICODE
// included, and "Auto" last only when asked for.
#include <gtest/gtest.h>

#include "core/codeconv.h"
#include "core/codetab.h"
#include "core/kalglobals.h"
#include "platform/ustring.h"

TEST(CodeconvCombo, OneLinePerCodeAndAutoOnRequest) {
    codepagefile = kalw::NameFromNative(KALW_BINARY_DIR + "/codepage.txt");
    ASSERT_EQ(0, Get_CodePageFile());

    const std::vector<std::u16string> ohne = Get_CodeComboZeilen(false);
    ASSERT_EQ(static_cast<size_t>(anzcodes), ohne.size());
    EXPECT_EQ(u"ANSI  (Windows ANSI (Windows-1252))", ohne[codeansi]);
    EXPECT_EQ(u"EBCDIC8  (EBCDIC 8-Bit (CCSN: EDF041 / EDF03IRV))", ohne[codeebcdic8]);
    EXPECT_EQ(u"UNICODE  (International Code)", ohne[codeunicode]);

    const std::vector<std::u16string> mit = Get_CodeComboZeilen(true);
    ASSERT_EQ(ohne.size() + 1, mit.size());
    EXPECT_EQ(u"Auto", mit.back());
    EXPECT_TRUE(std::equal(ohne.begin(), ohne.end(), mit.begin()));
}
