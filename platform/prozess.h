// Child processes. A child starts from an argument vector (never a shell string),
// with an optional working folder and environment additions; the caller waits
// with a callback that runs every 50 ms (to pump the user interface and offer
// cancel, which kills the child), and may capture standard output and error in a
// string or a file. Proz_ShellArgumente builds the one vector for the places
// whose job is to run a command text through the configured shell.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kalw {

// Where a child's standard output or error goes.
enum class AusgabeZiel {
    Erben,      // the program's own stream
    Verwerfen,  // /dev/null
    Text,       // collected in a string (GetAusgabe / GetFehlerAusgabe)
    Datei,      // written to a file (created or emptied, 0666 less the umask)
    WieAusgabe, // error output only: the same place as standard output
};

struct ProzessStart {
    // [0] is the program: a path, or a name looked up in PATH (the added PATH when
    // umgebung sets one). The rest are the arguments, passed unchanged.
    std::vector<std::u16string> argumente;
    std::u16string arbeitsVerz;                                      // empty: the program's current folder
    std::vector<std::pair<std::u16string, std::u16string>> umgebung; // set in the child (name, value)
    AusgabeZiel ausgabe = AusgabeZiel::Erben;
    std::u16string ausgabeDatei;
    AusgabeZiel fehlerAusgabe = AusgabeZiel::Erben;
    std::u16string fehlerDatei;
    bool ohneWarten = false; // the child runs on its own: no Wait, no capture, no zombie
};

// Standard input of a child is /dev/null: a child never waits for the terminal.
// Each child runs in a process group of its own, so cancel also ends what it started.
class Prozess {
  public:
    // Called about every 50 ms while Wait waits: true to go on, false to cancel.
    using WarteRueckruf = std::function<bool()>;

    Prozess() = default;
    ~Prozess(); // a child not yet waited for is killed and reaped
    Prozess(const Prozess&) = delete;
    Prozess& operator=(const Prozess&) = delete;

    // Starts the child. ENOENT when the program is not found, EACCES when it cannot
    // be run, the system's code when the working folder or an output file fails;
    // EINVAL for no arguments, Text with ohneWarten, or a text with a NUL character.
    int Start(const ProzessStart& start);

    // Waits until the child ends and sets exitCode (its exit status, or 128 + the
    // signal that ended it). ECANCELED when the callback asked to cancel: the child's
    // process group is killed. ECHILD when there is no child to wait for.
    int Wait(const WarteRueckruf& rueckruf, int& exitCode);

    // Kills the child and its process group (SIGKILL); Wait still collects it.
    int Kill();

    int32_t GetPid() const { return m_pid; }                    // -1 when none (and for ohneWarten)
    const std::string& GetAusgabe() const { return m_ausgabe; } // bytes as written
    const std::string& GetFehlerAusgabe() const { return m_fehlerAusgabe; } // bytes as written

  private:
    void LesePipes();
    void SchliessePipes();

    int32_t m_pid = -1;
    int m_ausgabePipe = -1;
    int m_fehlerPipe = -1;
    std::string m_ausgabe;
    std::string m_fehlerAusgabe;
};

// Finds a program: a name with '/' is checked as it stands, any other is looked up
// in suchPfad (':'-separated; empty: $PATH, or the system's default path). The
// result is an executable regular file. ENOENT when there is none.
int Proz_FindProgramm(std::u16string_view name, std::u16string& pfad, std::u16string_view suchPfad = {});

// The argument vector that runs text through a shell: shell, the words of param
// ("-c" for "/bin/sh"; several words allowed), then text as one single argument.
std::vector<std::u16string> Proz_ShellArgumente(std::u16string_view shell, std::u16string_view param,
                                                std::u16string_view text);

// A value as one POSIX shell word: in single quotes, each embedded ' as '\''.
// Whatever it holds, the shell reads it as data.
std::u16string Proz_ShellQuote(std::u16string_view wert);

// The quote open at a place of a command text that a shell will read, for
// inserting values into it as data: Uebernehmen copies the text's character
// at i (with the one a backslash escapes outside single quotes) and follows
// the quotes; Einfuegen appends a value as one word of data, closing the open
// quote around it.
struct ShellQuoteLage {
    char16_t quote = 0; // ' or ", 0 none
    size_t Uebernehmen(std::u16string_view text, size_t i, std::u16string& aus);
    void Einfuegen(std::u16string& aus, std::u16string_view wert) const;
};

} // namespace kalw
