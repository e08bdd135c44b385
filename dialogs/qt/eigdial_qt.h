// The form of a run-time dialog (CEigDial): one widget per entry at its
// geometry in dialog units, fonts and colours from the slots, every change of
// the user handed to the model and every change of the model shown again. A
// modal run is QtEigDial; an asynchronous one QtEigDialModeless, which owns its
// model like every modeless form.
#pragma once

#include "dialogs/eigdial.h"
#include "dialogs/qt/zeichentabelle_qt.h"

#include <QDialog>
#include <QObject>

#include <functional>
#include <map>
#include <memory>

class QTimer;

// The controls of a CEigDial inside a dialog, and what the model asks of a form.
class EigDialInhalt : public QObject, public EigDialAnzeige {
  public:
    // beenden ends the dialog with a value (the run, or the window).
    EigDialInhalt(QDialog& dialog, CEigDial& modell, std::function<void(int)> beenden);
    ~EigDialInhalt() override;

    CEigDial& Modell() const { return m_modell; }
    // The widget of a control id (a spin's edit gives the spin), null when none.
    QWidget* Widget(uint16_t id) const;
    const EigDialEinheit& Einheit() const { return m_einheit; }
    // Places the dialog: centred over its parent, or at its position from the parent's corner.
    void Platzieren();

    void Alles_Zeigen() override;
    void Steuer_Zeigen(uint16_t id) override;
    void Beenden(int ergebnis) override;
    void Timer(int id, int ms) override;
    void Timer_Aus(int id) override;

  protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

  private:
    QDialog& m_dialog;
    CEigDial& m_modell;
    std::function<void(int)> m_beenden;
    EigDialEinheit m_einheit;
    std::map<uint16_t, QWidget*> m_widgets;
    std::map<int, QTimer*> m_timer;
    bool m_zeigt = false; // the model's state is being shown: no echo back

    void Bauen();
    void Buddies_Legen(const EigSteuer& slider);
};

// A run-time dialog run modally.
class QtEigDial : public QDialog {
  public:
    QtEigDial(CEigDial& modell, QWidget* eltern);
    EigDialInhalt& Inhalt() const { return *m_inhalt; }

    void accept() override;
    void reject() override;

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

  private:
    std::unique_ptr<EigDialInhalt> m_inhalt;
};

// A run-time dialog shown asynchronously; it owns its model.
class QtEigDialModeless : public QtModelessForm {
  public:
    QtEigDialModeless(std::unique_ptr<CEigDial> modell, QWidget* eltern);
    ~QtEigDialModeless() override;
    EigDialInhalt& Inhalt() const { return *m_inhalt; }

    void accept() override;
    void reject() override;

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

  private:
    std::unique_ptr<EigDialInhalt> m_inhalt;
};

// The host's part: runs the model modally and returns its end value.
int EigDial_Ausfuehren(CEigDial& modell);
// Shows an asynchronous model's form; it owns the model from here on.
void EigDial_FormZeigen(std::unique_ptr<kalw::ModelessModel>& modell, QWidget* eltern);
