/*
 * Measures a font once, at construction, into two base sizes that later conversions to pixels
 * scale by.
 */
#include "dialog/dialog_units.h"

#include <QFontMetrics>
#include <QFontMetricsF>

#include <cmath>

namespace dialog {
namespace {

double AverageLetterWidth(const QFont& font) {
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return QFontMetricsF(font).horizontalAdvance(letters) / letters.size();
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font) : DialogUnits(AverageLetterWidth(font), QFontMetrics(font).height()) {}

DialogUnits::DialogUnits(double horizontalBase, int verticalBase)
    : horizontalBase_(horizontalBase), verticalBase_(verticalBase) {}

// Rounds to the nearest pixel: with a base of 6.5, 50 units are 81.25 and give 81.
int DialogUnits::X(int units) const { return static_cast<int>(std::lround(units * horizontalBase_ / 4)); }

int DialogUnits::Y(int units) const { return static_cast<int>(std::lround(units * verticalBase_ / 8.0)); }

QSize DialogUnits::ToPixels(int width, int height) const { return {X(width), Y(height)}; }

// Position and size are rounded separately, so a right edge can land a pixel away from X(x +
// width).
QRect DialogUnits::ToPixels(const DialogRect& rect) const {
    return {X(rect.x), Y(rect.y), X(rect.width), Y(rect.height)};
}

}  // namespace dialog
