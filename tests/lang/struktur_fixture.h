// Fixture of the structure-check tests: areas with views in test windows, the
// test languages (sprachbau.h) with the SDF structure statements added as
// commands, the keyboard cursor put on a record and column, and the selection
// read back as text.
#pragma once

#include "sprachbau.h"
#include "view/ansicht_fixture.h"

#include "core/kalglobals.h"
#include "interp/variablen.h"
#include "lang/klammer.h"
#include "lang/sdfstruktur.h"

#include <deque>
#include <string>

namespace strukturtest {

using namespace ansichttest;
using namespace sprachtest;

class StrukturTest : public AnsichtTest {
  protected:
    Testsprachen sprachen;
    std::deque<Syhili_ParamSatz> kdos;

    void SetUp() override {
        AnsichtTest::SetUp();
        Sprachen();
    }
    // A clean program context (which empties the language table) with the
    // test languages again.
    void Frisch() {
        Neu();
        Sprachen();
    }
    void Sprachen() {
        kdos.clear();
        sprachen.Bauen();
        Syhili_Sprache& sp = Syhili_SprachTab[SDF - 1];
        for (const char16_t* w :
             {u"IF", u"ELSE", u"ELSE-IF", u"END-IF", u"WHILE", u"END-WHILE", u"REPEAT", u"UNTIL",
              u"BEGIN-BLOCK", u"END-BLOCK", u"EXIT-BLOCK", u"FOR", u"END-FOR", u"BEGIN-PARAMETER-DECLARATION",
              u"END-PARAMETER-DECLARATION", u"DECLARE-PARAMETER"}) {
            Syhili_ParamSatz& p = kdos.emplace_back();
            Testsprachen::Param(p, w, 5, {});
            SprachBau::Eintrag(sp.keywords, K_KDO, w, &p);
        }
        SprachBau::Index(sp.keywords);
    }
    void TearDown() override {
        Testsprachen::Weg();
        batchmodus = 0;
        AnsichtTest::TearDown();
    }

    // Area 1 holds the lines in language sprache (0 none), shown in a window.
    CKalDoc* Bereich(int sprache, const std::vector<std::u16string>& zeilen) {
        Fuelle(1, zeilen);
        CKalDoc* d = doktab[1];
        d->m_sprache = static_cast<unsigned char>(sprache);
        Zeige(1, 60, 12);
        host.boxesShown.clear();
        return d;
    }
    // The keyboard cursor on record i (from 0; scrolled to the top) at display column spalte.
    void Cursor(int i, int spalte) {
        CKalView* v = View(1);
        const FarRef satz = Satz(1, i);
        v->Set_TopSatz(satz, i);
        Male(1);
        v->m_cursor.imkdofeld = 0;
        v->m_cursor.inmarkspalte = 0;
        v->m_cursor.art = SEG_DATEN;
        v->m_cursor.zeile = -1;
        for (int z = 0; z < v->m_raster.bildsaetze; ++z)
            if (v->GetSatzFromBildzeile(z, 1) == satz) v->m_cursor.zeile = z;
        ASSERT_GE(v->m_cursor.zeile, 0) << "record " << i << " is not shown";
        v->m_cursor.spalte = spalte;
    }
    // The character selection as "record:column-record:column" (records from 0,
    // end column exclusive), "" without one.
    std::string Auswahl() {
        CKalView* v = View(1);
        if (!v->m_sele.art) return "";
        return std::to_string(Nr(v->m_sele.anf)) + ":" + std::to_string(v->m_sele.anfspalte) + "-" +
               std::to_string(Nr(v->m_sele.end)) + ":" + std::to_string(v->m_sele.endspalte);
    }
    int Nr(const FarRef& r) {
        int i = 0;
        for (FarRef s = doktab[1]->m_liste.erstsatz; !Ref_Null(s);
             s = Get_NextSatz(s, doktab[1], nullptr), ++i)
            if (s == r) return i;
        return -1;
    }
    // The protocol lines without the time in front of the first of each output.
    std::vector<std::string> ProtZeilen() {
        std::vector<std::string> v;
        std::string p = Protokoll();
        size_t a = 0;
        while (a <= p.size() && !p.empty()) {
            const size_t e = p.find('\n', a);
            std::string z = p.substr(a, e == std::string::npos ? std::string::npos : e - a);
            // "%H:%M:%S  " in front of a line that starts an output
            if (z.size() >= 10 && z[2] == ':' && z[5] == ':' && z.substr(8, 2) == "  ") z = z.substr(10);
            v.push_back(z);
            if (e == std::string::npos) break;
            a = e + 1;
        }
        return v;
    }
};

} // namespace strukturtest
