#include "interp/kdoziel.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "interp/kdohandler.h"
#include "platform/docview.h"

#include <algorithm>
#include <cassert>

namespace {
// Debug builds check the top pair by walking back at most this far, so a long
// area stays usable there.
constexpr int32_t TOPPRUEF_GRENZE = 1 << 16;
} // namespace

KdoZiel::KdoZiel(CKalDoc* doc) : m_dok(doc) {
    std::fill(std::begin(m_kdofeld), std::end(m_kdofeld), u' ');
    std::fill(std::begin(m_kdo.letzt), std::end(m_kdo.letzt), u' ');
    if (doc) Anker_Binden(doc);
}

KdoZiel::~KdoZiel() = default;

void KdoZiel::Anker_Binden(CKalDoc* doc) {
    for (SatzAnker* a : {&m_topanker, &m_sele.anker, &m_sele.anf, &m_sele.end})
        a->Binde(doc);
}

void KdoZiel::Set_SeleGrenzen(int32_t zeilvon, int32_t zeilbis, int spaltvon, int spaltbis) {
    m_sele.zeilvon = zeilvon;
    m_sele.zeilbis = zeilbis;
    m_sele.spaltvon = spaltvon;
    m_sele.spaltbis = spaltbis;
}

void KdoZiel::Set_KdoFeld(std::u16string_view text) {
    const size_t n = std::min(text.size(), static_cast<size_t>(KDOFELD_LEN));
    std::copy_n(text.begin(), n, m_kdofeld);
    std::fill(m_kdofeld + n, m_kdofeld + KDOFELD_LEN, u' ');
}

void KdoZiel::Set_TopSatz(const FarRef& satz, int nummer) {
    m_topanker.Setze(satz, nummer);
#ifndef NDEBUG
    const int32_t pos = Satz_Position(Eigen_Dok(), satz, TOPPRUEF_GRENZE);
    // -2: too far to check; -1: a placeholder row behind the last record, which
    // the view counts on from the area's end and the chain walk cannot place.
    assert(m_topnummer == 0 || pos < 0 || pos == m_topnummer);
#endif
}

bool KdoZiel::TopPaar_Stimmt() const {
    return m_topnummer == 0 || Satz_Position(Eigen_Dok(), m_topsatz) == m_topnummer;
}

int KdoZiel::Check_WinSaetze(int) {
    return 0;
}
void KdoZiel::Scroll_Win(int, int, int) {}
void KdoZiel::Check_CursPos(int) {}
unsigned char KdoZiel::Calc_WinSize(unsigned char) {
    return 0;
}
int KdoZiel::Test_Sele() {
    return 0;
}
void KdoZiel::Sele_Satz(SatzKopf*, bool) {}
void KdoZiel::Zeichen_Tippen(unsigned) {}
int KdoZiel::Zeilen_Kopieren(const std::vector<std::u16string>&) {
    return 0;
}

kalw::CViewBase* KdoZiel::Basis_View() {
    return dynamic_cast<kalw::CViewBase*>(this);
}

KdoZiel* Fokus_Ziel() {
    return dynamic_cast<KdoZiel*>(focusview);
}

int Kdo_Aufruf(KdoFunktion f, CKalDoc* doc, KdoZiel* view, const char16_t* kdowort, char16_t* text,
               int laenge) {
    if (!view) {
        KdoZiel allein(doc);
        return f(allein, kdowort, text, laenge);
    }
    if (view->Dok() == doc) return f(*view, kdowort, text, laenge);
    // The view's state with another area's records, for the length of the call.
    const bool fremd = view->m_fremd;
    CKalDoc* const vorher = view->m_fremddok;
    view->m_fremd = true;
    view->m_fremddok = doc;
    const int rc = f(*view, kdowort, text, laenge);
    view->m_fremd = fremd;
    view->m_fremddok = vorher;
    return rc;
}
