// The main window on Qt: it serves the start-up's requests (title, screen size,
// showing, the close request) and asks the application before it closes.
#pragma once

#include "shell/hauptfenster.h"

#include <QMainWindow>

class QCloseEvent;

class QtHauptFenster : public QMainWindow, public HauptFenster {
  public:
    QtHauptFenster();

    bool Erstellen(std::u16string_view titel) override;
    void Bildschirm(int& breite, int& hoehe) override;
    void Zeigen(int zeigebefehl) override;
    // Closes through the event loop, so work in hand ends first.
    void Schliessen_Anfordern() override;

  protected:
    void closeEvent(QCloseEvent* event) override;
};
