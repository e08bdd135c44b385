// The one road of every command dialog: show the dialog, compose the command line
// from what the user entered, run it as an internal line of the view, and show
// the dialog again with the user's values while the command fails.
#pragma once

#include <functional>
#include <string>

class CKalView;
namespace kalw {
class DialogModel;
}

// What the button that ended a command dialog asks for.
struct KdoWahl {
    enum Art {
        Ende,     // nothing more (Cancel, or a button that opens another dialog)
        Kommando, // run text
        Wieder,   // show the dialog again at once (the model reported why)
    };
    Art art = Ende;
    std::u16string text;
    // Whether a command that returned 0 did what was asked (a search that found
    // nothing reports it and returns 0); null: the result alone decides.
    std::function<bool()> erfolg;

    static KdoWahl Nochmal() { return {Wieder, {}, nullptr}; }
    static KdoWahl Lauf(std::u16string t, std::function<bool()> erfolg = nullptr) {
        return {Kommando, std::move(t), std::move(erfolg)};
    }
};

enum class KdoLaufArt {
    Wiederholen, // a failing command brings the dialog back
    Einmal,      // the command runs once ("Gehe zu")
};

// Runs dlg for view: each result of DoModal goes to compose, whose command runs
// through view->Ausf_KdoZeile (mode 2); then the views of the view's area are
// updated, or with alle every area. Ends when a command succeeded (returned 0
// and passed the choice's erfolg), compose said
// Ende or (KdoLaufArt::Einmal) after the first command; finally the focus goes
// back to the view. Returns the last result of DoModal.
int Kdo_DialogLauf(CKalView* view, kalw::DialogModel& dlg,
                   const std::function<KdoWahl(int ergebnis)>& compose,
                   KdoLaufArt art = KdoLaufArt::Wiederholen, bool alle = false);
