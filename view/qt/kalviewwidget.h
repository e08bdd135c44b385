// The widget that hosts a CKalView: a cell area that forwards Qt's paint,
// resize, focus, wheel and key events to the view and implements the window the
// view asks for (ViewFenster), and the two scroll bars beside it on the fixed
// 0..20000 scale. The widget decides nothing about records, marks or commands.
//
// The cells are painted into an image kept by the widget, so the blinking caret
// (drawn by the widget itself) costs no paint of the view; every change the view
// announces paints the image anew.
#pragma once

#include "view/viewfenster.h"

#include <QBasicTimer>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CKalView;
class QScrollBar;
class QtSchriftSatz;
class KalViewWidget;
class QMimeData;
struct KontextMenue;

class KalViewFlaeche : public QWidget, public ViewFenster {
  public:
    explicit KalViewFlaeche(KalViewWidget* huelle);
    ~KalViewFlaeche() override;
    void Setze_View(CKalView* view);
    CKalView* View() const { return m_view; }
    // The caret as last placed (for tests).
    const CaretForm& Caret_Form() const { return m_caret; }
    // Offered every key before the view takes it: true when a command of the main
    // window took it. Keys bound there arrive here when Qt's shortcuts stay silent:
    // sent to a window that is not the active one, or a numeric-pad key, whose
    // keypad modifier X11 shortcuts do not match.
    static std::function<bool(const QKeyEvent&)> befehlstaste;
    // Shows a view's context menu at a screen point and runs the command chosen;
    // the main window installs it (the menu table decides each row's state).
    static std::function<void(const KontextMenue&, QPoint)> kontextmenue;

    int ClientBreite() override { return width(); }
    int ClientHoehe() override { return height(); }
    void Ungueltig(const Rechteck* r, bool loeschen) override;
    void Verschieben(int dx, int dy, const Rechteck& bereich) override;
    void Caret(const CaretForm& form) override;
    void ScrollBars(bool horizontal, bool vertikal) override;
    void ScrollPos(int horizontal, int vertikal) override;
    void Tooltips_Leeren() override;
    void Tooltip(int id, const Rechteck& r, const std::u16string& text) override;
    void Maximieren() override;
    void MausFangen(bool fangen) override;
    void Timer_Start(int id, int ms) override;
    void Timer_Stop(int id) override;
    void Mauszeiger(int id) override;
    int Doppelklick_Zeit() override;
    Punkt ZuBildschirm(Punkt p) override;
    void Kontext_Menue(const KontextMenue& menue, Punkt bildschirm) override;
    int Ziehen(std::shared_ptr<const kalw::ClipQuelle> quelle) override;
    void Rahmen_Aktivieren() override;
    // Whether a view timer of the id runs (for tests).
    bool Timer_Laeuft(int id) const;
    void Jetzt_Malen() override;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    // Tab and Shift+Tab are the view's keys, not the focus chain's.
    bool focusNextPrevChild(bool) override { return false; }
    void timerEvent(QTimerEvent* e) override;
    bool event(QEvent* e) override;

  private:
    void Bild_Malen();
    void Tasten(QKeyEvent* e, bool gedrueckt);
    QRect Caret_Rechteck() const;
    // Paints at once what a mouse or drop handler changed: the next event reads
    // the tables of this paint.
    void Gleich_Malen();
    // The drag over the view, answered by the view; false for data that is no
    // clipboard format of the view (files dropped go to the main window).
    bool Ziehen_Ueber(QDropEvent* e);

    KalViewWidget* m_huelle;
    CKalView* m_view = nullptr;
    std::unique_ptr<QtSchriftSatz> m_schrift;
    QPixmap m_bild;
    bool m_bildalt = true; // the image must be painted anew
    CaretForm m_caret;
    bool m_blinkan = true;
    QBasicTimer m_blinker;
    struct Tipp {
        QRect r;
        QString text;
    };
    std::vector<Tipp> m_tipps;
    std::map<int, std::unique_ptr<QBasicTimer>> m_viewtimer; // the view's timers by id
};

class KalViewWidget : public QWidget {
  public:
    explicit KalViewWidget(QWidget* eltern = nullptr);
    KalViewFlaeche* Flaeche() const { return m_flaeche; }
    QScrollBar* Senkrecht() const { return m_senkrecht; }
    QScrollBar* Waagrecht() const { return m_waagrecht; }
    // Called when the cell area gets the focus, before the view hears of it.
    std::function<void()> beimFokus;

  private:
    friend class KalViewFlaeche;
    KalViewFlaeche* m_flaeche;
    QScrollBar* m_senkrecht;
    QScrollBar* m_waagrecht;
};
