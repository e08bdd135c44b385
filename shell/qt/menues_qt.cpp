// The menus and toolbars of the main window and what their commands do. Every
// action carries its command id as data, so the id reaches the help and the
// handlers. Commands whose dialog is not built yet say so when chosen.
#include "shell/qt/hauptfenster_qt.h"

#include "commands/fenster.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/undo.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "fileio/dateimenue.h"
#include "interp/kdotext.h"
#include "interp/msgpump.h"
#include "platform/format.h"
#include "dialogs/qt/info_qt.h"
#include "shell/kalapp.h"
#include "shell/qt/hilfe_qt.h"
#include "shell/qt/leisten_qt.h"
#include "shell/qt/zuletzt_qt.h"
#include "shell/zuletzt.h"
#include "shell/qt/kalframe_qt.h"
#include "view/anzeige.h"
#include "view/kalview.h"
#include "view/loeschen.h"
#include "view/schrift.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <algorithm>

namespace {

// Command ids of the main window's own menu entries.
constexpr size_t VIEWS_MAX = 8; // views of one area
constexpr int ID_DATEI_NEU = 57600;
constexpr int ID_DATEI_OEFFNEN = 57601;
constexpr int ID_DATEI_SCHLIESSEN = 57602;
constexpr int ID_DATEI_SPEICHERN = 57603;
constexpr int ID_DATEI_SPEICHERNUNTER = 57604;
constexpr int ID_DATEI_ANHAENGEN = 32775;
constexpr int ID_DATEI_ALLESSPEICHERN = 32798;
constexpr int ID_DATEI_OEFFNENMEHRFACH = 32796;
constexpr int ID_DATEI_LOESCHEN = 32795;
constexpr int ID_DATEI_SPEICHERNMEHRFACH = 32797;
constexpr int ID_DATEI_DRUCKEN = 57607;
constexpr int ID_DATEI_DRUCKEREINR = 57606;
constexpr int ID_BEENDEN = 57665;
constexpr int ID_FENSTER_NEU = 57648;
constexpr int ID_FENSTER_SYMBOLE = 57649;
constexpr int ID_FENSTER_TEILEN = 57653;
constexpr int ID_HAUPTTOOLBAR = 59392;
constexpr int ID_STATUSZEILE = 59393;
constexpr int ID_ANSICHTTOOLBAR = 32848;
constexpr int ID_USERTOOLBAR = 32979;
constexpr int ID_HAUPTTOOLBAR_SCHALTER = 33025;
constexpr int ID_INFO = 57664;
constexpr int ID_HILFE_INHALT = 32922;
constexpr int ID_HILFE_BENUTZEN = 33044;
constexpr int ID_HILFE_KONTEXT = 33043;
constexpr int ID_RUECKGAENGIG = 57643;
constexpr int ID_WIEDERHERSTELLEN = 57644;
constexpr int ID_KOPIEREN = 57634;
constexpr int ID_AUSSCHNEIDEN = 57635;
constexpr int ID_EINFUEGEN = 57637;
constexpr int ID_UEBERSCHREIBEN = 32786;
constexpr int ID_SELE_LOESCHEN = 32787;
constexpr int ID_DESELEKTIEREN = 32788;
constexpr int ID_RADIEREN = 32838;
constexpr int ID_ABBRECHEN = 32840; // the cancel entry
constexpr int ID_UEBERSCHREIBBAR = 32836;

// Commands that act on the view's selection: enabled only while it has one (the
// command field's included); Überschreibbar only for records or characters.
constexpr int MIT_SELEKTION[] = {ID_KOPIEREN, ID_AUSSCHNEIDEN, ID_SELE_LOESCHEN, ID_DESELEKTIEREN, ID_RADIEREN,
                                 ID_UEBERSCHREIBBAR};

// The font commands have keys but no menu entries.
const struct {
    int id;
    QKeyCombination taste;
} SCHRIFTTASTEN[] = {
    {ID_SCHRIFT_GROESSER, Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus},
    {ID_SCHRIFT_KLEINER, Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus},
    {ID_SCHRIFT_BREITER, Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier | Qt::Key_Plus},
    {ID_SCHRIFT_SCHMALER, Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier | Qt::Key_Minus},
    {ID_SCHRIFT_FETT, Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_B},
    {ID_SCHRIFT_KURSIV, Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_I},
};

struct Eintrag {
    int id; // 0 separator, -1 submenu start, -2 submenu end
    const char* text;
};

// Entries whose handler comes with its dialog: they say so when chosen.
constexpr int SPAETER[] = {ID_DATEI_OEFFNENMEHRFACH,
                           ID_DATEI_LOESCHEN,
                           ID_DATEI_SPEICHERNMEHRFACH,
                           ID_DATEI_DRUCKEN,
                           ID_DATEI_DRUCKEREINR,
                           ID_UEBERSCHREIBBAR,
                           32834,
                           32804,
                           32826,
                           32844,
                           32835,
                           32810,
                           32808,
                           32815,
                           32809,
                           32807,
                           32825,
                           32816,
                           32822,
                           32824,
                           32821,
                           ID_USERTOOLBAR,
                           ID_KOPIEREN,
                           ID_AUSSCHNEIDEN,
                           ID_EINFUEGEN,
                           ID_UEBERSCHREIBEN,
                           ID_SELE_LOESCHEN};

bool Mit_Selektion(int id) {
    return std::find(std::begin(MIT_SELEKTION), std::end(MIT_SELEKTION), id) != std::end(MIT_SELEKTION);
}

// Whether a selection command may run in the view now.
bool Selektion_Freigabe(CKalView* view, int id) {
    if (!view) return false;
    if (id == ID_UEBERSCHREIBBAR) return view->m_sele.zeilen != 0 || view->m_sele.art != 0;
    return view->OnUpdateSel();
}

// The menus in the order of the menu bar.
const std::vector<std::pair<const char*, std::vector<Eintrag>>>& Menuetabelle() {
    static const std::vector<std::pair<const char*, std::vector<Eintrag>>> tab = {
        {"&Datei",
         {{ID_DATEI_NEU, "&Neu\tStrg+N"},
          {ID_DATEI_OEFFNEN, "Ö&ffnen...\tStrg+O"},
          {ID_DATEI_OEFFNENMEHRFACH, "Öffnen &mehrfach..."},
          {ID_DATEI_ANHAENGEN, "An&hängen...\tStrg+H"},
          {ID_DATEI_SCHLIESSEN, "S&chließen"},
          {0, nullptr},
          {ID_DATEI_SPEICHERN, "&Speichern\tStrg+S"},
          {ID_DATEI_SPEICHERNUNTER, "Speichern &unter..."},
          {ID_DATEI_SPEICHERNMEHRFACH, "Speichern meh&rfach..."},
          {ID_DATEI_ALLESSPEICHERN, "Alles s&peichern"},
          {0, nullptr},
          {ID_DATEI_LOESCHEN, "&Löschen..."},
          {0, nullptr},
          {ID_DATEI_DRUCKEN, "&Drucken...\tStrg+P"},
          {ID_DATEI_DRUCKEREINR, "D&ruckereinrichtung..."},
          {0, nullptr},
          {-3, nullptr}, // the place of the last-used files
          {ID_DATEI_WEITERE, "&Weitere Dateien..."},
          {0, nullptr},
          {ID_BEENDEN, "&Beenden"}}},
        {"&Bearbeiten",
         {{ID_RUECKGAENGIG, "&Rückgängig\tStrg+Z"},
          {ID_WIEDERHERSTELLEN, "&Wiederherstellen\tStrg+Y"},
          {0, nullptr},
          {ID_AUSSCHNEIDEN, "&Ausschneiden\tStrg+X"},
          {ID_KOPIEREN, "&Kopieren\tStrg+C"},
          {ID_EINFUEGEN, "Ein&fügen\tStrg+V"},
          {ID_UEBERSCHREIBEN, "Ü&berschreiben\tStrg+U"},
          {ID_SELE_LOESCHEN, "&Löschen"},
          {ID_DESELEKTIEREN, "&Deselektieren\tEsc"},
          {ID_RADIEREN, "Radiere&n\tStrg+Space"},
          {0, nullptr},
          {ID_ANZ_RECHTECK, "Rechteck &markieren\tAlt+Maus"},
          {ID_UEBERSCHREIBBAR, "&Überschreibbar\tMark. X"},
          {0, nullptr},
          {32834, "&Gehe zu\tKdo. #n"},
          {32804, "&Treffer deselektieren\tKdo. DMA"}}},
        {"&Ansicht",
         {{-1, "&Toolbars"},
          {ID_HAUPTTOOLBAR, "&Haupt-Toolbar"},
          {ID_ANSICHTTOOLBAR, "&Ansicht-Toolbar"},
          {ID_USERTOOLBAR, "&User-Toolbar"},
          {-2, nullptr},
          {ID_STATUSZEILE, "St&atuszeile"},
          {ID_ANSICHTTOOLBAR, "&Ansicht-Toolbar"},
          {-6, nullptr}, // the toggles of the docking bars
          {0, nullptr},
          {ID_ANZ_KLEIN, "&Kleinbuchstaben"},
          {ID_ANZ_HEXA, "&Hexadezimal"},
          {-1, "Syntax-Highlighting"},
          {ID_ANZ_SYHILI, "Aktiv"},
          {0, nullptr},
          {-4, nullptr}, // the languages
          {-2, nullptr},
          {-1, "&Cursor-Darstellung"},
          {ID_ANZ_EINF_VOLL, "Einf-&Voll"},
          {ID_ANZ_EINF_SENK, "Einf-&Senkrecht"},
          {ID_ANZ_EINF_WAAG, "Einf-&Waagrecht"},
          {0, nullptr},
          {ID_ANZ_UEB_VOLL, "Ueb-V&oll"},
          {ID_ANZ_UEB_SENK, "Ueb-S&enkrecht"},
          {ID_ANZ_UEB_WAAG, "Ueb-W&aagrecht"},
          {-2, nullptr},
          {-1, "Zeilenn&ummern"},
          {ID_ANZ_NUMMER6, "&6-stellig"},
          {ID_ANZ_NUMMER8, "&8-stellig"},
          {ID_ANZ_NUMMERAUS, "&Keine"},
          {-2, nullptr},
          {-1, "Satz&ende-Darstellung"},
          {ID_ANZ_ENDEKEIN, "&Keine"},
          {ID_ANZ_ENDEZEICHEN, "&Satzende-Zeichen"},
          {ID_ANZ_ENDENIL, "&Nil-Zeichen"},
          {-2, nullptr},
          {ID_ANZ_SKALA, "Zei&lenlineal"},
          {ID_ANZ_LANG, "&Zeilenumbruch"},
          {ID_ANZ_SCROLLSENK, "Scrollbar &senkrecht"},
          {ID_ANZ_SCROLLWAAG, "Scrollbar &waagrecht"},
          {-1, "A&nzeige-Code"},
          {-5, nullptr}, // the codes
          {-2, nullptr}}},
        {"&Funktionen",
         {{32825, "K&opieren / Verschieben..."},
          {32826, "&Löschen gleicher Sätze..."},
          {0, nullptr},
          {32844, "&Code-Umsetzung..."},
          {32835, "&Klein- / Großbuchstaben..."},
          {32815, "&Prefix / Suffix..."},
          {32807, "Sp&alten..."},
          {32816, "&Formatieren..."},
          {0, nullptr},
          {32808, "&Numerierung..."},
          {32809, "&Sortieren..."},
          {32810, "&Vergleichen..."}}},
        {"&Extras",
         {{32822, "&Dateienliste für Schreiben mehrfach..."},
          {32824, "&Kommandogedächtnis..."},
          {32821, "&Programmtasten..."},
          {0, nullptr},
          {ID_ABBRECHEN, "Pro&zedur oder WAIT abbrechen..."}}},
        {"&Optionen",
         {{ID_ANZ_WORT, "&Word-Modus"},
          {ID_ANZ_VOLLBILD, "&Vollbild-Modus"},
          {ID_ANZ_LOWER, "&Klein-/Gross"}}},
        {"F&enster",
         {{ID_FENSTER_NEU, "&Neues Fenster"},
          {ID_FENSTER_TEILEN, "&Teilen"},
          {0, nullptr},
          {ID_FENSTER_UEBERLAPPEND, "&Überlappend"},
          {ID_FENSTER_UNTEREINANDER, "&Untereinander"},
          {ID_FENSTER_NEBENEINANDER, "N&ebeneinander"},
          {ID_FENSTER_SYMBOLE, "&Symbole anordnen"},
          {0, nullptr},
          {ID_NAECHSTER_ARB, "N&ächster Arbeitsbereich"},
          {ID_VORHERIGER_ARB, "V&orheriger Arbeitsbereich"},
          {ID_NAECHSTE_VIEW, "Nä&chste View"},
          {ID_VORHERIGE_VIEW, "Vor&herige View"}}},
        {"&Hilfe",
         {{ID_HILFE_INHALT, "&Inhalt..."},
          {ID_HILFE_BENUTZEN, "&Hilfe benutzen..."},
          {ID_HILFE_KONTEXT, "&Kontexthilfe\tF1"},
          {0, nullptr},
          {ID_INFO, "&Info über KALW..."}}},
    };
    return tab;
}

bool Ist_Schalter(int id) {
    return (id >= ID_ANZ_CODE && id <= ID_ANZ_CODE_LETZT) ||
           (id >= ID_ANZ_SPRACHE && id <= ID_ANZ_SPRACHE_LETZT) || id == ID_ANZ_KLEIN || id == ID_ANZ_HEXA ||
           id == ID_ANZ_SYHILI || id == ID_ANZ_EINF_VOLL || id == ID_ANZ_EINF_SENK ||
           id == ID_ANZ_EINF_WAAG || id == ID_ANZ_UEB_VOLL || id == ID_ANZ_UEB_SENK ||
           id == ID_ANZ_UEB_WAAG || id == ID_ANZ_NUMMER6 || id == ID_ANZ_NUMMER8 || id == ID_ANZ_NUMMERAUS ||
           id == ID_ANZ_NUMMERSCHRITT || id == ID_ANZ_ENDEKEIN || id == ID_ANZ_ENDEZEICHEN ||
           id == ID_ANZ_ENDENIL || id == ID_ANZ_SKALA || id == ID_ANZ_LANG || id == ID_ANZ_SCROLLSENK ||
           id == ID_ANZ_SCROLLWAAG || id == ID_ANZ_WORT || id == ID_ANZ_VOLLBILD || id == ID_ANZ_LOWER ||
           id == ID_ANZ_RECHTECK || id == ID_ANZ_SDFTEST || id == ID_ANZ_KLEINSCHR || id == ID_ANZ_GROSSSCHR;
}

// Toolbar switches that act once rather than toggle.
bool Ist_Knopf(int id) {
    return id == ID_ANZ_SDFTEST || id == ID_ANZ_KLEINSCHR || id == ID_ANZ_GROSSSCHR;
}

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

void Spaeter_Melden(const QString& text) {
    QString name = text.section(QLatin1Char('\t'), 0, 0);
    name.remove(QLatin1Char('&'));
    Box_Info(kalw::Str_Format(Get_ResString(MELD_3592), kalw::FromQ(name)));
}

} // namespace

QAction* QtHauptFenster::Neue_Aktion(int id, const QString& text) {
    auto* a = new QAction(text, this);
    a->setData(id);
    // The text behind a tab names the accelerator: Strg+ keys and F1 are bound here,
    // before the view sees them; texts such as "Esc" or "Alt+Maus" only name what
    // the view does itself.
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0) {
        QString taste = text.mid(tab + 1);
        if (taste.startsWith(QStringLiteral("Strg+")) || taste == QStringLiteral("F1")) {
            taste.replace(QStringLiteral("Strg+"), QStringLiteral("Ctrl+"));
            a->setShortcut(QKeySequence::fromString(taste, QKeySequence::PortableText));
            a->setShortcutContext(Qt::WindowShortcut);
        }
    }
    connect(a, &QAction::triggered, this, [this, id] { Befehl(id); });
    m_aktionen.push_back(a);
    return a;
}

bool QtHauptFenster::Taste_Befehl(const QKeyEvent& e) {
    const QKeySequence taste(e.keyCombination());
    for (QAction* a : m_aktionen)
        if (a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut() == taste) {
            a->trigger();
            return true;
        }
    return false;
}

QAction* QtHauptFenster::Aktion(int id) const {
    for (QAction* a : m_aktionen)
        if (a->data().toInt() == id) return a;
    return nullptr;
}

void QtHauptFenster::Menues_Erstellen() {
    for (const auto& [titel, eintraege] : Menuetabelle()) {
        QMenu* menue = menuBar()->addMenu(QString::fromUtf8(titel));
        if (std::string_view(titel) == "&Datei") m_dateimenue = menue;
        std::vector<QMenu*> stapel{menue};
        for (const Eintrag& e : eintraege) {
            QMenu* m = stapel.back();
            if (e.id == 0) {
                m->addSeparator();
            } else if (e.id == -1) {
                QMenu* sub = m->addMenu(QString::fromUtf8(e.text));
                connect(sub, &QMenu::aboutToShow, this, [this, sub] { Menue_Aktualisieren(sub); });
                stapel.push_back(sub);
            } else if (e.id == -2) {
                stapel.pop_back();
            } else if (e.id == -3) {
                // Filled from the last-used list each time the menu opens.
                QAction* platz = m->addAction(QStringLiteral("Zuletzt benutzte Datei"));
                platz->setData(ID_DATEI_ZULETZT1);
                platz->setEnabled(false);
            } else if (e.id == -6) {
                // The bars are built after the menus: Leisten_Einhaengen puts their
                // toggles here.
                QAction* platz = m->addAction(QString());
                platz->setData(-6);
                platz->setVisible(false);
            } else if (e.id == -4 || e.id == -5) {
                // The languages and codes are known only after the start-up: the
                // submenu gets its entries when it is opened first.
                QAction* platz = m->addAction(QStringLiteral("Neu"));
                platz->setData(e.id == -4 ? 32938 : 33022);
                platz->setEnabled(false);
            } else {
                QAction* a = Neue_Aktion(e.id, QString::fromUtf8(e.text));
                a->setCheckable(Ist_Schalter(e.id) || e.id == ID_HAUPTTOOLBAR || e.id == ID_STATUSZEILE ||
                                e.id == ID_ANSICHTTOOLBAR || e.id == ID_USERTOOLBAR);
                m->addAction(a);
            }
        }
        connect(menue, &QMenu::aboutToShow, this, [this, menue] { Menue_Aktualisieren(menue); });
    }
    // Keys without an entry act through actions of the window itself.
    for (const auto& t : SCHRIFTTASTEN) {
        QAction* a = Neue_Aktion(t.id, QString());
        a->setShortcut(QKeySequence(t.taste));
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
}

void QtHauptFenster::Leisten_Einhaengen() {
    Leisten_Anbauen(this);
    for (QAction* m : menuBar()->actions()) {
        if (!m->menu()) continue;
        for (QAction* platz : m->menu()->actions()) {
            if (platz->data().toInt() != -6) continue;
            for (int bar : {BEFEHL_AUSGABE, BEFEHL_REITER, BEFEHL_BAUM})
                if (QAction* a = Leisten_Umschalter(bar)) m->menu()->insertAction(platz, a);
            return;
        }
    }
}

void QtHauptFenster::Toolbars_Erstellen() {
    const QStyle* s = style();
    m_haupttoolbar = addToolBar(kalw::ToQ(Get_ResString(MELD_3274)));
    m_haupttoolbar->setObjectName(QStringLiteral("HauptToolbar"));
    const struct {
        int id;
        QIcon icon;
        const char* prompt;
    } haupt[] = {
        {ID_DATEI_NEU, s->standardIcon(QStyle::SP_FileIcon), "Neuer Arbeitsbereich\nNeu"},
        {ID_DATEI_OEFFNEN, s->standardIcon(QStyle::SP_DialogOpenButton), "Datei öffnen\nÖffnen"},
        {ID_DATEI_SPEICHERN, s->standardIcon(QStyle::SP_DialogSaveButton),
         "Arbeitsbereich speichern\nSpeichern"},
        {0, {}, nullptr},
        {ID_VORHERIGER_ARBVIEW, s->standardIcon(QStyle::SP_ArrowLeft),
         "Vorheriger Arb/View\nVorherige View; Shift: vorheriger Arbeitsbereich"},
        {ID_NAECHSTER_ARBVIEW, s->standardIcon(QStyle::SP_ArrowRight),
         "Nächster Arb/View\nNächste View; Shift: nächster Arbeitsbereich"},
        {0, {}, nullptr},
        {ID_FENSTER_UEBERLAPPEND, Anordnung_Icon('C'), "Fenster überlappend anordnen\nÜberlappend"},
        {ID_FENSTER_UNTEREINANDER, Anordnung_Icon('H'), "Fenster untereinander anordnen\nUntereinander"},
        {ID_FENSTER_NEBENEINANDER, Anordnung_Icon('V'), "Fenster nebeneinander anordnen\nNebeneinander"},
    };
    for (const auto& k : haupt) {
        if (!k.id) {
            m_haupttoolbar->addSeparator();
            continue;
        }
        QAction* a = Neue_Aktion(k.id, QString());
        const QString prompt = QString::fromUtf8(k.prompt);
        a->setIcon(k.icon);
        a->setStatusTip(prompt.section(QLatin1Char('\n'), 0, 0));
        a->setToolTip(prompt.section(QLatin1Char('\n'), 1));
        m_haupttoolbar->addAction(a);
    }

    m_ansichttoolbar = addToolBar(kalw::ToQ(Get_ResString(MELD_3275)));
    m_ansichttoolbar->setObjectName(QStringLiteral("AnsichtToolbar"));
    const struct {
        int id;
        const char* bild;
        const char* prompt;
    } ansicht[] = {
        {ID_ANZ_NUMMERSCHRITT, "#", "Anzeigeform der Satznummern\nSatznummern"},
        {ID_ANZ_HEXA, "0x", "Hexadezimale Anzeige\nHexadezimal"},
        {ID_ANZ_KLEIN, "ab", "Anzeige in Kleinbuchstaben\nKleinbuchstaben"},
        {ID_ANZ_SKALA, "|''|", "Zeilenlineal\nZeilenlineal"},
        {ID_ANZ_LANG, "\u21b5", "Umbruch langer Sätze\nZeilenumbruch"},
        {ID_ANZ_SDFTEST, "SDF", "SDF-Test der Markierung\nSDF-Test"},
        {ID_ANZ_KLEINSCHR, "a", "Markierung in Kleinbuchstaben\nKleinbuchstaben"},
        {ID_ANZ_GROSSSCHR, "A", "Markierung in Großbuchstaben\nGroßbuchstaben"},
    };
    for (const auto& k : ansicht) {
        QAction* a = Neue_Aktion(k.id, QString());
        const QString bild = QString::fromUtf8(k.bild);
        const QString prompt = QString::fromUtf8(k.prompt);
        a->setIcon(Text_Icon(bild, bild.size() > 2));
        a->setStatusTip(prompt.section(QLatin1Char('\n'), 0, 0));
        a->setToolTip(prompt.section(QLatin1Char('\n'), 1));
        a->setCheckable(!Ist_Knopf(k.id));
        m_ansichttoolbar->addAction(a);
    }

    // The user toolbar's place: its buttons come from the settings later.
    m_usertoolbar = addToolBar(QStringLiteral("User-Toolbar"));
    m_usertoolbar->setObjectName(QStringLiteral("UserToolbar"));
    m_usertoolbar->hide();
}

void QtHauptFenster::Menue_Aktualisieren(QMenu* menue) {
    CKalView* view = Menue_View();
    // Submenus filled on first opening.
    if (menue) {
        for (QAction* platz : menue->actions()) {
            const int pid = platz->data().toInt();
            if (platz->text() != QStringLiteral("Neu") || (pid != 32938 && pid != 33022)) continue;
            const std::vector<MenueEintrag> liste =
                pid == 32938 ? Ansicht_SprachMenue() : Ansicht_CodeMenue();
            for (const MenueEintrag& e : liste) {
                QAction* a = Neue_Aktion(e.id, kalw::ToQ(e.text));
                a->setCheckable(true);
                menue->insertAction(platz, a);
            }
            menue->removeAction(platz);
            platz->deleteLater();
        }
    }
    const bool aktiv = Aktiver_Rahmen() != nullptr;
    for (QAction* a : m_aktionen) {
        const int id = a->data().toInt();
        if (Ist_Schalter(id)) {
            const AnsichtZustand z = view ? Ansicht_Zustand(view, id) : AnsichtZustand{false, false};
            a->setEnabled(view && z.aktiv);
            if (a->isCheckable()) a->setChecked(z.gehakt);
        } else if (id == ID_HAUPTTOOLBAR) {
            a->setChecked(m_haupttoolbar->isVisible());
        } else if (id == ID_ANSICHTTOOLBAR) {
            a->setChecked(m_ansichttoolbar->isVisible());
        } else if (id == ID_STATUSZEILE) {
            a->setChecked(statusBar()->isVisible());
        } else if (id == ID_USERTOOLBAR) {
            // Only while the user toolbar has buttons.
            a->setEnabled(!m_usertoolbar->actions().isEmpty());
            a->setChecked(m_usertoolbar->isVisible());
        } else if (Mit_Selektion(id)) {
            a->setEnabled(Selektion_Freigabe(view, id));
        } else if (id == ID_RUECKGAENGIG || id == ID_WIEDERHERSTELLEN) {
            a->setEnabled(view != nullptr);
        } else if (id == ID_ABBRECHEN) {
            a->setEnabled(Abbruch_Moeglich());
        } else if (id == ID_DATEI_SCHLIESSEN || id == ID_DATEI_SPEICHERN || id == ID_DATEI_SPEICHERNUNTER ||
                   id == ID_DATEI_ANHAENGEN || id == ID_FENSTER_NEU || id == ID_FENSTER_TEILEN) {
            a->setEnabled(aktiv);
        }
    }
    if (menue && menue == m_dateimenue) Zuletzt_MenueFuellen(menue);
}

void QtHauptFenster::Befehl(int id) {
    CKalView* view = Menue_View();
    CKalDoc* doc = view ? view->GetDocument() : nullptr;
    // A key may reach an entry whose state the menu has not shown since the
    // selection changed: it is tested again, as the menu would show it.
    if (Mit_Selektion(id) && !Selektion_Freigabe(view, id)) {
        Menue_Aktualisieren(nullptr);
        return;
    }
    if (id >= ID_SCHRIFT_GROESSER && id <= ID_SCHRIFT_KURSIV) {
        // Commands of the view: nothing without one.
        if (view) Schrift_Kommando(view, id);
        return;
    }
    if (std::find(std::begin(SPAETER), std::end(SPAETER), id) != std::end(SPAETER)) {
        const QAction* a = Aktion(id);
        Spaeter_Melden(a ? a->text() : QString::number(id));
        return;
    }
    if (Ist_Schalter(id)) {
        if (view) Ansicht_Schalter(view, id);
        Menue_Aktualisieren(nullptr);
        return;
    }
    switch (id) {
    case ID_DATEI_NEU:
        theApp.File_Neu();
        return;
    case ID_DATEI_OEFFNEN:
        File_OpenAllg();
        return;
    case ID_DATEI_ANHAENGEN:
        if (doc) doc->OnFileAppend();
        return;
    case ID_DATEI_SCHLIESSEN:
        if (doc) doc->OnFileClose();
        return;
    case ID_DATEI_SPEICHERN:
        if (doc) doc->OnFileSave();
        return;
    case ID_DATEI_SPEICHERNUNTER:
        if (doc) doc->OnFileSaveAs();
        return;
    case ID_DATEI_ALLESSPEICHERN:
        if (view) view->Save_AllArb();
        return;
    case ID_BEENDEN:
        close();
        return;
    case ID_HAUPTTOOLBAR:
    case ID_HAUPTTOOLBAR_SCHALTER:
        m_haupttoolbar->setVisible(!m_haupttoolbar->isVisible());
        return;
    case ID_ANSICHTTOOLBAR:
        m_ansichttoolbar->setVisible(!m_ansichttoolbar->isVisible());
        return;
    case ID_STATUSZEILE:
        statusBar()->setVisible(!statusBar()->isVisible());
        return;
    case ID_FENSTER_NEU:
        // A further window of the area, as VIEW n opens it.
        if (doc && doc->Views().size() < VIEWS_MAX && ArbFenster_Erstellen(doc, true))
            anordnungfaellig = fensteranordnung;
        return;
    case ID_FENSTER_TEILEN:
        if (QtKalFrame* f = Aktiver_Rahmen()) {
            if (!f->Teilen(false)) f->Teilen(true);
        }
        return;
    case ID_FENSTER_SYMBOLE:
        Anordnen(0);
        return;
    case ID_FENSTER_UNTEREINANDER:
    case ID_FENSTER_NEBENEINANDER:
    case ID_FENSTER_UEBERLAPPEND:
        if (view) {
            Fenster_MenueKdo(view, id);
        } else {
            fensteranordnung = id == ID_FENSTER_UNTEREINANDER   ? u'H'
                               : id == ID_FENSTER_NEBENEINANDER ? u'V'
                                                                : u'C';
            Anordnen(fensteranordnung);
        }
        return;
    case ID_NAECHSTER_ARB:
    case ID_VORHERIGER_ARB:
    case ID_NAECHSTE_VIEW:
    case ID_VORHERIGE_VIEW:
    case ID_NAECHSTER_ARBVIEW:
    case ID_VORHERIGER_ARBVIEW:
        if (view) {
            view->Set_Umschalt(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
            Fenster_MenueKdo(view, id);
            view->Set_Umschalt(false);
        }
        return;
    case ID_INFO:
        Info_Zeigen(this);
        return;
    case ID_RUECKGAENGIG:
    case ID_WIEDERHERSTELLEN:
        if (view) {
            view->Ausf_KdoZeile(id == ID_RUECKGAENGIG ? u"UNDO" : u"REDO", 2, nullptr);
            // Undo positions the view and asks for an update of every area.
            Update_AlleArb();
        }
        return;
    case ID_DESELEKTIEREN:
        if (view) view->Reset_SeleDok(3, 0);
        return;
    case ID_RADIEREN:
        if (view) view->OnRadieren();
        return;
    case ID_ABBRECHEN:
        // A procedure or command file is interrupted through its dialog, which is
        // not built yet; what runs on its own (WAIT, a file's wait or walk, a
        // remote read) stops at once.
        if (Abbruch_MitDialog()) {
            Spaeter_Melden(Aktion(id)->text());
            return;
        }
        Abbruch_OhneDialog();
        return;
    default: {
        if (Hilfe_MenueBefehl(id) || Zuletzt_Befehl(id)) return;
        const QAction* a = Aktion(id);
        Spaeter_Melden(a ? a->text() : QString::number(id));
        return;
    }
    }
}
