// The form of the question form of WINDEF and WINOUT.
#include "dialogs/qt/definedialog_qt.h"

#include "platform/qt/uihost_qt.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace {

// Builds a form at run time from a CDefineDialog model, with one label and one answer field for
// each row of m_zeilen. Basis measures the font first, because the model's Layout needs both units
// to work out the rectangles. Ok writes the fields back to the rows by index and then calls the
// model's OnOK; cancelling leaves the answers untouched.
QRect DefDlg_Rect(const CDefineDialog::Rechteck& r) {
    return QRect(r.x, r.y, r.breite, r.hoehe);
}

QString DefDlg_Id(int id) {
    return QString::number(id);
}

// The multi-line field shows line feeds; the variables keep CR LF, as typed lines
// of such a field always had.
QString Zeilen_Anzeige(const std::u16string& text) {
    QString q = kalw::ToQ(text);
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return q;
}
std::u16string Zeilen_Text(QString q) {
    // Expects bare line feeds, as toPlainText returns them: "a\nb" becomes "a\r\nb". Text that
    // already had CR LF would get a second CR.
    q.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return kalw::FromQ(q);
}

} // namespace

void QtDefineDialog::Basis(const QFont& font, int& basisx, int& basisy) {
    const QFontMetrics fm(font);
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The mean letter width, rounded: 390 pixels for the 52 letters give 390 / 26 = 15, twice the
    // mean, and (15 + 1) / 2 = 8.
    basisx = (fm.horizontalAdvance(alphabet) / 26 + 1) / 2;
    basisy = fm.height();
}

QtDefineDialog::QtDefineDialog(CDefineDialog& modell, QWidget* eltern) : QDialog(eltern), m_modell(modell) {
    setWindowTitle(kalw::ToQ(modell.Fenstertitel()));
    int basisx = 0, basisy = 0;
    Basis(font(), basisx, basisy);
    const CDefineDialog::Geometrie g = modell.Layout(basisx, basisy);

    auto* rahmen = new QGroupBox(this);
    rahmen->setObjectName(DefDlg_Id(CDefineDialog::ID_RAHMEN));
    rahmen->setGeometry(DefDlg_Rect(g.rahmen));
    // Each pass adds exactly one entry to m_antworten, so index i there is row i of the model. Ok
    // relies on this, so the rows must not change in number while the form is open.
    for (size_t i = 0; i < modell.m_zeilen.size(); ++i) {
        const CDefineDialog::Zeile& z = modell.m_zeilen[i];
        auto* prompt = new QLabel(kalw::ToQ(z.prompt), this);
        prompt->setObjectName(DefDlg_Id(CDefineDialog::ID_PROMPT + static_cast<int>(i)));
        prompt->setTextFormat(Qt::PlainText);
        prompt->setWordWrap(z.promptzeilen > 1);
        prompt->setAlignment(Qt::AlignLeft | (z.promptzeilen > 1 ? Qt::AlignTop : Qt::AlignVCenter));
        prompt->setGeometry(DefDlg_Rect(g.prompts[i]));
        m_prompts.push_back(prompt);
        QWidget* feld = nullptr;
        if (z.antwortzeilen < 2) {
            auto* zeile = new QLineEdit(kalw::ToQ(z.antwort), this);
            zeile->setObjectName(DefDlg_Id(CDefineDialog::ID_EINZEILIG + static_cast<int>(i)));
            if (z.passwort) zeile->setEchoMode(QLineEdit::Password);
            feld = zeile;
        } else {
            auto* mehr = new QPlainTextEdit(Zeilen_Anzeige(z.antwort), this);
            mehr->setObjectName(DefDlg_Id(CDefineDialog::ID_MEHRZEILIG + static_cast<int>(i)));
            // Tab moves on to the next control instead of being typed into the text.
            mehr->setTabChangesFocus(true);
            feld = mehr;
        }
        feld->setGeometry(DefDlg_Rect(g.antworten[i]));
        m_antworten.push_back(feld);
        // With a buddy, an ampersand in the prompt marks a shortcut letter that puts the focus in
        // this field.
        prompt->setBuddy(feld);
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(DefDlg_Id(kalw::ID_OK));
    ok->setGeometry(DefDlg_Rect(g.ok));
    ok->setDefault(true);
    auto* abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    abbrechen->setObjectName(DefDlg_Id(kalw::ID_CANCEL));
    abbrechen->setGeometry(DefDlg_Rect(g.abbrechen));
    connect(ok, &QPushButton::clicked, this, [this] { Ok(); });
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    if (!m_antworten.empty()) m_antworten.front()->setFocus();

    // The controls sit at fixed rectangles without a layout, so they would not follow a change of
    // size.
    setFixedSize(g.breite, g.hoehe);
    // Centred on the parent's screen, or on the primary one without a parent. A free area of 1920
    // x 1040 at the origin has its centre at (959, 519), so a form of 400 x 300 goes to (759,
    // 369).
    if (const QScreen* schirm = eltern ? eltern->screen() : QApplication::primaryScreen())
        move(schirm->availableGeometry().center() - QPoint(g.breite / 2, g.hoehe / 2));
}

void QtDefineDialog::Ok() {
    for (size_t i = 0; i < m_antworten.size(); ++i) {
        std::u16string& antwort = m_modell.m_zeilen[i].antwort;
        if (const auto* zeile = qobject_cast<QLineEdit*>(m_antworten[i]))
            antwort = kalw::FromQ(zeile->text());
        else if (const auto* mehr = qobject_cast<QPlainTextEdit*>(m_antworten[i]))
            antwort = Zeilen_Text(mehr->toPlainText());
    }
    // Called after the loop, so that OnOK finds the answers as typed in the model.
    m_modell.OnOK();
    done(kalw::ID_OK);
}

int DefineDialog_Ausfuehren(CDefineDialog& modell) {
    QtDefineDialog form(modell, QApplication::activeWindow());
    const int ergebnis = form.exec();
    // Abbrechen and Escape both end through reject and so become ID_CANCEL.
    return ergebnis == QDialog::Rejected ? kalw::ID_CANCEL : ergebnis;
}
