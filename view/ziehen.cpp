// Drag and drop of an edit view. As the source the view drags its selection
// (the data a copy puts on the clipboard) inside one undo entry of its area; as
// the target it places the data with the paste engine. A move inside one area
// deletes the selection before the paste when the target lies left of it, so
// the target keeps its column, else after the paste.
#include "view/kalview.h"

#include "core/arbhilf.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/satzanker.h"
#include "core/undo.h"
#include "dialogs/fragdragdrop.h"
#include "interp/kdotext.h"
#include "platform/uihost.h"
#include "view/maus.h"
#include "view/viewfenster.h"
#include "view/zwischenablage.h"

#include <algorithm>

namespace {

// The view a drag of this process started from, when it shows doc.
CKalView* Zieh_Quelle(CKalDoc* doc) {
    if (!ziehview || !doc || ziehdok != doc->m_doknum || ziehview->GetDocument() != doc) return nullptr;
    return ziehview;
}

int Linke_Spalte(const CKalView& v) {
    return std::min(v.m_sele.anfspalte, v.m_sele.endspalte);
}

// Whether satz is one of the records that v or the drag's source view quelle
// selects. A move deletes the source's records after the paste, so text
// dropped into one of them would go with them; a drop there is refused as one
// inside a character selection is.
bool In_SatzSele(const CKalView& v, const CKalView* quelle, const FarRef& satz, CKalDoc* doc) {
    const SatzKopf* k = Ref_Null(satz) ? nullptr : Get_Satz(satz, doc);
    if (!k || k->laenge < 0) return false;
    const unsigned bits = v.m_viewbit | (quelle ? quelle->m_viewbit : 0u);
    return (k->selebits & bits) != 0;
}

} // namespace

int CKalView::Start_Drag() {
    CKalDoc* doc = GetDocument();
    if (!doc) return ZIEH_KEINE;
    std::shared_ptr<const kalw::ClipQuelle> quelle;
    if (!Get_DataSource(doc, &quelle, 0) || !quelle) {
        Beep_Info();
        return ZIEH_KEINE;
    }
    ziehvorher = 0;
    ziehdok = doc->m_doknum;
    ziehview = this;
    Open_UndoText(0, Get_ResString(3111), doc);
    const int erg = m_fenster ? m_fenster->Ziehen(quelle) : ZIEH_KEINE;
    // The drag is over: a drop arriving later is no longer one of this view's.
    ziehview = nullptr;
    if (erg == ZIEH_VERSCHIEBEN) {
        if (!ziehvorher) Loesch_Sele(doc, 1);
    } else if (erg == ZIEH_KEINE) {
        Reset_SeleDok(3, 0);
    }
    Close_Undo(doc, 0);
    Check_WinSaetze(2);
    alleupdate = 1;
    Update_AlleArb();
    if (m_fenster) m_fenster->Rahmen_Aktivieren();
    return erg;
}

int CKalView::OnDragEnter(const ClipObjekt& daten, unsigned tasten, int x, int y) {
    if (m_fenster) m_fenster->Rahmen_Aktivieren();
    return OnDragOver(daten, tasten, x, y);
}

int CKalView::OnDragOver(const ClipObjekt& daten, unsigned tasten, int x, int y) {
    const short format = Get_ClipFormat(daten);
    if (format == CLIPF_KEINS) return ZIEH_KEINE;
    CKalDoc* doc = GetDocument();
    if (!doc) return ZIEH_KEINE;
    const MausOrt o = Maus_Ort(x, y, 1);
    const int art = o.art;
    if (o.seg && !Ref_Null(o.satz)) {
        if ((art == SEG_DATEN || art == SEG_DATEN_NUE || art == SEG_HEXTEXT || art == SEG_HEXTEXT_NUE) &&
            InZeichenSele(o.satz, o.spalte))
            return ZIEH_KEINE;
        if (In_SatzSele(*this, Zieh_Quelle(doc), o.satz, doc)) return ZIEH_KEINE;
    }
    if (art == SEG_SKALA && InSpaltenSele(o.spalte)) return ZIEH_KEINE;
    if (art == SEG_KDOFELD) return InKdoSele(o.spalte) ? ZIEH_KEINE : ZIEH_KOPIE;
    const bool erlaubt = art == SEG_MARKE || art == SEG_ZEILNR || art == SEG_DATEN || art == SEG_DATEN_NUE ||
                         art == SEG_MARKE_UE || art == SEG_HEXTEXT || art == SEG_HEXTEXT_NUE ||
                         (art == SEG_SKALA && format == CLIPF_SPALTEN);
    if (!erlaubt) return ZIEH_KEINE;
    if (ziehview) {
        const Punkt p = m_fenster ? m_fenster->ZuBildschirm({x, y}) : Punkt{x, y};
        if (p.x >= ziehrect.x && p.x < ziehrect.Rechts() && p.y >= ziehrect.y && p.y < ziehrect.Unten())
            return ZIEH_KEINE;
    }
    if (tasten & MAUS_STRG) return ZIEH_KOPIE;
    return kdoselziehen ? ZIEH_KOPIE : ZIEH_VERSCHIEBEN;
}

bool CKalView::OnDrop(const ClipObjekt& daten, int wirkung, int x, int y) {
    if (wirkung != ZIEH_KOPIE && wirkung != ZIEH_VERSCHIEBEN) return false;
    CKalDoc* doc = GetDocument();
    if (!doc) return false;
    const MausOrt o = Maus_Ort(x, y, 1);
    const short format = Get_ClipFormat(daten);
    if (!o.seg || o.art == SEG_RECHTS || o.art == SEG_POSITION || o.art == SEG_FORTSETZUNG ||
        format == CLIPF_KEINS)
        return false;
    // The rule of the drag over the view holds at the drop too: a drop may come
    // without a move answered before it.
    CKalView* quelle = Zieh_Quelle(doc);
    if (In_SatzSele(*this, quelle, o.satz, doc)) return false;
    if (dragdrop == 2) return false;
    // Faulty data is refused before the source's selection goes.
    const std::optional<kalw::GeteilteBytes> inhalt = Clip_Holen(daten, format);
    if (!inhalt) return false;
    if (dragdrop == 1) {
        CFragDragDrop frage;
        if (frage.DoModal() != kalw::ID_OK) {
            Set_FocusView(this);
            return false;
        }
    }
    EinfZiel ziel;
    ziel.satz = o.satz;
    ziehvorher = 0;
    if (o.art == SEG_SKALA) {
        ziel.spalte = static_cast<short>(o.spalte);
        if (quelle && o.spalte < Linke_Spalte(*quelle)) ziehvorher = 1;
        ziel.satz = doc->m_liste.erstsatz;
        ziel.art = 4;
    } else if (Ref_Null(ziel.satz) || o.art == SEG_KDOFELD) {
        ziel.art = 1;
        ziel.spalte = static_cast<short>(o.art == SEG_KDOFELD ? o.spalte : m_cursor.kdoerstespalte + o.zelle);
    } else if (o.art == SEG_MARKE || o.art == SEG_MARKE_UE || o.art == SEG_ZEILNR) {
        ziel.art = 2;
    } else {
        ziel.spalte = static_cast<short>(o.spalte);
        if (quelle && o.spalte < Linke_Spalte(*quelle)) ziehvorher = 1;
        ziel.art = format == CLIPF_SPALTEN ? 4 : 3;
    }
    // A paste failing part-way takes the records back to here, the selection
    // deleted for it included.
    const UndoMarke anfang = Undo_Marke(doc);
    if (quelle && ziehvorher) {
        // The target is held as an anchor: should the deletion remove its record,
        // the anchor moves on to the record that follows, and the paste never
        // lands on a removed record.
        // The deletion places the paste target at the start of what it deleted;
        // a drop keeps its own and takes only the deletion's TABS rule.
        SatzAnker anker(SatzAnker::FOLGT);
        if (ziel.art != 1) anker.Setze(doc, ziel.satz);
        EinfZiel geloescht = ziel;
        quelle->Loesch_Sele(doc, 1, &geloescht);
        ziel.tabsfrei = geloescht.tabsfrei;
        if (ziel.art != 1) ziel.satz = anker;
    }
    if (!quelle) Open_UndoKdo(doc);
    const int ok = Einf_ClipBytes(*inhalt, format, ziel, 1, quelle ? &anfang : nullptr);
    if (!quelle) Close_Undo(doc, 0);
    if (!ok) {
        Check_WinSaetze(2);
        doc->UpdateViews();
        return false;
    }
    if (ziel.art == 1) {
        Show_FilePos(u"OnDrop");
    } else {
        Check_WinSaetze(2);
        Alle_InKdoFeld();
        doc->UpdateViews();
    }
    if (embeddingmodus) Set_FocusView(this);
    return true;
}
