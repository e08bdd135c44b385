// The idle hook on Qt's event dispatcher.
#include "shell/qt/leerlauf_qt.h"

#include "shell/kalapp.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <memory>

namespace {

class Leerlauf : public QObject {
  public:
    explicit Leerlauf(std::function<bool(long)> arbeit) : m_arbeit(std::move(arbeit)) {
        m_timer.setSingleShot(true);
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Laufen(); });
        if (auto* d = QAbstractEventDispatcher::instance())
            QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, this, [this] { Vor_Warten(); });
        // Every event the application delivers passes here: the dispatcher's own
        // signals cannot tell a new event from the loop's next round.
        if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    }

  protected:
    // An event other than the idle timer's own: the work is due again once the loop idles.
    bool eventFilter(QObject* ziel, QEvent*) override {
        if (ziel != &m_timer) m_faellig = true;
        return false;
    }

  private:
    void Vor_Warten() {
        if (m_faellig && !m_timer.isActive()) m_timer.start();
    }
    void Laufen() {
        m_faellig = false;
        const bool mehr = m_arbeit(m_zaehler);
        m_zaehler = mehr ? m_zaehler + 1 : 0;
        if (mehr) m_faellig = true;
    }

    std::function<bool(long)> m_arbeit;
    QTimer m_timer;
    bool m_faellig = true;
    long m_zaehler = 0;
};

std::unique_ptr<Leerlauf> leerlauf;

} // namespace

void Leerlauf_Einrichten(std::function<bool(long)> arbeit) {
    if (!arbeit) arbeit = [](long zaehler) { return theApp.OnIdle(zaehler); };
    leerlauf = std::make_unique<Leerlauf>(std::move(arbeit));
}

void Leerlauf_Beenden() {
    leerlauf.reset();
}
