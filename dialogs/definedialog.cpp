// The question form of WINDEF and WINOUT: its rows, answers and layout.
#include "dialogs/definedialog.h"

#include "core/kalglobals.h"
#include "interp/variablen.h"

#include <algorithm>

void CDefineDialog::Antworten_Laden() {
    // One buffer serves every row, with room for maxsatzlen characters and one more, as Get_VarS
    // is given no size here. Only the n characters reported are taken, so leftovers of a longer
    // earlier answer do not show; a negative result gives an empty answer.
    std::u16string puf(static_cast<size_t>(maxsatzlen) + 1, u'\0');
    for (Zeile& z : m_zeilen) {
        const int n = Get_VarS(z.varnr, puf.data(), true);
        z.antwort.assign(puf.data(), static_cast<size_t>(std::max(n, 0)));
    }
}

void CDefineDialog::OnOK() {
    // Stored in row order: if two rows name the same variable, the later answer stays.
    for (const Zeile& z : m_zeilen)
        Set_VarS(z.varnr, z.antwort.data(), static_cast<int>(z.antwort.size()));
    m_bestaetigt = true;
}

std::u16string CDefineDialog::Question() const {
    std::u16string text = Fenstertitel();
    for (const Zeile& z : m_zeilen)
        text += u"\n" + z.prompt;
    return text;
}

CDefineDialog::Geometrie CDefineDialog::Layout(int basisx, int basisy) const {
    // Both bases are divisors below, so zero or less is raised to 1.
    basisx = std::max(basisx, 1);
    basisy = std::max(basisy, 1);
    // Pixels to dialog units and back, cut as the form's own conversion cuts.
    const auto einheitx = [basisx](int px) { return px * 4 / basisx; };
    const auto einheity = [basisy](int px) { return px * 8 / basisy; };
    const auto pixx = [basisx](int e) { return e * basisx / 4; };
    const auto pixy = [basisy](int e) { return e * basisy / 8; };
    // Takes edges in dialog units and converts each edge, not the width, so equal edges meet on
    // the same pixel. With basisx 6, edges 7 and 8 become 10 and 12, width 2, while converting the
    // width 1 alone would give 1.
    const auto pix = [&](int x, int y, int rechts, int unten) {
        return Rechteck{pixx(x), pixy(y), pixx(rechts) - pixx(x), pixy(unten) - pixy(y)};
    };

    const int zeilenhoehe = einheity(22);
    const int promptspalte = einheitx(m_promptbreite * 6);
    const int antwortspalte = einheitx(m_antwortbreite * 6);
    Geometrie g;
    int y = 10;
    int rechts = promptspalte + antwortspalte + 11;
    int unten = y;
    for (const Zeile& z : m_zeilen) {
        // The taller side sets the row's height. With zeilenhoehe 11, one prompt line and three
        // answer lines, the first row runs from 10 to 43 and the next starts at 48.
        const int hp = z.promptzeilen * zeilenhoehe;
        const int ha = z.antwortzeilen * zeilenhoehe;
        g.prompts.push_back(pix(7, y, 7 + promptspalte, y + hp));
        g.antworten.push_back(pix(promptspalte + 14, y, rechts, y + ha));
        unten = y + std::max(hp, ha);
        y = unten + 5;
    }
    g.rahmen = pix(3, 1, rechts + 6, unten + 1);
    const int knopfy = unten + 7;
    // The buttons are 45 units wide each, 3 units either side of this middle.
    const int mitte = (promptspalte + antwortspalte + 21) / 2;
    g.ok = pix(mitte - 48, knopfy, mitte - 3, knopfy + 15);
    g.abbrechen = pix(mitte + 3, knopfy, mitte + 48, knopfy + 15);
    g.breite = pixx(promptspalte + antwortspalte + 24);
    g.hoehe = pixy(knopfy + 15 + 7);
    return g;
}
