#include "view/zwischenablage.h"

#include "platform/uihost.h"
#include "view/maus.h"

#include <algorithm>
#include <memory>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

std::vector<CKalSatzOle> clipliste;
int clipzeichen = 0;
short clipformat = CLIPF_KEINS;
short clipbreite = 0;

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

namespace {

// The text store of the list: blocks that never move, so an entry's view stays
// valid while the list grows. They double up to a limit, so a small copy takes
// little; blocks of 2 MiB and more are aligned to it and ask for huge pages (a
// million records fill 120 MB, which in pages of 4 KiB spent most of the fill
// in page faults).
struct Cliptext_Frei {
    void operator()(char16_t* p) const { std::free(p); }
};
std::vector<std::unique_ptr<char16_t[], Cliptext_Frei>> cliptextbloecke;
char16_t* cliptextfrei = nullptr; // the free part of the last block
char16_t* cliptextende = nullptr;
size_t cliptextblock = 0; // units of the last block

constexpr size_t CLIPTEXT_ERSTER = 4096, CLIPTEXT_GROESSTER = size_t{4} << 20;
constexpr size_t CLIPTEXT_GROSSSEITE = size_t{2} << 20; // bytes

// A block of n units, uninitialised; null when there is no memory.
char16_t* Cliptext_Block(size_t& n) {
    size_t bytes = n * sizeof(char16_t);
    if (bytes < CLIPTEXT_GROSSSEITE) return static_cast<char16_t*>(std::malloc(bytes));
    bytes = (bytes + CLIPTEXT_GROSSSEITE - 1) & ~(CLIPTEXT_GROSSSEITE - 1);
    void* p = std::aligned_alloc(CLIPTEXT_GROSSSEITE, bytes);
    if (!p) return nullptr;
    ::madvise(p, bytes, MADV_HUGEPAGE);
    n = bytes / sizeof(char16_t);
    return static_cast<char16_t*>(p);
}

// Room for n units in the store; null when there is no memory.
char16_t* Cliptext_Platz(size_t n) {
    if (static_cast<size_t>(cliptextende - cliptextfrei) < n) {
        size_t gr = std::max(n, cliptextblock == 0 ? CLIPTEXT_ERSTER
                                                   : std::min(2 * cliptextblock, CLIPTEXT_GROESSTER));
        try {
            cliptextbloecke.reserve(cliptextbloecke.size() + 1);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        char16_t* block = Cliptext_Block(gr);
        if (!block) return nullptr;
        cliptextbloecke.emplace_back(block);
        cliptextblock = gr;
        cliptextfrei = cliptextbloecke.back().get();
        cliptextende = cliptextfrei + gr;
    }
    char16_t* p = cliptextfrei;
    cliptextfrei += n;
    return p;
}

} // namespace

int Clip_Add(const CKalSatzOle& muster, const char16_t* text, int laenge) {
    CKalSatzOle neu;
    if (laenge > 0) {
        const auto n = static_cast<size_t>(laenge);
        char16_t* ziel = Cliptext_Platz(n);
        if (!ziel) return 1;
        std::copy_n(text, n, ziel);
        neu.m_text = ClipText(ziel, n);
    }
    neu.m_zeilennr = muster.m_zeilennr;
    neu.m_laenge = static_cast<int16_t>(laenge);
    neu.m_satzende = muster.m_satzende;
    neu.m_code = muster.m_code;
    try {
        clipliste.push_back(neu);
    } catch (const std::bad_alloc&) {
        cliptextfrei -= neu.m_text.size(); // the text's room goes back
        return 2;
    }
    clipzeichen += laenge;
    return 0;
}

void Clip_Leeren() {
    clipliste.clear();
    clipliste.shrink_to_fit();
    cliptextbloecke.clear();
    cliptextbloecke.shrink_to_fit();
    cliptextfrei = cliptextende = nullptr;
    cliptextblock = 0;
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
