// The ON question window.
#include "shell/qt/onfrage_qt.h"

#include "commands/on.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "platform/qt/uihost_qt.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QtOnFrage::QtOnFrage(QWidget* eltern) : QDialog(eltern) {
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose, true);
    auto* lay = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_text->setWordWrap(true);
    lay->addWidget(m_text);
    auto* knoepfe = new QDialogButtonBox(this);
    const struct {
        const char* text;
        short antwort;
    } tab[] = {{"&Ja", ONANTWORT_JA},
               {"&Nein", ONANTWORT_NEIN},
               {"&Alle", ONANTWORT_ALLE},
               {"&Ende", ONANTWORT_ENDE}};
    for (const auto& t : tab) {
        QPushButton* b = knoepfe->addButton(QString::fromUtf8(t.text), QDialogButtonBox::ActionRole);
        // Copied by value, since the click comes long after tab and t are gone.
        const short a = t.antwort;
        connect(b, &QPushButton::clicked, this, [this, a] { Antworten(a); });
    }
    lay->addWidget(knoepfe);
}

// Covers deletion without a close, as by the parent; after a close the callback is already used
// up.
QtOnFrage::~QtOnFrage() {
    Geschlossen();
}

void QtOnFrage::Init() {
    // A negative kind takes text 0. Area 2 gives the title "<2> " and the text, area -1 the text
    // alone.
    const QString text = kalw::ToQ(Get_ResString(OnQuery_TextNr(m_frageart > 0 ? m_frageart : 0)));
    setWindowTitle(m_fragearb < 0 ? text : QStringLiteral("<%1> %2").arg(m_fragearb).arg(text));
    m_text->setText(text);
}

void QtOnFrage::Refresh() {
    if (m_frageart == -1) {
        close();
        return;
    }
    Init();
}

QString QtOnFrage::Frage() const {
    return windowTitle();
}

void QtOnFrage::Antworten(short antwort) {
    // An area outside the table passes a null document on with the answer.
    CKalDoc* doc = m_fragearb >= 0 && m_fragearb < DOKTAB_SLOTS ? doktab[m_fragearb] : nullptr;
    OnQuery_Antwort(antwort, doc);
}

// Escape arrives here too; going through close makes closeEvent end the waiting questions.
void QtOnFrage::reject() {
    close();
}

void QtOnFrage::closeEvent(QCloseEvent* e) {
    // Closing ends the questions still waiting (a kind of -1 is that already).
    if (!m_zu && m_frageart != -1) {
        // Set before the call, so that a close raised from within it does not end the questions a
        // second time.
        m_zu = true;
        OnQuery_Schliessen();
    }
    // Not the dialog's own close handling: it would reject, and reject closes.
    e->accept();
    Geschlossen();
}

void QtOnFrage::Geschlossen() {
    if (!beimSchliessen) return;
    // Emptied before it runs: closeEvent and the destructor both come here, and f may lead back
    // here, yet it is called once.
    auto f = std::move(beimSchliessen);
    beimSchliessen = nullptr;
    f();
}
