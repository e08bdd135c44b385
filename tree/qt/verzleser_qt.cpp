// The reading service of tree/listen.h on Qt: the directory is read by a thread
// of the global pool (Lies_Verzeichnis touches no program state), and the
// result goes back as a queued call to the application object, so it is
// applied between two events of the GUI thread. The pool is waited for when
// the application object goes, before the tree is.
#include "tree/qt/verzleser_qt.h"

#include "tree/listen.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

#include <memory>
#include <utility>

namespace {

void Lies_ImHintergrund(std::string nativ, std::function<void(VerzErgebnis)> fertig) {
    auto auftrag = std::make_shared<std::function<void(VerzErgebnis)>>(std::move(fertig));
    QThreadPool::globalInstance()->start([nativ = std::move(nativ), auftrag] {
        auto ergebnis = std::make_shared<VerzErgebnis>(Lies_Verzeichnis(nativ));
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [auftrag, ergebnis] { (*auftrag)(std::move(*ergebnis)); }, Qt::QueuedConnection);
    });
}

} // namespace

void Installiere_VerzLeser() {
    Set_VerzLeseDienst(&Lies_ImHintergrund);
}
