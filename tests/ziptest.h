// Archives for the ZIP tests, built and read with libzip directly (not through
// the code under test): entries with their bytes, directory entries (names
// ending in '/'), optional DOS attribute bytes and stored entries.
#pragma once

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace ziptest {

struct Eintrag {
    std::string name;
    std::string inhalt;       // ignored for directory entries
    int attribut = -1;        // DOS attribute byte, -1 none
    bool gespeichert = false; // stored instead of deflated
};

// Builds the archive at pfad (replacing a file there); false on any failure.
inline bool Baue(const std::string& pfad, const std::vector<Eintrag>& eintraege) {
    int fehler = 0;
    zip_t* z = zip_open(pfad.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &fehler);
    if (!z) return false;
    for (const Eintrag& e : eintraege) {
        zip_int64_t i;
        if (!e.name.empty() && e.name.back() == '/') {
            i = zip_dir_add(z, e.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            void* kopie = std::malloc(e.inhalt.size() + 1);
            std::memcpy(kopie, e.inhalt.data(), e.inhalt.size());
            zip_source_t* q = zip_source_buffer(z, kopie, e.inhalt.size(), 1);
            i = q ? zip_file_add(z, e.name.c_str(), q, ZIP_FL_ENC_UTF_8) : -1;
            if (i < 0 && q) zip_source_free(q);
            if (i >= 0 && e.gespeichert)
                zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0);
        }
        if (i < 0) {
            zip_discard(z);
            return false;
        }
        if (e.attribut >= 0)
            zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_DOS,
                                             static_cast<zip_uint32_t>(e.attribut));
    }
    return zip_close(z) == 0;
}

// The entries of the archive at pfad with their bytes, in archive order; empty when it cannot be read.
inline std::vector<std::pair<std::string, std::string>> Lies(const std::string& pfad) {
    std::vector<std::pair<std::string, std::string>> v;
    int fehler = 0;
    zip_t* z = zip_open(pfad.c_str(), ZIP_RDONLY, &fehler);
    if (!z) return v;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
        std::string inhalt;
        if (zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0)) {
            char puf[4096];
            for (zip_int64_t k; (k = zip_fread(f, puf, sizeof puf)) > 0;)
                inhalt.append(puf, static_cast<size_t>(k));
            zip_fclose(f);
        }
        v.emplace_back(name ? name : "", inhalt);
    }
    zip_discard(z);
    return v;
}

// The bytes of one entry, or "<missing>".
inline std::string Element(const std::string& pfad, const std::string& name) {
    for (const auto& [n, inhalt] : Lies(pfad))
        if (n == name) return inhalt;
    return "<missing>";
}

} // namespace ziptest
