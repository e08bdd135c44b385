// The safe overwrite of a remote file shared by the FTP and SFTP clients: the
// data go to a temporary name beside the target, which is renamed over it only
// once the upload is complete, so a full disk or a dropped connection never
// leaves the target cut short.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>

// The ending of the temporary name: "<target>.<pid>-<random>.kalw.tmp", as the
// local temporary files beside a target are named, so one can tell whose it is.
inline std::string FernSicher_Endung() {
    std::random_device zufall;
    char t[32];
    std::snprintf(t, sizeof t, ".%ld-%08x.kalw.tmp", static_cast<long>(::getpid()),
                  static_cast<unsigned>(zufall()));
    return t;
}
