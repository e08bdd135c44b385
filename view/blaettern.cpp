// Scrolling of the edit view. Scroll bars, the wheel, keys, page keys and
// commands all end in Scroll_Win, which moves the top record and the first
// column, shifts the pixels already painted where rows keep their height, and
// leaves the rest to the next paint. The scroll bars work on a fixed scale of
// 0..20000.
//
// The top record's position is counted only when needed (scrolling up from an
// unknown position, a jump to a position, a recount of the scroll box), so a
// large area is walked at most once per change.
#include "view/kalview.h"

#include "core/dateidienst.h"
#include "commands/positionierung.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/optionen.h"
#include "fileio/leser.h"
#include "view/viewfenster.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int RAD_RASTER = 120; // wheel delta of one notch
constexpr int RAD_ZEILEN = 3;   // records or columns per notch

// Walks n records from r (forwards or backwards); *gegangen receives the steps
// made. Each record passed is offered to the current-file lookup of a
// multi-file area.
FarRef Gehe(CKalDoc* doc, FarRef r, int n, bool vor, bool multi, int* gegangen) {
    int i = 0;
    for (; i < n; ++i) {
        const SatzKopf* k = Get_Satz(r, doc);
        if (!k) break;
        const FarRef x = vor ? k->naechster : k->vorher;
        if (Ref_Null(x)) break;
        r = x;
        if (multi) Get_OpenHeaderName(doc, r, nullptr);
    }
    if (gegangen) *gegangen = i;
    return r;
}

// The last record that carries text (the last position the window may start at).
FarRef Letzter_Satz(CKalDoc* doc) {
    FarRef r = doc->m_liste.letztsatz;
    for (const SatzKopf* k = Get_Satz(r, doc); k && k->laenge < 0 && !Ref_Null(k->vorher);
         k = Get_Satz(r, doc))
        r = k->vorher;
    return r;
}

// The position of r in the area. A multi-file area is walked back to its start,
// every record passed offered to the current-file lookup; any other is walked
// both ways at once and counted from the nearer end (the last record with text
// stands at m_satzanz - 1), so a record near the end of a large area is found
// as fast as one near its start.
int Position_Zaehlen(CKalDoc* doc, FarRef r, bool multi) {
    int n = 0;
    if (multi) {
        for (const SatzKopf* k = Get_Satz(r, doc); k && !Ref_Null(k->vorher); k = Get_Satz(r, doc)) {
            r = k->vorher;
            Get_OpenHeaderName(doc, r, nullptr);
            ++n;
        }
        return n;
    }
    const FarRef ende = Letzter_Satz(doc);
    FarRef zurueck = r, vor = r;
    for (;;) {
        const SatzKopf* z = Get_Satz(zurueck, doc);
        if (!z || Ref_Null(z->vorher)) return n;
        if (vor == ende) return std::max(doc->m_liste.satzanz - 1 - n, 0);
        const SatzKopf* v = Get_Satz(vor, doc);
        if (!v || Ref_Null(v->naechster)) {
            // r lies behind the last record with text: count back to it.
            int d = 0;
            for (FarRef x = r; x != ende && !Ref_Null(x); x = Get_PrevSatz(x, doc, nullptr))
                ++d;
            return doc->m_liste.satzanz - 1 + d;
        }
        zurueck = z->vorher;
        vor = v->naechster;
        ++n;
    }
}

int Skaliert(int64_t wert, int64_t gesamt) {
    if (gesamt <= 0 || wert <= 0) return 0;
    return static_cast<int>(std::min<int64_t>(wert * SCROLL_SKALA / gesamt, SCROLL_SKALA));
}

} // namespace

void CKalView::Top_Zaehlen(bool multi) {
    const FarRef top = m_topsatz;
    Set_TopSatz(top, Position_Zaehlen(GetDocument(), top, multi));
}

void CKalView::Scroll_Win(int richtung, int n, int voll) {
    CKalDoc* doc = GetDocument();
    if (!doc) return;
    if (embeddingmodus) voll = 1;
    if (Ref_Null(m_topsatz))
        Set_TopSatz(doc->m_liste.erstsatz, 0); // not painted yet: the window starts at the top
    const bool relativ = richtung != 5 && richtung != 6;
    if (relativ && (n <= 0 || doc->m_liste.satzanz == 0)) return;
    const bool multi = Check_MultiFile(doc) == 1;
    const bool festzeilen =
        !m_schalter.lang || m_schalter.hexa; // rows keep one height: pixels may be shifted
    const Rechteck daten{m_raster.datenx, 0, m_raster.datenspalten * m_raster.zellbreite,
                         m_raster.datenzeilen * m_raster.zellhoehe};
    auto verschieben = [&](int dx, int dy, const Rechteck& r) {
        if (m_fenster) m_fenster->Verschieben(dx, dy, r);
    };
    switch (richtung) {
    case 1: {
        if (m_erstespalte == 0) return;
        const int weite = std::min(n, m_erstespalte);
        if (weite < m_raster.datenspalten && festzeilen)
            verschieben(weite * m_raster.zellbreite, 0, daten);
        else
            Invalidate_View(false);
        m_erstespalte -= weite;
        break;
    }
    case 2: {
        if (m_erstespalte >= maxsatzlen - 1) return;
        n = std::min(n, maxsatzlen - 2 - m_erstespalte);
        if (n <= 0) return;
        if (n < m_raster.datenspalten && festzeilen)
            verschieben(-n * m_raster.zellbreite, 0, daten);
        else
            Invalidate_View(false);
        m_erstespalte += n;
        break;
    }
    case 7:
    case 3: {
        if (richtung == 7 && m_schalter.lang && !m_schalter.hexa) {
            if (m_langversatz) {
                m_langversatz = std::max(m_langversatz - m_raster.datenspalten, 0);
                Invalidate_View(false);
                break;
            }
            const SatzKopf* k = Get_Satz(m_topsatz, doc);
            if (k && !Ref_Null(k->vorher)) {
                const int zeilen = Get_SatzZeilen(k->vorher, this, doc);
                if (zeilen > 1) m_langversatz = (zeilen - 1) * m_raster.datenspalten;
            }
        }
        const SatzKopf* k = Get_Satz(m_topsatz, doc);
        if (!k || Ref_Null(k->vorher)) return;
        if (m_topnummer == 0) Top_Zaehlen(multi);
        n = std::min(n, m_topnummer);
        if (n <= 0) return;
        if (festzeilen && !m_schalter.hexa && n < m_raster.datenzeilen) {
            const int oben = m_schalter.skala ? m_raster.zellhoehe : 0;
            const int breite = m_fenster ? m_fenster->ClientBreite() : 0;
            verschieben(0, n * m_raster.zellhoehe,
                        Rechteck{0, oben, breite, m_raster.datenzeilen * m_raster.zellhoehe - oben});
        } else {
            Invalidate_View(false);
        }
        int gegangen = 0;
        const FarRef ziel = Gehe(doc, m_topsatz, n, false, multi, &gegangen);
        Set_TopSatz(ziel, m_topnummer - gegangen);
        break;
    }
    case 8:
    case 4: {
        if (richtung == 8 && m_schalter.lang && !m_schalter.hexa) {
            // Within the top record while it has further rows and records continue below;
            // a top record with one row left moves on to the next record.
            const bool mehr = !m_zeiltab.empty() && m_zeiltab.front().zeilen > 1;
            if (m_raster.weiterunten && mehr) {
                m_langversatz += m_raster.datenspalten;
                Invalidate_View(false);
                break;
            }
            m_langversatz = 0;
        }
        if (m_topnummer >= doc->m_liste.satzanz - 1) return;
        n = std::min(n, doc->m_liste.satzanz - 1 - m_topnummer);
        if (festzeilen && !m_schalter.hexa && n < m_raster.datenzeilen) {
            const int oben = m_schalter.skala ? m_raster.zellhoehe : 0;
            const int breite = m_fenster ? m_fenster->ClientBreite() : 0;
            verschieben(0, -n * m_raster.zellhoehe,
                        Rechteck{0, oben, breite, m_raster.datenzeilen * m_raster.zellhoehe - oben});
        } else {
            Invalidate_View(false);
        }
        int gegangen = 0;
        const FarRef ziel = Gehe(doc, m_topsatz, n, true, multi, &gegangen);
        Set_TopSatz(ziel, m_topnummer + gegangen);
        break;
    }
    case 5:
        if (n != m_erstespalte) Scroll_Win(n < m_erstespalte ? 1 : 2, std::abs(n - m_erstespalte), 1);
        break;
    case 6: {
        if (doc->m_liste.satzanz == 0) return;
        n = std::clamp(n, 0, doc->m_liste.satzanz - 1);
        if (multi) {
            // The current file follows every record passed: walk.
            if (m_topnummer == 0) Top_Zaehlen(multi);
            if (n != m_topnummer) Scroll_Win(n < m_topnummer ? 3 : 4, std::abs(n - m_topnummer), 1);
            break;
        }
        // From the nearest place whose position is known: the first record, the
        // top record (when counted) or the last record with text.
        struct Start {
            FarRef satz;
            int nummer;
        };
        Start start{doc->m_liste.erstsatz, 0};
        const bool topbekannt = m_topnummer > 0 || m_topsatz == doc->m_liste.erstsatz;
        if (topbekannt && std::abs(n - m_topnummer) < n) start = {m_topsatz, m_topnummer};
        if (doc->m_liste.satzanz - 1 - n < std::abs(n - start.nummer))
            start = {Letzter_Satz(doc), doc->m_liste.satzanz - 1};
        if (topbekannt && n == m_topnummer) break;
        const FarRef ziel =
            Gehe(doc, start.satz, std::abs(n - start.nummer), n > start.nummer, false, nullptr);
        Set_TopSatz(ziel, n);
        Invalidate_View(false);
        break;
    }
    default:
        return;
    }
    m_cursor.caretsperre = 1;
    if (voll) Invalidate_View(false);
}

void CKalView::Scroll_SeiteHoch() {
    CKalDoc* doc = GetDocument();
    if (!doc) return;
    if (!m_schalter.lang || m_schalter.hexa) {
        Scroll_Win(3, std::max(m_raster.bildsaetze - m_raster.hexrest - (m_raster.weiterunten ? 1 : 0), 1),
                   1);
    } else if (m_raster.datenspalten > 0) {
        int seite = std::max(m_raster.datenzeilen - (m_schalter.skala ? 1 : 0), 1);
        if (m_langversatz >= seite * m_raster.datenspalten) {
            m_langversatz -= seite * m_raster.datenspalten;
            Invalidate_View(false);
        } else {
            seite -= (m_langversatz + m_raster.datenspalten - 1) / m_raster.datenspalten;
            m_langversatz = 0;
            int schritte = 0;
            FarRef r = m_topsatz;
            while (seite > 0) {
                const SatzKopf* k = Get_Satz(r, doc);
                if (!k || Ref_Null(k->vorher)) break;
                r = k->vorher;
                ++schritte;
                const SatzKopf* v = Get_Satz(r, doc);
                if (!v || v->laenge < 0) continue;
                seite -= Get_SatzZeilen(r, this, doc);
            }
            if (seite < 0) m_langversatz = -seite * m_raster.datenspalten;
            Invalidate_View(false);
            if (schritte) Scroll_Win(3, schritte, 1);
        }
    }
    Check_CursPos(0);
}

void CKalView::Scroll_SeiteRunter() {
    CKalDoc* doc = GetDocument();
    if (!doc) return;
    if (!m_schalter.lang || m_schalter.hexa) {
        Scroll_Win(4, std::max(m_raster.bildsaetze - m_raster.hexrest, 1), 1);
    } else {
        const int n = m_raster.bildsaetze - (m_raster.weiterunten ? 1 : 0);
        if (n <= 0) {
            // One record fills the window: on through it, window by window.
            const int gezeigt = m_zeiltab.empty() ? 1 : m_zeiltab.front().zeilen;
            m_langversatz += gezeigt * m_raster.datenspalten;
            Invalidate_View(false);
        } else {
            m_langversatz = 0;
            const BildSatz* letzter = m_zeiltab.empty() ? nullptr : &m_zeiltab.back();
            const SatzKopf* k = letzter ? Get_Satz(letzter->satz, doc) : nullptr;
            const int versatz =
                m_raster.weiterunten && k && k->laenge >= 0 ? letzter->zeilen * m_raster.datenspalten : 0;
            Scroll_Win(4, n, 1);
            m_langversatz = versatz;
        }
    }
    Check_CursPos(0);
}

void CKalView::Scroll_HKdo(int code, int pos, int invalidieren) {
    CKalDoc* doc = GetDocument();
    if (!doc || doc->m_liste.satzanz == 0 || m_raster.datenzeilen <= 0 || m_raster.datenspalten <= 0) return;
    const int laengste = std::max<int>(doc->m_maxsatzgueltig ? doc->m_maxsatzlen : Get_LaengsterSatz(doc), 1);
    switch (code) {
    case SB_ZEILEHOCH:
        Scroll_Win(1, 1, 0);
        break;
    case SB_ZEILERUNTER:
        Scroll_Win(2, 1, 0);
        break;
    case SB_SEITEHOCH:
        Scroll_Win(1, m_raster.hschritt, 0);
        break;
    case SB_SEITERUNTER:
        Scroll_Win(2, m_raster.hschritt, 0);
        break;
    case SB_POSITION:
    case SB_ZIEHEN:
        Scroll_Win(5, std::min(static_cast<int>(int64_t{pos} * laengste / SCROLL_SKALA), laengste - 1), 0);
        break;
    case SB_ANFANG:
        Scroll_Win(5, 0, 0);
        break;
    case SB_ENDE:
        Scroll_Win(5, laengste - 1, 0);
        break;
    default:
        break;
    }
    Check_CursPos(0);
    if (invalidieren) Invalidate_View(false);
}

void CKalView::Scroll_VKdo(int code, int pos, int invalidieren) {
    CKalDoc* doc = GetDocument();
    if (!doc) return;
    if (Check_WinSaetze(2)) doc->UpdateViews();
    Reset_MarkSpalte();
    if (doc->m_liste.satzanz == 0 || m_raster.datenzeilen <= 0 || m_raster.datenspalten <= 0) return;
    switch (code) {
    case SB_ZEILEHOCH:
        Scroll_Win(7, 1, 0);
        if (m_cursor.zeile < m_raster.bildsaetze - 1) ++m_cursor.zeile;
        break;
    case SB_ZEILERUNTER:
        Scroll_Win(8, 1, 0);
        if (m_cursor.zeile > 0) --m_cursor.zeile;
        break;
    case SB_SEITEHOCH:
    case SB_SEITERUNTER:
        if (code == SB_SEITEHOCH)
            Scroll_SeiteHoch();
        else
            Scroll_SeiteRunter();
        m_cursor.imkdofeld = 1;
        m_cursor.kdospalte = m_cursor.kdoerstespalte = 0;
        break;
    case SB_POSITION:
    case SB_ZIEHEN:
        m_langversatz = 0;
        Scroll_Win(6,
                   std::min(static_cast<int>(int64_t{pos} * doc->m_liste.satzanz / SCROLL_SKALA),
                            doc->m_liste.satzanz - 1),
                   0);
        break;
    case SB_ANFANG:
        m_langversatz = 0;
        Scroll_Win(6, 0, 0);
        break;
    case SB_ENDE:
        m_langversatz = 0;
        Scroll_Win(6, doc->m_liste.satzanz - 1, 0);
        break;
    default:
        break;
    }
    Check_CursPos(0);
    if (invalidieren) Invalidate_View(false);
}

void CKalView::OnHScroll(int code, int pos) {
    Scroll_HKdo(code, pos, 1);
    Posit_Caret(0, u"OnHScroll");
}

void CKalView::OnVScroll(int code, int pos) {
    Scroll_VKdo(code, pos, 1);
    Posit_Caret(0, u"OnVScroll");
}

void CKalView::Scroll_Rad(bool umschalt, bool strg, int delta) {
    int& rest = umschalt ? m_radrestquer : m_radrest;
    // A turn the other way drops what was left of the old direction.
    if ((rest > 0 && delta < 0) || (rest < 0 && delta > 0)) rest = 0;
    rest += delta;
    const int raster = rest / RAD_RASTER;
    rest -= raster * RAD_RASTER;
    if (raster != 0) {
        const bool hoch = raster > 0;
        if (strg) {
            if (umschalt)
                Scroll_HKdo(hoch ? SB_SEITEHOCH : SB_SEITERUNTER, 0, 0);
            else
                Scroll_VKdo(hoch ? SB_SEITEHOCH : SB_SEITERUNTER, 0, 0);
        } else {
            const int zeilen = std::abs(raster) * RAD_ZEILEN;
            for (int i = 0; i < zeilen; ++i) {
                if (umschalt)
                    Scroll_HKdo(hoch ? SB_ZEILEHOCH : SB_ZEILERUNTER, 0, 0);
                else
                    Scroll_VKdo(hoch ? SB_ZEILEHOCH : SB_ZEILERUNTER, 0, 0);
            }
        }
    }
    Invalidate_View(false);
}

void CKalView::Set_ScrollPos(int neuzaehlen) {
    if (prozstufe || batchmodus) return;
    CKalDoc* doc = GetDocument();
    if (!doc) return;
    int v = 0, h = 0;
    if (scrollbarvert) {
        if (!Ref_Null(m_topsatz) && (doc->m_neumessen || neuzaehlen)) Top_Zaehlen(false);
        v = Skaliert(m_topnummer, doc->m_liste.satzanz);
    }
    if (scrollbarhori && m_erstespalte) {
        const int laengste = doc->m_maxsatzgueltig ? doc->m_maxsatzlen : Get_LaengsterSatz(doc);
        h = Skaliert(m_erstespalte, laengste);
    }
    if (m_fenster) m_fenster->ScrollPos(h, v);
}

void CKalView::Show_ScrollBars(int) {
    if (m_fenster) m_fenster->ScrollBars(scrollbarhori != 0, scrollbarvert != 0);
}

int CKalView::Reset_MarkSpalte() {
    CKalDoc* doc = GetDocument();
    if (markcolumnall || !doc) return 0;
    int geaendert = 0;
    FarRef r = m_topsatz;
    SatzKopf* k = Get_Satz(r, doc);
    for (int zeile = 0; k && zeile < m_raster.datenzeilen; ++zeile) {
        if (k->markzeichen != u' ') {
            k->markzeichen = u' ';
            ++geaendert;
        }
        r = Get_NextSatz(r, doc, &k);
    }
    if (geaendert) doc->UpdateAllViews(nullptr, HINT_MARKSPALTE);
    return geaendert;
}
