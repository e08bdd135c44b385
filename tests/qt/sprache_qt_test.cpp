// Qt's own texts follow the program's interface language: a box of the Qt host
// shows Ja/Nein while the interface is German and Yes/No while it is English,
// and setting the language through the message tables tells the host.
#include "core/meldung.h"
#include "platform/qt/uihost_qt.h"
#include "platform/ustring.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "qtargs.h"

namespace {

// The texts of the buttons of the box the host shows; answers No. Whatever the
// host shows instead is closed after the failure is noted, so that a wrong box
// fails the test at once instead of waiting for an answer.
QStringList Knoepfe(kalw::QtUiHost& host) {
    QStringList texte;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* box = qobject_cast<QMessageBox*>(modal);
        QAbstractButton* nein = box ? box->button(QMessageBox::No) : nullptr;
        if (box)
            for (QAbstractButton* b : box->buttons())
                texte.push_back(b->text().remove(QLatin1Char('&')));
        if (nein) {
            nein->click();
            return;
        }
        ADD_FAILURE() << (box ? "the box has no No button" : "no message box is shown");
        for (QWidget* w : modal ? QWidgetList{modal} : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->reject();
            else if (w->isVisible()) w->close();
    });
    kalw::BoxRequest frage;
    frage.text = u"Weiter?";
    frage.buttons = kalw::BOX_YESNO;
    EXPECT_EQ(kalw::ID_NO, host.MessageBox(frage));
    texte.sort();
    return texte;
}

TEST(QtSprache, TheStandardButtonsSpeakTheInterfacesLanguage) {
    auto app = std::make_unique<QApplication>(testargs::argc, testargs::argv);
    kalw::QtUiHost host;
    host.SetLanguage(false);
    EXPECT_EQ(QStringList({QStringLiteral("Ja"), QStringLiteral("Nein")}), Knoepfe(host));
    host.SetLanguage(true);
    EXPECT_EQ(QStringList({QStringLiteral("No"), QStringLiteral("Yes")}), Knoepfe(host));
    host.SetLanguage(false);
    EXPECT_EQ(QStringList({QStringLiteral("Ja"), QStringLiteral("Nein")}), Knoepfe(host));
}

class Merker : public kalw::HeadlessUiHost {
  public:
    std::vector<bool> sprachen;
    void SetLanguage(bool english) override { sprachen.push_back(english); }
};

TEST(QtSprache, TheMessageTablesTellTheHostTheLanguage) {
    Merker host;
    host.echoToStderr = false;
    kalw::SetUi(&host);
    Set_ResSprache(SPRACHE_DEU, {});
    EXPECT_EQ(0,
              Set_ResSprache(SPRACHE_ENG, kalw::Utf8ToU16(KALW_SOURCE_DIR + "/resources/data/kalw_en.txt")));
    EXPECT_EQ(1, Set_ResSprache(SPRACHE_ENG, u"/nonexistent/kalw_en.txt")); // stays English, nothing told
    Set_ResSprache(SPRACHE_DEU, {});
    kalw::SetUi(nullptr);
    EXPECT_EQ(std::vector<bool>({false, true, false}), host.sprachen);
}

} // namespace
