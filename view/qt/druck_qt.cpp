// Printing on Qt: the port, the painter target and the preview. A run of a
// million records prints some 17,000 pages for half a minute on one GUI thread,
// so it shows its progress and hands the windows a turn between pages.
#include "view/qt/druck_qt.h"

#include "core/meldnr.h"
#include "core/meldung.h"
#include "interp/msgpump.h"
#include "platform/format.h"
#include "platform/qt/uihost_qt.h"
#include "platform/signalende.h"
#include "view/kalview.h"
#include "view/qt/qtcanvas.h"

#include <QAbstractPrintDialog>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

constexpr double VORSCHAU_DPI = 96.0; // the preview at zoom 1: the paper at screen size
constexpr double ZOOM_MIN = 0.25, ZOOM_MAX = 4.0;
constexpr qint64 FORTSCHRITT_MS = 40;  // between two turns of the windows: a page takes a millisecond or two
constexpr int ZWISCHEN_VERSUCHE = 100; // names tried for the file beside a PDF

Rechteck Papier_Pixel(const QPrinter& p) {
    const QRectF r = p.paperRect(QPrinter::DevicePixel);
    return {0, 0, static_cast<int>(r.width()), static_cast<int>(r.height())};
}

// The progress window of a run: the page and a cancel button (Escape too). It is
// modal to the application, so no key, click or command reaches the records
// while their pages are drawn. Timers and socket notifiers wait until the run
// ends: the tick's check could reload the area half printed. A signal that asks
// the program to end cancels the run; the program ends at its next idle turn.
class DruckFortschritt {
  public:
    DruckFortschritt(QWidget* eltern, const QString& name) : m_dialog(eltern), m_name(name) {
        m_dialog.setWindowTitle(QStringLiteral("Drucken"));
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setCancelButtonText(QStringLiteral("Abbrechen"));
        m_dialog.setRange(0, 0); // the number of pages is known only at the end
        m_dialog.setMinimumDuration(0);
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
    }
    // Before page seite: false once the user cancelled.
    bool Weiter(int seite) {
        if (m_uhr.isValid() && m_uhr.elapsed() < FORTSCHRITT_MS) return !Abgebrochen();
        m_dialog.setLabelText(QStringLiteral("%1\nSeite %2").arg(m_name).arg(seite));
        if (!m_dialog.isVisible()) m_dialog.show();
        ++msgpumptiefe;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::X11ExcludeTimers |
                                        QEventLoop::ExcludeSocketNotifiers);
        --msgpumptiefe;
        m_uhr.restart();
        return !Abgebrochen();
    }

  private:
    bool Abgebrochen() const { return m_dialog.wasCanceled() || kalw::Signal_Empfangen() != 0; }
    QProgressDialog m_dialog;
    QString m_name;
    QElapsedTimer m_uhr; // since the last turn
};

// A PDF run writes into a new file beside its target, which takes the target's
// name only when the run ended whole: the PDF engine empties its file when it
// begins, so a run cancelled or failed in the target itself would leave half a
// PDF where an older file was.
class PdfZwischen {
  public:
    // ziel: the PDF file (empty when the printer prints). Directs the printer
    // into the new file.
    PdfZwischen(QPrinter& drucker, const QString& ziel) : m_drucker(drucker), m_name(ziel) {
        if (ziel.isEmpty()) return;
        const QFileInfo fi(ziel);
        // A link is written through, as the engine would have done.
        m_ziel = fi.isSymLink() && fi.exists() ? fi.canonicalFilePath() : fi.absoluteFilePath();
        const QFileInfo echt(m_ziel);
        if (echt.exists() && !echt.isWritable()) {
            m_fehler = true;
            return;
        }
        // Created by us, like the engine, with the user's umask.
        for (int i = 0; i < ZWISCHEN_VERSUCHE && m_datei.isEmpty(); ++i) {
            QFile f(echt.dir().filePath(QStringLiteral(".%1.%2-%3")
                                            .arg(echt.fileName())
                                            .arg(QCoreApplication::applicationPid())
                                            .arg(i)));
            if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                m_datei = f.fileName();
            else if (!f.exists())
                break;
        }
        if (m_datei.isEmpty()) {
            // A folder that takes no new file may still hold a file to write over:
            // that one is written, and removed again when the run does not end whole.
            m_fehler = !echt.exists();
            m_direkt = echt.exists();
            if (m_direkt) m_datei = m_ziel;
            return;
        }
        if (echt.exists()) QFile::setPermissions(m_datei, QFile::permissions(m_ziel));
        m_drucker.setOutputFileName(m_datei);
    }
    // The printer's painter has ended by then.
    ~PdfZwischen() {
        if (m_datei.isEmpty()) return;
        m_drucker.setOutputFileName(m_name);
        if (!m_uebernommen) QFile::remove(m_datei);
    }
    PdfZwischen(const PdfZwischen&) = delete;
    PdfZwischen& operator=(const PdfZwischen&) = delete;
    bool Bereit() const { return !m_fehler; }
    // The finished file takes the target's name; false when it cannot.
    bool Uebernehmen() {
        if (m_datei.isEmpty()) return true;
        m_uebernommen = m_direkt || std::rename(QFile::encodeName(m_datei).constData(),
                                                QFile::encodeName(m_ziel).constData()) == 0;
        return m_uebernommen;
    }

  private:
    QPrinter& m_drucker;
    QString m_name;  // as the printer had it
    QString m_ziel;  // the file it names
    QString m_datei; // the file written
    bool m_fehler = false, m_uebernommen = false;
    bool m_direkt = false; // the target itself is written
};

} // namespace

QtDruckZiel::QtDruckZiel(int dpi, const Rechteck& papier, std::function<bool()> seite,
                         std::function<bool(int)> weiter)
    : m_dpi(dpi), m_papier(papier), m_seite(std::move(seite)), m_weiter(std::move(weiter)) {}

QtDruckZiel::~QtDruckZiel() = default;

void QtDruckZiel::Malen_Auf(QPainter* painter) {
    m_painter = painter;
    m_canvas.reset();
}

void QtDruckZiel::Schriften(const SchriftWahl& druck, const SchriftWahl& kopf, int zellbreite,
                            int zeilenhoehe) {
    m_druck = std::make_unique<QtSchriftSatz>(druck);
    m_kopf = QtSchriftQuelle::Font(kopf);
    m_zb = zellbreite;
    m_zh = zeilenhoehe;
    m_canvas.reset();
}

Canvas& QtDruckZiel::Flaeche() {
    if (!m_canvas) m_canvas = std::make_unique<QtCanvas>(*m_painter, *m_druck, m_zb, m_zh);
    return *m_canvas;
}

void QtDruckZiel::Kopfzeile(int x, int y, std::u16string_view text) {
    if (!m_painter) return;
    m_painter->save();
    m_painter->setFont(m_kopf);
    m_painter->setPen(Qt::black);
    m_painter->drawText(QPoint(x, y + QFontMetrics(m_kopf).ascent()), kalw::ToQ(text));
    m_painter->restore();
}

bool QtDruckZiel::Seite_Beginnen() {
    return !m_seite || m_seite();
}

bool QtDruckZiel::Weiter(int seite) {
    return !m_weiter || m_weiter(seite);
}

QtDruckPort::QtDruckPort(QWidget* eltern) : m_eltern(eltern) {}

QPrinter& QtDruckPort::Drucker() {
    if (!m_drucker) {
        m_drucker = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The engine places its margins on the whole paper.
        m_drucker->setFullPage(true);
    }
    return *m_drucker;
}

QtDruckPort::~QtDruckPort() {
    if (m_vorschau) delete m_vorschau.data();
}

void QtDruckPort::Pdf_Ziel(const QString& datei) {
    if (datei.isEmpty()) {
        Drucker().setOutputFormat(QPrinter::NativeFormat);
        return;
    }
    Drucker().setOutputFormat(QPrinter::PdfFormat);
    Drucker().setOutputFileName(datei);
}

DruckVorschau* QtDruckPort::Offene_Vorschau() const {
    return m_vorschau.data();
}

bool QtDruckPort::Dialog(DruckInfo& info) {
    QPrintDialog dialog(&Drucker(), m_eltern);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, info.auswahlangeboten);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    Drucker().setPrintRange(info.auswahlangeboten ? QPrinter::Selection : QPrinter::AllPages);
    if (dialog.exec() != QDialog::Accepted) return false;
    info.auswahl = Drucker().printRange() == QPrinter::Selection;
    if (Drucker().printRange() == QPrinter::PageRange) {
        info.vonseite = std::max(Drucker().fromPage(), 1);
        info.bisseite = Drucker().toPage();
    }
    return true;
}

int QtDruckPort::Drucken(CKalView& view) {
    // One job at a time: a preview's job ends first.
    if (m_vorschau) {
        m_vorschau->close();
        delete m_vorschau.data();
    }
    DruckInfo info;
    if (!view.Prepare_Druck(info, [this](DruckInfo& i) { return i.direkt || Dialog(i); })) return 0;
    const bool pdf = Drucker().outputFormat() == QPrinter::PdfFormat;
    const QString name = pdf ? Drucker().outputFileName() : Drucker().printerName();
    auto kann_nicht = [&name] {
        Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3673), kalw::FromQ(name)));
        return 1;
    };
    PdfZwischen zwischen(Drucker(), pdf ? name : QString());
    QPainter painter;
    if (!Drucker().isValid() || name.isEmpty() || !zwischen.Bereit() || !painter.begin(&Drucker()))
        return kann_nicht();
    DruckFortschritt fortschritt(m_eltern, name);
    bool erste = true;
    QtDruckZiel ziel(
        Drucker().resolution(), Papier_Pixel(Drucker()),
        [this, &erste] {
            if (erste) {
                erste = false;
                return true;
            }
            return Drucker().newPage();
        },
        [&fortschritt](int seite) { return fortschritt.Weiter(seite); });
    ziel.Malen_Auf(&painter);
    const int rc = Druck_Lauf(view, ziel, info);
    // A printer's spooled pages are dropped where its engine can; a PDF is not
    // taken over.
    if (info.abgebrochen) Drucker().abort();
    painter.end();
    if (rc == 0 && !info.abgebrochen && !zwischen.Uebernehmen()) return kann_nicht();
    return rc;
}

int QtDruckPort::Vorschau(CKalView& view) {
    if (m_vorschau) delete m_vorschau.data();
    auto* v = new DruckVorschau(view, Drucker(), m_eltern);
    if (!v->Bereit()) {
        delete v;
        Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3673), kalw::FromQ(Drucker().printerName())));
        return 1;
    }
    m_vorschau = v;
    v->setAttribute(Qt::WA_DeleteOnClose);
    v->show();
    return 0;
}

void QtDruckPort::Einrichtung() {
    QPageSetupDialog dialog(&Drucker(), m_eltern);
    dialog.exec();
}

void QtDruckPort::Posten(CKalView& view, int id) {
    CKalView* v = &view;
    QTimer::singleShot(0, [v, id] {
        if (Druck_ViewLebt(v)) Druck_Befehl(*v, id);
    });
}

DruckVorschau::DruckVorschau(CKalView& view, QPrinter& drucker, QWidget* eltern)
    : QDialog(eltern), m_view(&view), m_drucker(drucker) {
    setWindowTitle(QStringLiteral("Druckbildvorschau"));
    auto* knoepfe = new QHBoxLayout;
    m_drucken = new QPushButton(QStringLiteral("&Drucken..."), this);
    m_zurueck = new QPushButton(QStringLiteral("&Vorherige Seite"), this);
    m_vor = new QPushButton(QStringLiteral("&Nächste Seite"), this);
    auto* groesser = new QPushButton(QStringLiteral("Ver&größern"), this);
    auto* kleiner = new QPushButton(QStringLiteral("Ver&kleinern"), this);
    auto* schliessen = new QPushButton(QStringLiteral("&Schließen"), this);
    m_seitentext = new QLabel(this);
    // No default button: Return would print (a dialog's buttons press on Return).
    for (QPushButton* k :
         std::initializer_list<QPushButton*>{m_drucken, m_zurueck, m_vor, groesser, kleiner, schliessen}) {
        k->setAutoDefault(false);
        knoepfe->addWidget(k);
    }
    knoepfe->addStretch();
    knoepfe->addWidget(m_seitentext);
    m_anzeige = new QLabel;
    m_anzeige->setAlignment(Qt::AlignCenter);
    m_rolle = new QScrollArea(this);
    m_rolle->setWidget(m_anzeige);
    m_rolle->setWidgetResizable(true);
    m_rolle->setBackgroundRole(QPalette::Dark);
    auto* lage = new QVBoxLayout(this);
    lage->addLayout(knoepfe);
    lage->addWidget(m_rolle, 1);
    connect(m_drucken, &QPushButton::clicked, this, [this] { Drucken(); });
    connect(m_vor, &QPushButton::clicked, this, [this] { Vor(); });
    connect(m_zurueck, &QPushButton::clicked, this, [this] { Zurueck(); });
    connect(groesser, &QPushButton::clicked, this, [this] { Zoom(1.25); });
    connect(kleiner, &QPushButton::clicked, this, [this] { Zoom(0.8); });
    connect(schliessen, &QPushButton::clicked, this, [this] { close(); });
    resize(900, 1000);

    m_ziel = std::make_unique<QtDruckZiel>(m_drucker.resolution(), Papier_Pixel(m_drucker), nullptr);
    m_info.direkt = true;
    m_bereit = view.OnBeginPrinting(*m_ziel, m_info) == 0;
    if (m_bereit) Zeige(1);
}

DruckVorschau::~DruckVorschau() {
    Job_Beenden();
}

void DruckVorschau::Job_Beenden() {
    if (m_ziel && Druck_Job().laeuft && Druck_Job().view == m_view && Druck_ViewLebt(m_view))
        m_view->OnEndPrinting();
    else if (m_ziel && Druck_Job().laeuft && Druck_Job().view == m_view)
        Druck_Job().laeuft = false;
    m_ziel.reset();
}

bool DruckVorschau::Zeige(int n) {
    if (!m_bereit || n < 1 || !m_ziel || !Druck_ViewLebt(m_view)) return false;
    const Rechteck papier = m_ziel->Papier();
    const double s = VORSCHAU_DPI * m_zoom / std::max(m_ziel->Dpi(), 1);
    QImage bild(std::max(1, static_cast<int>(papier.breite * s)),
                std::max(1, static_cast<int>(papier.hoehe * s)), QImage::Format_RGB32);
    bild.fill(Qt::white);
    {
        QPainter p(&bild);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(s, s);
        m_ziel->Malen_Auf(&p);
        DruckInfo info = m_info;
        const int rc = m_view->OnPrint(*m_ziel, info, n);
        m_ziel->Malen_Auf(nullptr);
        if (rc != 0) return false;
    }
    m_seite = n;
    m_bild = bild;
    m_anzeige->setPixmap(QPixmap::fromImage(bild));
    const int letzte = Druck_Job().letzteseite;
    m_seitentext->setText(letzte ? QStringLiteral("Seite %1 von %2").arg(n).arg(letzte)
                                 : QStringLiteral("Seite %1").arg(n));
    m_vor->setEnabled(!letzte || n < letzte);
    m_zurueck->setEnabled(n > 1);
    return true;
}

void DruckVorschau::Zoom(double faktor) {
    m_zoom = std::clamp(m_zoom * faktor, ZOOM_MIN, ZOOM_MAX);
    Zeige(m_seite);
}

void DruckVorschau::Drucken() {
    CKalView* v = m_view;
    close();
    Job_Beenden();
    QTimer::singleShot(0, [v] {
        if (Druck_ViewLebt(v)) Druck_Befehl(*v, ID_DRUCK_STRGP);
    });
}
