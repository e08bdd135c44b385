#include "view/zwischenablage.h"

#include "platform/uihost.h"
#include "view/maus.h"

#include <new>

std::vector<CKalSatzOle> clipliste;
int clipzeichen = 0;
short clipformat = CLIPF_KEINS;
short clipbreite = 0;

unsigned char clipart = 0;
unsigned char clipeinf = 1;
FarRef clipsatz{};
short clipspalte = 0;
unsigned char cliptabfrei = 0;
unsigned char clipselloesch = 0;
unsigned char kdoselziehen = 0;

Rechteck ziehrect{};
short ziehdok = 0;
CKalView* ziehview = nullptr;
unsigned char ziehvorher = 0;
int dblklickx = -233, dblklicky = -1;
FarRef rklicksatz{};
int rklickzeile = 0;
FarRef multianf{}, multiend{};
int multianfnr = 0, multiendnr = 0;
std::u16string multiname;

int Clip_Add(const CKalSatzOle& muster, const char16_t* text, int laenge) {
    CKalSatzOle neu;
    try {
        if (laenge > 0) neu.m_text.assign(text, static_cast<size_t>(laenge));
    } catch (const std::bad_alloc&) {
        return 1;
    }
    neu.m_zeilennr = muster.m_zeilennr;
    neu.m_laenge = static_cast<int16_t>(laenge);
    neu.m_satzende = muster.m_satzende;
    neu.m_code = muster.m_code;
    try {
        clipliste.push_back(std::move(neu));
    } catch (const std::bad_alloc&) {
        return 2;
    }
    clipzeichen += laenge;
    return 0;
}

void Clip_Leeren() {
    clipliste.clear();
    clipliste.shrink_to_fit();
    clipzeichen = 0;
}

bool ClipAblage::Hat(const std::string& mime) const {
    for (const std::string& m : kalw::Ui().ClipboardFormats())
        if (m == mime) return true;
    return false;
}

std::optional<std::string> ClipAblage::Daten(const std::string& mime) const {
    return kalw::Ui().GetClipboard(mime);
}

std::optional<kalw::GeteilteBytes> ClipAblage::Daten_Geteilt(const std::string& mime) const {
    return kalw::Ui().GetClipboardShared(mime);
}

std::optional<kalw::GeteilteBytes> ClipObjekt::Daten_Geteilt(const std::string& mime) const {
    std::optional<std::string> s = Daten(mime);
    if (!s) return std::nullopt;
    return kalw::GeteilteBytes::Aus(std::move(*s));
}

std::string Clip_Mime(short format) {
    switch (format) {
    case CLIPF_ZEILEN:
        return MIME_ZEILEN;
    case CLIPF_SPALTEN:
        return MIME_SPALTEN;
    case CLIPF_UNICODE:
    case CLIPF_TEXT:
        return MIME_TEXT;
    default:
        return {};
    }
}

short Get_ClipFormat(const ClipObjekt& daten) {
    if (daten.Hat(MIME_ZEILEN)) return CLIPF_ZEILEN;
    if (daten.Hat(MIME_SPALTEN)) return CLIPF_SPALTEN;
    if (daten.Hat(MIME_TEXT)) return CLIPF_UNICODE;
    return CLIPF_KEINS;
}

int Check_ClipDaten() {
    return Get_ClipFormat(ClipAblage()) != CLIPF_KEINS ? 1 : 0;
}
