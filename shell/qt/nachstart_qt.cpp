/*
 * Polls initfertig every 100 ms from the event loop and runs the work when it is set.
 */
#include "shell/qt/nachstart_qt.h"

#include "shell/kalapp.h"

#include <QTimer>

#include <utility>

void Nach_Start(QObject* eigner, QTimer*& timer, std::function<void()> tat) {
    if (!timer) {
        QTimer* t = new QTimer(eigner);
        timer = t;
        QObject::connect(t, &QTimer::timeout, eigner, [t, tat = std::move(tat)] {
            if (!initfertig) return;
            // Stopped before tat, so an event loop run inside it cannot fire the work again.
            t->stop();
            tat();
        });
    }
    timer->start(100);
}
