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
        const auto abgeben = [auftrag](VerzErgebnis e) {
            auto ergebnis = std::make_shared<VerzErgebnis>(std::move(e));
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app, [auftrag, ergebnis] { (*auftrag)(std::move(*ergebnis)); }, Qt::QueuedConnection);
        };
        // The rows first; the files whose contents alone could make them archives
        // are opened afterwards, so a large folder shows before every file was read.
        std::vector<std::string> pruefen;
        VerzErgebnis ergebnis = Lies_Verzeichnis(nativ, &pruefen);
        if (pruefen.empty() || ergebnis.fehler) return abgeben(std::move(ergebnis));
        ergebnis.phase = 1;
        abgeben(std::move(ergebnis));
        VerzErgebnis nachtrag;
        nachtrag.phase = 2;
        nachtrag.zipsignatur = Pruefe_ZipSignatur(nativ, pruefen);
        abgeben(std::move(nachtrag));
    });
}

} // namespace

void Installiere_VerzLeser() {
    Set_VerzLeseDienst(&Lies_ImHintergrund);
}
