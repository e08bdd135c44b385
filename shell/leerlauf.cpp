// The application's idle work (see leerlauf.h).
#include "shell/leerlauf.h"

#include "core/arbhilf.h"
#include "core/kaldoc.h"
#include "fileio/sichern.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/modulreset.h"
#include "lang/outline.h"
#include "lang/syhili.h"
#include "lang/syhilidaten.h"
#include "tree/baumsort.h" // Tree_Leerlauf
#include "platform/uihost.h"
#include "platform/zeit.h"
#include "shell/kalapp.h"
#include "interp/signalende.h"
#include "view/kalview.h"

namespace {

constexpr int OUTLINE_AUFFRISCHEN = -255; // the four numbers of the plug-in host's refresh event

int64_t taktsekunde = -1;     // the second Ist_SekundenTakt saw last
std::u16string letzterstatus; // message pane text the idle work set last
bool statusgesetzt = false;

void Fenster_Anordnen() {
    const char16_t art = anordnungfaellig;
    anordnungfaellig = 0;
    using kalw::FrameArrangement;
    switch (art) {
    case u'H':
    case u'V':
    case u'C':
        kalw::Ui().ArrangeFrames(static_cast<FrameArrangement>(art));
        break;
    default:
        break;
    }
}

// The status line of the view that last took the focus. The message pane is only
// written when its text changes: every write repaints, and a repaint would wake
// the idle loop again.
void Status_Zeile() {
    CKalView* view = Fokus_View();
    if (!view) return;
    view->Show_StatusZeile();
    const std::u16string text = statustext.empty() ? Get_ResString(MELD_57345) : statustext;
    if (statusgesetzt && text == letzterstatus) return;
    letzterstatus = text;
    statusgesetzt = true;
    kalw::Ui().SetStatusText(text);
}

// The outline of an area at idle time. References asked for are listed at once;
// a stale outline is rebuilt at most every two seconds (typing marks it stale at
// every key), and only once no input waits: an aborted build is tried again later.
void Outline_Pflege(CKalDoc* doc) {
    DokOutline& o = doc->m_outline;
    // Idle work run from inside a build (its input test handles the window's
    // events) must not start another.
    if (outlinelaeuft) return;
    if (embeddingmodus) {
        // The host asks for the outline itself once told; one request per stale outline.
        if (doc->m_outlinealt && !o.m_outlinegemeldet) {
            doc->Plugin_AddOutline(OUTLINE_AUFFRISCHEN, OUTLINE_AUFFRISCHEN, OUTLINE_AUFFRISCHEN,
                                   OUTLINE_AUFFRISCHEN, u"refresh outline data");
            o.m_outlinegemeldet = 1;
        }
        return;
    }
    if (o.m_refoffen) {
        // 2: the first outline after an open, left here so that the view painted
        // first; the colours that the build's collections give follow it.
        const bool erster = o.m_refoffen == 2;
        if (Outline_Aufbau(doc, OUTLINE_NEUAUFBAU) == OUTLINE_ABGEBROCHEN) return;
        // Also when the build found nothing to show: the mark must not run the
        // build at every idle turn.
        o.m_refoffen = 0;
        doc->m_outlinealt = 0;
        if (erster) doc->UpdateViews();
        return;
    }
    if (!doc->m_outlinealt || o.m_outlinegemeldet) return;
    if (!Ist_SekundenTakt(2)) return;
    if (Outline_Aufbau(doc, OUTLINE_NEUAUFBAU) != OUTLINE_ABGEBROCHEN) doc->m_outlinealt = 0;
}

} // namespace

int Ist_SekundenTakt(int n) {
    const int64_t jetzt = kalw::Zeit_Jetzt().sek;
    if (jetzt == taktsekunde) return 0;
    taktsekunde = jetzt;
    return n > 0 && jetzt % n == 0 ? 1 : 0;
}

void Idle_ArbPflege() {
    if (prozstufe || batchmodus) return;
    for (int i = 0; i < DOKTAB_SLOTS; ++i) {
        CKalDoc* doc = doktab[i];
        if (!doc) continue;
        if (doc->m_syhilineu) {
            if (Syhili_CppKommentare(doc) != 0) doc->UpdateViews();
            doc->m_syhilineu = 0;
        }
        Outline_Pflege(doc);
        if (doc->m_schliessen) {
            doc->m_schliessen = 0;
            if (doc->m_liste.satzanz == 0 && Sichern_VorSchliessen(doc)) {
                Free_ArbNr(i);
                doc->OnCloseDocument(); // the area is gone after this
                anordnungfaellig = fensteranordnung;
            }
        }
    }
}

bool CKalApp::OnIdle(long zaehler) {
    (void)zaehler; // the framework below has no idle work of its own
    // Nothing starts beside an autosave copy being written.
    if (eingabesperre > 0) return false;
    // A signal that came while work ran ends the program once the work is over.
    Signal_Pruefen();
    Tree_Leerlauf();
    Fenster_Anordnen();
    Status_Zeile();
    Idle_ArbPflege();
    return false;
}

void Reset_Leerlauf() {
    taktsekunde = -1;
    letzterstatus.clear();
    statusgesetzt = false;
}
KALW_MODULRESET(RESET_LEERLAUF, Reset_Leerlauf)
