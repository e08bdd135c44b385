// Pages of the options sheet that are not built yet: empty pages that accept.
// Each page's source replaces its line here.
#include "dialogs/optneu.h"

#include "core/optionen.h"

std::unique_ptr<OptSeite> Neu_OptSicherung() {
    return std::make_unique<OptSeite>(OPTS_SICHERUNG);
}
std::unique_ptr<OptSeite> Neu_OptTabulator() {
    return std::make_unique<OptSeite>(OPTS_TABULATOR);
}
std::unique_ptr<OptSeite> Neu_OptSchriftFenster() {
    return std::make_unique<OptSeite>(OPTS_SCHRIFTFENSTER);
}
std::unique_ptr<OptSeite> Neu_OptFarben() {
    return std::make_unique<OptSeite>(OPTS_FARBEN);
}
std::unique_ptr<OptSeite> Neu_OptDrucken() {
    return std::make_unique<OptSeite>(OPTS_DRUCKEN);
}
std::unique_ptr<OptSeite> Neu_OptSchriftDrucken() {
    return std::make_unique<OptSeite>(OPTS_SCHRIFTDRUCKEN);
}
std::unique_ptr<OptSeite> Neu_OptCodeShell() {
    return std::make_unique<OptSeite>(OPTS_CODESHELL);
}
std::unique_ptr<OptSeite> Neu_OptSondZeich1() {
    return std::make_unique<OptSeite>(OPTS_SONDZEICH1);
}
std::unique_ptr<OptSeite> Neu_OptSondZeich2() {
    return std::make_unique<OptSeite>(OPTS_SONDZEICH2);
}
std::unique_ptr<OptSeite> Neu_OptProtokoll() {
    return std::make_unique<OptSeite>(OPTS_PROTOKOLL);
}
std::unique_ptr<OptSeite> Neu_OptSichern() {
    return std::make_unique<OptSeite>(OPTS_SICHERN);
}

// Copies the record; the fonts are not rebuilt.
void Set_Fonts(int modus, AnzeigeEinst& ziel, const AnzeigeEinst& quelle) {
    (void)modus;
    ziel = quelle;
}

// No page serves the character table yet.
void Opt_ZeichSeite(OptSeite& seite) {
    (void)seite;
}
