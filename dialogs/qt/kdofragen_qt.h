// The forms of the small questions: CREATE's question (CCreafrag), the page
// question of the output protocol (CPrtWeiter), the interrupt dialog
// (CPrWaAbr), the trace functions (CDebugOpt), the undo and redo list
// (CUndoMem) and the file password of a remote file (COpenFtPass). Each shows
// its model's fields and hands the button pressed to the model.
#pragma once

#include "dialogs/kdofragen.h"
#include "dialogs/openftpass.h"
#include "dialogs/prtweiter.h"
#include "dialogs/undomem.h"

#include <QDialog>

#include <utility>
#include <vector>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The buttons of a form by control id, for the forms and for tests.
class QDialogButtonBox;

class QtFrageForm : public QDialog {
  public:
    using QDialog::QDialog;
    QPushButton* Knopf(int id) const;

  protected:
    QPushButton* Neuer_Knopf(int id, const QString& text);
    // The row of "OK" (the default) and "Abbrechen" at the foot of a form.
    struct KnopfReihe {
        QDialogButtonBox* knoepfe;
        QPushButton* ok;
        QPushButton* abbrechen;
    };
    KnopfReihe OkAbbrechen();
    std::vector<std::pair<int, QPushButton*>> m_knoepfe;
};

class QtCreafrag : public QtFrageForm {
  public:
    explicit QtCreafrag(CCreafrag& modell, QWidget* eltern = nullptr);
    QPlainTextEdit* Frage() const { return m_frage; }
    QPlainTextEdit* Antwort() const { return m_antwort; }

  private:
    CCreafrag& m_modell;
    QPlainTextEdit* m_frage = nullptr;
    QPlainTextEdit* m_antwort = nullptr;
};

class QtPrtWeiter : public QtFrageForm {
  public:
    explicit QtPrtWeiter(QWidget* eltern = nullptr);
};

class QtPrWaAbr : public QtFrageForm {
  public:
    explicit QtPrWaAbr(CPrWaAbr& modell, QWidget* eltern = nullptr);
};

class QtDebugOpt : public QtFrageForm {
  public:
    explicit QtDebugOpt(CDebugOpt& modell, QWidget* eltern = nullptr);
    QLineEdit* Datei() const { return m_datei; }
    QCheckBox* Aktiv() const { return m_aktiv; }
    QRadioButton* Ueberschreiben() const { return m_ueber; }
    QRadioButton* Erweitern() const { return m_erw; }
    QListWidget* Liste() const { return m_liste; }

  private:
    void Zeigen();
    CDebugOpt& m_modell;
    QLineEdit* m_datei = nullptr;
    QCheckBox* m_aktiv = nullptr;
    QRadioButton* m_ueber = nullptr;
    QRadioButton* m_erw = nullptr;
    QListWidget* m_liste = nullptr;
};

class QtUndoMem : public QtFrageForm {
  public:
    explicit QtUndoMem(CUndoMem& modell, QWidget* eltern = nullptr);
    QListWidget* Liste() const { return m_liste; }

  private:
    std::vector<int> Gewaehlt() const;
    CUndoMem& m_modell;
    QListWidget* m_liste = nullptr;
};

class QtOpenFtPass : public QtFrageForm {
  public:
    explicit QtOpenFtPass(COpenFtPass& modell, QWidget* eltern = nullptr);
    QLineEdit* Passwort() const { return m_passwort; }

  private:
    COpenFtPass& m_modell;
    QLineEdit* m_passwort = nullptr;
};

// Run the forms modally over the active window; each returns the result its
// model's DoModal documents.
int Creafrag_Ausfuehren(CCreafrag& modell);
int PrtWeiter_Ausfuehren(CPrtWeiter& modell);
int PrWaAbr_Ausfuehren(CPrWaAbr& modell);
int DebugOpt_Ausfuehren(CDebugOpt& modell);
int UndoMem_Ausfuehren(CUndoMem& modell);
int OpenFtPass_Ausfuehren(COpenFtPass& modell);
