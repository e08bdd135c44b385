// Fixture of the command-file, procedure-file and helper tests: a clean program
// context with a fresh temporary folder (TMP and the current directory point
// there, the installation and user directories are its "inst/" and "user/"), a
// quiet headless host, File New giving every area a view, and a test handler a
// test may put in place of every command row (kdohandlerwahl = Log_Wahl) to
// follow the commands that run. Areas are written as one string: their records'
// texts, one a line.
#pragma once

#include <gtest/gtest.h>

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/progobjekte.h"
#include "core/puffertab.h"
#include "core/satz.h"
#include "interp/kdoausf.h"
#include "interp/kdotab.h"
#include "interp/kdotext.h"
#include "platform/uihost.h"
#include "interp/kdodatei.h"
#include "platform/ustring.h"
#include "tempverz.h"
#include "view/kalview.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include "testtext.h"

// The procedure-file runs of the runner: "Run_KdoDatei 0 <first line>", the first
// line of the file it loaded into its work area and started DO on.
inline std::vector<std::u16string> shellseamaufrufe;
inline int Do_Recorder(KdoZiel&, const char16_t*, char16_t*, int) {
    std::u16string erste;
    if (CKalDoc* arb = doktab[ARB_KDODATEI]; arb && !Ref_Null(arb->m_liste.erstsatz)) {
        if (const SatzKopf* k = Get_Satz(arb->m_liste.erstsatz, arb); k && k->laenge > 0) {
            erste.assign(static_cast<size_t>(k->laenge), u' ');
            Get_SatzText(arb->m_liste.erstsatz, arb, erste.data());
        }
    }
    shellseamaufrufe.push_back(u"Run_KdoDatei 0 " + erste);
    return 0;
}

namespace cmdfiletest {

using Zeilen = std::vector<std::pair<short, std::u16string>>;
using Texte = std::vector<std::u16string>;

// Commands the dispatcher handed to the test handler: area and "WORD(argument)".
inline Zeilen kdoprotokoll;
// What the test handler does besides logging (null: succeed).
inline std::function<int(CKalDoc*, std::u16string_view wort, std::u16string_view param)> kdoverhalten;

inline int Log_Handler(KdoZiel& ziel, const char16_t* wort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    const std::u16string param(text, static_cast<size_t>(laenge));
    kdoprotokoll.emplace_back(doc ? doc->m_doknum : short{-1}, std::u16string(wort) + u"(" + param + u")");
    return kdoverhalten ? kdoverhalten(doc, wort, param) : 0;
}
// Every row logs through the test handler, so lines of any command can be followed.
inline KdoFunktion Log_Wahl(const KdoTabEintrag*) {
    return Log_Handler;
}

class CmdFileTest : public ::testing::Test {
  protected:
    TempVerz tmp;
    kalw::HeadlessUiHost host;
    std::filesystem::path startverz = std::filesystem::current_path();
    std::vector<std::pair<std::string, std::optional<std::string>>> umgebung;

    void SetUp() override {
        static const bool puffer = Handle_Areas(1) == 1;
        ASSERT_TRUE(puffer);
        ASSERT_FALSE(tmp.pfad.empty());
        host.echoToStderr = false;
        kalw::SetUi(&host);
        Reset_ProgKontext();
        Setze_Umgebung("TMP", tmp.pfad);
        Setze_Umgebung("DEREDIDI", std::nullopt);
        std::filesystem::create_directory(tmp / "inst");
        std::filesystem::create_directory(tmp / "user");
        loadpath = U(tmp / "inst/");
        benutzerverz = U(tmp / "user/");
        std::filesystem::current_path(tmp.pfad);
        kalw::CDocManager& dm = Prog_Objekte().dokumente;
        dm.onNewFrame = [](kalw::CDocBase* doc) {
            auto* view = new CKalView;
            view->AttachDocument(doc);
            return true;
        };
        dm.onCloseView = [](kalw::CViewBase* v) { delete v; };
        kdoprotokoll.clear();
        kdoverhalten = nullptr;
        kdohandlerwahl = nullptr;
        shellseamaufrufe.clear();
        kdodateido = Do_Recorder;
    }

    void TearDown() override {
        kdodateido = Kdo_Do;
        kdohandlerwahl = nullptr;
        kdoverhalten = nullptr;
        Reset_ProgKontext();
        // Protocol lines of the test leave this request of the protocol writer behind.
        kdofeldzahlanf = 0;
        kalw::SetUi(nullptr);
        std::filesystem::current_path(startverz);
        for (auto it = umgebung.rbegin(); it != umgebung.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }

    // Sets (or with nullopt removes) an environment variable until the test ends.
    void Setze_Umgebung(const std::string& name, const std::optional<std::string>& wert) {
        const char* alt = std::getenv(name.c_str());
        umgebung.emplace_back(name, alt ? std::optional<std::string>(alt) : std::nullopt);
        if (wert)
            ::setenv(name.c_str(), wert->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }

    // File New with area n preselected.
    static CKalDoc* Neu(short n) {
        vorwahldoknum = n;
        auto* doc = static_cast<CKalDoc*>(Prog_Objekte().dokumente.OpenNewDocument());
        vorwahldoknum = -1;
        return doc;
    }

    static CKalView* ErsteView(CKalDoc* doc) {
        return doc && !doc->Views().empty() ? static_cast<CKalView*>(doc->Views()[0]) : nullptr;
    }

    // The texts of the area's records, one a line.
    static std::u16string Bild(CKalDoc* doc) {
        std::u16string bild;
        if (!doc) return u"<none>";
        for (FarRef r = doc->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, doc, nullptr)) {
            SatzKopf* k = Get_Satz(r, doc);
            std::u16string text(static_cast<size_t>(k->laenge > 0 ? k->laenge : 0), u'?');
            if (k->laenge > 0) Get_SatzText(r, doc, text.data());
            if (!bild.empty()) bild += u'\n';
            bild += text;
        }
        return bild;
    }

    Texte Boxen() const {
        Texte texte;
        for (const kalw::BoxRequest& b : host.boxesShown)
            texte.push_back(b.text);
        return texte;
    }
};

} // namespace cmdfiletest
