// The forms of the search dialogs (Search, Replace, Search and copy, Search and
// delete) and of the Multi-String conditions. They show the model's fields,
// leave every rule to the model and write the fields back; each widget is named
// after its control id.
#pragma once

#include "dialogs/suchdialoge.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class QtSuchDialog : public QDialog {
  public:
    explicit QtSuchDialog(CCmdSuchBasis& modell, QWidget* eltern = nullptr);
    // The widget of a control id (e.g. 1437, 1123), nullptr when the form has none.
    QWidget* Feld(int id) const;

  private:
    void Zeigen();      // the model's fields into the widgets
    void Uebernehmen(); // the widgets into the model's fields
    void Knopf(int id);
    CCmdSuchBasis& m_modell;
    CCmdErsetzen* m_ersetzen;
    CCmdSuchKopieren* m_kopieren;
    CCmdSuchLoeschen* m_loeschen;
    QLineEdit* m_begriff;
    QComboBox* m_art;
    QRadioButton* m_gesamt;
    QRadioButton* m_markierung;
    QCheckBox *m_alle, *m_pattern, *m_reverse, *m_gross, *m_reset, *m_ungleich = nullptr;
    QLineEdit* m_spalten;
    QLineEdit* m_ersetz = nullptr;
    QComboBox* m_ersetzart = nullptr;
    QButtonGroup* m_modus = nullptr; // position, copy target mode or delete mode
    QComboBox* m_ziel = nullptr;
    QLineEdit* m_zeilennr = nullptr;
    bool m_zeigt = false; // Zeigen runs: the widgets' signals change nothing
};

class QtSuchWeitereBed : public QDialog {
  public:
    explicit QtSuchWeitereBed(CCmdSuchWeitereBed& modell, QWidget* eltern = nullptr);
    QWidget* Feld(int id) const;

  private:
    CCmdSuchWeitereBed& m_modell;
};

// Run the forms modally over the active window: the id of the button that ended
// the form, kalw::ID_CANCEL for Escape.
int SuchDialog_Ausfuehren(CCmdSuchBasis& modell);
int SuchWeitereBed_Ausfuehren(CCmdSuchWeitereBed& modell);
