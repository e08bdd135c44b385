// The machine's C headers that the language tests run over: every header in
// /usr/include itself (the C library's) and one in four of those below it, in
// sorted order. What lies below depends on the development packages installed
// (on a full machine 8,000 headers, 110 MB); a quarter of them is real text
// enough and keeps the sanitizer build's run of these tests to seconds.
#pragma once

#include <algorithm>
#include <filesystem>
#include <vector>

namespace sprachtest {

inline std::vector<std::filesystem::path> SystemKoepfe() {
    namespace fs = std::filesystem;
    const fs::path wurzel = "/usr/include";
    std::vector<fs::path> oben, unten;
    std::error_code ec;
    for (auto it =
             fs::recursive_directory_iterator(wurzel, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".h")
            (it->path().parent_path() == wurzel ? oben : unten).push_back(it->path());
    std::sort(oben.begin(), oben.end());
    std::sort(unten.begin(), unten.end());
    for (size_t i = 0; i < unten.size(); i += 4)
        oben.push_back(unten[i]);
    return oben;
}

} // namespace sprachtest
