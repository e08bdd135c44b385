// A text that behaves like a link in a web page: coloured and underlined, a
// hand cursor, its target as tooltip, red while the mouse is over it (style
// 0x02), another colour while pressed or focused and after it was followed. A
// click (on release, or on press with 0x08) or the space bar opens the target
// through the desktop's opener, which is started as a program with the address
// as its argument, never through a shell; a failure beeps.
#pragma once

#include <QColor>
#include <QLabel>

class CHyperLink : public QLabel {
  public:
    // Style bits.
    enum : unsigned {
        HL_UNTERSTRICHEN = 0x01,   // underlined text
        HL_HOVERFARBE = 0x02,      // red while the mouse is over it
        HL_ANPASSEN = 0x04,        // the control takes the size of its text
        HL_BEIDRUCK = 0x08,        // follow on button down instead of button up
        HL_FOKUSKLICK = 0x10,      // a click takes the focus
        HL_KEINHANDCURSOR = 0x20,  // the normal cursor instead of the hand
        HL_KEINEDRUCKFARBE = 0x40, // no colour of its own while pressed
        HL_STANDARD = HL_UNTERSTRICHEN | HL_ANPASSEN | HL_FOKUSKLICK,
    };

    // text is what shows, ziel what is opened: an empty one of the two takes
    // the other.
    explicit CHyperLink(const QString& text, QWidget* eltern = nullptr, const QString& ziel = QString());

    void SetLinkTarget(const QString& ziel);
    const QString& LinkTarget() const { return m_ziel; }
    // Style = (style without entfernen) plus hinzu. 0 and nothing changed when a
    // bit is in both sets, else 1.
    int SetStyleFlags(unsigned entfernen, unsigned hinzu, bool neuzeichnen = true);
    unsigned StyleFlags() const { return m_stil; }
    // With navigation off a click opens nothing.
    void SetNavigationAus(bool aus) { m_navigationaus = aus; }
    bool Besucht() const { return m_besucht; }
    // The text colour of the present state.
    QColor Farbe() const;
    // Opens the target (nothing with navigation off): true when the desktop took it.
    bool Folgen();

  protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

  private:
    void Schrift_Setzen();
    void Anpassen();
    void Farbe_Setzen();
    void Schweben(bool an);

    QString m_ziel;
    unsigned m_stil = HL_STANDARD;
    bool m_gedrueckt = false;
    bool m_schwebt = false;
    bool m_besucht = false;
    bool m_navigationaus = false;
};
