// The openFT run against a client of the test's own: real settings files with
// the profiles, real work areas and files, a scripted dialog host, and in
// place of the protocol a function that records what each call of the client
// was given and answers as the test says.
#pragma once

#include "interp/proc_fixture.h"

#include "core/inispeicher.h"
#include "dialogs/dialoghost.h"
#include "openft/ftneulauf.h"
#include "transfer/fernzugriff.h"
#include "transfer/ftprofil.h"

#include <functional>
#include <string>
#include <vector>

class FtNeuLaufTest : public proctest::ProzTest {
  protected:
    // What one call of the client saw.
    struct Ruf {
        int art = 0;
        std::string remfilex, remfilep, libname, elename, eletype, elevers, userid, account, logonpass,
            filepass, locfile, hostname, ccsname;
        int crypt = 0, satzform = 0;
        bool laeuft = false; // the cancel entry counted the transfer
    };
    static inline std::vector<Ruf> rufe;
    static inline std::function<uint16_t(FtNeuAuftrag&)> antwort;
    kalw::HeadlessDialogHost dialoge;
    uint16_t (*vorher)(FtNeuAuftrag*) = nullptr;

    static uint16_t Client(FtNeuAuftrag* j) {
        Ruf r;
        r.art = j->art;
        r.remfilex = j->remfilex;
        r.remfilep = j->remfilep;
        r.libname = j->libname;
        r.elename = j->elename;
        r.eletype = j->eletype;
        r.elevers = j->elevers;
        r.userid = j->userid;
        r.account = j->account;
        r.logonpass = j->logonpass;
        r.filepass = j->filepass;
        r.locfile = j->locfile;
        r.hostname = j->hostname;
        r.ccsname = j->ccsname;
        r.crypt = j->crypt;
        r.satzform = j->satzform;
        r.laeuft = ftneulaeuft != 0;
        rufe.push_back(std::move(r));
        return antwort ? antwort(*j) : 0;
    }

    void SetUp() override {
        ProzTest::SetUp();
        std::filesystem::create_directories(verz + "/sys");
        Ini_SetzePfade(kalw::NameFromNative(verz + "/privat.ini"), kalw::NameFromNative(verz + "/KALW.INI"),
                       kalw::NameFromNative(verz + "/sys/KALW.INI"),
                       kalw::NameFromNative(verz + "/sys/KALW-ZUB.INI"));
        FtProf_SchluesselLoeschen();
        kalw::SetDialogs(&dialoge);
        vorher = FtNeu_ProtokollRuf;
        FtNeu_ProtokollRuf = &Client;
        rufe.clear();
        antwort = nullptr;
    }
    void TearDown() override {
        FtNeu_ProtokollRuf = vorher;
        antwort = nullptr;
        kalw::SetDialogs(nullptr);
        Ini_SetzePfade(u"", u"", u"", u"");
        FtProf_SchluesselLoeschen();
        ProzTest::TearDown();
    }

    // An openFT profile on level 2 for user ABC; aendern sets more.
    void Profil(const std::u16string& name, const std::function<void(CFtProf&)>& aendern = {}) {
        CFtProf p;
        p.m_profilname = name;
        p.m_ftname = u"PCKALW";
        p.m_ftpartner = u"bs2host";
        p.m_host = u"127.0.0.1";
        p.m_userid = u"abc";
        p.m_proftyp = FTTYP_OPENFT_BS2;
        p.m_port = 1100;
        p.m_usercrypt = 0;
        if (aendern) aendern(p);
        ASSERT_EQ(1, p.SchreibProfil(2));
    }

    std::string Lokal() const { return verz + "/lokal.txt"; }

    // One run of FtNeu_Transfer on area 1.
    int Lauf(char16_t bst, const std::u16string& profil, const std::u16string& fern,
             const std::function<void(FtNeuLaufDaten&)>& mehr = {}) {
        FtNeuLaufDaten d;
        d.doc = Arb(1);
        d.view = View(1);
        d.laufbst = bst;
        d.profil = profil;
        d.lokal = kalw::NameFromNative(Lokal());
        d.fern = fern;
        if (mehr) mehr(d);
        return FtNeu_Transfer(d);
    }
};
