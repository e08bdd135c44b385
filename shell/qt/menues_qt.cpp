// The menus, toolbars and command keys of the main window on Qt, built from the
// table of shell/menue.h. Every action carries its command id as data; whether it
// is enabled or ticked and what it does are the table's answers. This file only
// gathers the window's facts the rules read and carries out what only the window
// can do (toolbars, bars, frames, the about box).
#include "shell/qt/hauptfenster_qt.h"

#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "dialogs/qt/info_qt.h"
#include "interp/msgpump.h"
#include "platform/qt/uihost_qt.h"
#include "shell/menue.h"
#include "shell/qt/hilfe_qt.h"
#include "shell/qt/kalframe_qt.h"
#include "shell/qt/leisten_qt.h"
#include "shell/qt/leisten_toolbar_qt.h"
#include "shell/qt/usertoolbar_qt.h"
#include "shell/qt/zuletzt_qt.h"
#include "shell/zuletzt.h"
#include "view/zwischenablage.h"
#include "view/kontextmenue.h"

#include <QAction>
#include <QClipboard>
#include <QTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>

#include <algorithm>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

namespace {

// A toolbar image of our own: a short text, or a few strokes, on a 16 x 16 field.
QIcon Text_Icon(const QString& text, bool klein = false) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(40, 60, 110));
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(klein ? 12 : 17);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, text);
    return QIcon(pm);
}

// Frames as strokes: cascaded, stacked or side by side.
QIcon Anordnung_Icon(char art) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(QColor(40, 60, 110), 2));
    p.setBrush(QColor(220, 228, 245));
    if (art == 'C') {
        p.drawRect(3, 3, 18, 14);
        p.drawRect(8, 8, 18, 14);
        p.drawRect(13, 14, 16, 14);
    } else if (art == 'H') {
        p.drawRect(3, 3, 26, 11);
        p.drawRect(3, 18, 26, 11);
    } else {
        p.drawRect(3, 3, 11, 26);
        p.drawRect(18, 3, 11, 26);
    }
    return QIcon(pm);
}

// The main toolbar's pictures: standard ones of the style, the arrangements as strokes.
QIcon Haupt_Icon(const QStyle* s, std::u16string_view bild) {
    if (bild == u"Neu") return s->standardIcon(QStyle::SP_FileIcon);
    if (bild == u"Oeffnen") return s->standardIcon(QStyle::SP_DialogOpenButton);
    if (bild == u"Speichern") return s->standardIcon(QStyle::SP_DialogSaveButton);
    if (bild == u"Links") return s->standardIcon(QStyle::SP_ArrowLeft);
    if (bild == u"Rechts") return s->standardIcon(QStyle::SP_ArrowRight);
    if (bild == u"Naechster") return s->standardIcon(QStyle::SP_ArrowDown);
    if (bild == u"Vorheriger") return s->standardIcon(QStyle::SP_ArrowUp);
    if (bild == u"Drucken")
        return QIcon::fromTheme(QStringLiteral("document-print"), Text_Icon(QStringLiteral("P")));
    return Anordnung_Icon(static_cast<char>(bild.empty() ? u'C' : bild[0]));
}

void Prompt_Setzen(QAction* a, const char16_t* prompt) {
    const QString p = kalw::ToQ(prompt);
    a->setStatusTip(p.section(QLatin1Char('\n'), 0, 0));
    a->setToolTip(p.section(QLatin1Char('\n'), 1));
}

} // namespace

QAction* QtHauptFenster::Neue_Aktion(int id, const QString& text, bool mittaste) {
    auto* a = new QAction(text, this);
    a->setData(id);
    a->setCheckable(Menue_Abhakbar(id));
    // A toolbar button shares its entry's key: bound twice, Qt would run neither.
    QList<QKeySequence> tasten;
    for (const std::u16string& t : {Menue_Taste(id), Menue_Zweittaste(id)})
        if (mittaste && !t.empty())
            tasten << QKeySequence::fromString(kalw::ToQ(t), QKeySequence::PortableText);
    if (!tasten.isEmpty()) {
        a->setShortcuts(tasten);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    connect(a, &QAction::triggered, this, [this, id] { Befehl(id); });
    m_aktionen.push_back(a);
    return a;
}

bool QtHauptFenster::Taste_Befehl(const QKeyEvent& e) {
    // The table decides, not the action's state: that may date from before the
    // key changed the selection or the undo stack.
    const QKeySequence taste(e.keyCombination());
    for (QAction* a : m_aktionen)
        if (a->shortcuts().contains(taste)) {
            const int id = a->data().toInt();
            if (!Menue_Zustand(Menue_Lage(), id).frei) return false;
            Befehl(id);
            return true;
        }
    return false;
}

void Kontext_Fuellen(QMenu& qm, const KontextMenue& menue, const MenueLage& lage,
                     const std::vector<int>& gesperrt) {
    auto fuellen = [&](QMenu* m, const std::vector<KontextZeile>& zeilen, auto& selbst) -> void {
        for (const KontextZeile& z : zeilen) {
            if (z.Trenner()) {
                m->addSeparator();
            } else if (z.Popup()) {
                // A title's '&' is a character of the name, not a mnemonic.
                QString titel = kalw::ToQ(z.text);
                titel.replace(QLatin1Char('&'), QStringLiteral("&&"));
                selbst(m->addMenu(titel), z.unter, selbst);
            } else {
                QAction* a = m->addAction(kalw::ToQ(z.text));
                a->setData(z.id);
                a->setEnabled(Menue_Zustand(lage, z.id).frei &&
                              std::find(gesperrt.begin(), gesperrt.end(), z.id) == gesperrt.end());
            }
        }
    };
    fuellen(&qm, menue.zeilen, fuellen);
}

void QtHauptFenster::Kontext_Zeigen(const KontextMenue& menue, QPoint bildschirm) {
    QMenu qm(this);
    Kontext_Fuellen(qm, menue, Menue_Lage());
    m_kontextmenue = &qm;
    QAction* gewaehlt = qm.exec(bildschirm);
    m_kontextmenue = nullptr;
    if (gewaehlt && gewaehlt->data().isValid()) Befehl(gewaehlt->data().toInt());
}

QAction* QtHauptFenster::Aktion(int id) const {
    for (QAction* a : m_aktionen)
        if (a->data().toInt() == id) return a;
    return nullptr;
}

void QtHauptFenster::Menues_Erstellen() {
    for (const Menue& menue : Menue_Leiste()) {
        QMenu* oben = menuBar()->addMenu(kalw::ToQ(menue.titel));
        std::vector<QMenu*> stapel{oben};
        for (const MenueZeile& z : menue.zeilen) {
            QMenu* m = stapel.back();
            switch (z.art) {
            case MenueArt::Eintrag:
                m->addAction(Neue_Aktion(z.id, kalw::ToQ(z.text), true));
                break;
            case MenueArt::Trenner:
                m->addSeparator();
                break;
            case MenueArt::Unter: {
                QMenu* sub = m->addMenu(kalw::ToQ(z.text));
                connect(sub, &QMenu::aboutToShow, this, [this, sub] { Menue_Aktualisieren(sub); });
                stapel.push_back(sub);
                break;
            }
            case MenueArt::UnterEnde:
                stapel.pop_back();
                break;
            case MenueArt::Zuletzt: {
                // Filled from the last-used list each time the menu opens.
                QAction* platz = m->addAction(kalw::ToQ(z.text));
                platz->setData(z.id);
                platz->setEnabled(false);
                m_dateimenue = m;
                break;
            }
            case MenueArt::Leiste:
            case MenueArt::Nachladen: {
                // The bars are built after the menus (Leisten_Einhaengen puts their
                // toggles here); the languages and codes are known only after the
                // start-up, the submenu gets them when it is opened first.
                QAction* platz = m->addAction(kalw::ToQ(z.text));
                platz->setData(z.id);
                platz->setEnabled(false);
                platz->setVisible(z.art == MenueArt::Nachladen);
                break;
            }
            }
        }
        connect(oben, &QMenu::aboutToShow, this, [this, oben] { Menue_Aktualisieren(oben); });
    }
    for (int id : Menue_TastenOhneEintrag())
        addAction(Neue_Aktion(id, QString(), true));

    // The clipboard may hold data from before the start (another program's copy
    // raises no change here): it is looked at once the event loop runs, and again
    // whenever the program becomes the active one, where a user goes to paste.
    QClipboard* ablage = QGuiApplication::clipboard();
    connect(ablage, &QClipboard::dataChanged, this, [this] { Ablage_Pruefen(); });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s == Qt::ApplicationActive) Ablage_Pruefen();
    });
    QTimer::singleShot(0, this, [this] { Ablage_Pruefen(); });
}

void QtHauptFenster::Ablage_Pruefen() {
    // Asking the clipboard waits for the X server and for the program that owns
    // the clipboard. Work that hands the window system a turn (a read showing its
    // progress, where the window's first turn raises these checks) does not wait
    // for them: the look follows at the tick once the work is over, or at once
    // when a menu opens.
    if (msgpumptiefe > 0) {
        m_ablagefaellig = true;
        return;
    }
    Ablage_Lesen();
}

void QtHauptFenster::Ablage_Lesen() {
    m_ablagefaellig = false;
    // Any of the formats a paste reads: the private ones need no text beside them.
    m_zwischenablage = Check_ClipDaten() != 0;
}

void QtHauptFenster::Leisten_Einhaengen() {
    Leisten_Anbauen(this);
    for (QAction* m : menuBar()->actions()) {
        if (!m->menu()) continue;
        for (QAction* platz : m->menu()->actions()) {
            if (platz->isVisible() || platz->isSeparator()) continue;
            const int id = platz->data().toInt();
            QAction* a = Leisten_Umschalter(id);
            if (!a) continue;
            a->setData(id);
            m->menu()->insertAction(platz, a);
            m->menu()->removeAction(platz);
            platz->deleteLater();
            m_aktionen.push_back(a);
        }
    }
}

void QtHauptFenster::Toolbars_Erstellen() {
    const QStyle* s = style();
    m_haupttoolbar = addToolBar(kalw::ToQ(Get_ResString(MELD_3274)));
    m_haupttoolbar->setObjectName(QStringLiteral("HauptToolbar"));
    for (const KnopfZeile& k : Menue_HauptToolbar()) {
        if (!k.id) {
            m_haupttoolbar->addSeparator();
            continue;
        }
        QAction* a = Neue_Aktion(k.id, QString(), false);
        a->setIcon(Haupt_Icon(s, k.bild));
        Prompt_Setzen(a, k.prompt);
        m_haupttoolbar->addAction(a);
    }

    m_ansichttoolbar = addToolBar(kalw::ToQ(Get_ResString(MELD_3275)));
    m_ansichttoolbar->setObjectName(QStringLiteral("AnsichtToolbar"));
    for (const KnopfZeile& k : Menue_AnsichtToolbar()) {
        QAction* a = Neue_Aktion(k.id, QString(), false);
        const QString bild = kalw::ToQ(k.bild);
        a->setIcon(Text_Icon(bild, bild.size() > 2));
        Prompt_Setzen(a, k.prompt);
        m_ansichttoolbar->addAction(a);
    }

    // The user toolbar: its buttons come from the settings at start-up (UserToolbar_Erstellen).
    m_usertoolbar = new EigToolBar(kalw::ToQ(Get_ResString(MELD_3467)), this);
    m_usertoolbar->setObjectName(QStringLiteral("UserToolbar"));
    addToolBar(m_usertoolbar);
    m_usertoolbar->hide();
    m_userleiste = std::make_unique<QtUserToolLeiste>(m_usertoolbar, [this](int id) { Befehl(id); });
    Set_UserToolLeiste(m_userleiste.get());
}

void QtHauptFenster::Menue_Aktualisieren(QMenu* menue) {
    if (menue) {
        // Submenus filled on first opening.
        for (QAction* platz : menue->actions()) {
            const std::vector<MenueEintrag> liste = Menue_Nachladen(platz->data().toInt());
            if (liste.empty()) continue;
            for (const MenueEintrag& e : liste)
                menue->insertAction(platz, Neue_Aktion(e.id, kalw::ToQ(e.text), true));
            menue->removeAction(platz);
            platz->deleteLater();
        }
        Ablage_Lesen();
    } else if (m_ablagefaellig && msgpumptiefe == 0) {
        Ablage_Lesen();
    }
    const MenueLage lage = Menue_Lage();
    for (QAction* a : m_aktionen) {
        const MenueZustand z = Menue_Zustand(lage, a->data().toInt());
        a->setEnabled(z.frei);
        if (a->isCheckable()) a->setChecked(z.gehakt);
    }
    if (menue && menue == m_dateimenue) Zuletzt_MenueFuellen(menue);
}

void QtHauptFenster::Befehl(int id) {
    Menue_Befehl(*this, id);
}

MenueLage QtHauptFenster::Menue_Lage() const {
    MenueLage l;
    l.view = Menue_View();
    l.rahmen = Aktiver_Rahmen() != nullptr;
    l.umschalt = (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
    l.haupttoolbar = m_haupttoolbar && m_haupttoolbar->isVisible();
    l.ansichttoolbar = m_ansichttoolbar && m_ansichttoolbar->isVisible();
    l.usertoolbar = m_usertoolbar && m_usertoolbar->isVisible();
    l.usertoolbarknoepfe = utbknoepfe != 0;
    l.statuszeile = statusBar()->isVisible();
    // The bars' own toggles tick while a bar is not hidden, shown main window or not.
    l.leistereiter = Leiste_Oben() && !Leiste_Oben()->isHidden();
    l.leistebaum = Leiste_Links() && !Leiste_Links()->isHidden();
    l.leisteausgabe = Leiste_Unten() && !Leiste_Unten()->isHidden();
    l.zwischenablage = m_zwischenablage;
    return l;
}

void QtHauptFenster::Menue_Fenster(MenueHandlung handlung, int id) {
    switch (handlung) {
    case MenueHandlung::Beenden:
        close();
        return;
    case MenueHandlung::HauptToolbar:
        m_haupttoolbar->setVisible(!m_haupttoolbar->isVisible());
        return;
    case MenueHandlung::AnsichtToolbar:
        m_ansichttoolbar->setVisible(!m_ansichttoolbar->isVisible());
        return;
    case MenueHandlung::UserToolbar:
        m_usertoolbar->setVisible(!m_usertoolbar->isVisible());
        return;
    case MenueHandlung::Statuszeile:
        statusBar()->setVisible(!statusBar()->isVisible());
        return;
    case MenueHandlung::Leiste:
        if (QAction* a = Leisten_Umschalter(id)) a->trigger();
        return;
    case MenueHandlung::FensterTeilen:
        if (QtKalFrame* f = Aktiver_Rahmen()) {
            if (!f->Teilen(false)) f->Teilen(true);
        }
        return;
    case MenueHandlung::FensterSymbole:
        Anordnen(0);
        return;
    case MenueHandlung::FensterAnordnen:
        Anordnen(fensteranordnung);
        return;
    case MenueHandlung::Info:
        Info_Zeigen(this);
        return;
    case MenueHandlung::Hilfe:
        Hilfe_MenueBefehl(id);
        return;
    default:
        return;
    }
}

void QtHauptFenster::Menue_Zustaende() {
    Menue_Aktualisieren(nullptr);
}
