// Folders and flags of the build that runs the tests. They are defined in a
// source the build generates (testpfade.cpp.in), not by compiler flags, so the
// compiled objects are the same in every clone and a compiler cache can share
// them, and the sanitizer build can link the test code another build compiled.
#pragma once

#include <string>

const std::string& KalwTestDaten();  // tests/data of the sources
const std::string& KalwBinVerz();    // the build folder
const std::string& KalwQuellVerz();  // the source tree
bool KalwMitAsan();                  // the build runs under the address sanitizer
bool KalwMitAsserts();               // the build keeps its asserts (no NDEBUG)

#define KALW_TEST_DATA (KalwTestDaten())
#define KALW_BINARY_DIR (KalwBinVerz())
#define KALW_SOURCE_DIR (KalwQuellVerz())
#define KALW_USERLIB (KalwBinVerz() + "/tests/userlib/libkaluser.so")
