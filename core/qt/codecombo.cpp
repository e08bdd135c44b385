// The Qt side of the code list: the lines come from Get_CodeComboZeilen.
#include "core/qt/codecombo.h"

#include "core/codeconv.h"

#include <QComboBox>
#include <QString>

void Fill_CodeCombo(QComboBox* box, bool mitauto) {
    for (const std::u16string& z : Get_CodeComboZeilen(mitauto))
        box->addItem(QString::fromUtf16(z.data(), static_cast<qsizetype>(z.size())));
}
