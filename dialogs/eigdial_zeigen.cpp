// Showing a WINGEN definition (modal or asynchronous) and the element statements'
// effects on its open dialog: the window side that interp/eigdial.h declares.
#include "core/arbhilf.h"
#include "core/fensterlage.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "dialogs/eigdial.h"
#include "interp/textoperand.h"
#include "interp/variablen.h"

#include <algorithm>
#include <vector>

namespace {

// The caption height of the main window that the start position of an
// asynchronous dialog leaves free twice, in pixels.
constexpr int EIGDIAL_TITELHOEHE = 22;

std::u16string EigDial_Titel(const EigDialDef& def, CKalDoc* doc) {
    if (!def.title) return {};
    std::vector<char16_t> puf(static_cast<size_t>(std::max(satzpuflen, maxsatzlen + 1)) + 1, 0);
    short laenge = 0;
    if (Ausw_TextOperand(def.title->c_str(), puf.data(), &laenge, nullptr, doc, 0, 0) < 0) return {};
    return std::u16string(puf.data(), static_cast<size_t>(std::max<short>(laenge, 0)));
}

// The main window's width and height: the screen's when it is maximised, else
// those of its normal rectangle.
void EigDial_Hauptfenster(int& breite, int& hoehe) {
    FensterRechteck normal = fensterlage.hauptfenster;
    int zeige = wintyp;
    if (hauptrahmen) hauptrahmen->Hole_Platzierung(normal, zeige);
    if (zeige == ZEIGE_MAXIMIERT) {
        breite = bildschirmbreite;
        hoehe = bildschirmhoehe;
    } else {
        breite = normal.rechts - normal.links;
        hoehe = normal.unten - normal.oben;
    }
}

CEigDial* EigDial_Fenster(int def) {
    return def >= 0 && def < EIGDIAL_ANZ ? eigdialtab[def].window : nullptr;
}

} // namespace

int Zeige_EigDial(int16_t x, int16_t y, int16_t width, int16_t height, CKalDoc* doc, int nr) {
    if (nr < 0 || nr >= EIGDIAL_ANZ) return 1;
    EigDialDef& def = eigdialtab[nr];
    const int n = std::min<int>(def.count, static_cast<int>(def.controls.size()));
    if (n <= 0) return 1;
    for (int i = 0; i < n; ++i) {
        const uint16_t art = def.controls[i].kind;
        if (art < EIGART_KNOPF || art > EIGART_PASSWORT) return 1;
    }
    auto dlg = std::make_unique<CEigDial>(nr, EigDial_Titel(def, doc));
    dlg->m_breite = width;
    dlg->m_hoehe = height;
    dlg->m_mitte = def.centre != 0;
    if (def.async) {
        if (x == 0 && y == 0) {
            int breite = 0, hoehe = 0;
            EigDial_Hauptfenster(breite, hoehe);
            EigDial_Startlage(breite, hoehe, width, height, EIGDIAL_TITELHOEHE, x, y);
        }
        dlg->m_x = x;
        dlg->m_y = y;
        CEigDial* fenster = dlg.get();
        def.window = fenster;
        def.ended = 0;
        dlg->OnInitDialog();
        kalw::Dialogs().ShowModeless(std::move(dlg));
        // A host without a form closes it at once.
        if (def.window != fenster) Box_Fehler(Get_ResString(MELD_3677));
    } else {
        dlg->m_x = x;
        dlg->m_y = y;
        def.window = dlg.get();
        def.ended = 0;
        dlg->OnInitDialog();
        int ergebnis = dlg->DoModal();
        // Nobody saw it: it takes the path a user leaving it would.
        if (!dlg->Beendet() && !dlg->HatForm()) dlg->Ohne_Benutzer();
        if (dlg->Beendet()) ergebnis = dlg->Ergebnis();
        if (def.window == dlg.get()) def.window = nullptr;
        Set_VarI(99, ergebnis);
    }
    Set_FocusView(doc);
    return 0;
}

void EigDial_Schliessen(int nr) {
    if (nr < 0 || nr >= EIGDIAL_ANZ) return;
    EigDialDef& def = eigdialtab[nr];
    if (def.window && def.async) def.window->Schliessen();
    def.window = nullptr;
    def.async = 0;
    def.ended = 1;
}

void EigDial_Aktivieren(int def, const EigDialCtrl& e, bool ein) {
    if (CEigDial* w = EigDial_Fenster(def)) w->Aktivieren(e, ein);
}

void EigDial_Zeigen(int def, const EigDialCtrl& e, bool ein) {
    if (CEigDial* w = EigDial_Fenster(def)) w->Zeigen(e, ein);
}

void EigDial_Attribute(int def, const EigDialCtrl& e) {
    if (CEigDial* w = EigDial_Fenster(def)) w->Attribute(e);
}

void EigDial_Fortschritt(int def, const EigDialCtrl& e, std::optional<int> low, std::optional<int> high,
                         int pos) {
    if (CEigDial* w = EigDial_Fenster(def)) w->Fortschritt(e, low, high, pos);
}

void EigDial_Text(int def, const EigDialCtrl& e, std::u16string_view text) {
    if (CEigDial* w = EigDial_Fenster(def)) w->Text(e, text);
}

void EigDial_Standardknopf(int def, const EigDialCtrl& e) {
    if (CEigDial* w = EigDial_Fenster(def)) w->Standardknopf(e);
}
