// Printing on Qt: the print port of the program with windows (QPrinter,
// QPrintDialog, QPageSetupDialog), the target that draws a job's pages with
// QPainter, and a print preview that lays pages out only as they are shown,
// so it opens on an area of a million records at once.
#pragma once

#include "view/druck.h"
#include "view/qt/qtschrift.h"

#include <QDialog>
#include <QPointer>
#include <QPrinter>

#include <functional>
#include <memory>

class QLabel;
class QPainter;
class QPushButton;
class QScrollArea;
class QtCanvas;

// Draws pages on a painter: the printer's, or a picture's of the preview scaled
// to the printer's resolution, so both lay out the same pages.
class QtDruckZiel : public DruckZiel {
  public:
    // dpi and papier: the printer's; seite runs before each page (a new page
    // of the printer), null for none; weiter answers Weiter (null: never cancelled).
    QtDruckZiel(int dpi, const Rechteck& papier, std::function<bool()> seite,
                std::function<bool(int)> weiter = nullptr);
    ~QtDruckZiel() override;
    void Malen_Auf(QPainter* painter);

    int Dpi() override { return m_dpi; }
    Rechteck Papier() override { return m_papier; }
    SchriftQuelle* Messung() override { return &m_messung; }
    void Schriften(const SchriftWahl& druck, const SchriftWahl& kopf, int zellbreite,
                   int zeilenhoehe) override;
    Canvas& Flaeche() override;
    void Kopfzeile(int x, int y, std::u16string_view text) override;
    bool Seite_Beginnen() override;
    bool Weiter(int seite) override;

  private:
    int m_dpi;
    Rechteck m_papier;
    std::function<bool()> m_seite;
    std::function<bool(int)> m_weiter;
    QtSchriftQuelle m_messung;
    std::unique_ptr<QtSchriftSatz> m_druck;
    QFont m_kopf;
    int m_zb = 1, m_zh = 1;
    QPainter* m_painter = nullptr;
    std::unique_ptr<QtCanvas> m_canvas;
};

class DruckVorschau;

// The print port of the program with windows: one printer for every job, set up
// by the printer setup; tests direct it into a PDF file. A run shows a progress
// window modal to the application (the page printed and a cancel button) and
// keeps the windows painted between pages; a PDF is written beside its file and
// takes the file's name only when the run ended whole, so a cancelled or failed
// run leaves no half PDF and an older file of that name as it was.
class QtDruckPort : public DruckPort {
  public:
    explicit QtDruckPort(QWidget* eltern = nullptr);
    ~QtDruckPort() override;
    int Drucken(CKalView& view) override;
    int Vorschau(CKalView& view) override;
    void Einrichtung() override;
    void Posten(CKalView& view, int id) override;

    // The printer, made at its first use: making it loads the print support, which
    // a start that prints nothing need not wait for.
    QPrinter& Drucker();
    // Every job goes to this PDF file instead of the printer (empty: the printer).
    void Pdf_Ziel(const QString& datei);
    // The preview shown, or null.
    DruckVorschau* Offene_Vorschau() const;

  protected:
    // The print dialog: false when the user cancelled. Fills info's page range
    // and selection choice.
    virtual bool Dialog(DruckInfo& info);

  private:
    QWidget* m_eltern;
    std::unique_ptr<QPrinter> m_drucker; // see Drucker()
    QPointer<DruckVorschau> m_vorschau;
};

// The print preview: page by page, each laid out when it is first shown.
class DruckVorschau : public QDialog {
  public:
    DruckVorschau(CKalView& view, QPrinter& drucker, QWidget* eltern);
    ~DruckVorschau() override;
    // Whether the job began (a print font could be measured).
    bool Bereit() const { return m_bereit; }
    int Seite() const { return m_seite; }
    // Shows page n when it exists; false otherwise.
    bool Zeige(int n);
    void Vor() { Zeige(m_seite + 1); }
    void Zurueck() { Zeige(m_seite - 1); }
    void Zoom(double faktor);
    // The print button: the preview closes and the view prints (command 57607).
    void Drucken();
    // The page shown as a picture.
    QImage Bild() const { return m_bild; }
    QPushButton* Knopf_Drucken() const { return m_drucken; }
    QPushButton* Knopf_Vor() const { return m_vor; }
    QPushButton* Knopf_Zurueck() const { return m_zurueck; }

  private:
    void Job_Beenden();
    CKalView* m_view;
    QPrinter& m_drucker;
    DruckInfo m_info;
    std::unique_ptr<QtDruckZiel> m_ziel;
    bool m_bereit = false;
    int m_seite = 0;
    double m_zoom = 1.0;
    QImage m_bild;
    QLabel* m_anzeige = nullptr;
    QLabel* m_seitentext = nullptr;
    QScrollArea* m_rolle = nullptr;
    QPushButton* m_drucken = nullptr;
    QPushButton* m_vor = nullptr;
    QPushButton* m_zurueck = nullptr;
};
