// Small helpers of the tree tests: texts for messages, and the boxes a headless
// host was asked to show, one string.
#pragma once

#include "platform/uihost.h"
#include "tree/drivedata.h"
#include "platform/ustring.h"

#include <string>
#include <string_view>

namespace baumtest {

inline std::string U8(std::u16string_view t) {
    return kalw::U16ToUtf8(t);
}

// The texts of the boxes shown, each followed by ';'.
inline std::string Boxen(const kalw::HeadlessUiHost& host) {
    std::string t;
    for (const auto& b : host.boxesShown)
        t += U8(b.text) + ";";
    return t;
}

// A view that takes every notice and does nothing; tests override what they watch.
class LeereSicht : public BaumSicht {
  public:
    void Vor_Einfuegen(CDriveData*, int, int) override {}
    void Nach_Einfuegen() override {}
    void Vor_Entfernen(CDriveData*, int, int) override {}
    void Nach_Entfernen() override {}
    void Vor_Umordnen(CDriveData*) override {}
    void Nach_Umordnen(CDriveData*) override {}
    void Geaendert(CDriveData*) override {}
    void Aufklappen(CDriveData*, bool) override {}
    void Waehlen(CDriveData*) override {}
    void NachOben(CDriveData*) override {}
};

} // namespace baumtest
