// A local file profile in the MY-profile tree, as the tree builds one from the
// settings: level head, MY profile, file profile (kind 23) on a folder.
#pragma once

#include "tree/drivedata.h"

#include <memory>
#include <string>

inline CDriveData* Test_FileProfil(const std::u16string& verz) {
    CEigTree& baum = Tree_Baum(BAUM_MY);
    CDriveData* kopf = baum.Neu_Item(nullptr, KN_MYEBENE, u"2", 59);
    kopf->m_ebene = u'2';
    CDriveData* my = baum.Neu_Item(kopf, KN_MYPROFIL, u"MY", 75);
    my->m_ebene = u'2';
    CDriveData* fp = baum.Neu_Item(my, KN_FP_LOKAL, u"fp", 91);
    fp->m_ebene = u'2';
    fp->m_fpknoten = fp;
    fp->m_zusatz = std::make_unique<CDriveZusatz>();
    fp->m_zusatz->m_valuer = verz;
    return fp;
}
