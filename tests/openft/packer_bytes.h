// Byte helpers of the packer and transfer security tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

inline Bytes Hex(const std::string& h) {
    Bytes b;
    for (size_t i = 0; i + 1 < h.size(); i += 2)
        b.push_back(static_cast<unsigned char>(std::stoi(h.substr(i, 2), nullptr, 16)));
    return b;
}
inline std::string HexText(const unsigned char* p, size_t n) {
    std::string s;
    char h[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(h, sizeof h, "%02x", p[i]);
        s += h;
    }
    return s;
}
inline Bytes B(const std::string& s) {
    return Bytes(s.begin(), s.end());
}
inline uint32_t Wort(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The packer's fixed values as every partner holds them, written out rather than
// taken from the product, so a changed value fails a test before it breaks the
// exchange with a partner: the password substitution table (byte b becomes entry
// b) and the built-in key suffix.
inline const std::string PACKER_SUBST_HEX =
    "002a8bec4eaf1172d33596f759ba1c7dde40a10364c52788e94bac0e6fd03293"
    "f456b7197adb3d9eff61c22485e648a90b6ccd2f90f153b41677d83a9bfc5ebf"
    "2182e345a60869ca2c8dee50b11374d53798f95bbc1e7fe042a30566c7298aeb"
    "4dae1071d23495f658b91b7cdd3fa00263c42687e84aab0d6ecf3192f355b618"
    "79da3c9dfe60c12384e547a80a6bcc2e8ff052b31576d7399afb5dbe2081e244"
    "a50768c92b8ced4fb01273d43697f85abb1d7edf41a20465c62889ea4cad0f70"
    "d13394f557b81a7bdc3e9f0162c32586e749aa0c6dce3091f254b51778d93b9c"
    "fd5fc02283e446a7096acb2d8eef51b21475d63899fa5cbd1f80e143a40667c8";
inline const std::string PACKER_SUFFIX_HEX = "3c915e07a2d468bf";
