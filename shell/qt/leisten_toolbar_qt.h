// The toolbar of the user's own buttons (CEigToolBar): its buttons run the
// commands 32980 to 33011, and the tooltip of each is the name the user gave it,
// kept here, not a text of the program.
#pragma once

#include <QString>
#include <QToolBar>

#include <array>

class EigToolBar : public QToolBar {
  public:
    static constexpr int ERSTER_BEFEHL = 32980;
    static constexpr int KNOEPFE = 32;

    explicit EigToolBar(const QString& titel, QWidget* eltern = nullptr);

    // Name of button i (command ERSTER_BEFEHL + i).
    void Set_KnopfText(int i, const QString& text);
    const QString& KnopfText(int i) const;

  protected:
    void actionEvent(QActionEvent* e) override;
    bool eventFilter(QObject* ziel, QEvent* e) override;

  private:
    std::array<QString, KNOEPFE> m_knopftexte;
};
