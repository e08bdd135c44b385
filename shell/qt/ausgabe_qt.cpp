#include "shell/qt/ausgabe_qt.h"

#include "platform/qt/uihost_qt.h"
#include "shell/qt/hauptfenster_qt.h"

#include <QDockWidget>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>

AusgabeFeld::AusgabeFeld(QWidget* eltern) : QPlainTextEdit(eltern) {
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    // The selection stays visible while another window has the focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
}

// On X each paint at once waits for the server: a listing of 75,000 lines, a
// paint every ten lines, took 5 s in the window, and 1.3 s with a paint at most
// once a frame. The lines themselves are in the pane at once either way.
void AusgabeFeld::Malen() {
    const int bildms = QtHauptFenster::Meldung_BildMs();
    if (bildms > 0 && m_gemalt.isValid() && m_gemalt.elapsed() < bildms) {
        viewport()->update();
        return;
    }
    viewport()->repaint();
    m_gemalt.start();
}

void AusgabeFeld::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) return e->accept();
    QPlainTextEdit::keyPressEvent(e);
}

void AusgabeFeld::keyReleaseEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) return e->accept();
    QPlainTextEdit::keyReleaseEvent(e);
}

AusgabeFeld* AusgabeRahmen::Pane(int n) const {
    return n >= 0 && n < AUSGFENSTER_ANZ ? m_panes[static_cast<size_t>(n)] : nullptr;
}

bool AusgabeRahmen::BottomBarSichtbar() {
    return m_leiste && !m_leiste->isHidden();
}

bool AusgabeRahmen::Minimiert() {
    const QWidget* haupt = m_leiste ? m_leiste->window() : nullptr;
    return haupt && haupt->isMinimized();
}

void AusgabeRahmen::Select_BottomTab(int n) {
    if (!m_tabs || n < 0 || n >= m_tabs->count()) return;
    // The protocol asks for the pane itself afterwards.
    const QSignalBlocker sperre(m_tabs);
    m_tabs->setCurrentIndex(n);
}

void AusgabeRahmen::Pane_Anfuegen(int n, std::u16string_view text) {
    AusgabeFeld* pane = Pane(n);
    if (!pane) return;
    QString t = kalw::ToQ(text);
    t.remove(QLatin1Char('\r'));
    QTextCursor c = pane->textCursor();
    c.movePosition(QTextCursor::End);
    pane->setTextCursor(c);
    pane->ensureCursorVisible();
    pane->insertPlainText(t);
    pane->ensureCursorVisible();
    pane->Malen();
}

int AusgabeRahmen::Pane_Zeilen(int n) {
    const AusgabeFeld* pane = Pane(n);
    return pane ? pane->document()->blockCount() : 0;
}

bool AusgabeRahmen::Pane_ErsteZeileWeg(int n) {
    AusgabeFeld* pane = Pane(n);
    if (!pane || pane->document()->blockCount() < 2) return false;
    QTextCursor c(pane->document()->firstBlock());
    c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    return true;
}

void AusgabeRahmen::Pane_Leeren(int n) {
    if (AusgabeFeld* pane = Pane(n)) pane->clear();
}
