// The private clipboard stream written out byte by byte in tests and
// benchmarks, as the other side reads it: per entry 8 bytes not read, line
// number (int32), length (int16), record-end type, code number, then the text as
// UTF-16LE. And clipboard data held in memory, as a paste reads it and as the
// host's clipboard offers it.
#pragma once

#include "view/zwischenablage.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace clipstrom {

// Clipboard data in memory by MIME type, handed over without a copy as the
// clipboard hands a toolkit's byte array.
class SpeicherClip : public ClipObjekt {
  public:
    std::map<std::string, std::string> daten;
    bool Hat(const std::string& mime) const override { return daten.count(mime) != 0; }
    std::optional<std::string> Daten(const std::string& mime) const override {
        auto it = daten.find(mime);
        if (it == daten.end()) return std::nullopt;
        return it->second;
    }
    std::optional<kalw::GeteilteBytes> Daten_Geteilt(const std::string& mime) const override {
        auto it = daten.find(mime);
        if (it == daten.end()) return std::nullopt;
        return kalw::GeteilteBytes{nullptr, it->second};
    }
};

// The same data offered by the host's clipboard.
class SpeicherQuelle : public kalw::ClipQuelle {
  public:
    std::map<std::string, std::string> daten;
    std::vector<std::string> Formate() const override {
        std::vector<std::string> v;
        for (const auto& [m, d] : daten)
            v.push_back(m);
        return v;
    }
    std::string Liefern(const std::string& mime) const override {
        auto it = daten.find(mime);
        return it == daten.end() ? std::string() : it->second;
    }
};

// One entry; laenge -1 takes the text's length, fuell fills the unread bytes.
inline std::string Eintrag(int32_t zeilennr, const std::u16string& text, uint8_t ende, uint8_t code,
                           int laenge = -1, char fuell = '\0') {
    std::string s(8, fuell);
    auto le = [&s](uint32_t w, int n) {
        for (int i = 0; i < n; ++i)
            s.push_back(static_cast<char>((w >> (8 * i)) & 0xFF));
    };
    le(static_cast<uint32_t>(zeilennr), 4);
    le(static_cast<uint16_t>(laenge < 0 ? static_cast<int>(text.size()) : laenge), 2);
    le(ende, 1);
    le(code, 1);
    for (char16_t c : text)
        le(c, 2);
    return s;
}
// The end entry: line number 0, length 0.
inline std::string Ende(uint8_t code, char fuell = '\0') {
    return Eintrag(0, u"", 0, code, -1, fuell);
}

} // namespace clipstrom
