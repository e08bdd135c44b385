// "Eigenschaften" of a tree item: a text for files, archive elements, remote
// files and drives; the profile's own dialog for a profile; the MY-profile
// editor for a MY profile or file profile; LIMS for a work area.
#pragma once

#include "tree/drivedata.h"

#include <cstdint>
#include <string>
#include <string_view>

// What is known about the volume of a drive root. Linux has no equivalent of
// the device geometry a drive reports elsewhere, so there is none here.
struct LaufwerkInfo {
    bool gelesen = false;                             // the volume could be asked at all
    std::u16string name;                              // its label; empty when it has none
    std::u16string typ;                               // file system type
    bool platz = false;                               // the sizes below could be read
    uint64_t frei_benutzer = 0, gesamt = 0, frei = 0; // bytes
};
// Where the volume of a root is asked: the window installs one (its storage
// information); without one statvfs and the mount table answer, with no label.
using LaufwerkInfoDienst = LaufwerkInfo (*)(const std::string& nativ);
LaufwerkInfoDienst Set_LaufwerkInfoDienst(LaufwerkInfoDienst dienst);
LaufwerkInfo Laufwerk_Info(const std::string& nativ);

// The properties of baum.m_knoten (the node of the last right click), by kind.
void Tree_Eigenschaften(CEigTree& baum);

// The texts of the box, from what Tree_Operand formed: a ZIP directory or
// element (datei: the element's file text), a remote file or directory with
// its profile and profile type, a local file by its native path (empty when
// its status cannot be read), and a drive.
std::u16string Eigen_ZipText(const CDriveData& knoten, std::u16string_view datei);
std::u16string Eigen_FernText(const CDriveData& knoten, std::u16string_view profil, std::u16string_view datei,
                              int proftyp);
std::u16string Eigen_LokalText(const std::string& nativ);
std::u16string Eigen_LaufwerkText(const LaufwerkInfo& info);
