// What the start-up, the work areas and the end of the program ask of the main
// window. The Qt layer implements it on its main window; HauptFensterStumm serves a
// run without a display, so the start-up takes one path with or without a screen.
//
// Work areas get their views here: by default a view without a widget, kept by the
// main window until the area closes it. A main window with widgets puts a frame
// around each view instead.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CKalDoc;
class CKalView;
class RahmenLage;
namespace kalw {
class CViewBase;
}

class HauptFenster {
  public:
    HauptFenster();
    virtual ~HauptFenster();
    HauptFenster(const HauptFenster&) = delete;
    HauptFenster& operator=(const HauptFenster&) = delete;

    // Creates the main window with the title, not shown yet. False ends the start.
    virtual bool Erstellen(std::u16string_view titel) = 0;
    // Width and height of the screen in pixels.
    virtual void Bildschirm(int& breite, int& hoehe) = 0;
    // The layout side of the window (bars, placement); null while it has none.
    virtual RahmenLage* Lage() { return nullptr; }
    // Shows the main window with a show command of the settings (ZeigeBefehl).
    virtual void Zeigen(int zeigebefehl) { (void)zeigebefehl; }
    // Hands the bytes of a command line to the running instance ziel (its lock file's
    // path without ".lock"). 0 when delivered, else an errno value.
    virtual int Uebergabe_Senden(std::u16string_view ziel, std::string_view daten);
    // Creates the screen and print fonts from the font settings.
    virtual void Schriften_Erstellen() {}
    // Shows the splash window with its timer.
    virtual void Splash_Zeigen() {}
    // Registers the private clipboard formats.
    virtual void Clipformate_Registrieren() {}
    // Lets the main window accept dropped files.
    virtual void Dateien_Annehmen() {}
    // Asks the main window to close once the work in hand is done; a run without a
    // display ends after its command files anyway and only notes the request.
    virtual void Schliessen_Anfordern() = 0;

    // Frame and view of a new work area; sichtbar 0 for the hidden internal areas.
    // False refuses the area.
    virtual bool ArbFenster_Erstellen(CKalDoc* doc, bool sichtbar);
    // Closes the frame of a view of a closing work area; the view is destroyed with it.
    virtual void ArbFenster_Schliessen(kalw::CViewBase* view);

  private:
    std::vector<std::unique_ptr<CKalView>> m_views; // views without widgets, oldest first
};

// The main window of this run; null before the start-up creates it and after it is gone.
extern HauptFenster* hauptfenster;

// The main window of a run without a display: nothing is shown, a close request is
// only noted.
class HauptFensterStumm : public HauptFenster {
  public:
    bool Erstellen(std::u16string_view titel) override;
    void Bildschirm(int& breite, int& hoehe) override;
    void Schliessen_Anfordern() override { m_schliessenangefordert = true; }

    bool Schliessen_Angefordert() const { return m_schliessenangefordert; }
    const std::u16string& Titel() const { return m_titel; }

  private:
    std::u16string m_titel;
    bool m_schliessenangefordert = false;
};
