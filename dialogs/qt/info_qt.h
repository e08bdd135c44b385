// The about box: title, version text, the user, and two links, the maker's home
// page and the licences of the open-source libraries (license.opensource.html in
// the data directory), opened by the desktop's own handlers.
#pragma once

#include <QDialog>
#include <QUrl>

class QLabel;

// The address behind the first link of the about box.
inline constexpr char INFO_HOMEPAGE[] = "https://zub.example/";

class QtInfoDialog : public QDialog {
  public:
    explicit QtInfoDialog(QWidget* eltern = nullptr);

    // Where the two links lead.
    static QUrl Homepage();
    static QUrl Lizenzen();
};

// The about command (57664, and the plug-in host's 1015): the box, modal; in
// plug-in mode the focus goes back to the view afterwards.
void Info_Zeigen(QWidget* eltern);
