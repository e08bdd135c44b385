// Stand-in for the view geometry until the edit view computes its grid: the
// members keep the values they have.
#include "view/kalview.h"

unsigned char CKalView::Calc_WinSize(unsigned char) {
    return 0;
}
