#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace dialog {

// Where a window of `size` goes to sit centred over `over`, moved back onto
// `screen` where it would stick out.
QPoint CentredPosition(QSize size, const QRect& over, const QRect& screen);

}  // namespace dialog
