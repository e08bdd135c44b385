// Copying: the fillers of the internal clipboard list (the view's selection,
// the lines of a list, a text) and the data source that renders the list for
// the clipboard and for drags. Whole records travel in their stored form;
// character and column selections in the form the view shows (tabs expanded
// unless hexadecimal), since their columns are display columns. A fill that
// fails part-way (no memory, a record text that cannot be read) offers
// nothing: a clipboard that silently holds part of a selection loses data on
// the paste.
#include "view/kopieren.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "interp/kdotext.h"
#include "platform/ustring.h"
#include "view/kalview.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <sys/mman.h>

namespace {

unsigned kopierstand = 0; // counts the fills; a source renders only its own

// The longest text one entry holds (its length is 16-bit).
constexpr int KOPIE_MAXTEXT = std::numeric_limits<int16_t>::max();

// Wait cursor for the length of a fill.
struct KopierWarten {
    KopierWarten() { kalw::Ui().WaitCursor(true); }
    ~KopierWarten() { kalw::Ui().WaitCursor(false); }
    KopierWarten(const KopierWarten&) = delete;
    KopierWarten& operator=(const KopierWarten&) = delete;
};

// Fills the list: empties it first, adds entries until one fails, and always
// ends it with an end entry in the source's code.
class KopierListe {
  public:
    explicit KopierListe(uint8_t code) : m_code(code) {
        Clip_Leeren();
        ++kopierstand;
    }
    // False once an entry could not be added; nothing more is added then.
    bool Add(int32_t zeilennr, uint8_t satzende, uint8_t code, const char16_t* text, int laenge) {
        if (!m_gut) return false;
        CKalSatzOle muster;
        muster.m_zeilennr = zeilennr;
        muster.m_satzende = satzende;
        muster.m_code = code;
        m_gut = Clip_Add(muster, text, std::clamp(laenge, 0, KOPIE_MAXTEXT)) == 0;
        if (m_gut) ++m_anzahl;
        return m_gut;
    }
    void Fehler() { m_gut = false; }
    // Appends the end entry; 1 when every entry went in and there was one at least.
    int Ende(short format) {
        CKalSatzOle ende;
        ende.m_code = m_code;
        if (Clip_Add(ende, nullptr, 0) != 0) m_gut = false;
        clipformat = format;
        return m_gut && m_anzahl > 0 ? 1 : 0;
    }

  private:
    uint8_t m_code;
    bool m_gut = true;
    int m_anzahl = 0;
};

// What a filler needs of a record, copied at once: a paged header is a cache
// slot that the next read may reuse.
struct KopierSatz {
    FarRef naechster{};
    int32_t zeilnum = 0;
    int16_t laenge = 0;
    uint8_t satzende = 0;
    uint8_t selebits = 0;
};

bool Kopier_Kopf(const FarRef& satz, CKalDoc* doc, KopierSatz& s) {
    const SatzKopf* k = Get_Satz(satz, doc);
    if (!k) return false;
    s = {k->naechster, k->zeilnum, k->laenge, k->satzende, k->selebits};
    return true;
}

// The display form of records: the stored text in hexadecimal display, else
// tabs expanded with the view's tab width, as the paint shows it.
class Anzeigeform {
  public:
    Anzeigeform(CKalView& view, CKalDoc* doc)
        : m_doc(doc), m_tabweite(view.m_schalter.hexa ? 0 : view.m_schalter.tabweite), m_anz(Groesse()),
          m_text(Groesse()), m_arten(Groesse() + 1) {}
    // The display length of the record, or -1 when its text could not be read.
    int Lies(const FarRef& satz, int laenge) {
        if (laenge <= 0) return 0;
        if (static_cast<size_t>(laenge) + 5 > m_text.size()) {
            m_text.resize(static_cast<size_t>(laenge) + 5);
            m_anz.resize(m_text.size());
            m_arten.resize(m_text.size() + 1);
        }
        if (Get_SatzText(satz, m_doc, m_text.data())) return -1;
        return std::max(0, static_cast<int>(Expand_Tabs(m_anz.data(), m_text.data(), m_arten.data(), nullptr,
                                                        laenge, maxsatzlen, m_tabweite,
                                                        m_doc->m_format.fuellzeichen, nullptr, m_doc)));
    }
    const char16_t* Text(int ab) const { return m_anz.data() + ab; }

  private:
    static size_t Groesse() { return static_cast<size_t>(std::max(satzpuflen, maxsatzlen + 5)) + 8; }
    CKalDoc* m_doc;
    int m_tabweite;
    std::vector<char16_t> m_anz, m_text;
    std::vector<char> m_arten;
};

// Room for the entries a fill expects and its end entry: a list of a million
// entries grown step by step moves them all several times. Without the room
// the list just grows.
void Kopier_Platz(int anzahl) {
    try {
        clipliste.reserve(static_cast<size_t>(std::max(anzahl, 0)) + 1);
    } catch (const std::exception&) {
    }
}

// Whole records: every record carrying the view's bit, with its stored text.
int Kopier_Saetze(CKalDoc* doc, uint8_t viewbit, int anzahl) {
    KopierListe liste(doc->m_format.code);
    Kopier_Platz(anzahl);
    std::vector<char16_t> text(static_cast<size_t>(std::max(satzpuflen, maxsatzlen + 5)));
    KopierSatz s;
    for (FarRef x = doc->m_liste.erstsatz; !Ref_Null(x) && Kopier_Kopf(x, doc, s); x = s.naechster) {
        if (s.laenge < 0 || !(s.selebits & viewbit)) continue;
        if (static_cast<size_t>(s.laenge) > text.size()) text.resize(static_cast<size_t>(s.laenge));
        if (s.laenge > 0 && Get_SatzText(x, doc, text.data())) {
            liste.Fehler();
            break;
        }
        if (!liste.Add(s.zeilnum, s.satzende, doc->m_format.code, text.data(), s.laenge)) break;
    }
    return liste.Ende(CLIPF_ZEILEN);
}

// A rectangle or a stream between the two ends of the character selection.
int Kopier_Zeichen(CKalView& v, CKalDoc* doc) {
    const ViewSele& sele = v.m_sele;
    KopierSatz a, b;
    if (Ref_Null(sele.anf) || Ref_Null(sele.end) || !Kopier_Kopf(sele.anf, doc, a) ||
        !Kopier_Kopf(sele.end, doc, b))
        return 0;
    const bool anfoben = static_cast<uint32_t>(a.zeilnum) <= static_cast<uint32_t>(b.zeilnum);
    const FarRef erster = anfoben ? FarRef(sele.anf) : FarRef(sele.end);
    const FarRef letzter = anfoben ? FarRef(sele.end) : FarRef(sele.anf);
    const bool rechteck = sele.art == 1;
    const bool einer = erster == letzter;
    int c1, c2;
    if (rechteck || einer) {
        c1 = std::min(sele.anfspalte, sele.endspalte);
        c2 = std::max(sele.anfspalte, sele.endspalte);
    } else {
        c1 = anfoben ? sele.anfspalte : sele.endspalte;
        c2 = anfoben ? sele.endspalte : sele.anfspalte;
    }
    c1 = std::max(c1, 0);
    c2 = std::max(c2, 0);
    clipbreite = static_cast<short>(c2 - c1);
    KopierListe liste(doc->m_format.code);
    Anzeigeform form(v, doc);
    KopierSatz s;
    for (FarRef x = erster; !Ref_Null(x) && Kopier_Kopf(x, doc, s); x = s.naechster) {
        if (s.laenge >= 0) {
            const int d = form.Lies(x, s.laenge);
            if (d < 0) {
                liste.Fehler();
                break;
            }
            const bool ersterSatz = x == erster, letzterSatz = x == letzter;
            int ab = c1, n = -1;
            uint8_t ende = s.satzende;
            if (einer || rechteck) {
                // One piece from c1 in each row: what of c1..c2 the text holds.
                n = d <= c1 ? 0 : std::min(d, c2) - c1;
                if (!rechteck && d >= c2) ende = CLIPENDE_WEITER;
            } else if (ersterSatz) {
                if (c1 < d)
                    n = d - c1;
                else if (d == 0 && c1 == 0)
                    n = 0;
            } else if (letzterSatz) {
                ab = 0;
                if (c2 > 0 && std::min(d, c2) > 0) {
                    n = std::min(d, c2);
                    if (d >= c2) ende = CLIPENDE_WEITER;
                }
            } else {
                ab = 0;
                n = d;
            }
            if (n >= 0 && !liste.Add(s.zeilnum, ende, doc->m_format.code, form.Text(ab), n)) break;
        }
        if (x == letzter) break;
    }
    return liste.Ende(rechteck ? CLIPF_SPALTEN : CLIPF_ZEILEN);
}

// The columns c1..c2 of every record.
int Kopier_Spalten(CKalView& v, CKalDoc* doc) {
    const int c1 = std::max(0, std::min(v.m_sele.anfspalte, v.m_sele.endspalte));
    const int c2 = std::max(0, std::max(v.m_sele.anfspalte, v.m_sele.endspalte));
    clipbreite = static_cast<short>(c2 - c1);
    KopierListe liste(doc->m_format.code);
    Kopier_Platz(doc->m_liste.satzanz);
    Anzeigeform form(v, doc);
    KopierSatz s;
    for (FarRef x = doc->m_liste.erstsatz; !Ref_Null(x) && Kopier_Kopf(x, doc, s); x = s.naechster) {
        if (s.laenge < 0) continue;
        const int d = form.Lies(x, s.laenge);
        if (d < 0) {
            liste.Fehler();
            break;
        }
        const int n = d <= c1 ? 0 : std::min(d, c2) - c1;
        if (!liste.Add(s.zeilnum, s.satzende, doc->m_format.code, form.Text(c1), n)) break;
    }
    return liste.Ende(CLIPF_SPALTEN);
}

// The selected characters of the command field, in its code (UNICODE).
int Kopier_KdoFeld(CKalView& v) {
    const int a = std::clamp(std::min(v.m_sele.kdoanf, v.m_sele.kdoend), 0, KDOFELD_LEN);
    const int e = std::clamp(std::max(v.m_sele.kdoanf, v.m_sele.kdoend), 0, KDOFELD_LEN);
    KopierListe liste(codeunicode);
    liste.Add(1, CLIPENDE_WEITER, codeunicode, v.m_kdofeld + a, e - a);
    return liste.Ende(CLIPF_UNICODE);
}

// One line as entries numbered on from nr: a line longer than an entry holds
// goes on in the next entry, continued; the last piece gets a line end when
// mitende, else it is continued too.
bool Kopier_Zeile(KopierListe& liste, int32_t& nr, std::u16string_view zeile, bool mitende) {
    size_t ab = 0;
    do {
        const size_t n = std::min(zeile.size() - ab, static_cast<size_t>(KOPIE_MAXTEXT));
        const bool zuende = ab + n >= zeile.size() && mitende;
        if (!liste.Add(++nr, zuende ? CLIPENDE_CRLF : CLIPENDE_WEITER, codeunicode, zeile.data() + ab,
                       static_cast<int>(n)))
            return false;
        ab += n;
    } while (ab < zeile.size());
    return true;
}

// Lines of a list, each with a line end.
int Kopier_Zeilen(const std::vector<std::u16string>& zeilen) {
    KopierListe liste(codeunicode);
    int32_t nr = 0;
    for (const std::u16string& z : zeilen)
        if (!Kopier_Zeile(liste, nr, z, true)) break;
    return liste.Ende(CLIPF_UNICODE);
}

// A text split at CR LF; a rest without CR LF is continued.
int Kopier_Text(std::u16string_view text) {
    KopierListe liste(codeunicode);
    int32_t nr = 0;
    while (!text.empty()) {
        const size_t crlf = text.find(u"\r\n");
        if (!Kopier_Zeile(liste, nr, text.substr(0, crlf), crlf != std::u16string_view::npos)) break;
        text = crlf == std::u16string_view::npos ? std::u16string_view() : text.substr(crlf + 2);
    }
    return liste.Ende(CLIPF_UNICODE);
}

// A string of n zero bytes whose memory asks for huge pages where it spans
// them: a million records render to 60 MB or more, whose faults in pages of
// 4 KiB cost as much as the writing.
std::string Kopier_Puffer(size_t n) {
    std::string s;
    s.reserve(n);
    constexpr uintptr_t GROSSSEITE = uintptr_t{2} << 20;
    const auto a = reinterpret_cast<uintptr_t>(s.data());
    const uintptr_t anf = (a + GROSSSEITE - 1) & ~(GROSSSEITE - 1), ende = (a + n) & ~(GROSSSEITE - 1);
    if (ende > anf) ::madvise(reinterpret_cast<void*>(anf), ende - anf, MADV_HUGEPAGE);
    s.resize(n);
    return s;
}

} // namespace

CKalDataSource::CKalDataSource() : m_format(clipformat), m_stand(kopierstand) {}

std::vector<std::string> CKalDataSource::Formate() const {
    if (m_format == CLIPF_ZEILEN || m_format == CLIPF_SPALTEN) return {MIME_TEXT, Clip_Mime(m_format)};
    return {MIME_TEXT};
}

std::string CKalDataSource::Liefern(const std::string& mime) const {
    if (m_stand != kopierstand) return {};
    if (mime == MIME_TEXT) return Clip_Text(clipliste);
    if ((m_format == CLIPF_ZEILEN || m_format == CLIPF_SPALTEN) && mime == Clip_Mime(m_format))
        return Clip_Strom(clipliste);
    return {};
}

std::string Clip_Strom(const std::vector<CKalSatzOle>& liste) {
    size_t groesse = 0;
    for (const CKalSatzOle& e : liste)
        groesse += 16 + 2 * e.m_text.size();
    std::string aus = Kopier_Puffer(groesse);
    unsigned char* p = reinterpret_cast<unsigned char*>(aus.data());
    const auto schreib = [&p](uint32_t wert, int bytes) {
        for (int i = 0; i < bytes; ++i)
            *p++ = static_cast<unsigned char>(wert >> (8 * i));
    };
    for (const CKalSatzOle& e : liste) {
        // The length written is the text's own, so header and text never disagree.
        const size_t n = std::min(e.m_text.size(), static_cast<size_t>(KOPIE_MAXTEXT));
        p += 8; // not read by the receiver
        schreib(static_cast<uint32_t>(e.m_zeilennr), 4);
        schreib(static_cast<uint32_t>(n), 2);
        schreib(e.m_satzende, 1);
        schreib(e.m_code, 1);
        for (size_t i = 0; i < n; ++i)
            schreib(e.m_text[i], 2);
    }
    aus.resize(static_cast<size_t>(p - reinterpret_cast<unsigned char*>(aus.data())));
    return aus;
}

std::string Clip_Text(const std::vector<CKalSatzOle>& liste) {
    const size_t anzahl = liste.empty() ? 0 : liste.size() - 1; // the last is the end entry
    // Written through a pointer, a million entries a unit at a time, into room
    // for one byte a unit (most text) and the longest entry's worst case, so
    // text of one byte a character never grows it (touching that much memory
    // again costs as much as the writing); cut to what was written at the end.
    size_t groesse = 0, laengste = 0;
    for (size_t i = 0; i < anzahl; ++i) {
        groesse += liste[i].m_text.size() + 1;
        laengste = std::max(laengste, liste[i].m_text.size());
    }
    std::string aus = Kopier_Puffer(groesse + 2 * laengste + 1);
    size_t fertig = 0;
    std::u16string puffer;
    for (size_t i = 0; i < anzahl; ++i) {
        const CKalSatzOle& e = liste[i];
        const char16_t* text = e.m_text.data();
        const size_t n = e.m_text.size();
        if (fertig + 3 * n + 1 > aus.size()) aus.resize(std::max(2 * aus.size(), fertig + 3 * n + 1));
        char* o = aus.data() + fertig;
        if (e.m_code != codeunicode && n > 0) {
            // Converted in a copy: the list keeps the entry's own code.
            puffer.assign(text, n);
            Conv_Code(puffer.data(), static_cast<int>(n), codeunicode, e.m_code);
            text = puffer.data();
        }
        char* const anf = o;
        o = kalw::U16ToUtf8_Nach(o, std::u16string_view(text, n));
        // Only U+0000 gives a zero byte in UTF-8.
        std::replace(anf, o, '\0', ' ');
        if (e.m_satzende != CLIPENDE_WEITER) *o++ = '\n';
        fertig = static_cast<size_t>(o - aus.data());
    }
    aus.resize(fertig);
    Reset_CodeFehler();
    return aus;
}

int CKalView::Get_DataSource(CKalDoc* doc, std::shared_ptr<const kalw::ClipQuelle>* quelle, int art,
                             const std::vector<std::u16string>* zeilen) {
    if (quelle) quelle->reset();
    if (!doc) doc = GetDocument();
    KopierWarten warten;
    const unsigned vorher = kopierstand;
    int rc = 0;
    if (art == 1) {
        if (zeilen && !zeilen->empty()) rc = Kopier_Zeilen(*zeilen);
    } else if (art == 2) {
        if (zeilen && !zeilen->empty() && !(*zeilen)[0].empty()) rc = Kopier_Text((*zeilen)[0]);
    } else if (doc && m_sele.zeilen > 0) {
        rc = Kopier_Saetze(doc, m_viewbit, m_sele.zeilen);
    } else if (doc && m_sele.art != 0) {
        rc = Kopier_Zeichen(*this, doc);
    } else if (doc && m_sele.spalten == 1) {
        rc = Kopier_Spalten(*this, doc);
    } else if (m_sele.kdosel == 1) {
        rc = Kopier_KdoFeld(*this);
    }
    if (!rc) {
        // A fill that ran emptied the list the clipboard offered: the clipboard
        // is emptied too, rather than offer what it no longer has.
        if (kopierstand != vorher) kalw::Ui().SetClipboard(nullptr);
        return 0;
    }
    auto neu = std::make_shared<const CKalDataSource>();
    kalw::Ui().SetClipboard(neu);
    if (quelle) *quelle = std::move(neu);
    return 1;
}

void CKalView::OnKopieren() {
    if (!Get_DataSource(GetDocument(), nullptr, 0)) Beep_Warn();
}
