// The program started on a file with its main window (offscreen Qt), for tests
// that drive a work area through its first view. The host counts warning beeps
// and records the message boxes, answering each with `antwort`; the language
// of area 0 can be made a COBOL without keywords.
#pragma once

#include "startup_fixture.h"
#include "core/kalglobals.h"
#include "core/satzliste.h"
#include "lang/syhilidaten.h"
#include "platform/qt/uihost_qt.h"
#include "shell/qt/hauptfenster_qt.h"
#include "qtargs.h"

#include <QApplication>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace starttest {

class ZaehlHost : public kalw::QtUiHost {
  public:
    int warnungen = 0;
    std::vector<std::u16string> boxen;
    int antwort = kalw::ID_OK;
    void Beep(kalw::BeepKind art) override {
        if (art == kalw::BeepKind::Warning) ++warnungen;
    }
    int MessageBox(const kalw::BoxRequest& b) override {
        boxen.push_back(b.text);
        return antwort;
    }
};

class FensterFixture : public StartFixture {
  protected:
    std::unique_ptr<QApplication> app;
    ZaehlHost qthost;
    std::unique_ptr<QtHauptFenster> fenster;
    unsigned char altbeep = 0;
    std::optional<Syhili_Sprache> sprachealt;
    unsigned char shlokalt = 0;

    void SetUp() override {
        StartFixture::SetUp();
        app = std::make_unique<QApplication>(testargs::argc, testargs::argv);
        kalw::SetUi(&qthost);
        fenster = std::make_unique<QtHauptFenster>();
        fenster->resize(1000, 760);
        hauptfenster = fenster.get();
        altbeep = beep;
    }
    void TearDown() override {
        if (sprachealt) {
            Syhili_SprachTab[0] = *sprachealt;
            shlok = shlokalt;
        }
        beep = altbeep;
        embeddingmodus = 0;
        Programm_Beenden();
        hauptfenster = nullptr;
        fenster.reset();
        kalw::SetUi(&host);
        app.reset();
        StartFixture::TearDown();
    }
    // Starts the program on a file of n lines "line 1" ... (area 0, its first view shown).
    CKalDoc* Starte(int n, const std::string& name = "a.txt") {
        std::string inhalt;
        for (int i = 1; i <= n; ++i)
            inhalt += "line " + std::to_string(i) + "\n";
        return Starte_Mit(inhalt, name);
    }
    CKalDoc* Starte_Mit(const std::string& inhalt, const std::string& name = "a.txt") {
        SchreibDatei(tmp / name, inhalt);
        theApp.m_cmdzeile = U(tmp / name);
        if (!theApp.InitInstance()) return nullptr;
        beep = 1; // the settings read switched it off
        fenster->show();
        QApplication::processEvents();
        return doktab[0];
    }
    // The area's language becomes a COBOL without keywords (language 1).
    void Cobol(CKalDoc* doc) {
        sprachealt = Syhili_SprachTab[0];
        shlokalt = shlok;
        Syhili_SprachTab[0] = Syhili_Sprache{};
        Syhili_SprachTab[0].nameshort = Syhili_SprachTab[0].namelong = u"COBOL";
        Syhili_SprachTab[0].kind = SHLART_COBOL;
        shlok = 1;
        doc->m_sprache = 1;
    }
};

} // namespace starttest
