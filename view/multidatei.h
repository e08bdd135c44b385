// The context menu's "Multi-Arb" popup of multi-file areas: its command ids and
// entry texts, in the order the popup shows them. The popup's title is the
// file's name (multiname, view/maus.h); CKalView::OnMultiArb carries them out.
#pragma once

#include <span>

constexpr int ID_MULTI_SELEKTIEREN = 32860;
constexpr int ID_MULTI_KOPIEREN = 32861;
constexpr int ID_MULTI_AUSSCHNEIDEN = 32862;
constexpr int ID_MULTI_LOESCHEN = 32863;
constexpr int ID_MULTI_ANFANG = 32864;
constexpr int ID_MULTI_ENDE = 32865;
constexpr int ID_MULTI_SPEICHERN = 32866;
constexpr int ID_MULTI_SPEICHERNUNTER = 32867;
constexpr int ID_MULTI_NEULESEN = 32868;
constexpr int ID_MULTI_FREIKOPIEREN = 32869;

struct MultiEintrag {
    int id;
    const char16_t* text; // with '&' before the mnemonic
};
std::span<const MultiEintrag> Multi_Popup();
