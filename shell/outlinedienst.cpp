// The outline answers of the work-area tree (see outlinedienst.h).
#include "shell/outlinedienst.h"

#include "core/kaldoc.h"
#include "core/optionen.h"
#include "lang/outline.h"
#include "tree/drivedata.h"
#include "tree/outlinebaum.h"
#include "view/kalview.h"
#include "view/outlinegoto.h"

namespace {

constexpr int TIPP_GESAMT = 4100;  // characters of a tooltip in all
constexpr int TIPP_SATZ = 260;     // of one record
constexpr int TIPP_MAKROSATZ = 80; // of one record of a macro call (its continuation column is 72)
constexpr int UNTER_MAKROAUFRUF = 108;

class OutlineDienst final : public OutlineBaum {
  public:
    // The tree passes the modes of OutlineGoto: 0 show, 1 select, 2 cursor.
    void Goto(CDriveData* knoten, int modus) override { OutlineGoto(knoten, modus); }

    void NachDoppelklick(CDriveData* knoten) override { Outline_NachDoppelklick(knoten, outlinedblclk != 0); }

    int Aufbau(CKalDoc* doc, int modus) override { return doc ? Outline_Aufbau(doc, modus) : 1; }

    std::u16string TipText(CDriveData* knoten) override {
        CKalDoc* doc = Outline_Dok(knoten);
        if (!doc || knoten->m_art != KN_OUTLINEEIN) return {};
        const int typ = knoten->m_outlinetyp;
        return Outline_HoleTipText(doc, Outline_View(doc), knoten->m_zeilnum, TIPP_GESAMT,
                                   typ == UNTER_MAKROAUFRUF ? TIPP_MAKROSATZ : TIPP_SATZ, typ);
    }

    bool Markieren(CDriveData* knoten) override { return Outline_SDFMarkieren(knoten); }

    // A name asked for anew marks the outline stale; the idle rebuild lists its uses.
    bool Referenz(CDriveData* knoten) override {
        CKalDoc* doc = Outline_Dok(knoten);
        if (!Outline_View(doc) || knoten->m_art != KN_OUTLINEEIN || knoten->m_refname.empty() ||
            Ref_SucheEintrag(knoten->m_refname, doc))
            return false;
        Ref_NeuEintrag(knoten->m_refname, doc);
        return Ref_SucheEintrag(knoten->m_refname, doc) != nullptr;
    }

    // The editor has no setting that turns references off.
    bool ReferenzenAn() override { return true; }

    bool DoppelklickWaehlt() override { return outlinedblclk != 0; }
};

} // namespace

void Outline_DienstAnmelden(CEigTree& baum, std::function<CDriveData*(CKalDoc*)> arbknoten) {
    static OutlineDienst dienst;
    Set_OutlineBaum(&dienst);
    // Never destroyed: areas build outlines until the very end of the program.
    static OutlineBaumAnzeige* anzeige = new OutlineBaumAnzeige(baum, std::move(arbknoten));
    Set_OutlineAnzeige(anzeige);
}
