// The help window of the program: the HTML pages of the help folder in a
// QTextBrowser, links between the pages followed inside it; a link that leaves
// the help folder's files is not followed (no network, no external viewer).
// Popup texts appear as What's This popups beside the pointer.
#pragma once

#include "shell/hilfe.h"

#include <QPointer>
#include <QWidget>

class QTextBrowser;
class CKalView;

class QtHilfeFenster : public QWidget {
  public:
    explicit QtHilfeFenster(QWidget* eltern = nullptr);

    // Shows the page (a file path with an optional "#anchor").
    void Zeige(const QString& seite);
    QTextBrowser* Browser() const { return m_browser; }

  private:
    QTextBrowser* m_browser = nullptr;
};

// Installs the help window as the program's help display (the window is made at
// the first request, a top-level window beside the main window).
void Hilfe_QtEinrichten(QWidget* hauptfenster);
// Removes it again and closes the window.
void Hilfe_QtBeenden();
// The help window, or null while none was shown.
QtHilfeFenster* Hilfe_Fenster();

// The help commands of the main window's menus: Contents (32922), Using help
// (33044), F1 (33043), the frame's help (57670) and the context-help mode
// (57669, the What's This mode). False for any other id.
bool Hilfe_MenueBefehl(int kdo);

// Context help for a widget: its What's This text is the popup text of the
// context, else a link that opens the context's page in the help window.
void Hilfe_KontextSetzen(QWidget* widget, uint32_t id);

// Makes the edit view's widget answer What's This (Shift+F1 mode) with the help of
// the view field under the pointer (Hilfe_HitTest).
void Hilfe_ViewEinrichten(QWidget* viewwidget, CKalView* view);
