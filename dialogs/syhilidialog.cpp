// The highlighting settings dialog's model.
#include "dialogs/syhilidialog.h"

#include "core/optionen.h"
#include "interp/kdotext.h"
#include "platform/uihost.h"

namespace {

// The kind of a language Type text (case-insensitive); -1 for an unknown text.
int Typ_Kind(const std::u16string& text) {
    // The search starts at 1 because TYPEN[0], "---", is no kind: it gives -1 like any unknown
    // text. Only the letters a to z are folded, so "c/c++" matches "C/C++" and gives 4.
    for (int k = 1; k < 5; ++k) {
        const std::u16string_view t = CWSyhili3::TYPEN[k];
        if (t.size() != text.size()) continue;
        bool gleich = true;
        for (size_t i = 0; i < t.size() && gleich; ++i) {
            char16_t c = text[i];
            if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
            gleich = c == t[i];
        }
        if (gleich) return k;
    }
    return -1;
}

} // namespace

// Both selection flags are still false when Sprache_Waehlen(0) runs, so it loads the first
// language without first saving the empty fields over the copy.
CWSyhili3::CWSyhili3() {
    for (int i = 0; i < SHL_SPRACHEN; ++i) {
        const Syhili_Sprache& s = Syhili_SprachTab[i];
        Definition& d = m_kopie[static_cast<size_t>(i)];
        d.namelong = s.namelong;
        d.nameshort = s.nameshort;
        d.typetext = s.typetext;
        d.linecomment = s.linecomment;
        d.delimiters = s.delimiters;
        d.stringsigns = s.stringsigns;
        d.fileextensions = s.fileextensions;
        d.gross = s.gross;
        d.kind = s.kind;
        for (int k = 0; k < SHL_KLASSEN; ++k)
            d.classes[k] = s.classes[k];
    }
    m_tsos = shltsos != 0;
    m_auto = shlautodetect != 0;
    m_sdftest = sdfteststmt != 0;
    if (!Sprachen().empty()) Sprache_Waehlen(0);
}

// Stopping at the first empty long name keeps a list index equal to the slot in m_kopie, which
// Sprache_Waehlen relies on. Skipping gaps instead would shift the indices.
std::vector<std::u16string> CWSyhili3::Sprachen() const {
    std::vector<std::u16string> l;
    for (const Definition& d : m_kopie) {
        if (d.namelong.empty()) break;
        l.push_back(d.namelong);
    }
    return l;
}

std::vector<std::u16string> CWSyhili3::Klassen() const {
    std::vector<std::u16string> l;
    // Without a selected language m_sprachwahl is -1 and must not index the copy.
    if (!m_sprachegewaehlt) return l;
    for (const Syhili_FarbKlasse& k : m_kopie[static_cast<size_t>(m_sprachwahl)].classes) {
        if (k.name.empty()) break;
        l.push_back(k.name);
    }
    return l;
}

// Needs a selected language: the callers check m_sprachegewaehlt first. Storing an empty
// description makes the slot a free one and ends the language list there.
void CWSyhili3::Sprache_Speichern() {
    Definition& d = m_kopie[static_cast<size_t>(m_sprachwahl)];
    d.nameshort = m_name;
    d.namelong = m_beschreibung;
    d.fileextensions = m_endungen;
    d.delimiters = m_trenner;
    d.typetext = m_typ;
    const int kind = Typ_Kind(m_typ);
    if (kind >= 0) d.kind = static_cast<uint8_t>(kind); // an unknown text keeps the kind
    d.linecomment = m_zeilkomm;
    d.stringsigns = m_stringz;
    d.gross = m_gross ? 1 : 0;
}

void CWSyhili3::Klasse_Speichern() {
    Syhili_FarbKlasse& k = m_kopie[static_cast<size_t>(m_sprachwahl)].classes[m_klassenwahl];
    k.name = m_kname;
    k.type = m_ktyp;
    k.incfile = m_incdatei;
    k.column = m_spalte;
    k.bold = m_fett ? 1 : 0;
    k.italic = m_kursiv ? 1 : 0;
    // Only the two style bits are replaced; the other bits of classword survive. With bold on and
    // italic off, SHL_FETT is set and SHL_KURSIV cleared.
    k.classword = static_cast<uint16_t>((k.classword & ~(SHL_FETT | SHL_KURSIV)) | Vorschau_Stil());
    k.fc = m_fc;
    k.bc = m_bc;
}

void CWSyhili3::Sprache_Laden() {
    const Definition& d = m_kopie[static_cast<size_t>(m_sprachwahl)];
    m_name = d.nameshort;
    m_beschreibung = d.namelong;
    m_endungen = d.fileextensions;
    m_trenner = d.delimiters;
    // A kind from 1 to 4 decides the shown type, whatever typetext holds: kind 2 shows "ASS".
    // Otherwise the stored text is shown, or "---" when it is empty.
    m_typ = d.kind >= 1 && d.kind <= 4 ? std::u16string(TYPEN[d.kind]) : d.typetext;
    if (m_typ.empty()) m_typ = TYPEN[0];
    m_zeilkomm = d.linecomment;
    m_stringz = d.stringsigns;
    m_gross = d.gross != 0;
}

void CWSyhili3::Klasse_Laden() {
    const Syhili_FarbKlasse& k = m_kopie[static_cast<size_t>(m_sprachwahl)].classes[m_klassenwahl];
    m_kname = k.name;
    m_ktyp = k.type;
    m_fett = k.bold != 0;
    m_kursiv = k.italic != 0;
    m_incdatei = k.incfile;
    m_spalte = k.column;
    m_fc = k.fc;
    m_bc = k.bc;
}

// The colours are not touched here; Sprache_Waehlen has already set them to white.
void CWSyhili3::Klasse_Leeren() {
    m_kname.clear();
    m_incdatei.clear();
    m_ktyp = KLASSENTYPEN[0];
    m_spalte = SPALTEN[0];
    m_fett = m_kursiv = false;
}

void CWSyhili3::Sprache_Waehlen(int index) {
    // The old class must be saved while m_sprachwahl, m_klassenwahl and the colour fields still
    // belong to it, so this comes before the colours are reset.
    if (m_sprachegewaehlt && m_klassegewaehlt) Klasse_Speichern();
    m_fc = m_bc = 0xFFFFFF;
    if (m_sprachegewaehlt) Sprache_Speichern();
    // Counted after saving, since the save can shorten the list: if the second of three
    // descriptions was emptied, one language is left and index 2 ends with no selection.
    const int anzahl = static_cast<int>(Sprachen().size());
    // Cleared before Klasse_Waehlen is called below, which would otherwise save the emptied class
    // fields into the newly selected language.
    m_klassegewaehlt = false;
    m_klassenwahl = -1;
    if (index < 0 || index >= anzahl) {
        m_sprachegewaehlt = false;
        m_sprachwahl = -1;
        return;
    }
    m_sprachwahl = index;
    m_sprachegewaehlt = true;
    Sprache_Laden();
    Klasse_Leeren();
    Klasse_Waehlen(Klassen().empty() ? -1 : 0);
}

void CWSyhili3::Klasse_Waehlen(int index) {
    if (!m_sprachegewaehlt) return;
    if (m_klassegewaehlt) Klasse_Speichern();
    // The list is built again after the save, because a class whose name was emptied now ends it.
    // An index outside it, such as the -1 from Sprache_Waehlen, just clears the selection.
    if (index < 0 || index >= static_cast<int>(Klassen().size())) {
        m_klassegewaehlt = false;
        m_klassenwahl = -1;
        return;
    }
    m_klassenwahl = index;
    m_klassegewaehlt = true;
    Klasse_Laden();
}

void CWSyhili3::Neu_Sprache() {
    // Saved first so that the search sees the current description. The new entry is not selected,
    // and when every slot has a long name nothing is added.
    if (m_sprachegewaehlt) Sprache_Speichern();
    for (Definition& d : m_kopie)
        if (d.namelong.empty()) {
            d.namelong = d.nameshort = u"New";
            return;
        }
}

void CWSyhili3::Neu_Klasse() {
    if (!m_sprachegewaehlt) return;
    if (m_klassegewaehlt) Klasse_Speichern();
    for (Syhili_FarbKlasse& k : m_kopie[static_cast<size_t>(m_sprachwahl)].classes)
        if (k.name.empty()) {
            k.name = u"New";
            return;
        }
}

// The mask clears the top byte, keeping the form 0x00BBGGRR. With a class selected the colour goes
// into the copy at once; otherwise it stays in the field only.
void CWSyhili3::Farbe_Setzen(bool vordergrund, uint32_t farbe) {
    (vordergrund ? m_fc : m_bc) = farbe & 0xFFFFFF;
    if (m_klassegewaehlt) Klasse_Speichern();
}

void CWSyhili3::Anwenden() {
    shlgeaendert = 1;
    // The fields of the current selection reach the copy only through these saves; without them
    // the latest edits would be missing from the live table.
    if (m_sprachegewaehlt && m_klassegewaehlt) Klasse_Speichern();
    if (m_sprachegewaehlt) Sprache_Speichern();
    shltsos = m_tsos ? 1 : 0;
    shlautodetect = m_auto ? 1 : 0;
    sdfteststmt = m_sdftest ? 1 : 0;
    // Keywords, the special class numbers and the keyword buffers' case rule
    // stay until the definitions are read again.
    for (int i = 0; i < SHL_SPRACHEN; ++i) {
        Syhili_Sprache& s = Syhili_SprachTab[i];
        const Definition& d = m_kopie[static_cast<size_t>(i)];
        s.namelong = d.namelong;
        s.nameshort = d.nameshort;
        s.typetext = d.typetext;
        s.linecomment = d.linecomment;
        // The length is derived from the text and has to change with it: "//" gives 2.
        s.linecommentlen = static_cast<int16_t>(d.linecomment.size());
        s.delimiters = d.delimiters;
        s.stringsigns = d.stringsigns;
        s.fileextensions = d.fileextensions;
        s.gross = d.gross;
        s.kind = d.kind;
        for (int k = 0; k < SHL_KLASSEN; ++k)
            s.classes[k] = d.classes[k];
    }
    alleupdate = 1;
    Update_AlleArb();
}

// The model is built from the live state on each call, so any result other than OK drops the edits
// that were not applied.
void Syhili_Dialog() {
    CWSyhili3 dlg;
    if (dlg.DoModal() == kalw::ID_OK) dlg.Anwenden();
}
