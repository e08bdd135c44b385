// Program keys: a key's stored text is replayed into the view as if typed.
// Plain characters arrive as characters; "<...>" names a key, after up to four
// modifiers each followed by '+': C Ctrl, S Shift, A Alt context, M Alt (e.g.
// "<C+S+END>"). A name of the table below, or any one character (a key-down of
// that key code) ends with '>'.
//
// Each key goes straight to the view's key handlers, the view painting after
// it as after a typed key, so the next key reads that paint. A key (Enter
// running a command) may close the view's window: the replay then stops.
#include "view/kalview.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/progobjekte.h"
#include "view/viewfenster.h"

#include <string_view>

namespace {

// How a named key is sent: as a character or as a key going down.
enum class Sendeart : uint8_t { Zeichen, Taste };

struct TastName {
    std::u16string_view name;
    unsigned code;
    Sendeart art;
};

using PtArt = Sendeart;
constexpr TastName TASTNAMEN[] = {
    {u"DELETE", 254, PtArt::Zeichen}, {u"INSERT", 45, PtArt::Taste}, {u"RIGHT", 39, PtArt::Taste},
    {u"ENTER", 13, PtArt::Zeichen},   {u"LEFT", 37, PtArt::Taste},   {u"DOWN", 40, PtArt::Taste},
    {u"HOME", 36, PtArt::Taste},      {u"PGUP", 33, PtArt::Taste},   {u"PGDN", 34, PtArt::Taste},
    {u"BACK", 8, PtArt::Zeichen},     {u"TAB", 9, PtArt::Zeichen},   {u"ESC", 27, PtArt::Zeichen},
    {u"END", 35, PtArt::Taste},       {u"F10", 121, PtArt::Taste},   {u"F11", 122, PtArt::Taste},
    {u"F12", 123, PtArt::Taste},      {u"F13", 124, PtArt::Taste},   {u"F14", 125, PtArt::Taste},
    {u"F15", 126, PtArt::Taste},      {u"F16", 127, PtArt::Taste},   {u"F17", 128, PtArt::Taste},
    {u"F18", 129, PtArt::Taste},      {u"F19", 130, PtArt::Taste},   {u"F20", 131, PtArt::Taste},
    {u"F21", 132, PtArt::Taste},      {u"F22", 133, PtArt::Taste},   {u"F23", 134, PtArt::Taste},
    {u"F24", 135, PtArt::Taste},      {u"UP", 38, PtArt::Taste},     {u"F1", 112, PtArt::Taste},
    {u"F2", 113, PtArt::Taste},       {u"F3", 114, PtArt::Taste},    {u"F4", 115, PtArt::Taste},
    {u"F5", 116, PtArt::Taste},       {u"F6", 117, PtArt::Taste},    {u"F9", 120, PtArt::Taste},
    {u"<", 60, PtArt::Zeichen},
};

// Errors of a key in angle brackets.
enum : int {
    PROGFEHLER_ENDENACHPLUS = 1, // the text ends after '+'
    PROGFEHLER_OHNEPLUS = 2,     // a modifier without its '+'
    PROGFEHLER_KEINNAME = 3,     // no key name
    PROGFEHLER_OHNEKLAMMER = 4,  // a single character not followed by '>'
};

// Whether the view is still one of a work area's: a replayed key may have
// closed it.
bool ProgTaste_ViewLebt(const CKalView* v) {
    for (CKalDoc* d : doktab)
        if (d)
            for (const kalw::CViewBase* b : d->Views())
                if (b == v) return true;
    return false;
}

} // namespace

void CKalView::On_ProgTaste() {
    if (progtastnr < 0 || progtastnr >= PROGTAST_ANZ) {
        progtastwahl = 0;
        return;
    }
    // A copy: a replayed command may change the key texts.
    const std::u16string text = Prog_Objekte().progtasttexte[progtastnr];
    ProgTaste_Senden(text);
}

void CKalView::On_ProgTaste0() {
    const std::u16string text = Prog_Objekte().progtasttexte[0];
    ProgTaste_Senden(text);
}

int CKalView::ProgTaste_Senden(std::u16string_view text) {
    progtastwahl = 0;
    if (text.empty()) return 0;
    progtastlauf = 1;
    const auto zustand_leeren = [this] { m_umschalt = m_strg = m_alt = m_altkontext = 0; };
    zustand_leeren();
    // Sends one key with the key-state bytes as they are; false when the view went.
    const auto senden = [this](Sendeart art, unsigned code) {
        const unsigned flags = m_altkontext ? TASTFLAG_ALT : 0;
        if (art == Sendeart::Zeichen)
            OnChar(code, 1, flags);
        else
            OnKeyDown(code, 1, flags);
        if (!ProgTaste_ViewLebt(this)) return false;
        if (m_fenster) m_fenster->Jetzt_Malen();
        return true;
    };
    const size_t n = text.size();
    size_t i = 0;
    int fehler = 0;
    while (i < n && !fehler) {
        if (text[i] != u'<') {
            if (!senden(Sendeart::Zeichen, text[i])) break;
            ++i;
            continue;
        }
        ++i;
        unsigned char* bytes[4] = {&m_strg, &m_umschalt, &m_altkontext, &m_alt};
        bool gesetzt[4] = {};
        while (i < n && !fehler) {
            const size_t m = std::u16string_view(u"CSAM").find(Gross_Uni(text[i]));
            if (m == std::u16string_view::npos || gesetzt[m]) break; // the key name begins
            if (i + 1 >= n || text[i + 1] != u'+') {
                fehler = PROGFEHLER_OHNEPLUS;
            } else {
                gesetzt[m] = true;
                *bytes[m] = 1;
                i += 2;
                if (i >= n) fehler = PROGFEHLER_ENDENACHPLUS;
            }
        }
        if (fehler) break;
        if (i >= n || text[i] == u'>') {
            fehler = PROGFEHLER_KEINNAME;
            break;
        }
        const TastName* gefunden = nullptr;
        for (const TastName& t : TASTNAMEN) {
            const size_t l = t.name.size();
            if (i + l >= n || text[i + l] != u'>') continue;
            bool gleich = true;
            for (size_t k = 0; k < l && gleich; ++k)
                gleich = Gross_Uni(text[i + k]) == t.name[k];
            if (gleich) {
                gefunden = &t;
                break;
            }
        }
        bool lebt = true;
        if (gefunden) {
            lebt = senden(gefunden->art, gefunden->code);
            i += gefunden->name.size() + 1;
        } else if (i + 1 < n && text[i + 1] == u'>') {
            lebt = senden(Sendeart::Taste, Gross_Uni(text[i]));
            i += 2;
        } else {
            fehler = PROGFEHLER_OHNEKLAMMER;
            break;
        }
        if (!lebt) break;
        zustand_leeren();
    }
    // Nothing of the view is touched once it went.
    if (!ProgTaste_ViewLebt(this)) {
        progtastlauf = 0;
        return 0;
    }
    if (fehler) {
        zustand_leeren();
        Beep_Warn();
    }
    progtastlauf = 0;
    return fehler;
}
