// The forms of the filter page: the page itself (list 1055 with the buttons
// "&Neu" 1056, "&Ändern" 1057, "&Löschen" 1058; a double click changes the line)
// and the one form of the three entry dialogs, whose caption, text and field id
// follow the model's kind.
#pragma once

#include "dialogs/optfilter.h"

#include <QDialog>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class QtFilterEintrag : public QDialog {
  public:
    explicit QtFilterEintrag(CFilterEintrag& modell, QWidget* eltern = nullptr);

    // The controls, for tests.
    QLineEdit* Text() const { return m_text; }
    QRadioButton* Ort(int i) const { return m_ort[i]; } // null but for CFiltern
    QPushButton* Ok() const { return m_ok; }

  protected:
    // F1: the popup help of the control that has the focus.
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void OK();

    CFilterEintrag& m_modell;
    QLineEdit* m_text = nullptr;
    QRadioButton* m_ort[2] = {};
    QPushButton* m_ok = nullptr;
};

// Runs the form of an entry dialog modally: kalw::ID_OK (the model holds the
// entry and, for CFiltern, the insert position) or kalw::ID_CANCEL.
int FilterEintrag_Ausfuehren(CFilterEintrag& modell);

// The page's form; installs the page's m_nehmen and m_zeigen while it exists.
class QtOptFilter : public QWidget {
  public:
    QtOptFilter(COptFilter& seite, QWidget* eltern);
    ~QtOptFilter() override;

    QListWidget* Liste() const { return m_liste; }

  private:
    void Zeigen();
    void Nehmen();
    void Knopf(void (COptFilter::*aktion)());

    COptFilter& m_seite;
    QListWidget* m_liste = nullptr;
};

// The form of page 13 for the sheet.
QWidget* OptForm_Filter(OptSeite& seite, QWidget* eltern);
