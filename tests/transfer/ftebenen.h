// A fixture with the three settings levels as real files in a temporary folder:
// private, standard and system, each level's key forgotten before and after.
#pragma once

#include "core/inispeicher.h"
#include "platform/ustring.h"
#include "tempverz.h"
#include "transfer/ftprofil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

struct FtEbenenTest : ::testing::Test {
    TempVerz tmp;
    std::string datei[4]; // the settings file of level 1 to 3

    void SetUp() override {
        std::filesystem::create_directories(tmp / "sys");
        datei[1] = tmp / "privat.ini";
        datei[2] = tmp / "KALW.INI";
        datei[3] = tmp / "sys/KALW.INI";
        Ini_SetzePfade(kalw::NameFromNative(datei[1]), kalw::NameFromNative(datei[2]),
                       kalw::NameFromNative(datei[3]), kalw::NameFromNative(tmp / "sys/KALW-ZUB.INI"));
        FtProf_SchluesselLoeschen();
    }
    void TearDown() override {
        Ini_SetzePfade(u"", u"", u"", u"");
        FtProf_SchluesselLoeschen();
    }
};
