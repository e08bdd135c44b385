// Text elements in the edit view: command 33015 (Ctrl+E) finds the element
// files, runs their list dialog and inserts the chosen element around the
// cursor.
//
// The two texts go to the paste engine as a data object in memory, never
// through the system clipboard: inserting an element must not replace what the
// user copied, nor paste what another program put there meanwhile.
#include "view/kalview.h"

#include "core/arbhilf.h"
#include "core/inispeicher.h"
#include "core/kaldoc.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "dialogs/textbaustein.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "view/zwischenablage.h"

namespace {

// One text offered as text/plain (UTF-8 with LF line ends, as on the clipboard).
class TextBauClip : public ClipObjekt {
  public:
    explicit TextBauClip(std::u16string_view text) {
        std::u16string lf;
        lf.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i)
            if (!(text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')) lf.push_back(text[i]);
        m_utf8 = kalw::GeteilteBytes::Aus(kalw::U16ToUtf8(lf));
    }
    bool Hat(const std::string& mime) const override { return mime == MIME_TEXT; }
    std::optional<std::string> Daten(const std::string& mime) const override {
        if (mime != MIME_TEXT) return std::nullopt;
        return std::string(m_utf8.bytes);
    }
    std::optional<kalw::GeteilteBytes> Daten_Geteilt(const std::string& mime) const override {
        if (mime != MIME_TEXT) return std::nullopt;
        return m_utf8;
    }

  private:
    kalw::GeteilteBytes m_utf8;
};

// The folder of a settings file must be known: a path with a folder part.
bool TextBau_OrtBekannt(const std::u16string& inipfad) {
    return inipfad.find(u'/') != std::u16string::npos;
}

} // namespace

void CKalView::OnTextElement() {
    CKalDoc* doc = GetDocument();
    if (!doc) return;
    if (m_cursor.imkdofeld || m_cursor.inmarkspalte) {
        Box_Warnung(u"Keyboard-Cursor is not in data-area");
        return;
    }
    if (m_sele.zeilen > 0 || m_sele.spalten || m_sele.kdosel) {
        Box_Warnung(u"Selection in data-area not compatible");
        return;
    }
    if (!TextBau_OrtBekannt(standardinifile) || !TextBau_OrtBekannt(systeminifile)) {
        Beep_Warn();
        return;
    }
    CTextBauEinf dialog;
    dialog.m_dateien = TextBau_Dateien(standardinifile);
    for (std::u16string& pfad : TextBau_Dateien(systeminifile))
        dialog.m_dateien.push_back(std::move(pfad));
    if (dialog.m_dateien.empty()) {
        Box_Warnung(u"No Text-Elements found");
        return;
    }
    if (dialog.DoModal() == kalw::ID_OK && Einf_TextElement(dialog.m_baustein) == 0)
        doc->UpdateViews(nullptr, 0, nullptr);
    Set_FocusView(this);
}

int CKalView::Einf_TextElement(const TextBaustein& element) {
    CKalDoc* doc = GetDocument();
    if (!doc) return 1;
    // Nothing to insert: the selection stays too.
    if (element.vor.empty() && element.nach.empty()) return 0;
    // The cursor record as the last paint showed it, as typing takes it.
    m_cursor.satz = GetSatzFromBildzeile(m_cursor.zeile, 2);
    if (element.ueberschreiben)
        Loesch_Sele(doc, 0);
    else
        Reset_SeleDok(3, 0);
    const unsigned char cursorvorher = cursorafterdata;
    int rc = 0;
    // Each text is pasted at the cursor as it stands after the one before.
    const auto einfuegen = [&](const std::u16string& text, unsigned char dahinter) {
        if (text.empty() || rc) return;
        EinfZiel ziel;
        ziel.art = 3;
        ziel.satz = m_cursor.satz;
        ziel.spalte = static_cast<short>(m_cursor.spalte);
        cursorafterdata = dahinter;
        if (Einf_ClipDaten(TextBauClip(text), CLIPF_UNICODE, ziel, 0) != 1) rc = 1;
    };
    einfuegen(element.vor, 1);
    einfuegen(element.nach, 0);
    cursorafterdata = cursorvorher;
    return rc;
}
