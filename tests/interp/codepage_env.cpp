// The interpreter compares command words through the case maps of the code
// tables, so every test of this executable runs with the shipped code-page file.
#include <gtest/gtest.h>

#include "core/codetab.h"
#include "core/kalglobals.h"
#include "platform/ustring.h"

namespace {
class CodePageEnv : public ::testing::Environment {
public:
    void SetUp() override {
        codepagefile = kalw::NameFromNative(KALW_BINARY_DIR "/codepage.txt");
        ASSERT_EQ(Get_CodePageFile(), 0);
    }
};
const auto* env = ::testing::AddGlobalTestEnvironment(new CodePageEnv);
} // namespace
