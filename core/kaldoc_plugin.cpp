// The event queues of the plug-in host: what the editor queues for the host
// (output lines, outline entries, marker changes, double clicks) until the
// host fetches a queue. An event is its fields joined by 0x1A, each field
// escaped first so that the host can split and restore it.
#include "core/kaldoc.h"

#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/protokoll.h"
#include "core/satz.h"
#include "platform/format.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char16_t PLUG_TRENNER = 0x1A;
constexpr char16_t PLUG_FLUCHT = 0x1B;

std::vector<std::u16string>& Plug_Schlange(DokEreignisse& e, int nr) {
    switch (nr) {
    case 0:
        return e.ereignis2000;
    case 1:
        return e.ereignis2001;
    case 2:
        return e.ereignis2002;
    default:
        return e.ereignis2003;
    }
}

// Queues ereignis into queue nr; a full queue drops it and counts it. The
// event's index, -1 when dropped.
int Plug_Einreihen(DokEreignisse& e, int nr, std::u16string ereignis) {
    std::vector<std::u16string>& s = Plug_Schlange(e, nr);
    if (s.size() >= PLUGIN_QUEUE_MAX) {
        ++e.verworfen[nr];
        return -1;
    }
    try {
        s.push_back(std::move(ereignis));
    } catch (const std::bad_alloc&) {
        ++e.verworfen[nr];
        return -1;
    }
    return static_cast<int>(s.size() - 1);
}

std::u16string Plug_Zahl(int64_t n) {
    return kalw::Str_Format(u"%I64d", n);
}

// The fields escaped and joined.
std::u16string Plug_Ereignis(std::initializer_list<std::u16string_view> felder) {
    std::u16string e;
    bool erstes = true;
    for (std::u16string_view f : felder) {
        if (!erstes) e += PLUG_TRENNER;
        erstes = false;
        e += CKalDoc::Plugin_Maskiere(f);
    }
    return e;
}

} // namespace

std::u16string CKalDoc::Plugin_Maskiere(std::u16string_view feld) {
    std::u16string aus;
    aus.reserve(feld.size());
    for (char16_t c : feld) {
        if (c == PLUG_TRENNER) {
            aus += PLUG_FLUCHT;
            aus += char16_t{0x1C};
        } else if (c == PLUG_FLUCHT) {
            aus += PLUG_FLUCHT;
            aus += char16_t{0x1D};
        } else {
            aus += c;
        }
    }
    return aus;
}

void CKalDoc::Plugin_AusgZeile(std::u16string_view text1, int zahl1, int zahl2, std::u16string_view text2) {
    Plug_Einreihen(m_ereignisse, 0, Plug_Ereignis({text1, Plug_Zahl(zahl1), Plug_Zahl(zahl2), text2}));
}

void CKalDoc::Plugin_AusgLoeschen() {
    Plug_Einreihen(m_ereignisse, 0, Plug_Ereignis({u"-1", u"-1"}));
}

int CKalDoc::Plugin_AddOutline(int zahl1, int zahl2, int zahl3, int zahl4, std::u16string_view text) {
    return Plug_Einreihen(
        m_ereignisse, 1,
        Plug_Ereignis({Plug_Zahl(zahl1), Plug_Zahl(zahl2), Plug_Zahl(zahl3), Plug_Zahl(zahl4), text}));
}

bool CKalDoc::Plugin_SetOutline(int index, int zahl1, int zahl2, int zahl3, int zahl4,
                                std::u16string_view text) {
    std::vector<std::u16string>& s = m_ereignisse.ereignis2001;
    if (index < 0 || static_cast<size_t>(index) >= s.size()) return false;
    s[static_cast<size_t>(index)] =
        Plug_Ereignis({Plug_Zahl(zahl1), Plug_Zahl(zahl2), Plug_Zahl(zahl3), Plug_Zahl(zahl4), text});
    return true;
}

void CKalDoc::Plugin_Marker(int art, int32_t zeile, int markerart, std::u16string_view text) {
    Plug_Einreihen(m_ereignisse, 2,
                   Plug_Ereignis({Plug_Zahl(art), Plug_Zahl(zeile), Plug_Zahl(markerart), text}));
}

void CKalDoc::Plugin_DelMarkerZeile(int32_t markerpos) {
    Plug_Einreihen(m_ereignisse, 2,
                   Plug_Ereignis({u"2", Plug_Zahl(markerpos), u"0", u"delete all markers of a line"}));
}

void CKalDoc::Plugin_DoppelKlick(int32_t offset, int zustand) {
    Plug_Einreihen(m_ereignisse, 3,
                   Plug_Ereignis({Plug_Zahl(offset), Plug_Zahl(zustand), u"unused", u"unused"}));
}

void CKalDoc::Plugin_KorrZeilennr() {
    if (!embeddingmodus) return;
    int32_t ordinal = 0;
    for (SatzGang g(this, m_liste.erstsatz); g.Weiter();) {
        if (g.Kopf().laenge < 0) continue;
        ++ordinal;
        if (!g.Kopf().markerbits) continue;
        SatzKopf* k = Get_Satz(g.Satz(), this);
        if (!k) continue;
        const int32_t alt = Satz_Zusatz(*k).markerpos;
        if (alt == ordinal) continue;
        // Stored first: the event tells the host what the record now says.
        if (!Zusatz_Setzen(k, this, &SatzZusatz::markerpos, ordinal)) continue;
        Plug_Einreihen(m_ereignisse, 2,
                       Plug_Ereignis({u"3", Plug_Zahl(alt), Plug_Zahl(ordinal), u"correct linenumber"}));
    }
}

bool CKalDoc::Plugin_Holen(int nr, std::u16string& text) {
    text.clear();
    if (nr < 0 || nr > 3) return false;
    std::vector<std::u16string> s;
    s.swap(Plug_Schlange(m_ereignisse, nr));
    const uint64_t verworfen = m_ereignisse.verworfen[nr];
    m_ereignisse.verworfen[nr] = 0;
    // After the queue was taken: a line for the output queue then lands in the
    // emptied queue and reaches the host with its next fetch.
    if (verworfen)
        Prot_Text(kalw::Str_Format(Get_ResString(MELD_3794), Plug_Zahl(static_cast<int64_t>(verworfen)),
                                   2000 + nr, static_cast<int>(PLUGIN_QUEUE_MAX))
                      .c_str(),
                  0, 1);
    if (s.empty()) return false;
    size_t laenge = 0;
    for (const std::u16string& e : s)
        laenge += e.size() + 2;
    text.reserve(laenge);
    for (const std::u16string& e : s) {
        text += e;
        text += PLUG_TRENNER;
        text += PLUG_TRENNER;
    }
    return true;
}
