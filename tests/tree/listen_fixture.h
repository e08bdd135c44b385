// Fixture of the listing tests: the procedure fixture's clean program context
// (headless host, buffers, a fresh temporary folder), one of the program's
// trees emptied, selection filter 4 empty, no reading service, and the tree
// mode of the drive tab; each put back afterwards.
#pragma once

#include "interp/proc_fixture.h"
#include "baumtest.h"

#include "commands/selefilter.h"
#include "core/codetab.h"
#include "tree/listen.h"
#include "tree/oeffnen.h"

#include <fstream>
#include <string>
#include <vector>

namespace listentest {

using baumtest::U8;

class ListenTest : public proctest::ProzTest {
  protected:
    CEigTree& baum = Tree_Baum(BAUM_LAUFWERKE);

    void SetUp() override {
        ProzTest::SetUp();
        baum.Alles_Loeschen();
        Save_Sele(u"", 4, codeunicode, nullptr);
        treemodus = 1;
    }
    void TearDown() override {
        Set_VerzLeseDienst(nullptr);
        Save_Sele(u"", 4, codeunicode, nullptr);
        treemodus = 1;
        for (int m = BAUM_ARB; m <= BAUM_MY; ++m)
            Tree_Baum(m).Alles_Loeschen();
        ProzTest::TearDown();
    }

    static void Schreib(const std::string& pfad, const std::string& inhalt = "") {
        std::ofstream(pfad, std::ios::binary) << inhalt;
    }
    // The shown children of item as "name" lines in display order.
    static std::vector<std::string> Gezeigt(const CDriveData* item) {
        std::vector<std::string> n;
        for (const CDriveData* k : item->m_items)
            n.push_back(U8(k->Name()));
        return n;
    }
    static const CDriveData* Kind(const CDriveData* vater, std::u16string_view name) {
        for (const auto& k : vater->m_kinder)
            if (k->Name() == name) return k.get();
        return nullptr;
    }
};

} // namespace listentest
