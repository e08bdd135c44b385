// The trace: time-stamped diagnostic lines in 64 categories, and the start and
// end blocks of a run. The file is opened, written and closed per line, so a
// trace survives a crash up to its last line; the first line of a run empties
// it unless DebugOvr asks it to grow.
#include "core/protokoll.h"

#include "core/kalglobals.h"
#include "core/optionen.h"
#include "transfer/ftmeldung.h"
#include "core/protokoll_int.h"
#include "platform/ustring.h"
#include "platform/zeit.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iterator>
#include <string>

namespace {

constexpr int KATEGORIE_FT = 7; // the transfer runs
constexpr int LOGLEVEL_DUMP = 10;

// "YYMMDD HHMMSS " of the local time; two year digits from 2000 to 2099.
std::u16string Trace_Prefix() {
    const kalw::LokalZeit z = kalw::Zeit_GetLokalJetzt();
    char puffer[64];
    std::snprintf(puffer, sizeof puffer, "%.2d%.2d%.2d %.2d%.2d%.2d ", z.jahr - 2000, z.monat, z.tag,
                  z.stunde, z.minute, z.sekunde);
    return kalw::AsciiToU16(puffer);
}

} // namespace

void Set_DebugArt(std::u16string_view text) {
    std::fill(std::begin(debugart), std::end(debugart), u'\0');
    if (text.empty())
        std::fill(debugart, debugart + TRACE_KATEGORIEN, u'0');
    else
        text.substr(0, TRACE_KATEGORIEN).copy(debugart, TRACE_KATEGORIEN);
    debugart[0] = u'1';
}

void Trace_Schreib(std::u16string_view text1, std::u16string_view text2, int kategorie) {
    if (!debugwrite || kategorie < 0 || kategorie >= TRACE_KATEGORIEN || debugart[kategorie] != u'1') return;
    try {
        const std::u16string name = Prot_DateiName(debugdatei, u"KALDEBUG.TXT");
        if (!tracedateibegonnen && !debugovr) Prot_DateiLoeschen(name);
        tracedateibegonnen = 1;
        std::u16string text(text1);
        text += text2;
        Prot_MaskGeheim(text);
        Prot_DateiAnhaengen(name, Trace_Prefix() + text + u'\n');
    } catch (const std::exception&) {
        // no memory for a diagnostic line: it is left out
    }
}

void Trace_Text(std::u16string_view text, int kategorie) {
    Trace_Schreib(text, {}, kategorie);
}

void Trace_FtSchreib(std::u16string_view text1, std::u16string_view text2, int kategorie) {
    if (kategorie == KATEGORIE_FT && loglevel == LOGLEVEL_DUMP) {
        try {
            std::u16string text(text1);
            text += text2;
            Prot_MaskGeheim(text);
            const std::string zeile = kalw::U16ToUtf8(text);
            Ft_Dump(zeile.c_str(), 0, 1);
        } catch (const std::exception&) {
        }
    }
    if (debugwrite) Trace_Schreib(text1, text2, kategorie);
}

void Trace_FtText(std::u16string_view text, int kategorie) {
    Trace_FtSchreib(text, {}, kategorie);
}

void Trace_StartBlock(const TraceStartDaten& d) {
    const struct {
        const char16_t* name;
        const std::u16string& wert;
    } zeilen[] = {
        {u"cmdline          : ", d.cmdline},           {u"systeminifile    : ", d.systeminifile},
        {u"systeminifile_zub: ", d.systeminifile_zub}, {u"standardinifile  : ", d.standardinifile},
        {u"codepagefile     : ", d.codepagefile},      {u"loadpath         : ", d.loadpath},
        {u"standardhelpfile : ", d.standardhelpfile},  {u"helpfile .hlp    : ", d.helpfile_hlp},
        {u"helpfile .chm    : ", d.helpfile_chm},
    };
    Trace_Text(u"--- KALW-INIT ---", 0);
    for (const auto& z : zeilen)
        Trace_Schreib(z.name, z.wert, 0);
}

void Trace_EndeBlock(int exitcode) {
    Trace_Text(u"--- KALW-EXIT --- Code:" + kalw::AsciiToU16(std::to_string(exitcode)), 0);
}
