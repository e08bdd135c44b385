// The main window on Qt: it serves the start-up's requests (title, screen size,
// showing, the fonts, the close request), gives each new work area a frame with
// its view, and asks the application before it closes.
#pragma once

#include "shell/hauptfenster.h"

#include <QMainWindow>
#include <QPointer>

#include <vector>

class QtArbRahmen;

class QCloseEvent;

class QtHauptFenster : public QMainWindow, public HauptFenster {
  public:
    QtHauptFenster();

    bool Erstellen(std::u16string_view titel) override;
    void Bildschirm(int& breite, int& hoehe) override;
    void Zeigen(int zeigebefehl) override;
    // Closes through the event loop, so work in hand ends first.
    void Schliessen_Anfordern() override;
    // The screen font of the edit views is measured through Qt from now on.
    void Schriften_Erstellen() override;
    // A frame window with the view of the area; hidden areas get a frame that is
    // not shown. False when the view could not be created.
    bool ArbFenster_Erstellen(CKalDoc* doc, bool sichtbar) override;
    void ArbFenster_Schliessen(kalw::CViewBase* view) override;
    // The frames of the areas, oldest first.
    std::vector<QtArbRahmen*> Rahmen() const;

    ~QtHauptFenster() override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    std::vector<QPointer<QtArbRahmen>> m_rahmen;
};
