// A fresh temporary folder per test, removed with everything in it afterwards,
// and small whole-file helpers for checking what is on disk.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// A new folder in the temporary folder (TMPDIR, else /tmp), its name the
// prefix and six random characters; empty when it could not be made.
inline std::string Neues_TempVerz(const std::string& praefix) {
    const char* basis = std::getenv("TMPDIR");
    std::string muster = std::string(basis && *basis ? basis : "/tmp") + "/" + praefix + "XXXXXX";
    return mkdtemp(muster.data()) ? muster : std::string();
}

struct TempVerz {
    std::string pfad = Neues_TempVerz("kalwtest.");
    ~TempVerz() {
        std::error_code ec;
        // Folders a test made read-only must be writable again to be emptied.
        for (auto it = std::filesystem::recursive_directory_iterator(pfad, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(pfad, ec);
    }
    std::string operator/(const std::string& name) const { return pfad + "/" + name; }
};

inline void SchreibDatei(const std::string& pfad, const std::string& inhalt) {
    std::ofstream(pfad, std::ios::binary) << inhalt;
}

inline std::string LiesDatei(const std::string& pfad) {
    std::ifstream in(pfad, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
