// The form of the highlighting settings dialog (CWSyhili3, dialog 184): the
// language list and its fields on the left, the class list of the selected
// language and its fields with the preview on the right, the three switches,
// and "Anwenden", OK and "Abbrechen". Every control's objectName is its id.
#pragma once

#include "dialogs/syhilidialog.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QWidget;

class QtSyhiliDialog : public QDialog {
  public:
    explicit QtSyhiliDialog(CWSyhili3& modell, QWidget* eltern = nullptr);

    // The model's fields from the controls, and the controls from the fields.
    void Holen();
    void Zeigen();

  private:
    CWSyhili3& m_modell;
    bool m_zeigt = false; // the controls are being filled: their signals are no choices
    QListWidget *m_sprachen = nullptr, *m_klassen = nullptr;
    QCheckBox *m_tsos = nullptr, *m_auto = nullptr, *m_sdftest = nullptr, *m_gross = nullptr,
              *m_kursiv = nullptr, *m_fett = nullptr;
    QComboBox *m_typ = nullptr, *m_ktyp = nullptr, *m_spalte = nullptr;
    QLineEdit *m_name = nullptr, *m_beschreibung = nullptr, *m_endungen = nullptr, *m_trenner = nullptr,
              *m_zeilkomm = nullptr, *m_stringz = nullptr, *m_kname = nullptr, *m_incdatei = nullptr;
    QWidget* m_vorschau = nullptr;

    void Farbe_Waehlen(bool vordergrund);
};

// Runs the form modally over the active window: kalw::ID_OK or kalw::ID_CANCEL.
int Syhili_DialogAusfuehren(CWSyhili3& modell);
