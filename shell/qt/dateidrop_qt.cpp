// Files dropped on the main window.
#include "shell/qt/dateidrop_qt.h"

#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "platform/format.h"
#include "platform/qt/uihost_qt.h"
#include "shell/kalapp.h"

#include <QFileInfo>
#include <QMimeData>

std::vector<DropEintrag> Drop_Eintraege(const QList<QUrl>& urls) {
    std::vector<DropEintrag> liste;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) {
            liste.push_back({DropArt::NichtLokal, kalw::FromQ(url.toDisplayString())});
            continue;
        }
        const QString pfad = url.toLocalFile();
        const DropArt art = QFileInfo(pfad).isDir() ? DropArt::Verzeichnis : DropArt::Datei;
        liste.push_back({art, kalw::FromQ(pfad)});
    }
    return liste;
}

bool Drop_HatDateien(const QMimeData* daten) {
    return daten && daten->hasUrls();
}

int Drop_Oeffnen(const std::vector<DropEintrag>& eintraege) {
    if (eintraege.empty()) return 0;
    // A file opened from inside a command's message pump would run beside it.
    if (kdolaeuft || prozstufe || batchmodus) {
        Meld_ERRNr(MELD_3024);
        return 0;
    }
    int geoeffnet = 0;
    for (const DropEintrag& e : eintraege) {
        switch (e.art) {
        case DropArt::NichtLokal:
            Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3611), e.name));
            break;
        case DropArt::Verzeichnis:
            Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3612), e.name));
            break;
        case DropArt::Datei:
            // The file takes the road of File > Open; a read that fails has said why.
            if (theApp.OpenDocumentFile(e.name)) ++geoeffnet;
            break;
        }
    }
    return geoeffnet;
}
