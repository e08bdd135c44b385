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
#include <memory>
#include <vector>

class CKalView;
class QScrollBar;
class QtSchriftSatz;
class KalViewWidget;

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
    // Tab and Shift+Tab are the view's keys, not the focus chain's.
    bool focusNextPrevChild(bool) override { return false; }
    void timerEvent(QTimerEvent* e) override;
    bool event(QEvent* e) override;

  private:
    void Bild_Malen();
    void Tasten(QKeyEvent* e, bool gedrueckt);
    QRect Caret_Rechteck() const;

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
