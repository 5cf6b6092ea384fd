/*
 * Centres by halving the difference in size, then clamps each axis on its own.
 */
#include "dialog/centring.h"

#include <algorithm>

namespace dialog {
namespace {

int Clamped(int start, int length, int areaStart, int areaLength) {
    // In an area from 0 to 1000, length 300 moves start 800 back to 700. When the length exceeds
    // the area, the outer max wins and the start edge stays visible.
    return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

}  // namespace

QPoint CentredPosition(QSize size, const QRect& over, const QRect& screen) {
    const int x = over.x() + (over.width() - size.width()) / 2;
    const int y = over.y() + (over.height() - size.height()) / 2;
    return {Clamped(x, size.width(), screen.x(), screen.width()),
            Clamped(y, size.height(), screen.y(), screen.height())};
}

}  // namespace dialog
