// The right button of an edit view: the context menu with the paste target it
// sets up (and, in a multi-file area, the popup of the file clicked on), the
// right double click's jumps from protocol and compare lines to their records,
// and making records overwritable from the menus.
#include "view/kalview.h"

#include "commands/compare.h"
#include "core/dateidienst.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/protokoll.h"
#include "core/satzliste.h"
#include "interp/arbfenster.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "view/ansicht_intern.h"
#include "view/kontextmenue.h"
#include "view/kopierpuffer.h"
#include "view/maus.h"
#include "view/viewfenster.h"
#include "view/zwischenablage.h"

#include <vector>

namespace {

// The rows of the "Multi-Arb" popup.
const struct {
    // The ids fill ID_MULTI_ERSTER to ID_MULTI_LETZTER without a gap, but the rows stand in the
    // order in which they are shown.
    int id;
    const char16_t* text;
} MULTIZEILEN[] = {
    {32864, u"An den &Anfang der Datei gehen"},
    {32865, u"An das &Ende der Datei gehen"},
    {32861, u"Datei aus Multi-Arb in Zwischenablage &kopieren"},
    {32862, u"Datei aus Multi-Arb &ausschneiden"},
    {32863, u"Datei in Multi-Arb &löschen"},
    {32860, u"Datei in Multi-Arb &selektieren"},
    {32866, u"Datei s&peichern"},
    {32867, u"Datei speichern &unter ..."},
    {32868, u"Datei in Multi-Arb &neu einlesen"},
    {32869, u"Datei aus Multi-Arb in &freien Arb kopieren"},
};

// Finds the open headers around satz of the file it belongs to: multianf,
// multiend and their distances, and the name when both name the same file.
bool Multi_Datei(CKalDoc* doc, const FarRef& satz) {
    // The results are globals, cleared first so that nothing of an earlier click remains. After a
    // false return one of the two headers may still be set, and multiname is then not renewed.
    multianf = multiend = nullref;
    multianfnr = multiendnr = 0;
    std::u16string anfname, endname;
    char16_t puffer[AKTDATEI_LEN] = {};
    int n = 0;
    // n counts the steps from satz, so a header on satz itself has distance 0 and one on the
    // record before it distance 1.
    for (FarRef r = satz; !Ref_Null(r); ++n) {
        const int erg = Get_OpenHeaderName(doc, r, puffer);
        if (erg == 1) {
            multianf = r, multianfnr = n, anfname = puffer;
            break;
        }
        // An end header that was clicked on belongs to its own file, so it does not stop the walk
        // back.
        if (erg == 2 && r != satz) break; // the end of the file before
        const SatzKopf* k = Get_Satz(r, doc);
        if (!k) break;
        r = k->vorher;
    }
    n = 0;
    for (FarRef r = satz; !Ref_Null(r); ++n) {
        const int erg = Get_OpenHeaderName(doc, r, puffer);
        if (erg == 2) {
            multiend = r, multiendnr = n, endname = puffer;
            break;
        }
        // Likewise, a start header under the click is the file's own and the walk goes on.
        if (erg == 1 && r != satz) break; // the next file begins
        const SatzKopf* k = Get_Satz(r, doc);
        if (!k) break;
        r = k->naechster;
    }
    if (Ref_Null(multianf) || Ref_Null(multiend) || anfname != endname) return false;
    multiname = anfname;
    return true;
}

void Modus_X(CKalDoc* doc, const FarRef& satz) {
    if (SatzKopf* k = Get_Satz(satz, doc)) k->anzeige = SATZMODUS_X;
}

// Gives the first view of the document that is a CKalView, passing over views of other types, or
// null.
CKalView* Erste_View(CKalDoc* doc) {
    if (!doc) return nullptr;
    for (kalw::CViewBase* b : doc->Views())
        if (auto* v = dynamic_cast<CKalView*>(b)) return v;
    return nullptr;
}

// Gives the document in slot nr, or null when the number is out of range, the slot is empty or its
// document carries another number.
CKalDoc* Arb_Nr(int nr) {
    if (nr < 0 || nr >= DOKTAB_SLOTS) return nullptr;
    CKalDoc* d = doktab[nr];
    return d && d->m_doknum == nr ? d : nullptr;
}

} // namespace

// Reads a line number as an integer in ten-thousandths, or gives -1 when the text is none. "
// 1200.00" gives 1200 and no fraction, so 12000000.
int32_t Text_Zeilnum(const char16_t* t, int laenge) {
    int64_t ganz = 0, teil = 0;
    int stellen = 0, ziffern = 0;
    bool punkt = false;
    for (int i = 0; i < laenge; ++i) {
        // Blanks count as the digit 0, so leading ones do no harm and a field of blanks gives 0,
        // not -1. A blank behind whole digits multiplies by ten: the field has to be
        // right-aligned.
        const char16_t c = t[i] == u' ' ? u'0' : t[i];
        if (c == u'.' && !punkt) {
            punkt = true;
        } else if (c >= u'0' && c <= u'9') {
            ++ziffern;
            if (!punkt) {
                ganz = ganz * 10 + (c - u'0');
                // 214748 is the largest whole part that fits: times 10000 it is 2147480000, still
                // below INT32_MAX. Leaving here also keeps longer digit strings from overflowing.
                if (ganz > 214748) return -1;
            } else if (stellen < 4) {
                // Decimals beyond the fourth are accepted but dropped.
                teil = teil * 10 + (c - u'0');
                ++stellen;
            }
        } else {
            return -1;
        }
    }
    if (!ziffern) return -1;
    // Fills up to four decimals: for 12.5 teil grows from 5 to 5000, and the result is 125000.
    for (; stellen < 4; ++stellen)
        teil *= 10;
    const int64_t wert = ganz * 10000 + teil;
    // Needed besides the limit above, because 214748.3648 passes that one and is one more than
    // INT32_MAX.
    return wert > INT32_MAX ? -1 : static_cast<int32_t>(wert);
}

// Acts out a left click at the place, then fills the menu and m_kontextziel, the target for
// pasting. On false no menu may be shown, although menue can already hold rows.
bool CKalView::Kontext_Bauen(unsigned tasten, int x, int y, KontextMenue& menue) {
    CKalDoc* doc = GetDocument();
    if (!doc) return false;
    m_maus.rechtsunten = 1;
    m_cursor.fokusstatus = 2;
    OnLButtonDown(tasten, x, y);
    // The menu ends the gesture the click began.
    Zieh_TimerStop(0);
    m_maus.linksunten = 0;
    m_maus.ziehbereit = 0;
    m_sele.ziehart = 0;
    if (m_fenster) m_fenster->MausFangen(false);
    m_kontextziel.selloesch = 0;
    // A clipboard holding columns changes the kind of the target below to 4 on the scale and in
    // text.
    const short format = Get_ClipFormat(ClipAblage());
    if (m_fenster) m_fenster->Rahmen_Aktivieren();
    menue.zeilen.clear();
    menue.Eintrag(57634, u"&Kopieren");
    menue.Eintrag(57635, u"&Ausschneiden");
    menue.Eintrag(32787, u"&Löschen");
    menue.Eintrag(32788, u"&Deselektieren");
    menue.Eintrag(32838, u"Radiere&n");
    menue.Eintrag(ID_KONTEXT_UEBERSCHREIBBAR, u"&Überschreibbar");
    menue.Trenner();
    menue.Eintrag(ID_KONTEXT_EINFUEGEN, u"&Einfügen");
    menue.Eintrag(ID_KONTEXT_UEBERSCHREIBEN, u"Ü&berschreiben");
    menue.Eintrag(ID_KLAMMERSUCHE, u"Kl&ammersuche\tStrg+5");
    // Cleared for each menu, so that OnUeberschreibbar cannot act on the record of an earlier
    // right click.
    rklicksatz = nullref;
    const MausOrt o = Maus_Ort(x, y, 0);
    const SatzKopf* k = Ref_Null(o.satz) ? nullptr : Get_Satz(o.satz, doc);
    FarRef ziel = nullref;
    const int art = o.art;
    // The range test relies on the order of the SEG_HEX constants from SEG_HEX12 to SEG_HEX4.
    const bool text = art == SEG_DATEN || art == SEG_DATEN_NUE || (art >= SEG_HEX12 && art <= SEG_HEX4) ||
                      art == SEG_HEX0_NUE || art == SEG_HEXTEXT || art == SEG_HEXTEXT_NUE;
    // On the mark or line number the target is the whole record. selloesch is set when the record
    // is selected in this view, each view testing its own bit in selebits.
    if (art == SEG_MARKE || art == SEG_ZEILNR || art == SEG_MARKE_UE) {
        m_kontextziel.art = 2;
        if (k && (k->selebits & m_viewbit)) m_kontextziel.selloesch = 1;
        ziel = o.satz;
    } else if (art == SEG_KDOFELD) {
        m_kontextziel.art = 1;
        m_kontextziel.spalte = static_cast<short>(o.spalte);
        menue.Trenner();
        menue.Eintrag(ID_SONDERZEICHEN, Get_ResString(ID_SONDERZEICHEN));
    } else if (art == SEG_SKALA) {
        // A click on the scale names a column but no record, so the first record of the area is
        // the target.
        ziel = doc->m_liste.erstsatz;
        m_kontextziel.spalte = static_cast<short>(o.spalte);
        m_kontextziel.art = format == CLIPF_SPALTEN ? 4 : 0;
    } else if (text && k) {
        m_kontextziel.spalte = static_cast<short>(o.spalte);
        m_kontextziel.art = format == CLIPF_SPALTEN ? 4 : 3;
        // A click outside every selection makes the clicked record the target and remembers it for
        // OnUeberschreibbar. A click inside one keeps the selection, takes the cursor's place as
        // target and sets selloesch.
        if (!InZeichenSele(o.satz, o.spalte) && !InSpaltenSele(o.spalte) && !(k->selebits & m_viewbit)) {
            rklicksatz = o.satz;
            rklickzeile = o.zeile;
            Reset_SeleDok(1, 0);
            ziel = o.satz;
        } else {
            ziel = m_cursor.satz;
            m_kontextziel.spalte = static_cast<short>(m_cursor.spalte);
            m_kontextziel.selloesch = 1;
        }
        menue.Trenner();
        menue.Eintrag(ID_SONDERZEICHEN, Get_ResString(ID_SONDERZEICHEN));
    } else {
        Beep_Info();
        return false;
    }
    // ziel is still nullref for a click in the command field, which has no record.
    m_kontextziel.satz = ziel;
    // Multi_Datei stands last because it walks the records and overwrites globals; the cheaper
    // tests spare that for areas without several files.
    if ((art == SEG_MARKE || art == SEG_ZEILNR || art == SEG_MARKE_UE || text) && k && k->laenge >= 0 &&
        Check_MultiFile(doc) && Multi_Datei(doc, o.satz)) {
        menue.Trenner();
        menue.Eintrag(ID_MULTI_LISTE, Get_ResString(3301));
        // The row keeps id 0 and gets a text, which is what makes it a popup for KontextZeile. Its
        // title is the file name Multi_Datei found.
        KontextZeile popup;
        popup.text = multiname;
        for (const auto& z : MULTIZEILEN)
            popup.unter.push_back({z.id, z.text, {}});
        menue.zeilen.push_back(std::move(popup));
    }
    return true;
}

// gehalten is true when called straight from the button press, and false from Kontext_Faellig.
void CKalView::Kontext_Zeigen(unsigned tasten, int x, int y, bool gehalten) {
    KontextMenue menue;
    const bool gebaut = Kontext_Bauen(tasten, x, y, menue);
    // Built after the release, no button is held. The view may be gone when
    // the menu's command has run: nothing of it is touched after.
    if (!gehalten) m_maus.rechtsunten = 0;
    if (!gebaut || !m_fenster) return;
    m_fenster->Kontext_Menue(menue, m_fenster->ZuBildschirm({x + 1, y + 1}));
}

// Drops a waiting menu and stops its timer. Without one it does nothing, so it can be called at
// every press.
void CKalView::Kontext_Verwerfen() {
    if (!m_maus.kontext.wartet) return;
    m_maus.kontext = {};
    if (m_fenster) m_fenster->Timer_Stop(KONTEXTTIMER);
}

void CKalView::Kontext_Faellig() {
    // The place is copied first, because Kontext_Verwerfen clears it.
    const ViewMaus::Kontext k = m_maus.kontext;
    Kontext_Verwerfen();
    Kontext_Zeigen(k.tasten, k.x, k.y, false);
}

// On the row of a record the menu waits for the double click time; anywhere else, or when that
// time is 0, it is shown at once.
void CKalView::OnRButtonDown(unsigned tasten, int x, int y) {
    if (debugwrite)
        Trace_Text(kalw::Str_Format(u"rbuttondown %d T%d %d/%d", static_cast<int>(tasten),
                                    static_cast<int>(m_cursor.fokusstatus), x, y),
                   8);
    Kontext_Verwerfen();
    m_maus.rechtsunten = 1;
    // zeit stays 0 without a window, so zeit > 0 below also ensures that m_fenster may be used.
    const int zeit = m_fenster ? m_fenster->Doppelklick_Zeit() : 0;
    const MausOrt o = zeit > 0 ? Maus_Ort(x, y, 0) : MausOrt{};
    if (zeit > 0 && GetDocument() && Get_Satz(o.satz, GetDocument()) && o.seg && o.seg->zeilindex >= 0) {
        // A menu open at this press would take the second press of a double
        // click (it closes the menu), so the double click never came.
        m_maus.kontext = {true, false, tasten, x, y};
        m_fenster->Timer_Start(KONTEXTTIMER, zeit);
        return;
    }
    Kontext_Zeigen(tasten, x, y, true);
}

void CKalView::OnRButtonUp(unsigned tasten, int x, int y) {
    if (debugwrite)
        Trace_Text(kalw::Str_Format(u"rbuttonup %d T%d %d/%d", static_cast<int>(tasten),
                                    static_cast<int>(m_cursor.fokusstatus), x, y),
                   8);
    m_maus.rechtsunten = 0;
    // frei is false from the press on, so a release before it is set leaves the menu waiting.
    if (m_maus.kontext.wartet && m_maus.kontext.frei) Kontext_Faellig();
}

// Jumps from a protocol or compare line to the record it names. In other areas the record clicked
// on becomes the top one of the view.
void CKalView::OnRButtonDblClk(unsigned tasten, int x, int y) {
    if (debugwrite)
        Trace_Text(kalw::Str_Format(u"rbuttondblclk %d T%d %d/%d", static_cast<int>(tasten),
                                    static_cast<int>(m_cursor.fokusstatus), x, y),
                   8);
    Kontext_Verwerfen();
    CKalDoc* doc = GetDocument();
    const MausOrt o = Maus_Ort(x, y, 0);
    const SatzKopf* k = doc && !Ref_Null(o.satz) ? Get_Satz(o.satz, doc) : nullptr;
    if (!k || !o.seg || o.seg->zeilindex < 0) {
        Beep_Warn();
        return;
    }
    if (doc->m_arbstand.arbart != ARBART_PROTOKOLL && doc->m_arbstand.arbart != ARBART_VERGLEICH) {
        Set_TopSatz(o.satz, 0);
        Invalidate_View(false);
        return;
    }
    // The protocol branch reads up to t[12], so the line needs at least 13 characters.
    if (k->laenge <= 12) return;
    std::vector<char16_t> text(static_cast<size_t>(satzpuflen) + 2);
    if (Get_SatzText(o.satz, doc, text.data())) return;
    const int n = k->laenge;
    const char16_t* t = text.data();
    if (doc->m_arbstand.arbart == ARBART_PROTOKOLL) {
        // "  1200.00 (03) ...": the line and the area of the record reported on.
        if (t[9] != u'(' || t[12] != u')') return;
        // Columns 0 to 8 hold the line number, 10 and 11 the area number between the parentheses.
        const int32_t zeilnum = Text_Zeilnum(t, 9);
        const int32_t arbnr = Text_Zeilnum(t + 10, 2);
        // Text_Zeilnum scales by 10000, which is undone here: 03 is read as 30000 and gives area
        // 3.
        CKalDoc* quelle = zeilnum < 0 || arbnr < 0 ? nullptr : Arb_Nr(arbnr / 10000);
        if (!quelle) return;
        // The record may be gone since the line was written: it is checked
        // against its area's store and its line number before use.
        CopyNode frage{};
        frage.arbnr = static_cast<int16_t>(quelle->m_doknum);
        frage.zeilnum = zeilnum;
        frage.satz = Prot_Verweis(o.satz, doc);
        CKalDoc* q = nullptr;
        const SatzKopf* qk = Copy_QuellSatz(&frage, &q);
        // The record found must also lie in the area the line names, or the jump is dropped.
        if (!qk || q != quelle) return;
        CKalView* v = Erste_View(quelle);
        if (!v) return;
        // A hit of the view that shows it.
        if (SatzKopf* w = Get_Satz(frage.satz, quelle))
            w->markbits = static_cast<uint8_t>(w->markbits | v->m_viewbit);
        FarRef top = frage.satz;
        // Leaves up to findposition records above the hit in view, fewer when the area begins
        // sooner.
        for (int i = 0; i < findposition; ++i) {
            const SatzKopf* h = Get_Satz(top, quelle);
            if (!h || Ref_Null(h->vorher)) break;
            top = h->vorher;
        }
        v->Set_TopSatz(top, 0);
        v->Invalidate_View(false);
        Zeige_ArbFenster(quelle);
        return;
    }
    // A compare listing: a line number at the start names a record of the first
    // area, one at offset 11 a record of the second.
    int32_t zeilnum = Text_Zeilnum(t, 9);
    CKalDoc* ziel = Arb_Nr(doc->m_verglarb1);
    // More than 20 characters ensure that the nine from offset 11 to 19 lie within the line.
    if (zeilnum < 0 && n > 20) {
        zeilnum = Text_Zeilnum(t + 11, 9);
        ziel = Arb_Nr(doc->m_verglarb2);
    }
    if (zeilnum < 0 || !ziel) return;
    CKalView* v = Erste_View(ziel);
    if (!v) return;
    // Stops at the first record with this number or a higher one, so a deleted record leads to its
    // successor. Records with a negative laenge are passed over, and behind the last number
    // nothing happens.
    for (SatzGang g(ziel, ziel->m_liste.erstsatz); g.Weiter();)
        if (g.Kopf().laenge >= 0 &&
            static_cast<uint32_t>(g.Kopf().zeilnum) >= static_cast<uint32_t>(zeilnum)) {
            v->Set_TopSatz(g.Satz(), 0);
            v->Invalidate_View(false);
            Zeige_ArbFenster(ziel);
            return;
        }
}

// True when there is something to act on: selected lines, a selected range or, from the context
// menu, the record clicked on outside a selection.
bool CKalView::Ueberschreibbar_Frei(bool kontext) {
    return m_sele.zeilen != 0 || m_sele.art != 0 || (kontext && !Ref_Null(rklicksatz));
}

// Sets SATZMODUS_X on the records concerned. The record of the right click goes first, then
// selected lines, then the range from m_sele.anf to m_sele.end.
void CKalView::OnUeberschreibbar(bool kontext) {
    CKalDoc* doc = GetDocument();
    if (!doc || !Ueberschreibbar_Frei(kontext)) return;
    if (kontext && !Ref_Null(rklicksatz)) {
        SatzKopf* k = Get_Satz(rklicksatz, doc);
        if (k && k->laenge >= 0) k->anzeige = SATZMODUS_X;
        // The remembered record is used up, so a later call cannot hit it again.
        rklicksatz = nullref;
        Reset_Sele(3);
        Invalidate_View(false);
        Set_CursDaten(rklickzeile, 1);
        return;
    }
    if (m_sele.zeilen) {
        // Only records with this view's bit are changed; a selection in another view of the
        // document stays out of it.
        for (SatzGang g(doc, doc->m_liste.erstsatz); g.Weiter();)
            if (g.Kopf().laenge >= 0 && (g.Kopf().selebits & m_viewbit)) Modus_X(doc, g.Satz());
    } else if (m_sele.art && !Ref_Null(m_sele.anf) && !Ref_Null(m_sele.end)) {
        const SatzKopf* a = Get_Satz(m_sele.anf, doc);
        const SatzKopf* b = Get_Satz(m_sele.end, doc);
        if (a && b) {
            const bool vor = static_cast<uint32_t>(a->zeilnum) <= static_cast<uint32_t>(b->zeilnum);
            const FarRef von = vor ? FarRef(m_sele.anf) : FarRef(m_sele.end);
            const FarRef bis = vor ? FarRef(m_sele.end) : FarRef(m_sele.anf);
            for (SatzGang g(doc, von); g.Weiter();) {
                if (g.Kopf().laenge >= 0) Modus_X(doc, g.Satz());
                // Tested after the marking, so that the last record is included and a range of one
                // record works too.
                if (g.Satz() == bis) break;
            }
        }
    }
    Reset_Sele(3);
    Invalidate_View(false);
    Posit_ModusSatz();
}
