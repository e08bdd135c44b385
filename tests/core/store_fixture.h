// Fixture of the record-store tests: a fresh temporary folder per test (TMP
// points there, so page files land in its private folder), the headless UI
// host recording every box, the global buffers allocated once, and the store's
// globals at their defaults. Areas made with Neue_Arb are destroyed at the end,
// which closes and deletes their page files.
#pragma once

#include <gtest/gtest.h>

#include "tempverz.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/puffertab.h"
#include "core/satz.h"
#include "core/satzliste.h"
#include "core/speicher.h"
#include "core/dateidienst.h"
#include "shell/kalapp.h"
#include "interp/satzhilf.h"
#include "interp/kdotext.h"
#include "core/undo.h"
#include "core/optionen.h"
#include "interp/kdomem.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "view/kalview.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace storetest {

inline std::string Satz_Utf8(const std::u16string& s) {
    return kalw::U16ToUtf8(s);
}

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static bool puffer = Handle_Areas(1) == 1;
        ASSERT_TRUE(puffer);
        verz = Neues_TempVerz("kalw-store-test-");
        ASSERT_FALSE(verz.empty());
        ::setenv("TMP", verz.c_str(), 1);
        host.echoToStderr = false;
        kalw::SetUi(&host);
        openmode = stdopenmode = 1;
        removepagefile = 1;
        zellmin = 64;
        leseaktiv = 0;
        speichermangel = 0;
        fehlerflag = 0;
        dmsflag = 0;
        pagcacheslots = 12;
        satzinternnr = 0;
    }

    void TearDown() override {
        areas.clear();
        for (int i = 0; i < SATZLISTEN; ++i)
            Free_SatzKette(&satzlisten[i]);
        Pag_Close(nullptr);
        Mem_SetStatusQuelle({});
        kalw::SetUi(nullptr);
        ::unsetenv("TMP");
        std::error_code ec;
        std::filesystem::remove_all(verz, ec);
        openmode = stdopenmode = 1;
        pagcacheslots = 12;
        removepagefile = 1;
        leseaktiv = 0;
    }

    // A new area in data location ort, numbered nr or, without, 1, 2, ... in the test.
    CKalDoc* Neue_Arb(int ort, short nr = -1) {
        areas.push_back(std::make_unique<CKalDoc>());
        CKalDoc* d = areas.back().get();
        d->m_doknum = nr >= 0 ? nr : static_cast<short>(areas.size());
        d->m_datenort = static_cast<unsigned char>(ort);
        return d;
    }

    // The private folder page files go to.
    std::string Privat() const { return verz + "/kalw-" + std::to_string(::geteuid()); }

    // Appends a record with a line number (mode 5).
    FarRef Satz_Neu(CKalDoc* d, int32_t zeilnum, const std::u16string& text, int modus = 5,
                    FarRef pos = nullref) {
        SatzKopf* k = nullptr;
        FarRef r = Mem_AllocSatz(d, &k);
        EXPECT_FALSE(Ref_Null(r));
        FarRef t = Mem_StoreText(text.data(), static_cast<int32_t>(text.size()), d);
        EXPECT_FALSE(Ref_Null(t));
        k = Get_Satz(r, d);
        k->text = t;
        k->laenge = static_cast<int16_t>(text.size());
        Einf_Satz(d, modus, r, pos);
        k = Get_Satz(r, d);
        k->zeilnum = zeilnum;
        return r;
    }

    std::u16string Text(CKalDoc* d, const FarRef& r) {
        SatzKopf* k = Get_Satz(r, d);
        if (!k || k->laenge <= 0) return {};
        std::u16string t(static_cast<size_t>(k->laenge), u'?');
        Get_SatzText(r, d, t.data());
        return t;
    }

    // The area as one string: "zeilnum:text" per record, walking forwards; the
    // backward walk must give the same records.
    std::string Bild(CKalDoc* d) {
        std::string s;
        std::vector<FarRef> vor;
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr)) {
            vor.push_back(r);
            SatzKopf* k = Get_Satz(r, d);
            if (!s.empty()) s += '\n';
            s += std::to_string(k->zeilnum) + ":" + Satz_Utf8(Text(d, r));
        }
        std::vector<FarRef> rueck;
        for (FarRef r = d->m_liste.letztsatz; !Ref_Null(r); r = Get_PrevSatz(r, d, nullptr))
            rueck.push_back(r);
        std::reverse(rueck.begin(), rueck.end()); // in the order of the forward walk
        EXPECT_EQ(vor.size(), rueck.size());
        EXPECT_TRUE(vor == rueck) << "backward links differ";
        return s;
    }

    // Texts of the boxes shown so far, joined by "|".
    std::string Boxen() const {
        std::string s;
        for (auto& b : host.boxesShown)
            s += (s.empty() ? "" : "|") + Satz_Utf8(b.text);
        return s;
    }

    std::string verz;
    kalw::HeadlessUiHost host;
    std::vector<std::unique_ptr<CKalDoc>> areas;
};

} // namespace storetest
