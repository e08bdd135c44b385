// Text-element files and the model of their list dialog. Files are small, so a
// file is read and written whole; a save goes through a temporary file beside
// it, so a failed save never leaves half a file behind.
#include "dialogs/textbaustein.h"

#include "core/meldnr.h"
#include "core/meldung.h"
#include "platform/datei.h"
#include "platform/format.h"
#include "platform/sicherspeichern.h"
#include "platform/uihost.h"
#include "platform/verzeichnis.h"

namespace {

constexpr std::u16string_view TEXTBAU_CRLF = u"\r\n";

bool TextBau_Beginnt(std::u16string_view zeile, std::u16string_view kopf) {
    return zeile.substr(0, kopf.size()) == kopf;
}

// Splits the file into lines as a text-mode read with a limited buffer does: a
// line ends at LF (a CR before it goes too); a longer line than max goes on as
// the next line.
class TextBauZeilen {
  public:
    explicit TextBauZeilen(std::string_view bytes) : m_rest(bytes) {}
    bool Naechste(size_t max, std::u16string& zeile) {
        if (m_rest.empty()) return false;
        const size_t lf = m_rest.find('\n');
        const size_t ende = lf == std::string_view::npos ? m_rest.size() : lf;
        std::string_view roh = m_rest.substr(0, ende);
        bool mitende = lf != std::string_view::npos;
        if (!roh.empty() && roh.back() == '\r' && mitende) roh.remove_suffix(1);
        if (roh.size() > max) {
            roh = roh.substr(0, max);
            mitende = false;
            m_rest.remove_prefix(max);
        } else {
            m_rest.remove_prefix(mitende ? ende + 1 : ende);
        }
        zeile.clear();
        for (const char c : roh)
            zeile.push_back(
                static_cast<char16_t>(static_cast<unsigned char>(c))); // widened: one byte a character
        return true;
    }

  private:
    std::string_view m_rest;
};

// The index of the first character the file cannot hold back as it is, or npos.
size_t TextBau_Fehlstelle(std::u16string_view text, int& art) {
    bool zeilenanfang = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c > 0xFF) {
            art = TEXTBAU_ZEICHEN;
            return i;
        }
        if (zeilenanfang && text.substr(i, 3) == u">>>") {
            art = TEXTBAU_ZEILE;
            return i;
        }
        zeilenanfang = false;
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            ++i;
            zeilenanfang = true;
        } else if (c == u'\r' || c == u'\n') {
            art = TEXTBAU_ZEILE;
            return i;
        }
    }
    return std::u16string_view::npos;
}

void TextBau_Block(std::string& bytes, std::u16string_view text) {
    for (const char16_t c : text)
        bytes.push_back(static_cast<char>(static_cast<unsigned char>(c)));
    if (text.size() >= 2 && text.substr(text.size() - 2) == TEXTBAU_CRLF) {
        bytes += ">>>ENDY<<<\r\n";
    } else {
        bytes += "\r\n>>>ENDN<<<\r\n";
    }
}

} // namespace

int TextBau_Zerlegen(std::string_view bytes, TextBaustein& el) {
    TextBauZeilen leser(bytes);
    std::u16string zeile;
    if (!leser.Naechste(TEXTBAU_ERSTZEILE_MAX, zeile)) return TEXTBAU_FALSCH;
    // ">>>OVR", the flag letter, "<<<" as the 8th to 10th character.
    if (!TextBau_Beginnt(zeile, u">>>OVR") || zeile.size() < 10 || zeile.substr(7, 3) != u"<<<")
        return TEXTBAU_FALSCH;
    el = TextBaustein{};
    el.ueberschreiben = zeile[6] == u'Y';
    std::u16string* aktuell = nullptr; // the text the lines go to; null after an end line
    bool imblock = false;
    bool erste = true; // the first line since the last marker
    while (leser.Naechste(TEXTBAU_ZEILE_MAX, zeile)) {
        if (TextBau_Beginnt(zeile, u">>>B") || TextBau_Beginnt(zeile, u">>>A")) {
            aktuell = zeile[3] == u'B' ? &el.vor : &el.nach;
            imblock = true;
            erste = true;
            continue;
        }
        if (!imblock) return TEXTBAU_FALSCH;
        if (TextBau_Beginnt(zeile, u">>>END")) {
            if (aktuell && zeile.size() > 6 && zeile[6] == u'Y') *aktuell += TEXTBAU_CRLF;
            aktuell = nullptr;
            erste = true;
            continue;
        }
        if (TextBau_Beginnt(zeile, u">>>")) continue;
        if (!aktuell) continue; // between an end line and the next block
        if (!erste) *aktuell += TEXTBAU_CRLF;
        *aktuell += zeile;
        erste = false;
    }
    return TEXTBAU_OK;
}

int TextBau_Bytes(const TextBaustein& el, std::string& bytes, size_t* stelle) {
    int art = TEXTBAU_OK;
    size_t i = TextBau_Fehlstelle(el.vor, art);
    if (i == std::u16string_view::npos) {
        i = TextBau_Fehlstelle(el.nach, art);
        if (i != std::u16string_view::npos) i += el.vor.size();
    }
    if (i != std::u16string_view::npos) {
        if (stelle) *stelle = i;
        return art;
    }
    bytes = el.ueberschreiben ? ">>>OVRY<<<\r\n" : ">>>OVRN<<<\r\n";
    bytes += ">>>B<<<\r\n";
    TextBau_Block(bytes, el.vor);
    bytes += ">>>A<<<\r\n";
    TextBau_Block(bytes, el.nach);
    return TEXTBAU_OK;
}

int TextBau_Lesen(std::u16string_view pfad, TextBaustein& el) {
    // A named pipe would block the dialog, a device fill the memory: only a regular file.
    kalw::Datei datei;
    if (kalw::Datei_OeffneRegulaer(pfad, TEXTBAU_DATEI_MAX, datei) != 0) return TEXTBAU_NICHTLESBAR;
    std::string bytes;
    char puffer[65536];
    for (;;) {
        size_t gelesen = 0;
        if (datei.Read(puffer, sizeof puffer, gelesen) != 0) return TEXTBAU_NICHTLESBAR;
        bytes.append(puffer, gelesen);
        if (bytes.size() > TEXTBAU_DATEI_MAX) return TEXTBAU_NICHTLESBAR; // it grew meanwhile
        if (gelesen < sizeof puffer) break;
    }
    TextBaustein neu;
    if (TextBau_Zerlegen(bytes, neu) != TEXTBAU_OK) return TEXTBAU_FALSCH;
    el = std::move(neu);
    return TEXTBAU_OK;
}

int TextBau_Schreiben(std::u16string_view pfad, const TextBaustein& el) {
    std::string bytes;
    if (const int rc = TextBau_Bytes(el, bytes); rc != TEXTBAU_OK) return rc;
    kalw::SicherSpeichern speichern;
    if (speichern.Begin(pfad) != 0 || speichern.GetDatei().Write(bytes.data(), bytes.size()) != 0 ||
        speichern.Commit() != 0)
        return TEXTBAU_NICHTSCHREIBBAR;
    return TEXTBAU_OK;
}

std::vector<std::u16string> TextBau_Dateien(std::u16string_view inipfad) {
    std::vector<std::u16string> pfade;
    const size_t strich = inipfad.rfind(u'/');
    if (strich == std::u16string_view::npos) return pfade;
    const std::u16string verz = std::u16string(inipfad.substr(0, strich + 1)) + u"TextElements";
    std::vector<kalw::DateiInfo> eintraege;
    if (kalw::Verz_List(verz, u"*.ete", eintraege) != 0) return pfade;
    for (const kalw::DateiInfo& e : eintraege)
        if (!(e.attribute & kalw::ATTR_VERZEICHNIS)) pfade.push_back(verz + u"/" + e.name);
    return pfade;
}

// ---- The dialog's model -----------------------------------------------------------

void CTextBauEinf::Oeffnen() {
    if (!m_dateien.empty()) Waehlen(0);
}

int CTextBauEinf::Waehlen(int i) {
    if (i < 0 || i >= static_cast<int>(m_dateien.size())) return TEXTBAU_NICHTLESBAR;
    m_wahl = i;
    const std::u16string& pfad = m_dateien[static_cast<size_t>(i)];
    const int rc = TextBau_Lesen(pfad, m_baustein);
    if (rc == TEXTBAU_NICHTLESBAR)
        Box_Warnung(kalw::Str_Format(u"Cannot open the file for reading \n%s", pfad));
    if (rc == TEXTBAU_FALSCH) Box_Warnung(u"Wrong file content");
    return rc;
}

int CTextBauEinf::Sichern() {
    if (m_wahl < 0 || m_wahl >= static_cast<int>(m_dateien.size())) return TEXTBAU_NICHTSCHREIBBAR;
    const std::u16string& pfad = m_dateien[static_cast<size_t>(m_wahl)];
    std::string bytes;
    size_t stelle = 0;
    int rc = TextBau_Bytes(m_baustein, bytes, &stelle);
    if (rc == TEXTBAU_ZEICHEN) {
        const std::u16string alle = m_baustein.vor + m_baustein.nach;
        Box_Warnung(kalw::Str_Format(Get_ResString(MELD_3598), pfad, static_cast<unsigned>(alle[stelle])));
    } else if (rc == TEXTBAU_ZEILE) {
        Box_Warnung(kalw::Str_Format(Get_ResString(MELD_3599), pfad));
    } else {
        rc = TextBau_Schreiben(pfad, m_baustein);
        if (rc == TEXTBAU_NICHTSCHREIBBAR)
            Box_Warnung(kalw::Str_Format(u"Cannot open the file for writing \n%s", pfad));
    }
    return rc;
}

bool CTextBauEinf::Einfuegen() {
    if (m_wahl < 0 || m_wahl >= static_cast<int>(m_dateien.size())) return false;
    m_pfad = m_dateien[static_cast<size_t>(m_wahl)];
    return true;
}

int CTextBauEinf::DefaultResult() const {
    return kalw::ID_CANCEL;
}

std::u16string CTextBauEinf::Question() const {
    std::u16string q = u"Liste der Textbausteine zur Einfügung in den Datenbereich";
    for (const std::u16string& d : m_dateien)
        q += u"\n" + d;
    return q;
}
