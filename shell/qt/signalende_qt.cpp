// The notifier on the signal pipe. Socket notifiers are not served while an
// autosave copy is written (the passive pump leaves them out), so the end waits
// for the copy; whatever else runs is judged by Signal_Pruefen.
#include "shell/qt/signalende_qt.h"

#include "platform/signalende.h"
#include "interp/signalende.h"

#include <QObject>
#include <QSocketNotifier>

void Signal_QtEinrichten(QObject* eltern) {
    const int fd = kalw::Signal_Einrichten();
    if (fd < 0) return;
    auto* melder = new QSocketNotifier(fd, QSocketNotifier::Read, eltern);
    QObject::connect(melder, &QSocketNotifier::activated, melder, [] {
        kalw::Signal_Leeren();
        Signal_Pruefen();
    });
}
