// The command dialogs of the Functions and Edit menus: each handler presets its
// dialog from the view and runs it on the one road of command dialogs.
#include "core/kaldoc.h"
#include "core/meldung.h"
#include "dialogs/kdodialoge.h"
#include "view/kalview.h"
#include "view/kdodialog.h"

#include <functional>

namespace {

// The ids handled in OnKdoMenue, named or literal, must all differ, since a duplicate case label
// does not compile.
constexpr int ID_KDO_GEHEZU = 32834;
constexpr int ID_KDO_DMA = 32804;

// A dialog's answer: nothing without the button, the dialog again when a field
// fails its check (the user was told), else the command.
KdoWahl Kdo_Wahl(const CKdoDialog& dlg, bool gewaehlt, const std::function<std::u16string()>& kdo) {
    // This comes before the check, so a faulty field cannot keep the user from leaving the dialog
    // with another button.
    if (!gewaehlt) return {};
    // Pruefen answers with the message to show, empty when all fields are in order. It runs before
    // kdo, so a command is composed only from fields that passed.
    if (const std::u16string m = dlg.Pruefen(); !m.empty()) {
        Meld_MSG(m);
        return KdoWahl::Nochmal();
    }
    // The callback lets a handler pass the pressed button on to Kommando. The string is not const,
    // so that it can be moved into the answer below.
    std::u16string text = kdo();
    // An empty command line counts as no choice, just like leaving without the button.
    if (text.empty()) return {};
    return KdoWahl::Lauf(std::move(text));
}

int View_Arb(CKalView* view) {
    const CKalDoc* doc = view->GetDocument();
    return doc ? doc->m_doknum : 0;
}

} // namespace

// Sends a menu id to its handler. An unknown id is ignored without a message.
void CKalView::OnKdoMenue(int id) {
    switch (id) {
    case 32844:
        return OnKdoCodeums();
    case 32835:
        return OnKdoKleinGross();
    case 32809:
        return OnKdoSortieren();
    case 32810:
        return OnKdoVergleich();
    case 32816:
        return OnKdoFormat();
    case 32815:
        return OnKdoPrefSuffix();
    case 32808:
        return OnKdoNumer();
    case 32807:
        return OnKdoSpalten();
    case 32825:
        return OnKdoCopyMove();
    case 32826:
        return OnKdoLoeschenGleich();
    case ID_KDO_GEHEZU:
        return OnKdoGeheZu();
    case ID_KDO_DMA:
        // This id has no dialog: the command line is run directly, so the views are updated here.
        // The document is fetched after the command, so no pointer is held across it.
        Ausf_KdoZeile(*this, u"DMA", 2, nullptr);
        if (CKalDoc* doc = GetDocument()) doc->UpdateViews();
        return;
    default:
        return;
    }
}

void CKalView::OnKdoCodeums() {
    CCmdCodeums dlg;
    const CKalDoc* doc = GetDocument();
    // Without a document the dialog starts from code 0.
    dlg.Vorbesetzen(doc ? doc->m_format.code : 0);
    // The lambdas here and in the handlers below hold dlg by reference, so they must not be kept
    // once the handler returns.
    Kdo_DialogLauf(this, dlg,
                   [&](int e) { return Kdo_Wahl(dlg, e == kalw::ID_OK, [&] { return dlg.Kommando(); }); });
}

void CKalView::OnKdoKleinGross() {
    CCmdKleinGross dlg;
    dlg.Bereich_Vorbesetzen(Test_Sele() != 0, false);
    Kdo_DialogLauf(this, dlg,
                   [&](int e) { return Kdo_Wahl(dlg, e == kalw::ID_OK, [&] { return dlg.Kommando(); }); });
}

void CKalView::OnKdoSortieren() {
    CCmdSortieren dlg;
    dlg.Vorbesetzen(Test_Sele() != 0);
    Kdo_DialogLauf(this, dlg, [&](int e) {
        // Merken runs before Kdo_Wahl checks the fields, so it is also called for entries that
        // Pruefen then rejects, but not when the dialog is left without OK.
        if (e == kalw::ID_OK) dlg.Merken();
        return Kdo_Wahl(dlg, e == kalw::ID_OK, [&] { return dlg.Kommando(); });
    });
}

void CKalView::OnKdoVergleich() {
    CCmdVergleich dlg;
    dlg.Vorbesetzen(GetDocument());
    // The run mode is spelled out because the true after it, which has every area shown anew, can
    // only be given behind it.
    Kdo_DialogLauf(
        this, dlg, [&](int e) { return Kdo_Wahl(dlg, e == kalw::ID_OK, [&] { return dlg.Kommando(); }); },
        KdoLaufArt::Wiederholen, true);
}

void CKalView::OnKdoFormat() {
    CCmdFormat dlg;
    dlg.Vorbesetzen(GetDocument());
    Kdo_DialogLauf(this, dlg,
                   [&](int e) { return Kdo_Wahl(dlg, e == kalw::ID_OK, [&] { return dlg.Kommando(); }); });
}

void CKalView::OnKdoPrefSuffix() {
    CCmdPrefSuffix dlg;
    dlg.Bereich_Vorbesetzen(Test_Sele() != 0, true);
    Kdo_DialogLauf(this, dlg, [&](int e) {
        // Either button gives the go-ahead, and its code then tells Kommando which of the two
        // commands to compose.
        const bool knopf = e == CCmdPrefSuffix::ID_PREFIX || e == CCmdPrefSuffix::ID_SUFFIX;
        return Kdo_Wahl(dlg, knopf, [&] { return dlg.Kommando(e); });
    });
}

void CKalView::OnKdoNumer() {
    CCmdNumer dlg;
    dlg.Bereich_Vorbesetzen(Test_Sele() != 0, true);
    Kdo_DialogLauf(this, dlg,
                   [&](int e) { return Kdo_Wahl(dlg, e == kalw::ID_OK, [&] { return dlg.Kommando(); }); });
}

void CKalView::OnKdoSpalten() {
    CCmdSpalten dlg;
    dlg.Bereich_Vorbesetzen(Test_Sele() != 0, true);
    Kdo_DialogLauf(this, dlg, [&](int e) {
        const bool knopf = e == CCmdSpalten::ID_AUSTAUSCHEN || e == CCmdSpalten::ID_EINFUEGEN;
        return Kdo_Wahl(dlg, knopf, [&] { return dlg.Kommando(e); });
    });
}

void CKalView::OnKdoCopyMove() {
    CCmdCopyMove dlg;
    dlg.Vorbesetzen(View_Arb(this));
    Kdo_DialogLauf(this, dlg, [&](int e) {
        const bool knopf = e == CCmdCopyMove::ID_KOPIEREN || e == CCmdCopyMove::ID_VERSCHIEBEN;
        return Kdo_Wahl(dlg, knopf, [&] { return dlg.Kommando(e); });
    });
}

void CKalView::OnKdoLoeschenGleich() {
    CCmdDelete dlg;
    dlg.m_sele = Test_Sele() != 0;
    Kdo_DialogLauf(this, dlg,
                   [&](int e) { return Kdo_Wahl(dlg, e == kalw::ID_OK, [&] { return dlg.Kommando(); }); });
}

void CKalView::OnKdoGeheZu() {
    CGeheZu dlg;
    // A jump is run with Einmal, while the other handlers here take the default mode or, for the
    // comparison, Wiederholen.
    Kdo_DialogLauf(
        this, dlg, [&](int e) { return Kdo_Wahl(dlg, e == kalw::ID_OK, [&] { return dlg.Kommando(); }); },
        KdoLaufArt::Einmal);
}
