// The open-header records that frame each file of a multi-file work area. REWRITE
// and the multi-file functions read them back, so their form is fixed: marker,
// name, information text and closing marker, separated by one blank.
#include "fileio/leser.h"

#include "core/dateihilf.h"
#include "platform/datei.h"
#include "platform/format.h"
#include "platform/zeit.h"

std::u16string OpenHeader::Text(bool ende) const {
    return kalw::Str_Format(u"%s %s %s %s", ende ? openheaderend : openheaderbeg, name, info,
                            ende ? openheaderendzu : openheaderbegzu);
}

void Get_OpenHeader(std::u16string_view datei, std::u16string_view name, int encoding, OpenHeader& kopf) {
    kopf.name.assign(name);
    kalw::DateiInfo info;
    if (kalw::Datei_GetInfo(datei, info) != 0) {
        PfadTeile teile;
        Split_PathName(datei, teile);
        kopf.info = teile.verz;
        return;
    }
    kalw::LokalZeit lz;
    if (kalw::Zeit_ZuLokal(info.aenderung, lz) != 0) {
        lz = kalw::LokalZeit{};
        lz.jahr = 1900;
    }
    // The seconds since 1970 take 64 bits: the field keeps its ten digits until 2286.
    kopf.info = kalw::Str_Format(u"size=%I64d date=%.2d.%.2d.%.4d time=%.2d:%.2d:%.2d crea=%.10I64d modus=%d",
                                 info.groesse, lz.tag, lz.monat, lz.jahr, lz.stunde, lz.minute, lz.sekunde,
                                 info.aenderung.sek, encoding >= 1 && encoding <= 4 ? encoding : 1);
}
