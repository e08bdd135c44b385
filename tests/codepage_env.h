// The interpreter compares command words through the case maps of the code
// tables, so every test executable that runs command lines loads the shipped
// code-page file once. Including this header registers that environment.
#pragma once

#include <gtest/gtest.h>

#include "core/codetab.h"
#include "core/kalglobals.h"
#include "platform/ustring.h"

namespace kalwtest {
class CodePageEnv : public ::testing::Environment {
public:
    void SetUp() override {
        codepagefile = kalw::NameFromNative(KALW_BINARY_DIR + "/codepage.txt");
        ASSERT_EQ(Get_CodePageFile(), 0);
    }
};
inline ::testing::Environment* const codepageenv = ::testing::AddGlobalTestEnvironment(new CodePageEnv);
} // namespace kalwtest
