// Fixture of the undo tests: the record-store fixture (fresh folder, headless
// host, page files in the folder), recording switched on with 25 entries, and
// the editing primitives the way the editing code calls the writers. Commands
// run inside the bracket the dispatcher puts around every command line.
#pragma once

#include "store_fixture.h"

#include "core/undo.h"
#include "core/optionen.h"
#include "interp/kdohandler.h"
#include "interp/kdotext.h"

#include <functional>
#include <source_location>
#include <string>

namespace undotest {

using namespace storetest;

class UndoTest : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        undoanz_aktiv = numberofundos = 25;
        prozstufe = batchmodus = 0;
        undoaus = 0;
        letztkdo.clear();
        alleupdate = 0;
        interrzaehler = 0;
    }

    void TearDown() override {
        views.clear();
        for (auto& d : doktab)
            d = nullptr;
        StoreTest::TearDown();
        undoanz_aktiv = numberofundos = 25;
        prozstufe = batchmodus = 0;
        undoaus = 0;
    }

  public:
    // One command: the dispatcher's bracket around the body.
    void Kdo(CKalDoc* d, const std::u16string& text, const std::function<void()>& rumpf) {
        ASSERT_EQ(0, Open_UndoText(0, text.c_str(), d));
        rumpf();
        Close_Undo(d, 0);
    }

    // UNDO or REDO typed as a command line (keyword, then the operand).
    void Befehl(CKalDoc* d, CKalView* v, const std::u16string& wort, std::u16string operand = u"") {
        const std::u16string zeile = operand.empty() ? wort : wort + u" " + operand;
        ASSERT_EQ(0, Open_UndoText(0, zeile.c_str(), d));
        const int n = static_cast<int>(operand.size());
        if (wort == u"UNDO")
            EXPECT_EQ(0, Kdo_Aufruf(Kdo_Undo, d, v, wort.c_str(), operand.data(), n));
        else
            EXPECT_EQ(0, Kdo_Aufruf(Kdo_Redo, d, v, wort.c_str(), operand.data(), n));
        Close_Undo(d, 0);
    }

    // The editing primitives.
    void Aendern(CKalDoc* d, const FarRef& r, const std::u16string& text, int satzende = -1) {
        SatzKopf* k = Get_Satz(r, d);
        ASSERT_NE(nullptr, k);
        const FarRef alt = k->text;
        const int altlaenge = k->laenge, altende = k->satzende;
        const int32_t zeilnum = k->zeilnum;
        const FarRef neu = Mem_StoreText(text.data(), static_cast<int32_t>(text.size()), d);
        ASSERT_FALSE(Ref_Null(neu));
        Undo_EintrModif(alt, altlaenge, zeilnum, r, d, altende);
        k = Get_Satz(r, d);
        k->text = neu;
        k->laenge = static_cast<int16_t>(text.size());
        if (satzende >= 0) k->satzende = static_cast<uint8_t>(satzende);
    }

    // Inserts after nach (null: at the start) with a line number.
    FarRef Einfuegen(CKalDoc* d, const FarRef& nach, int32_t zeilnum, const std::u16string& text,
                     int satzende = SATZEND_AREA) {
        SatzKopf* k = nullptr;
        const FarRef r = Mem_AllocSatz(d, &k);
        EXPECT_FALSE(Ref_Null(r));
        const FarRef t = Mem_StoreText(text.data(), static_cast<int32_t>(text.size()), d);
        k = Get_Satz(r, d);
        k->text = t;
        k->laenge = static_cast<int16_t>(text.size());
        Einf_Satz(d, Ref_Null(nach) ? 1 : 4, r, nach);
        k = Get_Satz(r, d);
        k->zeilnum = zeilnum;
        k->satzende = static_cast<uint8_t>(satzende);
        Undo_EintrEinf(static_cast<int>(text.size()), 0, r, d);
        return r;
    }

    void Loeschen(CKalDoc* d, const FarRef& r) {
        SatzKopf* k = Get_Satz(r, d);
        ASSERT_NE(nullptr, k);
        const int behalten = Undo_EintrLoesch(k->text, k->laenge, k->zeilnum, r, d, k->satzende);
        Unlink_Satz(d, r);
        if (behalten != 0) {
            EXPECT_EQ(0, Mem_FreeSatz(r, 1, d));
        }
    }

    // The i-th record of the area.
    FarRef Nr(CKalDoc* d, int i) {
        FarRef r = d->m_liste.erstsatz;
        for (int n = 0; n < i && !Ref_Null(r); ++n)
            r = Get_NextSatz(r, d, nullptr);
        return r;
    }

    // The area as one string, a record a line: line number, text, record end and
    // the mark bytes; then the record count. The links are checked both ways.
    std::string Abbild(CKalDoc* d) {
        Bild(d);
        std::string s;
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr)) {
            SatzKopf* k = Get_Satz(r, d);
            const std::string text = Satz_Utf8(Text(d, r));
            k = Get_Satz(r, d);
            s += std::to_string(k->zeilnum) + " " + text + " e" + std::to_string(k->satzende) + " m" +
                 std::to_string(k->markbits) + "/" + std::to_string(k->markerbits) + "/" +
                 std::to_string(k->selebits) + "/" + std::to_string(k->listart) + "\n";
        }
        return s + "n=" + std::to_string(d->m_liste.satzanz);
    }

    // Area with n records "r00".. numbered 1.0000, 2.0000 ..., alternating record
    // ends and a few marks.
    CKalDoc* Gefuellt(int ort, int n = 40) {
        CKalDoc* d = Neue_Arb(ort);
        for (int i = 0; i < n; ++i) {
            std::u16string t = u"r";
            t += static_cast<char16_t>(u'0' + i / 10);
            t += static_cast<char16_t>(u'0' + i % 10);
            const FarRef r = Satz_Neu(d, (i + 1) * 10000, t);
            SatzKopf* k = Get_Satz(r, d);
            k->satzende = static_cast<uint8_t>(i % 2 ? SATZEND_UNIX : SATZEND_DOS);
            if (i % 3 == 0) k->markbits = 1;
            if (i % 5 == 0) k->selebits = 2;
        }
        return d;
    }

    // Items in use of an area, and the items the entries of both stacks hold.
    int Belegt(CKalDoc* d) { return d->m_undo.undomem.belegt + d->m_undo.undopag.belegt; }
    int Gehalten(CKalDoc* d) {
        int n = 0;
        auto zaehle = [&](const std::vector<UndoEintrag>& tab, int anz) {
            for (int i = 0; i < anz; ++i)
                for (FarRef r = tab[size_t(i)].erst; !Ref_Null(r); r = Get_NextUndo(r, d, nullptr))
                    ++n;
        };
        zaehle(d->m_undo.undotab, d->m_undo.undoanz);
        zaehle(d->m_undo.redotab, d->m_undo.redoanz);
        return n;
    }

    CKalView* Neue_View(CKalDoc* d) {
        views.push_back(std::make_unique<CKalView>());
        views.back()->AttachDocument(d);
        return views.back().get();
    }

    std::vector<std::unique_ptr<CKalView>> views;
};

inline const int ORTE[] = {DATENORT_M, DATENORT_P, DATENORT_D};

} // namespace undotest
