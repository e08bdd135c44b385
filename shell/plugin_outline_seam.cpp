// Stand-in for the outline event of the plug-in host interface until it is
// built: the event's fields joined by 0x1A, queued as the host fetches them.
#include "core/kaldoc.h"
#include "platform/format.h"

void CKalDoc::Plugin_AddOutline(int zahl1, int zahl2, int zahl3, int zahl4, std::u16string_view text) {
    m_ereignis2001.push_back(
        kalw::Str_Format(u"%d\x1A%d\x1A%d\x1A%d\x1A%s", zahl1, zahl2, zahl3, zahl4, text));
}
