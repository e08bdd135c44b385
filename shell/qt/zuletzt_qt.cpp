// The recent-file items of the File menu.
#include "shell/qt/zuletzt_qt.h"

#include "shell/menue.h"
#include "shell/zuletzt.h"
#include "platform/qt/uihost_qt.h"

#include <QAction>
#include <QMenu>
#include <QVariant>

namespace {

// The placeholder's own text, kept on the menu the first time it is filled.
constexpr char PLATZHALTER_TEXT[] = "kalw_zuletzt_text";

// The command id travels in the action's data; an action without a numeric one, such as a
// separator, counts as 0.
int Kdo(const QAction* a) {
    bool ok = false;
    const int kdo = a->data().toInt(&ok);
    return ok ? kdo : 0;
}

bool IstZuletzt(const QAction* a) {
    const int kdo = Kdo(a);
    return kdo >= ID_DATEI_ZULETZT1 && kdo < ID_DATEI_ZULETZT1 + ZULETZT_MENUE_MAX;
}

// A '&' of a file name is no mnemonic.
QString MenueText(const std::u16string& text) {
    const QString t = kalw::ToQ(text);
    // Without a space indexOf gives -1, so nach is 0 and the whole text is escaped; "&1 a&b" has
    // nach 3 and becomes "&1 a&&b".
    const qsizetype nach = t.indexOf(QLatin1Char(' ')) + 1; // after "&1 "
    return t.left(nach) + t.mid(nach).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

void Zuletzt_MenueFuellen(QMenu* menue) {
    if (!menue) return;
    const QList<QAction*> alt = menue->actions();
    qsizetype pos = -1;
    for (qsizetype i = 0; i < alt.size(); ++i)
        if (IstZuletzt(alt[i])) {
            if (pos < 0) pos = i;
            // Stored only once, since on a later fill the item with this id may be a file entry.
            if (!menue->property(PLATZHALTER_TEXT).isValid() && Kdo(alt[i]) == ID_DATEI_ZULETZT1)
                menue->setProperty(PLATZHALTER_TEXT, alt[i]->text());
        }
    QAction* vor = nullptr;
    // The first other item behind the recent block marks the place; if none follows, vor stays
    // null and insertAction appends.
    for (qsizetype i = pos < 0 ? alt.size() : pos; i < alt.size(); ++i)
        if (!IstZuletzt(alt[i])) {
            vor = alt[i];
            break;
        }
    for (QAction* a : alt)
        if (IstZuletzt(a)) {
            menue->removeAction(a);
            // Deletion waits for the event loop, so an action still emitting its signal survives;
            // actions with another parent are only taken out.
            if (a->parent() == menue) a->deleteLater();
        }

    const std::vector<ZuletztEintrag> eintraege = Zuletzt_MenueEintraege();
    if (eintraege.empty()) {
        auto* a = new QAction(menue->property(PLATZHALTER_TEXT).toString(), menue);
        a->setData(ID_DATEI_ZULETZT1);
        a->setEnabled(Menue_Zustand({}, ID_DATEI_ZULETZT1).frei);
        menue->insertAction(vor, a);
    }
    for (const ZuletztEintrag& e : eintraege) {
        auto* a = new QAction(MenueText(e.text), menue);
        a->setData(e.kdo);
        const int kdo = e.kdo;
        QObject::connect(a, &QAction::triggered, menue, [kdo] { Zuletzt_Befehl(kdo); });
        // Inserting each entry before the same vor keeps the list's order.
        menue->insertAction(vor, a);
    }
    for (QAction* a : menue->actions())
        if (Kdo(a) == ID_DATEI_WEITERE) a->setEnabled(Menue_Zustand({}, ID_DATEI_WEITERE).frei);
}
