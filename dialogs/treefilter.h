// The tree window's selection dialog: a selection-filter expression for the
// names of a profile's or directory's elements, taken as a filter (only the
// matching elements are listed) or as a search (the matching ones are marked).
#pragma once

#include "dialogs/dialoghost.h"
#include "platform/uihost.h"

#include <string>

constexpr int TREEFILTER_AUS = 1528;    // "Auswahl ausschalten\nAlle Dateien anzeigen"
constexpr int TREEFILTER_SUCHEN = 1532; // "Suchen"
constexpr int TREEFILTER_FILTER = 1533; // "Filter"
constexpr int TREEFILTER_MAXLEN = 255;  // characters the field takes
constexpr int TREEFILTER_SELE = 3;      // the selection-filter slot of the tree

class CTreeFilter : public kalw::DialogModel {
  public:
    std::u16string m_ausdruck; // the expression (field 1531 "Suchbegriff"); the caller presets it
    int m_code = -1;           // code the expression is compiled for; -1 the Unicode code

    // "Filter" and "Suchen": compiles the expression into selection filter 3.
    // A malformed one is reported ("Filter-Ausdruck ist fehlerhaft") and false
    // returned: the dialog stays open.
    bool Pruefen();

    kalw::DialogKind Kind() const override { return kalw::DialogKind::TreeFilter; }
    // Nobody to ask: the selection stays as it was.
    int DefaultResult() const override { return kalw::ID_CANCEL; }
    std::u16string Question() const override { return m_ausdruck; }
};
