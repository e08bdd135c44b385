// Fixture of the work-area tests: a clean program context and a quiet headless
// host for every test, and File New as the application calls it.
#pragma once

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/progobjekte.h"
#include "platform/uihost.h"

#include <gtest/gtest.h>

class SaubererKontext : public ::testing::Test {
  protected:
    kalw::HeadlessUiHost host;

    void SetUp() override {
        host.echoToStderr = false;
        kalw::SetUi(&host);
        Reset_ProgKontext();
    }
    void TearDown() override {
        Reset_ProgKontext();
        kalw::SetUi(nullptr);
    }

    // File New with an optional preselected number; vorwahldoknum is -1 again afterwards.
    static CKalDoc* Neu(short vorwahl = -1) {
        vorwahldoknum = vorwahl;
        CKalDoc* doc = static_cast<CKalDoc*>(Prog_Objekte().dokumente.OpenNewDocument());
        vorwahldoknum = -1;
        return doc;
    }
};
