// The form of the encoding question.
#include "dialogs/qt/unicodefrage_qt.h"

#include "platform/qt/uihost_qt.h"
#include "platform/uihost.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Asks in which encoding a file is to be taken and returns the id of the button pressed. The
// constructor reads the texts and labels from the model once and keeps no reference to it. Each
// button carries its id as its object name, by which Knopf() finds it again, and ends the form
// with that id.
QLabel* UniFrage_Text(const std::u16string& text, const char* name, QWidget* eltern) {
    auto* l = new QLabel(kalw::ToQ(text), eltern);
    l->setObjectName(QString::fromLatin1(name));
    // Without this QLabel guesses the format, and a text that looks like markup would be rendered
    // instead of shown as it is.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

} // namespace

QtUnicodeFrage::QtUnicodeFrage(const CUnicodeFrage& modell, QWidget* eltern) : QDialog(eltern) {
    setWindowTitle(QStringLiteral("Auswahl des Unicode-Formates"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(UniFrage_Text(modell.m_dateiname, "1501", this));
    layout->addWidget(UniFrage_Text(modell.m_fragetext, "1497", this));

    auto* reihe = new QHBoxLayout;
    reihe->addStretch(1);
    const struct {
        int id;
        QString text;
    } knoepfe[] = {
        {UNIFRAGE_CHAR, QStringLiteral("CHAR")},
        {UNIFRAGE_USER, kalw::ToQ(modell.m_userlabel)},
        {UNIFRAGE_HEADER, kalw::ToQ(modell.m_headerlabel)},
        {kalw::ID_CANCEL, QStringLiteral("Abbrechen")},
    };
    for (const auto& k : knoepfe) {
        auto* b = new QPushButton(k.text, this);
        b->setObjectName(QString::number(k.id));
        // Otherwise a button with the focus would become the default one. With this off, Enter
        // chooses CHAR wherever the focus is, while the space bar presses the focused button.
        b->setAutoDefault(false);
        // A copy for the lambda, which runs long after the local table is gone.
        const int id = k.id;
        connect(b, &QPushButton::clicked, this, [this, id] { done(id); });
        reihe->addWidget(b);
    }
    // Must follow the loop, since Knopf() can find only buttons that already exist.
    Knopf(UNIFRAGE_CHAR)->setDefault(true);
    layout->addLayout(reihe);
    setMinimumWidth(480);
}

// Returns null when no button has this id.
QPushButton* QtUnicodeFrage::Knopf(int id) const {
    return findChild<QPushButton*>(QString::number(id));
}

int UnicodeFrage_Ausfuehren(CUnicodeFrage& modell) {
    QtUnicodeFrage form(modell, QApplication::activeWindow());
    const int ergebnis = form.exec();
    // QDialog::reject (Escape, the close button) ends with 0.
    return ergebnis == UNIFRAGE_CHAR || ergebnis == UNIFRAGE_USER || ergebnis == UNIFRAGE_HEADER
               ? ergebnis
               : kalw::ID_CANCEL;
}
