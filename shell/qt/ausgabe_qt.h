// The output panes of the bottom bar: read-only text fields that swallow Esc, so
// that the key does not reach the main window, and the protocol's view of them
// (AusgRahmen), which the bottom bar installs.
#pragma once

#include "core/protokoll.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>

#include <array>

class QDockWidget;
class QTabBar;

// One output pane (CEigEdit).
class AusgabeFeld : public QPlainTextEdit {
  public:
    explicit AusgabeFeld(QWidget* eltern);
    // Paints the new lines at once, or at the next events when the last paint
    // was less than a display frame ago (QtHauptFenster::Meldung_BildMs).
    void Malen();

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

  private:
    QElapsedTimer m_gemalt; // since the last paint at once
};

// What the protocol asks of the bottom bar.
class AusgabeRahmen : public AusgRahmen {
  public:
    AusgabeRahmen(QDockWidget* leiste, QTabBar* tabs, const std::array<AusgabeFeld*, AUSGFENSTER_ANZ>& panes)
        : m_leiste(leiste), m_tabs(tabs), m_panes(panes) {}
    bool BottomBarSichtbar() override;
    bool Minimiert() override;
    void Select_BottomTab(int n) override;
    void Pane_Anfuegen(int n, std::u16string_view text) override;
    int Pane_Zeilen(int n) override;
    bool Pane_ErsteZeileWeg(int n) override;
    void Pane_Leeren(int n) override;

  private:
    AusgabeFeld* Pane(int n) const;
    QDockWidget* m_leiste;
    QTabBar* m_tabs;
    std::array<AusgabeFeld*, AUSGFENSTER_ANZ> m_panes;
};
