// The splash window of the start: a picture with the version, the user, the
// computer and the instance group, closed by its timer, by a key press or by a
// mouse click anywhere in the program. While the start-up opens a file of the
// command line, clicks do not close it and the timer's close waits for the open
// to end (oeffnetdatei, schliessenoffen).
#pragma once

#include <QPixmap>
#include <QSplashScreen>

class QTimer;

class QtSplash : public QSplashScreen {
  public:
    // mittimer: close by the timer (3.5 s for splashzeit 0 or 1, else splashzeit seconds).
    QtSplash(const QPixmap& bild, bool mittimer);
    ~QtSplash() override;

    // The close the timer asked for, for tests: its interval, or 0 without a timer.
    int TimerMs() const;

  protected:
    void drawContents(QPainter* painter) override;
    bool eventFilter(QObject* ziel, QEvent* ereignis) override;
    // Clicks are the filter's: while a file opens they must not close the window.
    void mousePressEvent(QMouseEvent*) override {}

  private:
    QTimer* m_timer = nullptr;
};

// The one splash window, or null.
extern QtSplash* splashwnd;

// Shows the splash window over the main window when splashein is set and none is
// shown yet; the start-up's Splash_Zeigen calls it with the main window.
void Splash_Zeigen_Qt(QWidget* hauptfenster, bool mittimer = true);

// Closes the splash window (it is deleted) and lets the main window repaint.
void Splash_Schliessen();

// The picture of the splash window: drawn by the program, the texts go on top.
QPixmap Splash_Bild();
