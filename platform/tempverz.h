// The program's private folder for temporary files.
#pragma once

#include <string>
#include <string_view>

namespace kalw {

// The folder "kalw-<uid>" inside base, created with mode 0700 when missing. A folder that is
// a link, no directory, another user's or open to others is refused (a folder of ours with
// wider rights is narrowed to 0700). Returns 0 and the folder's path, or an errno value.
int Temp_PrivatVerz(std::u16string_view basis, std::u16string& verz);

} // namespace kalw
