// The about box.
#include "dialogs/qt/info_qt.h"

#include "core/arbhilf.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "dialogs/qt/hyperlink_qt.h"
#include "shell/programminfo.h"
#include "platform/qt/uihost_qt.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A link that opens its address through the desktop, never inside the program.
CHyperLink* Verweis(const QString& text, const QUrl& ziel, const QString& name, QWidget* eltern) {
    // An empty address gives an empty string here, and CHyperLink would then take the visible text
    // as its target, so ziel should hold a real address.
    auto* l = new CHyperLink(text, eltern, ziel.toString());
    l->setObjectName(name);
    return l;
}

} // namespace

QUrl QtInfoDialog::Homepage() {
    return QUrl(QString::fromLatin1(INFO_HOMEPAGE));
}

QUrl QtInfoDialog::Lizenzen() {
    // The file name is appended without a separator, so loadpath has to end in one.
    // absoluteFilePath() resolves a relative loadpath against the current directory and does not
    // check that the file exists.
    return QUrl::fromLocalFile(
        QFileInfo(kalw::ToQ(loadpath + u"license.opensource.html")).absoluteFilePath());
}

QtInfoDialog::QtInfoDialog(QWidget* eltern) : QDialog(eltern) {
    setWindowTitle(QStringLiteral("Info über KALW"));
    auto* layout = new QVBoxLayout(this);

    auto* titel = new QLabel(QStringLiteral("KAL für Windows"), this);
    titel->setObjectName(QStringLiteral("titel"));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(24);
    f.setWeight(QFont::ExtraBold);
    titel->setFont(f);
    // A label normally leaves its background to the parent. Without this the blue set as Window
    // colour below would not be painted.
    titel->setAutoFillBackground(true);
    QPalette p = titel->palette();
    p.setColor(QPalette::Window, QColor(0, 0, 255));
    p.setColor(QPalette::WindowText, QColor(255, 0, 0));
    titel->setPalette(p);
    titel->setAlignment(Qt::AlignCenter);
    layout->addWidget(titel);

    auto* version = new QLabel(kalw::ToQ(Programm_InfoVersion()), this);
    version->setObjectName(QStringLiteral("version"));
    // By default a QLabel guesses whether its text is rich text. Fixed to plain text, characters
    // such as < in the version show as they are.
    version->setTextFormat(Qt::PlainText);
    layout->addWidget(version);

    auto* benutzer = new QGridLayout;
    benutzer->addWidget(new QLabel(kalw::ToQ(Get_ResString(MELD_3268)), this), 0, 0);
    auto* name = new QLabel(kalw::ToQ(benutzername), this);
    name->setObjectName(QStringLiteral("benutzer"));
    // The user name is data as well, so markup in it must not be interpreted.
    name->setTextFormat(Qt::PlainText);
    benutzer->addWidget(name, 0, 1);
    layout->addLayout(benutzer);

    layout->addWidget(Verweis(QStringLiteral("ZUB Homepage"), Homepage(), QStringLiteral("homepage"), this));
    layout->addWidget(
        Verweis(QStringLiteral("OpenSource Lizenzen"), Lizenzen(), QStringLiteral("lizenzen"), this));

    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(knoepfe);
    // A focused link shows its pressed colour: the box opens with the focus on OK.
    knoepfe->button(QDialogButtonBox::Ok)->setFocus();
}

void Info_Zeigen(QWidget* eltern) {
    // exec() blocks until the box is closed. Its result is dropped because OK and Escape lead to
    // the same next step.
    QtInfoDialog box(eltern);
    box.exec();
    // This has to follow exec(): while the modal box is open, it holds the focus.
    if (embeddingmodus) Set_FocusView(nullptr);
}
