// Least forms of the services of other modules that the record store calls
// (declared in core/store_seam.h and the class headers). Each does what the
// store relies on and nothing more; the owners' code replaces them.
#include "core/store_seam.h"

#include "core/kaldoc.h"
#include "core/satz.h"
#include "core/satzintern.h"
#include "platform/ustring.h"
#include "view/kalview.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// ---- temporary directory and environment ----------------------------------

namespace {
bool Ist_Verzeichnis(const std::string& p) {
    struct stat st;
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The private folder of this user below base: created 0700, refused when it is
// a link, another user's, or open to others.
bool Privat_Verzeichnis(const std::string& p) {
    if (::mkdir(p.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    if ((st.st_mode & 077) != 0 && ::chmod(p.c_str(), 0700) != 0) return false;
    return true;
}
} // namespace

const char16_t* Get_TempVerz(const char16_t* verz, int /*modus*/) {
    static std::u16string puffer;
    if (verz && *verz) {
        puffer = verz;
        return puffer.c_str();
    }
    std::string basis = "/tmp";
    for (const char* var : {"TMP", "TEMP", "TMPDIR"}) {
        const char* w = std::getenv(var);
        if (w && Ist_Verzeichnis(w)) {
            basis = w;
            break;
        }
    }
    while (basis.size() > 1 && basis.back() == '/')
        basis.pop_back();
    const std::string privat = basis + "/kalw-" + std::to_string(::geteuid());
    if (!Privat_Verzeichnis(privat)) return nullptr;
    puffer = kalw::NameFromNative(privat);
    return puffer.c_str();
}

const char16_t* Expand_EnvVars(const char16_t* text) {
    static std::u16string puffer;
    puffer.clear();
    const std::u16string t = text ? text : u"";
    for (size_t i = 0; i < t.size();) {
        size_t ende = t[i] == u'%' ? t.find(u'%', i + 1) : std::u16string::npos;
        if (ende != std::u16string::npos && ende - i - 1 > 0 && ende - i - 1 <= 39) {
            const std::string name = kalw::U16ToUtf8(t.substr(i + 1, ende - i - 1));
            if (const char* w = std::getenv(name.c_str())) {
                puffer += kalw::NameFromNative(w);
                i = ende + 1;
                continue;
            }
        }
        puffer += t[i++];
    }
    if (puffer.size() > 2000) puffer.resize(2000);
    if (!puffer.empty() && (puffer.back() == u'\\' || puffer.back() == u'/') && puffer.size() > 1)
        puffer.pop_back();
    return puffer.c_str();
}

// ---- identity and application services ------------------------------------

void MainFrame_TreeAktion(int, void*) {}

// ---- multi-file areas -----------------------------------------------------

const char16_t* openheaderbeg = u"$$$BEG###>>>--->>>---";
const char16_t* openheaderend = u"$$$END###>>>--->>>---";
int openheaderendlen = 21;

namespace {
// Text of a record of positive length not kept in its file; empty otherwise.
std::u16string Satz_Text(CKalDoc* area, const FarRef& r) {
    SatzKopf* k = Get_Satz(r, area);
    if (!k || k->laenge <= 0 || Ref_Art(k->text) == TEXT_DATEI) return {};
    std::u16string t(static_cast<size_t>(k->laenge), u' ');
    if (Get_SatzText(r, area, t.data()) != 0) return {};
    return t;
}

bool Beginnt(const std::u16string& t, const char16_t* marke) {
    const size_t n = std::char_traits<char16_t>::length(marke);
    return t.size() >= n && t.compare(0, n, marke) == 0;
}

// The first record from r on (or back) whose length is at least minlaenge.
FarRef Satz_MitText(CKalDoc* area, FarRef r, bool vorwaerts, int minlaenge) {
    while (!Ref_Null(r)) {
        SatzKopf* k = Get_Satz(r, area);
        if (!k) return nullref;
        if (k->laenge >= minlaenge) return r;
        r = vorwaerts ? k->naechster : k->vorher;
    }
    return nullref;
}
} // namespace

int Check_MultiFile(CKalDoc* area) {
    int ok = 0;
    if (area && area->m_satzanz > 0) {
        const FarRef erst = Satz_MitText(area, area->m_erstsatz, true, 1);
        const FarRef letzt = Satz_MitText(area, area->m_letztsatz, false, 1);
        ok = Beginnt(Satz_Text(area, erst), openheaderbeg) && Beginnt(Satz_Text(area, letzt), openheaderend);
    }
    if (!ok && area) area->m_aktdateiname.clear();
    return ok;
}

// ---- document and view ----------------------------------------------------

void CKalDoc::Plugin_DelMarkerZeile(int32_t) {}

void CKalView::Reset_SeleDok(int, int) {}
int CKalView::Test_Sele() {
    return m_satzmark || m_seleart || m_spaltmark;
}
