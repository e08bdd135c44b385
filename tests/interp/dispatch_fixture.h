// Fixture of the command-line tests: the record-store fixture with one work
// area (number 0) shown in a view, and every command row except CONTINUE, NOTE
// and REMARK answered by a test handler that logs its call. CHECK fails; a test
// may give the handler further behaviour.
#pragma once

#include "core/store_fixture.h"

#include "interp/kdoausf.h"
#include "interp/kdohandler.h"
#include "interp/kdotab.h"
#include "view/kalview.h"

#include <functional>
#include <string>
#include <vector>

namespace dispatchtest {

struct Aufruf {
    std::u16string wort;
    std::u16string param;
    CKalView* view;
};

using Verhalten = std::function<int(CKalDoc*, CKalView*, const char16_t*, char16_t*, int)>;

inline std::vector<Aufruf> aufrufe;
inline Verhalten verhalten;

inline int Test_Handler(KdoZiel& ziel, const char16_t* wort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    CKalView* view = Ziel_View(ziel);
    aufrufe.push_back({wort, std::u16string(text, static_cast<size_t>(laenge)), view});
    if (verhalten) return verhalten(doc, view, wort, text, laenge);
    return std::u16string_view(wort).starts_with(u"CH") ? 1 : 0;
}

inline KdoFunktion Test_Wahl(const KdoTabEintrag* zeile) {
    return zeile->funktion == Kdo_Remark ? nullptr : Test_Handler;
}

class DispatchTest : public storetest::StoreTest {
  protected:
    CKalDoc* doc = nullptr;
    CKalView view;

    void SetUp() override {
        StoreTest::SetUp();
        doc = Neue_Arb(DATENORT_M, 0);
        view.AttachDocument(doc);
        kdohandlerwahl = Test_Wahl;
        aufrufe.clear();
        verhalten = nullptr;
        focusview = nullptr;
        prozstufe = batchmodus = 0;
        kdorestaus = folgekdoflag = 0;
    }
    void TearDown() override {
        kdohandlerwahl = nullptr;
        verhalten = nullptr;
        focusview = nullptr;
        prozstufe = batchmodus = 0;
        view.DetachDocument();
        StoreTest::TearDown();
    }

    short Intern(const std::u16string& zeile, short* anzahl = nullptr, int modus = KDOMODUS_INTERN) {
        return Ausf_KdoZeile(view, zeile.c_str(), modus, anzahl);
    }
    short Tastatur(const std::u16string& zeile, short* anzahl = nullptr) {
        std::fill(std::begin(view.m_kdofeld), std::end(view.m_kdofeld), u' ');
        std::copy(zeile.begin(), zeile.end(), view.m_kdofeld);
        return Ausf_KdoZeile(view, view.m_kdofeld, KDOMODUS_TASTATUR, anzahl);
    }
    // A 1024-character field without its trailing blanks (NUL counts as blank).
    static std::u16string Ohne_EndBlanks(const char16_t* feld) {
        std::u16string s(feld, KDOFELD_LEN);
        s.erase(s.find_last_not_of(std::u16string_view(u" \0", 2)) + 1);
        return s;
    }
    // The calls so far as "WORD(param) WORD(param)".
    static std::string Log() {
        std::string s;
        for (const Aufruf& a : aufrufe)
            s += (s.empty() ? "" : " ") + storetest::Satz_Utf8(a.wort) + "(" + storetest::Satz_Utf8(a.param) +
                 ")";
        return s;
    }
};

} // namespace dispatchtest
