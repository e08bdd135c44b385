// The form of the options sheet (COptNeu, dialog 169): the 18 page titles in a
// list (1013) beside a stack of the pages' widgets, and OK, Abbrechen,
// Übernehmen (1015) and Hilfe. A page's widget is built the first time the page
// is shown, so the sheet opens with page 1's widgets only. A page whose check
// refuses stays shown, its title selected again.
//
// OptSeite_Form builds the widget of one page: the font, colour and filter pages
// have forms of their own, every other page the generic form of its bindings
// (group boxes by OptBindung::gruppe, object names the control ids as decimal
// text). A form installs the page's m_nehmen and m_zeigen while it exists.
#pragma once

#include "dialogs/optneu.h"

#include <QDialog>

#include <array>

class QListWidget;
class QPushButton;
class QStackedWidget;

QWidget* OptSeite_Form(OptSeite& seite, QWidget* eltern);
// The generic form of a page's bindings; it shows the page's fields at once.
QWidget* OptForm_Bindungen(OptSeite& seite, QWidget* eltern);

// The pages' own forms, made by the sources of those pages.
QWidget* OptForm_SchriftFenster(OptSeite& seite, QWidget* eltern); // 5
QWidget* OptForm_Farben(OptSeite& seite, QWidget* eltern);         // 6
QWidget* OptForm_SchriftDrucken(OptSeite& seite, QWidget* eltern); // 8
QWidget* OptForm_Filter(OptSeite& seite, QWidget* eltern);         // 13

class QtOptNeu : public QDialog {
  public:
    // Opens the sheet (COptNeu::Oeffnen) and shows page 1.
    explicit QtOptNeu(COptNeu& blatt, QWidget* eltern = nullptr);

    // For tests.
    QListWidget* Liste() const { return m_liste; }
    QStackedWidget* Stapel() const { return m_stapel; }
    // The widget of page nummer, null until it was first shown.
    QWidget* Seitenform(int nummer) const { return m_formen[nummer - 1]; }
    // OK, Abbrechen, Übernehmen and Hilfe by their ids (kalw::ID_OK, kalw::ID_CANCEL,
    // ID_UEBERNEHMEN, 57670).
    QPushButton* Knopf(int id) const;

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void Auswahl(int zeile);
    void Form_Zeigen(int nummer);

    COptNeu& m_blatt;
    QListWidget* m_liste = nullptr;
    QStackedWidget* m_stapel = nullptr;
    std::array<QWidget*, OPT_SEITEN> m_formen{};
    std::array<QPushButton*, 4> m_knoepfe{};
};

// Runs the sheet modally over the active window: kalw::ID_OK or kalw::ID_CANCEL.
int OptNeu_Ausfuehren(COptNeu& blatt);
