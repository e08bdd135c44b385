// Stand-in for the marker event of the plug-in host interface until it is built:
// the event's fields joined by 0x1A, queued as the host fetches them.
#include "core/kaldoc.h"
#include "platform/format.h"

void CKalDoc::Plugin_Marker(int art, int32_t zeile, int markerart, std::u16string_view text) {
    m_ereignis2002.push_back(kalw::Str_Format(u"%d\x1A%ld\x1A%d\x1A%s", art, zeile, markerart, text));
}
