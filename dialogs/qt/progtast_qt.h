// The forms of the program keys: the list of the 37 keys (CProgTast, dialog 123)
// and the edit of one key's text (CProgtaend, dialog 124).
#pragma once

#include "dialogs/progtast.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class QtProgTast : public QDialog {
  public:
    explicit QtProgTast(CProgTast& modell, QWidget* eltern = nullptr);

    QListWidget* Liste() const { return m_liste; }
    // A button by its control id (kalw::ID_OK for "&Schließen"), for tests.
    QPushButton* Knopf(int id) const;

  private:
    void Zeigen();
    void Aendern();

    CProgTast& m_modell;
    QListWidget* m_liste = nullptr;
    std::vector<std::pair<int, QPushButton*>> m_knoepfe;
};

class QtProgtaend : public QDialog {
  public:
    explicit QtProgtaend(CProgtaend& modell, QWidget* eltern = nullptr);

    QLineEdit* Text() const { return m_text; }
    QLabel* Name() const { return m_name; }
    QPushButton* OK() const { return m_ok; }

  private:
    CProgtaend& m_modell;
    QLabel* m_name = nullptr;
    QLineEdit* m_text = nullptr;
    QPushButton* m_ok = nullptr;
};

// Run the forms modally over the active window.
int ProgTast_Ausfuehren(CProgTast& modell);
int Progtaend_Ausfuehren(CProgtaend& modell);
