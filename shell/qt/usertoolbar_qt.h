// The user toolbar's buttons on the main window's EigToolBar: the port the loader
// of shell/usertoolbar.h fills. Images come from an image file (the number inside
// an icon file through QImageReader) or from the editor's own set; a button
// without one shows grey and works all the same.
#pragma once

#include "shell/usertoolbar.h"

#include <QIcon>

#include <functional>

class EigToolBar;

// The button's 16 x 16 image.
QIcon UserKnopf_Icon(const UserToolKnopf& knopf);

class QtUserToolLeiste : public UserToolLeiste {
  public:
    // befehl runs a button's command id.
    QtUserToolLeiste(EigToolBar* leiste, std::function<void(int)> befehl);
    void Knoepfe_Setzen(const std::vector<UserToolKnopf>& knoepfe) override;
    void Zeigen(bool zeigen) override;

  private:
    EigToolBar* m_leiste;
    std::function<void(int)> m_befehl;
};
