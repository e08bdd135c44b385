// The one-second tick of the main window: the autosave countdown of every user
// area, the WAIT countdown and the changed-on-disk countdown. None of them runs
// while a command file, a procedure or a command runs where the work they would
// do could meet that work half-done.
#include "shell/takt.h"

#include "commands/fenster.h"
#include "core/autosave.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/optionen.h"
#include "fileio/dateimenue.h"
#include "platform/uihost.h"

short pruefzaehler = 0;
unsigned long taktanzahl = 0;

void Autosave_Takt() {
    if (batchmodus || prozstufe || embeddingmodus || autosavetime == 0 || leseaktiv || kdolaeuft) return;
    for (int i = 0; i < ARB_USERANZ; ++i) {
        CKalDoc* doc = doktab[i];
        if (!doc || doc->m_liest || doc->m_schreibt || doc->m_liste.satzanz == 0 || doc->m_proz.alsproz ||
            doc->m_proz.alsdaten)
            continue;
        if (doc->m_autosavezaehler < autosavetime) {
            ++doc->m_autosavezaehler;
            continue;
        }
        doc->m_autosavezaehler = 0;
        // m_geaendert: changed since its last copy. Areas whose records went to
        // their page file are copied too: a large area is what a crash loses most of.
        if (!doc->IsModified()) {
            doc->m_geaendert = 0;
        } else if (doc->m_geaendert) {
            doc->m_geaendert = 0;
            kalw::Ui().WaitCursor(true);
            Autosave_Arb(doc);
            kalw::Ui().WaitCursor(false);
        }
    }
}

void Pruef_Takt() {
    if (batchmodus || prozstufe || checkmodifytime == 0) return;
    if (pruefzaehler < checkmodifytime) {
        ++pruefzaehler;
        return;
    }
    Check_FilesChanged(1);
    pruefzaehler = 0;
}

void Haupt_Takt() {
    // An autosave or a check may pump messages: a tick falling due meanwhile is dropped.
    static bool laeuft = false;
    if (laeuft) return;
    laeuft = true;
    ++taktanzahl;
    // From the first tick on WAIT leaves its countdown to this tick.
    waittimer = 1;
    Autosave_Takt();
    Wait_Takt();
    Pruef_Takt();
    laeuft = false;
}
