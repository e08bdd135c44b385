// The idle hook on Qt's event dispatcher.
#include "shell/qt/leerlauf_qt.h"

#include "shell/kalapp.h"

#include <QAbstractEventDispatcher>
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
        if (auto* d = QAbstractEventDispatcher::instance()) {
            QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, this, [this] { Vor_Warten(); });
            QObject::connect(d, &QAbstractEventDispatcher::awake, this, [this] { Geweckt(); });
        }
    }

  private:
    // The loop is about to wait: the idle work is due once since it last woke.
    void Vor_Warten() {
        if (m_faellig && !m_timer.isActive()) m_timer.start();
    }
    // The loop woke up. The zero-time timer wakes it too; that wake-up alone is
    // no new event and does not make the work due again.
    void Geweckt() {
        if (!m_timer.isActive()) m_faellig = true;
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
