// Printing on Qt: the port, the painter target and the preview.
#include "view/qt/druck_qt.h"

#include "core/meldnr.h"
#include "core/meldung.h"
#include "platform/format.h"
#include "platform/qt/uihost_qt.h"
#include "view/kalview.h"
#include "view/qt/qtcanvas.h"

#include <QAbstractPrintDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr double VORSCHAU_DPI = 96.0; // the preview at zoom 1: the paper at screen size
constexpr double ZOOM_MIN = 0.25, ZOOM_MAX = 4.0;

Rechteck Papier_Pixel(const QPrinter& p) {
    const QRectF r = p.paperRect(QPrinter::DevicePixel);
    return {0, 0, static_cast<int>(r.width()), static_cast<int>(r.height())};
}

} // namespace

QtDruckZiel::QtDruckZiel(int dpi, const Rechteck& papier, std::function<bool()> seite)
    : m_dpi(dpi), m_papier(papier), m_seite(std::move(seite)) {}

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

QtDruckPort::QtDruckPort(QWidget* eltern) : m_eltern(eltern), m_drucker(QPrinter::HighResolution) {
    // The engine places its margins on the whole paper.
    m_drucker.setFullPage(true);
}

QtDruckPort::~QtDruckPort() {
    if (m_vorschau) delete m_vorschau.data();
}

void QtDruckPort::Pdf_Ziel(const QString& datei) {
    if (datei.isEmpty()) {
        m_drucker.setOutputFormat(QPrinter::NativeFormat);
        return;
    }
    m_drucker.setOutputFormat(QPrinter::PdfFormat);
    m_drucker.setOutputFileName(datei);
}

DruckVorschau* QtDruckPort::Offene_Vorschau() const {
    return m_vorschau.data();
}

bool QtDruckPort::Dialog(DruckInfo& info) {
    QPrintDialog dialog(&m_drucker, m_eltern);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, info.auswahlangeboten);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    m_drucker.setPrintRange(info.auswahlangeboten ? QPrinter::Selection : QPrinter::AllPages);
    if (dialog.exec() != QDialog::Accepted) return false;
    info.auswahl = m_drucker.printRange() == QPrinter::Selection;
    if (m_drucker.printRange() == QPrinter::PageRange) {
        info.vonseite = std::max(m_drucker.fromPage(), 1);
        info.bisseite = m_drucker.toPage();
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
    const QString name = m_drucker.outputFormat() == QPrinter::PdfFormat ? m_drucker.outputFileName()
                                                                         : m_drucker.printerName();
    QPainter painter;
    if (!m_drucker.isValid() || name.isEmpty() || !painter.begin(&m_drucker)) {
        Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3673), kalw::FromQ(name)));
        return 1;
    }
    bool erste = true;
    QtDruckZiel ziel(m_drucker.resolution(), Papier_Pixel(m_drucker), [this, &erste] {
        if (erste) {
            erste = false;
            return true;
        }
        return m_drucker.newPage();
    });
    ziel.Malen_Auf(&painter);
    const int rc = Druck_Lauf(view, ziel, info);
    painter.end();
    return rc;
}

int QtDruckPort::Vorschau(CKalView& view) {
    if (m_vorschau) delete m_vorschau.data();
    auto* v = new DruckVorschau(view, m_drucker, m_eltern);
    if (!v->Bereit()) {
        delete v;
        Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3673), kalw::FromQ(m_drucker.printerName())));
        return 1;
    }
    m_vorschau = v;
    v->setAttribute(Qt::WA_DeleteOnClose);
    v->show();
    return 0;
}

void QtDruckPort::Einrichtung() {
    QPageSetupDialog dialog(&m_drucker, m_eltern);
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
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_drucken, m_zurueck, m_vor, groesser, kleiner, schliessen})
        knoepfe->addWidget(w);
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
