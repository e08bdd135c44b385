// Helpers shared by the platform sources only (not for other folders): the native
// form of a name and the capture of errno into the last error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct stat;

namespace kalw::intern {

// The native bytes of a name (lossless mapping of ustring.h). EINVAL when the name
// holds a NUL character: the system would silently use a shorter, other name.
int NativName(std::u16string_view name, std::string& out);

// Sets the last error from errno (EIO when errno is 0) and returns it.
int SysFehler();

// Counts one write step for the fault simulation; returns the simulated error
// code when this step is to fail, else 0.
int Fehlersim_Step();

// Datei_OeffneRegulaer on a native path: the descriptor (O_CLOEXEC), st its
// status; -1 with errno set (EISDIR, ENODEV, EFBIG or the system's code).
int OeffneRegulaer(const char* pfad, int64_t maxGroesse, struct stat& st);

// The final component of a native path ("" for "/"), ignoring trailing slashes.
std::string_view NamensTeil(std::string_view pfad);

// The folder part of a native path: "." when there is none, "/" for the root.
std::string OrdnerTeil(std::string_view pfad);

} // namespace kalw::intern

namespace kalw {
struct DateiInfo;
}

namespace kalw::intern {

// Fills info (all but the name) for pfad relative to the folder descriptor ordnerFd
// (AT_FDCWD for the current folder). A symlink is followed and marked ATTR_LINK; a
// dangling one keeps its own status. hidden tells whether the name begins with '.'.
int LeseInfo(int ordnerFd, const char* pfad, bool versteckt, DateiInfo& info);

} // namespace kalw::intern
