// The frame of one window of a work area inside the main window: a subwindow of
// its MDI area holding a splitter of at most 2 rows and 2 columns. Each pane is an
// edit view of the area (numbered 1..8 within the area), so splitting a window
// gives the area further views. The frame owns its views.
#pragma once

#include <QMdiSubWindow>

#include <memory>
#include <vector>

class CKalDoc;
class CKalView;
class KalViewWidget;
class QSplitter;

namespace kalw {
class CViewBase;
}

class QtKalFrame : public QMdiSubWindow {
  public:
    // A frame with one view of doc. Ok() is false when the view could not be
    // created (no free view number); the frame is then to go.
    explicit QtKalFrame(CKalDoc* doc);
    ~QtKalFrame() override;
    bool Ok() const { return !m_panes.empty(); }
    CKalDoc* Doc() const { return m_doc; }

    // The views, row by row.
    std::vector<CKalView*> Views() const;
    bool Hat_View(const kalw::CViewBase* view) const;
    KalViewWidget* Widget(const kalw::CViewBase* view) const;
    // The pane that had the focus last (the first when none).
    CKalView* Aktive_View() const;

    // Splits into two rows (senkrecht false) or two columns (true). The new panes
    // get views of their own; false when already split that way or no view
    // number is left.
    bool Teilen(bool spalten);
    int Zeilen() const;
    int Spalten() const;

    // Gives up one view (its area closes it): the pane goes; the frame goes with
    // its last pane.
    void View_Schliessen(const kalw::CViewBase* view);

    // Title of the area, with ":n" when the area has several frames; a change is
    // told to the tree window (tree action 5).
    void OnUpdateFrameTitle();

    // Set while the main window places its frames, so the move is not taken as
    // the user's own arrangement.
    static bool platzierunglaeuft;

  protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    struct Pane {
        std::unique_ptr<CKalView> view;
        KalViewWidget* widget = nullptr;
        int zeile = 0, spalte = 0;
    };
    Pane* Neue_Pane(int zeile, int spalte);
    void Pane_Entfernen(size_t i);
    void Spalten_Angleichen(QSplitter* quelle);
    void Zusammenlegen(); // removes panes dragged to nothing

    CKalDoc* m_doc;
    QSplitter* m_zeilen;              // vertical: the rows
    std::vector<QSplitter*> m_reihen; // horizontal: the columns of each row
    std::vector<std::unique_ptr<Pane>> m_panes;
    CKalView* m_fokus = nullptr;
    bool m_nachmaximieren = false; // a re-maximise is queued
};
