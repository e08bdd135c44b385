// The forms of the command dialogs of the Functions and Edit menus, one per model
// of dialogs/kdodialoge.h. They show the model's fields, ask the model what is
// enabled, and hand the fields back when one of their buttons ends them; every
// control's objectName is its control id ("1" OK, "2" Abbrechen).
#pragma once

#include "dialogs/kdodialoge.h"

#include <QDialog>

class QButtonGroup;
class QBoxLayout;
class QDialogButtonBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QComboBox;
class QCheckBox;

// What the forms share: radio groups, the scope, char/hexa, and the buttons that
// take over the fields and end the form with their id.
class QtKdoForm : public QDialog {
  public:
    QtKdoForm(CKdoDialog& modell, QWidget* eltern);

  protected:
    // The fields back into the model.
    virtual void Uebernehmen() = 0;
    // The enable rules applied again.
    virtual void Zeigen() {}
    // A group of radio buttons, each value its place in knoepfe (control id, text),
    // added to layout when given.
    QButtonGroup* Radios(QBoxLayout* layout, std::initializer_list<std::pair<int, const char16_t*>> knoepfe,
                         int wert);
    QGroupBox* Gruppe(const char16_t* titel, QBoxLayout*& layout, bool quer = false);
    // "Gesamt" / "Markierung" with the model's preset and enable rule.
    QButtonGroup* Bereich(QBoxLayout* layout, int gesamt, int mark, const CKdoBereichDialog& m);
    // The text field id with its char/hexa choice, then the scope (1343, 1344).
    void Text_Bereich(QBoxLayout* layout, int id, const CKdoBereichDialog& m, const std::u16string& text,
                      int hexa, QLineEdit*& edit, QButtonGroup*& hexawahl, QButtonGroup*& bereich);
    QLineEdit* Edit(int id, const std::u16string& text, int hoechst = 0);
    QSpinBox* Zahl(int id, int wert);
    QComboBox* Combo(int id, const std::vector<std::u16string>& zeilen, int wahl);
    // The buttons: OK and Abbrechen, or the dialog's own buttons and Abbrechen.
    QDialogButtonBox* Knoepfe(std::initializer_list<std::pair<int, const char16_t*>> eigene = {});
    static int Wert(const QButtonGroup* g);
    static void Setze(QButtonGroup* g, int wert);

  private:
    // Takes over the fields and ends with id, unless the model's check fails
    // (the user is told and the form stays).
    void Ende(int id);
    CKdoDialog& m_modell;
};

class QtCmdCodeums : public QtKdoForm {
  public:
    explicit QtCmdCodeums(CCmdCodeums& m, QWidget* eltern = nullptr);

  private:
    void Uebernehmen() override;
    CCmdCodeums& m_m;
    QComboBox *m_quelle, *m_ziel;
};

class QtCmdKleinGross : public QtKdoForm {
  public:
    explicit QtCmdKleinGross(CCmdKleinGross& m, QWidget* eltern = nullptr);

  private:
    void Uebernehmen() override;
    CCmdKleinGross& m_m;
    QButtonGroup *m_richtung, *m_bereich;
};

class QtCmdSortieren : public QtKdoForm {
  public:
    explicit QtCmdSortieren(CCmdSortieren& m, QWidget* eltern = nullptr);

  private:
    void Uebernehmen() override;
    CCmdSortieren& m_m;
    QButtonGroup *m_bereich, *m_folge;
    QCheckBox* m_gross;
    QLineEdit* m_spalten;
};

class QtCmdVergleich : public QtKdoForm {
  public:
    explicit QtCmdVergleich(CCmdVergleich& m, QWidget* eltern = nullptr);

  private:
    void Uebernehmen() override;
    CCmdVergleich& m_m;
    QComboBox *m_erst, *m_zweit, *m_ergebnis;
    QButtonGroup* m_trans;
};

class QtCmdFormat : public QtKdoForm {
  public:
    explicit QtCmdFormat(CCmdFormat& m, QWidget* eltern = nullptr);

  private:
    void Uebernehmen() override;
    void Zeigen() override;
    CCmdFormat& m_m;
    QButtonGroup *m_richtung, *m_format, *m_hexa;
    QLineEdit *m_laenge, *m_trenner, *m_fueller;
};

class QtCmdPrefSuffix : public QtKdoForm {
  public:
    explicit QtCmdPrefSuffix(CCmdPrefSuffix& m, QWidget* eltern = nullptr);

  private:
    void Uebernehmen() override;
    CCmdPrefSuffix& m_m;
    QLineEdit* m_text;
    QButtonGroup *m_hexa, *m_bereich;
};

class QtCmdNumer : public QtKdoForm {
  public:
    explicit QtCmdNumer(CCmdNumer& m, QWidget* eltern = nullptr);

  private:
    void Uebernehmen() override;
    void Zeigen() override;
    CCmdNumer& m_m;
    QButtonGroup *m_modus, *m_bereich;
    QLineEdit *m_renstart, *m_renschritt, *m_seqstart, *m_seqschritt;
    QSpinBox *m_seqspalte, *m_chkspalte, *m_chklaenge, *m_linespalte;
};

class QtCmdSpalten : public QtKdoForm {
  public:
    explicit QtCmdSpalten(CCmdSpalten& m, QWidget* eltern = nullptr);

  private:
    void Uebernehmen() override;
    CCmdSpalten& m_m;
    QSpinBox* m_spalte;
    QLineEdit* m_text;
    QButtonGroup *m_hexa, *m_bereich;
};

class QtCmdCopyMove : public QtKdoForm {
  public:
    explicit QtCmdCopyMove(CCmdCopyMove& m, QWidget* eltern = nullptr);

  private:
    void Uebernehmen() override;
    void Zeigen() override;
    CCmdCopyMove& m_m;
    QButtonGroup *m_quelle, *m_ziel;
    QLineEdit *m_bereichtext, *m_start, *m_schritt, *m_ende, *m_zeile;
    QComboBox* m_arb;
};

class QtCmdDelete : public QtKdoForm {
  public:
    explicit QtCmdDelete(CCmdDelete& m, QWidget* eltern = nullptr);

  private:
    void Uebernehmen() override;
    CCmdDelete& m_m;
    QButtonGroup* m_erhalten;
};

class QtGeheZu : public QtKdoForm {
  public:
    explicit QtGeheZu(CGeheZu& m, QWidget* eltern = nullptr);

  private:
    void Uebernehmen() override;
    CGeheZu& m_m;
    QLineEdit* m_zeile;
};

// Runs the form of a command dialog's model modally over the active window and
// returns the id of the button that ended it (kalw::ID_CANCEL for Escape).
int KdoDialog_Ausfuehren(kalw::DialogModel& dlg);
