// The forms of the multi-file dialogs: the REWRITE question (CRewrFrag), the
// list of the area's files (CRewrList) and REWRITE's overwrite question
// (CRewrOvr). Each fills its model when it ends.
#pragma once

#include "dialogs/rewrdialoge.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class QtRewrFrag : public QDialog {
  public:
    explicit QtRewrFrag(CRewrFrag& modell, QWidget* eltern = nullptr);
    QRadioButton* Original() const { return m_original; }
    QRadioButton* Anderes() const { return m_anderes; }
    QLineEdit* Verzeichnis() const { return m_verz; }
    QCheckBox* Struktur() const { return m_struktur; }
    QComboBox* Fehlerarb() const { return m_fehlerarb; }
    QPushButton* Ok() const { return m_ok; }

  private:
    void Modus_Zeigen();
    void Uebernehmen();
    CRewrFrag& m_modell;
    QRadioButton* m_original;
    QRadioButton* m_anderes;
    QLineEdit* m_verz;
    QCheckBox* m_struktur;
    QComboBox* m_fehlerarb;
    QPushButton* m_ok;
};

class QtRewrList : public QDialog {
  public:
    explicit QtRewrList(CRewrList& modell, QWidget* eltern = nullptr);
    QListWidget* Liste() const { return m_liste; }

  private:
    CRewrList& m_modell;
    QListWidget* m_liste;
};

class QtRewrOvr : public QDialog {
  public:
    explicit QtRewrOvr(const CRewrOvr& modell, QWidget* eltern = nullptr);
    // The button that answers ergebnis (6, 7, 1011, 1272, 2).
    QPushButton* Knopf(int ergebnis) const;
};

// Run the forms modally over the active window: kalw::ID_OK or kalw::ID_CANCEL
// (the question: the id of its button; Escape answers Abbrechen).
int RewrFrag_Ausfuehren(CRewrFrag& modell);
int RewrList_Ausfuehren(CRewrList& modell);
int RewrOvr_Ausfuehren(CRewrOvr& modell);
