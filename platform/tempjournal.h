// The journal of the temporary files that lie beside their targets while a save
// runs ("<name>.<unique>.kalw.tmp"). Such a file can be in any folder, so after a
// killed run no look into one folder finds it: the journal names it. Each process
// keeps its own journal "KALW_<pid>.journal" in the private temporary folder and
// holds an flock on it while it runs, so a journal nobody holds belongs to an
// ended run and the files it still names are that run's leftovers. Each temporary
// file is itself held with an flock while it is written: a file in use is never
// taken, whatever a journal says.
#pragma once

#include <string>
#include <string_view>

namespace kalw {

// Opens this process's journal in verz (created with mode 0600, held with an
// flock). A journal of that name left by an ended run of the same process id is
// cleaned up first. 0 or an errno code. Without an open journal nothing is noted.
int TempJournal_Oeffnen(std::u16string_view verz, int prozessnr);
// Closes and deletes the journal.
void TempJournal_Schliessen();

// Notes a temporary file (native path) that now exists and is held by this
// process; Austragen notes that it is gone (renamed over its target or deleted).
void TempJournal_Eintragen(const std::string& pfad);
void TempJournal_Austragen(const std::string& pfad);

// Start-up: for every journal in verz that nobody holds, the files it still names
// are deleted when they are there, are this user's regular files, their name ends
// in ".kalw.tmp" and nobody holds a lock on them; then the journal goes. Returns
// the number of files deleted.
int TempJournal_Aufraeumen(std::u16string_view verz);

// Notes a temporary file for as long as it lives (RAII over Eintragen/Austragen).
class TempNotiz {
  public:
    TempNotiz() = default;
    ~TempNotiz() { Aus(); }
    TempNotiz(const TempNotiz&) = delete;
    TempNotiz& operator=(const TempNotiz&) = delete;
    void Ein(const std::string& pfad) {
        Aus();
        m_pfad = pfad;
        TempJournal_Eintragen(m_pfad);
    }
    void Aus() {
        if (!m_pfad.empty()) TempJournal_Austragen(m_pfad);
        m_pfad.clear();
    }

  private:
    std::string m_pfad;
};

} // namespace kalw
