// Incomplete sources of work areas. A source is compared by device and inode, so
// a link, a relative name or another spelling of the same file is caught as well;
// a name that cannot be examined is compared by its text.
#include "fileio/unvollstaendig.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/strhilf.h"
#include "fileio/zipzugriff.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "platform/ustring.h"

#include <algorithm>
#include <sys/stat.h>

namespace {

using Quelle = CKalDoc::UnvollQuelle;

// The file and element a name stands for: an element name names its archive.
Quelle Quelle_Von(std::u16string_view name) {
    Quelle q;
    q.name.assign(name);
    std::u16string datei(name);
    ZipName zn;
    if (Zip_SplitName(name, &zn)) {
        datei.assign(zn.archiv);
        q.element.assign(zn.element);
    }
    struct stat st {};
    if (::stat(kalw::NameToNative(datei).c_str(), &st) == 0) {
        q.geraet = static_cast<uint64_t>(st.st_dev);
        q.inode = static_cast<uint64_t>(st.st_ino);
    }
    return q;
}

bool Gleich(const Quelle& a, const Quelle& b) {
    if (a.element != b.element) return false;
    if (a.inode && b.inode) return a.geraet == b.geraet && a.inode == b.inode;
    return a.name == b.name;
}

// Nobody can answer a question: where questions answer themselves (a procedure, a
// command file, a run without a display), and in start commands and hosts without
// windows too. Checked before asking, so a self-answered Yes never approves the write.
bool Unbeaufsichtigt() {
    return Frage_Selbstbeantwortet() || startkdomodus != 0 || !kalw::Ui().IsInteractive();
}

} // namespace

void Unvoll_Merken(CKalDoc* doc, std::u16string_view name) {
    if (!doc || name.empty()) return;
    Quelle q = Quelle_Von(name);
    for (const Quelle& a : doc->m_dateistand.unvollquellen)
        if (Gleich(a, q)) return;
    doc->m_dateistand.unvollquellen.push_back(std::move(q));
}

void Unvoll_Umbenennen(CKalDoc* doc, std::u16string_view alt, std::u16string_view neu) {
    if (!doc) return;
    auto& liste = doc->m_dateistand.unvollquellen;
    const auto it = std::find_if(liste.begin(), liste.end(), [&](const Quelle& q) { return q.name == alt; });
    if (it == liste.end()) return;
    liste.erase(it);
    Unvoll_Merken(doc, neu);
}

bool Unvoll_Erlaubt(CKalDoc* doc, std::u16string_view ziel) {
    if (!doc || doc->m_dateistand.unvollquellen.empty()) return true;
    const Quelle z = Quelle_Von(ziel);
    const bool betroffen =
        std::any_of(doc->m_dateistand.unvollquellen.begin(), doc->m_dateistand.unvollquellen.end(),
                    [&](const Quelle& q) { return Gleich(q, z); });
    if (!betroffen) return true;
    if (Unbeaufsichtigt()) {
        if (exitcode == 0) exitcode = 1; // the run ends with the refusal known
        return false;
    }
    const std::u16string frage = kalw::Str_Format(Get_ResString(MELD_3580), Kuerz_Pfad(ziel, 70));
    return Frage_Box(frage, kalw::BOX_YESNO, kalw::BoxIcon::Warning, 1 /* No */) == kalw::ID_YES;
}

void Unvoll_Geschrieben(CKalDoc* doc, std::u16string_view ziel) {
    if (!doc || doc->m_dateistand.unvollquellen.empty()) return;
    const Quelle z = Quelle_Von(ziel);
    std::erase_if(doc->m_dateistand.unvollquellen, [&](const Quelle& q) { return Gleich(q, z); });
}
