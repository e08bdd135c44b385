// The form of the question form "Frage an den Benutzer" (CDefineDialog): one
// prompt and one answer field a row, laid out by the model in the form's dialog
// units, OK and Abbrechen centred below. Every widget carries its control id as
// objectName, so tests and the help find them.
#pragma once

#include "dialogs/definedialog.h"

#include <QDialog>

#include <vector>

class QLabel;
class QWidget;

class QtDefineDialog : public QDialog {
  public:
    explicit QtDefineDialog(CDefineDialog& modell, QWidget* eltern = nullptr);
    // The answer field of row i (a QLineEdit or a QPlainTextEdit).
    QWidget* Antwort(int i) const { return m_antworten[static_cast<size_t>(i)]; }
    QLabel* Prompt(int i) const { return m_prompts[static_cast<size_t>(i)]; }
    // The pixels of four horizontal and eight vertical dialog units of the form's font.
    static void Basis(const QFont& font, int& basisx, int& basisy);

  private:
    void Ok();
    CDefineDialog& m_modell;
    std::vector<QLabel*> m_prompts;
    std::vector<QWidget*> m_antworten;
};

// Runs the form modally over the active window: kalw::ID_OK or kalw::ID_CANCEL.
int DefineDialog_Ausfuehren(CDefineDialog& modell);
