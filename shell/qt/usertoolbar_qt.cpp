// Builds the user toolbar's actions from the loader's button list. Each action
// carries its command id as data, its name as status prompt and, through the
// toolbar's own texts, as tooltip.
#include "shell/qt/usertoolbar_qt.h"

#include "platform/qt/uihost_qt.h"
#include "shell/qt/leisten_toolbar_qt.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QStyle>

#include <array>
#include <utility>

namespace {

constexpr int BILD = 16;

// The editor's own images, by number: the editor, a file, the desktop's opener, a
// folder, a command run, a refresh, a start, a list.
QImage Eigenes_Bild(int index) {
    static constexpr std::array<QStyle::StandardPixmap, 8> BILDER = {
        QStyle::SP_ComputerIcon,      QStyle::SP_FileIcon,
        QStyle::SP_DesktopIcon,       QStyle::SP_DirIcon,
        QStyle::SP_DialogApplyButton, QStyle::SP_BrowserReload,
        QStyle::SP_MediaPlay,         QStyle::SP_FileDialogDetailedView};
    const size_t n = static_cast<size_t>(index < 0 ? 0 : index) % BILDER.size();
    return QApplication::style()->standardIcon(BILDER[n]).pixmap(BILD, BILD).toImage();
}

QImage Datei_Bild(const QString& datei, int index) {
    QImageReader leser(datei);
    if (index > 0 && !leser.jumpToImage(index)) return {};
    return leser.read();
}

} // namespace

QIcon UserKnopf_Icon(const UserToolKnopf& knopf) {
    QImage bild;
    if (knopf.eigenes)
        bild = Eigenes_Bild(knopf.iconindex);
    else if (!knopf.iconfile.empty())
        bild = Datei_Bild(kalw::ToQ(knopf.iconfile), knopf.iconindex);
    if (bild.isNull()) {
        bild = QImage(BILD, BILD, QImage::Format_RGB32);
        bild.fill(QColor(127, 127, 127));
    }
    return QIcon(QPixmap::fromImage(bild.scaled(BILD, BILD, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

QtUserToolLeiste::QtUserToolLeiste(EigToolBar* leiste, std::function<void(int)> befehl)
    : m_leiste(leiste), m_befehl(std::move(befehl)) {}

void QtUserToolLeiste::Knoepfe_Setzen(const std::vector<UserToolKnopf>& knoepfe) {
    for (QAction* a : m_leiste->actions()) {
        m_leiste->removeAction(a);
        a->deleteLater();
    }
    for (int i = 0; i < EigToolBar::KNOEPFE; ++i)
        m_leiste->Set_KnopfText(i, {});
    for (const UserToolKnopf& k : knoepfe) {
        if (k.befehl == 0) {
            m_leiste->addSeparator();
            continue;
        }
        const QString name = kalw::ToQ(k.name);
        auto* a = new QAction(UserKnopf_Icon(k), name, m_leiste);
        a->setData(k.befehl);
        a->setStatusTip(name);
        m_leiste->Set_KnopfText(k.befehl - EigToolBar::ERSTER_BEFEHL, name);
        QObject::connect(a, &QAction::triggered, m_leiste, [this, id = k.befehl] { m_befehl(id); });
        m_leiste->addAction(a);
    }
}

void QtUserToolLeiste::Zeigen(bool zeigen) {
    m_leiste->setVisible(zeigen);
}
