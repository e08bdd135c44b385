// The file-password prompt of a remote file: the remote side wants the file's
// password before it lets the transfer write (or read) it.
#pragma once

#include "dialogs/dialoghost.h"
#include "platform/uihost.h"

#include <string>

class COpenFtPass : public kalw::DialogModel {
  public:
    std::u16string m_fernname; // the remote file, shown
    std::u16string m_passwort; // in: the profile's password field; out: the password entered

    // DoModal: ID_OK with the password in m_passwort, or ID_CANCEL.
    kalw::DialogKind Kind() const override { return kalw::DialogKind::OpenFtPass; }
    // Without a user there is no password to give.
    int DefaultResult() const override { return kalw::ID_CANCEL; }
    // The remote name alone: the password never reaches a record or a log.
    std::u16string Question() const override { return m_fernname; }
};
