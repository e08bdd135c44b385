// The modeless question window of ON: the question of the kind for a work area,
// answered with Yes, No, All or End. The answer re-enters the area's ON command
// ("QON"); the window stays open with "no question pending" until it is closed,
// and closing it ends every question still waiting.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;

class QtOnFrage : public QDialog {
  public:
    explicit QtOnFrage(QWidget* eltern);
    ~QtOnFrage() override;

    short m_frageart = 0; // 0 no question, 1..21 the ON kinds, -1 close
    short m_fragearb = -1;

    // Shows kind and area anew, or closes the window when the kind is -1.
    void Refresh();
    QString Frage() const;
    // Answers as the button would (0 no, 1 yes, 3 all, 4 end).
    void Antworten(short antwort);
    // Called once when the window has closed.
    std::function<void()> beimSchliessen;

  protected:
    void reject() override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void Init();
    void Geschlossen();
    QLabel* m_text;
    bool m_zu = false;
};
