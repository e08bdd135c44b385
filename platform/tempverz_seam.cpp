// Stand-in for the private temporary folder until the platform's file layer is in place.
#include "platform/tempverz.h"

#include "platform/ustring.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace kalw {

int Temp_PrivatVerz(std::u16string_view basis, std::u16string& verz) {
    std::u16string pfad(basis);
    if (pfad.empty() || pfad.back() != u'/') pfad += u'/';
    pfad += AsciiToU16("kalw-" + std::to_string(geteuid()));
    const std::string nat = NameToNative(pfad);
    if (mkdir(nat.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    struct stat st {};
    if (lstat(nat.c_str(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return EACCES;
    if ((st.st_mode & 077) != 0 && chmod(nat.c_str(), 0700) != 0) return errno;
    verz = pfad;
    return 0;
}

} // namespace kalw
