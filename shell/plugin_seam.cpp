// Stand-ins for the event queues of the plug-in host interface until the host is
// built: each event's fields joined by 0x1A (not yet escaped), queued until the
// host fetches them. The marker event of a removed record is not queued yet.
#include "core/kaldoc.h"
#include "platform/format.h"

#include <string>

void CKalDoc::Plugin_AusgZeile(std::u16string_view text1, int zahl1, int zahl2, std::u16string_view text2) {
    m_ereignisse.ereignis2000.push_back(
        kalw::Str_Format(u"%s\x1A%d\x1A%d\x1A%s", text1, zahl1, zahl2, text2));
}

void CKalDoc::Plugin_AusgLoeschen() {
    m_ereignisse.ereignis2000.push_back(u"-1\x1A-1");
}

void CKalDoc::Plugin_AddOutline(int zahl1, int zahl2, int zahl3, int zahl4, std::u16string_view text) {
    m_ereignisse.ereignis2001.push_back(
        kalw::Str_Format(u"%d\x1A%d\x1A%d\x1A%d\x1A%s", zahl1, zahl2, zahl3, zahl4, text));
}

void CKalDoc::Plugin_SetOutline(int zahl1, int zahl2, int zahl3, int zahl4, std::u16string_view text) {
    const std::u16string kopf = kalw::Str_Format(u"%d\x1A", zahl1);
    for (std::u16string& e : m_ereignisse.ereignis2001)
        if (e.compare(0, kopf.size(), kopf) == 0) {
            e = kalw::Str_Format(u"%d\x1A%d\x1A%d\x1A%d\x1A%s", zahl1, zahl2, zahl3, zahl4, text);
            return;
        }
}

void CKalDoc::Plugin_Marker(int art, int32_t zeile, int markerart, std::u16string_view text) {
    m_ereignisse.ereignis2002.push_back(
        kalw::Str_Format(u"%d\x1A%ld\x1A%d\x1A%s", art, zeile, markerart, text));
}

void CKalDoc::Plugin_DelMarkerZeile(int32_t) {}
