// The forms of the transfer profile dialog (CFtProfDlg), the transfer settings
// dialog (CFileTrans) and the PEM key-file dialog (CKeyDatei). Every control is
// named by its id (objectName), so tests find it.
#pragma once

#include "dialogs/filetrans.h"
#include "dialogs/ftprofdialog.h"

#include <QDialog>

#include <map>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QWidget;

class QtFtProf : public QDialog {
  public:
    explicit QtFtProf(CFtProfDlg& modell, QWidget* eltern = nullptr);
    // The fields into the model (as OK takes them).
    void Uebernehmen();

  private:
    void Zeigen();
    void Freigeben();
    CFtProfDlg& m_modell;
    std::map<int, QLineEdit*> m_texte;
    QSpinBox* m_port = nullptr;
    QComboBox* m_typ = nullptr;
    QComboBox* m_ccs = nullptr;
    QComboBox* m_code = nullptr;
    QButtonGroup* m_uebmode = nullptr;
    QButtonGroup* m_crypt = nullptr;
    QButtonGroup* m_execuse = nullptr;
    QCheckBox* m_passiv = nullptr;
    QCheckBox* m_sicher = nullptr;
    std::map<int, QWidget*> m_gruppen;
};

class QtFileTrans : public QDialog {
  public:
    explicit QtFileTrans(CFileTrans& modell, QWidget* eltern = nullptr);

  private:
    void Liste();
    void Auswahl();
    CFileTrans& m_modell;
    QListWidget* m_liste = nullptr;
    QSpinBox* m_stufe = nullptr;
    QButtonGroup* m_ausgabe = nullptr;
    QButtonGroup* m_translate = nullptr;
};

class QtKeyDatei : public QDialog {
  public:
    explicit QtKeyDatei(CKeyDatei& modell, QWidget* eltern = nullptr);

  private:
    CKeyDatei& m_modell;
};

int FtProf_Ausfuehren(CFtProfDlg& modell);
int FileTrans_Ausfuehren(CFileTrans& modell);
int KeyDatei_Ausfuehren(CKeyDatei& modell);
