// The command line of a QApplication that a test makes: a program name alone.
// QApplication keeps a reference to argc, so these live as long as the program.
#pragma once

namespace testargs {
inline int argc = 1;
inline char arg0[] = "kalw_test";
inline char* argv[] = {arg0, nullptr};
} // namespace testargs
