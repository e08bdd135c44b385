// The form of the text-element list (CTextBauEinf, dialog 395): the element
// files, the two texts and the overwrite flag of the selected one, and the
// buttons Einfügen, Abbrechen, Hilfe and Sichern. It only moves the fields
// between its controls and the model; loading, saving and their messages are
// the model's.
#pragma once

#include "dialogs/textbaustein.h"

#include <QDialog>

class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class QtTextBauEinf : public QDialog {
  public:
    explicit QtTextBauEinf(CTextBauEinf& modell, QWidget* eltern = nullptr);

    // The controls, for the host and for tests.
    QListWidget* Liste() const { return m_liste; }
    QPlainTextEdit* Vor() const { return m_vor; }
    QPlainTextEdit* Nach() const { return m_nach; }
    QCheckBox* Ueberschreiben() const { return m_ueber; }
    QPushButton* Einfuegen() const { return m_einfuegen; }
    QPushButton* Sichern() const { return m_sichern; }

  private:
    // Controls -> model (line breaks become CR LF) and model -> controls.
    void Nehmen();
    void Zeigen();
    void Einfuegen_Knopf();

    CTextBauEinf& m_modell;
    QListWidget* m_liste = nullptr;
    QPlainTextEdit* m_vor = nullptr;
    QPlainTextEdit* m_nach = nullptr;
    QCheckBox* m_ueber = nullptr;
    QPushButton* m_einfuegen = nullptr;
    QPushButton* m_sichern = nullptr;
};

// Runs the form modally over the active window: kalw::ID_OK after Einfügen (the
// model holds the texts and the path), kalw::ID_CANCEL otherwise.
int TextBauEinf_Ausfuehren(CTextBauEinf& modell);
