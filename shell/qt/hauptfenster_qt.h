// The main window on Qt: an MDI frame whose client area holds the frames of the
// work areas (QtKalFrame), with the status bar of seven panes, the main, view and
// user toolbars, the menus, the one-second timer and the ON question window. It
// serves the start-up's requests and the host's frame requests, and asks the
// application before it closes or before the session ends.
#pragma once

#include "platform/qt/uihost_qt.h"
#include "shell/hauptfenster.h"
#include "shell/kaskade.h"
#include "shell/menue.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CKalView;
class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QSessionManager;
class QTimer;
class QToolBar;
class QtKalFrame;
struct KontextMenue;
class QtOnFrage;
class QtHauptLage;
class EigToolBar;
class QtUserToolLeiste;

// Builds the rows of a context menu into qm, the way the main window's own
// context menus are built: each entry enabled as the menu table says for lage,
// the ids in gesperrt disabled; a chosen action carries its id as data.
void Kontext_Fuellen(QMenu& qm, const KontextMenue& menue, const MenueLage& lage,
                     const std::vector<int>& gesperrt = {});

class QtHauptFenster : public QMainWindow, public HauptFenster, public kalw::QtRahmenZiel, public MenueZiel {
  public:
    QtHauptFenster();
    ~QtHauptFenster() override;

    bool Erstellen(std::u16string_view titel) override;
    void Bildschirm(int& breite, int& hoehe) override;
    void Zeigen(int zeigebefehl) override;
    // Closes through the event loop, so work in hand ends first.
    void Schliessen_Anfordern() override;
    // The screen font of the edit views is measured through Qt from now on.
    void Schriften_Erstellen() override;
    // The bars, toolbars, status bar and the window's placement for the settings.
    RahmenLage* Lage() override;
    void Splash_Zeigen() override;
    // Files dropped from a file manager open in areas of their own
    // (shell/qt/dateidrop_qt.h).
    void Dateien_Annehmen() override;
    // Drops accepted whose files are still to be opened.
    int Drops_Offen() const { return m_dropsoffen; }
    // A frame in the MDI area with a view of the area, placed in the next cascade
    // slot; hidden areas get a frame that is not shown. False when the view could
    // not be created.
    bool ArbFenster_Erstellen(CKalDoc* doc, bool sichtbar) override;
    void ArbFenster_Schliessen(kalw::CViewBase* view) override;

    // Host requests.
    void FocusView(kalw::CViewBase* view) override;
    void ShowFrame(kalw::CViewBase* view, kalw::FrameShow how) override;
    void ShowMainWindow(kalw::FrameShow how) override;
    void ArrangeFrames(kalw::FrameArrangement art) override;
    void MainCommand(kalw::MainCommandId id) override;
    void ShowOnQuery(kalw::OnArt art, int arbnr, bool aktivieren) override;
    int SetStatusPane(int pane, std::u16string_view text) override;

    // The ON question window: shown, refreshed or closed by kind; Reset_OnQuery
    // forgets it when it closes itself.
    void Show_OnQuery(short art, short arbnr, bool aktivieren);
    void Reset_OnQuery();
    QtOnFrage* OnFrage() const { return m_onquery; }

    // Carries out a menu or toolbar command by its id (Menue_Befehl).
    void Befehl(int id);
    // A key that reached a view although a command the table enables binds it: the
    // command runs; false for any other key.
    bool Taste_Befehl(const QKeyEvent& e);
    // Shows a view's context menu (its rows' states from the menu table) at a
    // screen point and runs the command chosen.
    void Kontext_Zeigen(const KontextMenue& menue, QPoint bildschirm);
    // The context menu while it is shown (for tests), else null.
    QMenu* Kontext_Offen() const { return m_kontextmenue; }
    // The frames of the areas, in the order of the MDI area.
    std::vector<QtKalFrame*> Rahmen() const;
    QtKalFrame* Rahmen_Von(const kalw::CViewBase* view) const;
    QtKalFrame* Aktiver_Rahmen() const;
    // The view the menus act on: the active frame's, else the one with the focus.
    CKalView* Menue_View() const;
    QMdiArea* Mdi() const { return m_mdi; }
    QString Pane(int n) const;
    QLabel* PaneLabel(int n) const { return m_panes[static_cast<size_t>(n)]; }
    // The message pane and the output panes repaint at most once in this many
    // milliseconds (0: at each new text); a frame of the display on X, else 0.
    // Setting -1 returns to that. The message pane's paint held back waits at
    // most the new time; an output pane's comes with the next events.
    static int Meldung_BildMs();
    void Setze_MeldungBildMs(int ms);
    QToolBar* HauptToolbar() const { return m_haupttoolbar; }
    QToolBar* AnsichtToolbar() const { return m_ansichttoolbar; }
    EigToolBar* UserToolbar() const { return m_usertoolbar; }
    QAction* Aktion(int id) const;
    // What the menu table's rules read: the menus' view, the active frame, the
    // toolbars and bars shown, the clipboard.
    MenueLage Menue_Lage() const override;
    // The File menu; the last-used files go where its item 57616 stands.
    QMenu* DateiMenue() const { return m_dateimenue; }
    // The measures the cascade placement works with, from the current style.
    KaskadenMasse Masse() const;
    KaskadenRechteck Bereich() const;

    // The session manager asks whether the session may end.
    void Sitzungsende(QSessionManager& manager);
    // Saves the modified areas after asking; false when the user cancelled.
    static bool Frage_Speichern();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void Statusleiste_Erstellen();
    void Toolbars_Erstellen();
    void Leisten_Einhaengen();
    void Menues_Erstellen();
    void Menue_Aktualisieren(QMenu* menue);
    void Takt();
    void Titel_Neu();
    void Anordnen(char16_t art);
    // An action of the command; mittaste binds the table's key to it.
    QAction* Neue_Aktion(int id, const QString& text, bool mittaste);
    QMenu* m_kontextmenue = nullptr;
    void Ablage_Pruefen();
    void Ablage_Lesen(); // the look itself, now
    void Menue_Fenster(MenueHandlung handlung, int id) override;
    void Menue_Zustaende() override;

    QMdiArea* m_mdi;
    QString m_titel = QStringLiteral("KALW");
    std::array<QLabel*, 7> m_panes{};
    QWidget* m_meldunghalter = nullptr; // holds pane 0 (see Statusleiste_Erstellen)
    QToolBar* m_haupttoolbar = nullptr;
    QToolBar* m_ansichttoolbar = nullptr;
    EigToolBar* m_usertoolbar = nullptr;
    std::unique_ptr<QtUserToolLeiste> m_userleiste; // the loader's port on m_usertoolbar
    QMenu* m_dateimenue = nullptr;
    QTimer* m_takt;
    QtOnFrage* m_onquery = nullptr; // cleared by the window as it goes
    std::vector<QAction*> m_aktionen;
    bool m_zwischenablage = false; // the clipboard holds text, seen when it changed or a menu opened
    bool m_ablagefaellig = false;  // a look at the clipboard was put off (Ablage_Pruefen)
    std::unique_ptr<QtHauptLage> m_lage;
    int m_dropsoffen = 0;
};
