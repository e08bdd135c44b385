// The copy side of the clipboard: the data source a copy puts on the clipboard
// (or hands to a drag). It renders the internal clipboard list only when a
// reader asks for a format, so a copy of a million records costs the reader's
// format alone, and only when something pastes.
#pragma once

#include "platform/uihost.h"
#include "view/zwischenablage.h"

#include <string>
#include <vector>

// Offers the internal clipboard list as it was filled by the copy that made the
// source: a private list (CLIPF_ZEILEN, CLIPF_SPALTEN) as text/plain and its
// private MIME type, a text list (CLIPF_UNICODE) as text/plain. A source whose
// list a later copy has refilled renders nothing: the clipboard holds the later
// copy's source by then.
class CKalDataSource : public kalw::ClipQuelle {
  public:
    // Takes the list's format and the copy it belongs to.
    CKalDataSource();
    std::vector<std::string> Formate() const override;
    std::string Liefern(const std::string& mime) const override;

  private:
    short m_format;
    unsigned m_stand; // the copy that filled the list
};

// The private stream of the entries: each a 16-byte little-endian header (8
// bytes zero, line number int32, length int16, record-end type, code) and its
// text as 2n bytes UTF-16LE, up to and including the end entry.
std::string Clip_Strom(const std::vector<CKalSatzOle>& liste);
// text/plain of the entries up to the end entry: each converted from its code
// to Unicode, NUL as blank, LF after every entry that is not continued; UTF-8.
// Resets the code-error counter.
std::string Clip_Text(const std::vector<CKalSatzOle>& liste);
