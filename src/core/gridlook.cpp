#include "gridlook.h"

namespace trekkomat {

void centreEveryCell(int /*row*/, int /*col*/, HAlign& h, VAlign& /*v*/) {
    h = HAlign::Center;
}

GridLook standardGridLook() {
    GridLook look;
    look.alignment = centreEveryCell;
    return look;
}

}  // namespace trekkomat
