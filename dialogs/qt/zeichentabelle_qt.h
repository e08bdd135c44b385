// The modeless forms on Qt and the character table's form "Zeichensatz-Auswahl".
// A modeless form owns its model (kalw::ModelessModel) and lives until it is
// closed: Schließen, Escape, the window's close button, or the model's
// Schliessen; the model hears it once (Geschlossen) and goes with the form.
#pragma once

#include "dialogs/zeichentabelle.h"
#include "view/qt/qtschrift.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;

// A modeless form: owns its model; closing it deletes it.
class QtModelessForm : public QDialog {
  public:
    QtModelessForm(std::unique_ptr<kalw::ModelessModel> modell, QWidget* eltern);
    ~QtModelessForm() override;
    kalw::ModelessModel& Modell() const { return *m_modell; }
    // Escape closes the window rather than only hiding it.
    void reject() override;

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    std::unique_ptr<kalw::ModelessModel> m_modell;
};

// Shows the form in front; under a modal dialog opened since it was shown it
// becomes that dialog's window, so it takes input.
void Modeless_Vorholen(QtModelessForm& form);

// The open modeless form of a model, null when none.
QtModelessForm* Modeless_Form(const kalw::ModelessModel& modell);

class QtZeichNsa : public QtModelessForm {
  public:
    QtZeichNsa(std::unique_ptr<CZeichNsa> modell, QWidget* eltern);

    CZeichNsa& Zeich() const { return static_cast<CZeichNsa&>(Modell()); }
    // The controls, for tests.
    QWidget* Gitter() const { return m_gitter; }
    QWidget* Vorschau() const { return m_vorschau; }
    QLabel* Code() const { return m_code; }
    QScrollBar* Leiste() const { return m_leiste; }
    QComboBox* Bloecke() const { return m_bloecke; }
    QPushButton* Einfuegen() const { return m_einfuegen; }
    QPushButton* Schliessen() const { return m_schliessen; }
    // The fonts of grid and preview.
    const QFont& GitterSchrift() const { return m_gitterschrift; }
    const QFont& VorschauSchrift() const { return m_vorschauschrift; }

    // The grid's cell rectangle of cell 0..255.
    QRect Zelle(int zelle) const;
    // After the model changed: the controls show it again.
    void Zeigen();

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    QWidget* m_gitter = nullptr;
    QWidget* m_vorschau = nullptr;
    QLabel* m_code = nullptr;
    QScrollBar* m_leiste = nullptr;
    QComboBox* m_bloecke = nullptr;
    QPushButton* m_einfuegen = nullptr;
    QPushButton* m_schliessen = nullptr;
    QFont m_gitterschrift, m_vorschauschrift;
};

// Shows a modeless model's form (the host's part of ShowModeless): false when
// the kind has none.
bool Modeless_FormZeigen(std::unique_ptr<kalw::ModelessModel>& modell);
