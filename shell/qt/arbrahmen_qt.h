// The frame of one view of a work area until the main window holds its views
// itself: a window of its own with the view's widget and a status line of six
// panes, titled after the area. It owns its view; closing the area's last frame
// closes the area (after the question whether to save).
#pragma once

#include <QWidget>

#include <array>
#include <memory>

class CKalDoc;
class CKalView;
class KalViewWidget;
class QLabel;
class QStatusBar;

class QtArbRahmen : public QWidget {
  public:
    // A frame around a new view of doc, child window of eltern. Ok() is false when
    // the view could not be created (no free view number); the frame is then to go.
    QtArbRahmen(CKalDoc* doc, QWidget* eltern);
    ~QtArbRahmen() override;
    bool Ok() const { return m_ok; }
    CKalView* View() const { return m_view.get(); }
    KalViewWidget* Widget() const { return m_widget; }
    // Pane n (1..6) of the status line; 1.
    int Pane(int n, const QString& text);
    QString Pane(int n) const;
    // The title follows the area's.
    void Titel_Neu();
    // Gives up the view (the area closes it): the view goes at once, the window later.
    void View_Schliessen();

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    std::unique_ptr<CKalView> m_view;
    KalViewWidget* m_widget;
    QStatusBar* m_status;
    std::array<QLabel*, 6> m_panes{};
    bool m_ok = false;
};
