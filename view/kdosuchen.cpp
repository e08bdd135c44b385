// The search dialogs of the edit view (Edit menu, Ctrl+F, R, K, L) and the
// toolbar's next and previous hit. The dialogs compose an ON command line that
// runs as if typed; a button that names another dialog ends this one and opens
// the other directly.
#include "view/kalview.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/satz.h"
#include "dialogs/suchdialoge.h"
#include "view/kdodialog.h"

#include <algorithm>
#include <vector>

namespace {

constexpr unsigned SUCH_VK_F3 = 0x72; // the search-next and search-previous keys
constexpr unsigned SUCH_VK_F4 = 0x73;

bool Ist_Lauf(int knopf) {
    return knopf == IDC_SUCH_SUCHEN || knopf == IDC_ALLE_ERSETZEN || knopf == IDC_ALLE_KOPIEREN ||
           knopf == IDC_ALLE_LOESCHEN;
}

// The road's choice for the button that ended a search dialog. A search that
// found nothing says so and returns 0: its dialog comes back all the same.
KdoWahl Such_Wahl(CKalView& view, CCmdSuchBasis& dlg, int knopf) {
    if (!Ist_Lauf(knopf)) return {};
    dlg.Merken();
    std::optional<std::u16string> text = dlg.Kommando(knopf, view.Test_Sele() != 0);
    if (!text) return KdoWahl::Nochmal();
    if (dlg.Kind() != kalw::DialogKind::CmdSuchen) return KdoWahl::Lauf(std::move(*text));
    CKalDoc* doc = view.GetDocument();
    return KdoWahl::Lauf(std::move(*text), [doc] { return !doc || doc->m_wahr != 0; });
}

} // namespace

bool CKalView::Such_Vorschlag(std::u16string& begriff) {
    CKalDoc* doc = GetDocument();
    const ViewSele& s = m_sele;
    if (!doc || s.art == 0 || s.spalten || Ref_Null(s.anf) || FarRef(s.anf) != FarRef(s.end)) return false;
    const SatzKopf* k = Get_Satz(s.anf, doc);
    if (!k || k->laenge < 0) return false;
    const size_t groesse =
        static_cast<size_t>(std::max<int>(k->laenge, std::max(satzpuflen, maxsatzlen + 5))) + 8;
    std::vector<char16_t> anzeige(groesse), text(groesse);
    std::vector<char> arten(groesse + 1);
    int32_t laenge = 0;
    const int32_t d = Get_SatzTextTab(s.anf, anzeige.data(), doc, m_schalter.hexa ? 0 : m_schalter.tabweite,
                                      arten.data(), text.data(), &laenge);
    if (d < 0) return false;
    const int c1 = std::clamp(std::min(s.anfspalte, s.endspalte), 0, static_cast<int>(d));
    const int c2 = std::clamp(std::max(s.anfspalte, s.endspalte), 0, static_cast<int>(d));
    begriff.assign(anzeige.data() + c1, anzeige.data() + c2);
    return true;
}

void CKalView::OnKdoSuchen() {
    CCmdSuchen dlg(Test_Sele() != 0);
    std::u16string vorschlag;
    if (Such_Vorschlag(vorschlag)) dlg.m_begriff = vorschlag;
    const int knopf = Kdo_DialogLauf(this, dlg, [&](int k) { return Such_Wahl(*this, dlg, k); });
    if (knopf == IDC_SUCH_ERSETZEN)
        OnKdoErsetzen();
    else if (knopf == IDC_SUCH_LOESCHEN)
        OnKdoSuchenLoeschen();
    else if (knopf == IDC_SUCH_KOPIEREN)
        OnKdoSuchenKopieren();
}

void CKalView::OnKdoErsetzen() {
    CCmdErsetzen dlg(Test_Sele() != 0);
    const int knopf = Kdo_DialogLauf(this, dlg, [&](int k) { return Such_Wahl(*this, dlg, k); });
    if (knopf == IDC_SUCH_LOESCHEN)
        OnKdoSuchenLoeschen();
    else if (knopf == IDC_SUCH_KOPIEREN)
        OnKdoSuchenKopieren();
}

void CKalView::OnKdoSuchenKopieren() {
    CCmdSuchKopieren dlg(Test_Sele() != 0);
    // A copy may go to any area: every area is shown anew.
    Kdo_DialogLauf(
        this, dlg, [&](int k) { return Such_Wahl(*this, dlg, k); }, KdoLaufArt::Wiederholen, true);
}

void CKalView::OnKdoSuchenLoeschen() {
    CCmdSuchLoeschen dlg(Test_Sele() != 0);
    Kdo_DialogLauf(this, dlg, [&](int k) { return Such_Wahl(*this, dlg, k); });
}

void CKalView::OnKdoNaechsterTreffer() {
    On_KeyDown(SUCH_VK_F3, 0);
}

void CKalView::OnKdoVorherigerTreffer() {
    On_KeyDown(SUCH_VK_F4, 0);
}
