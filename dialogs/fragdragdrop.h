// The question whether a drag-and-drop change of a view's data is to be carried
// out (the DragDrop setting "ask"). Ja (kalw::ID_OK) carries it out; Nein
// (kalw::ID_CANCEL) leaves the data as it is.
#pragma once

#include "dialogs/dialoghost.h"
#include "platform/uihost.h" // ID_OK, ID_CANCEL

#include <string>

class CFragDragDrop : public kalw::DialogModel {
  public:
    static constexpr const char16_t* TITEL = u"Drag&Drop - Ausführung";
    // The form's text; "&&" shows as one ampersand.
    static constexpr const char16_t* TEXT = u"Soll die Drag&&Drop - Operation ausgeführt werden?";

    kalw::DialogKind Kind() const override { return kalw::DialogKind::FragDragDrop; }
    // Nobody to ask: nothing is changed.
    int DefaultResult() const override { return kalw::ID_CANCEL; }
    std::u16string Question() const override { return u"Soll die Drag&Drop - Operation ausgeführt werden?"; }
};
