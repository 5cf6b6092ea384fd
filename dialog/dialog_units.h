#pragma once
// Dialog units to pixels, from the dialog font's own metrics as the Windows
// dialog manager does it: a horizontal unit is a quarter of the average width
// of the letters A-Z a-z, a vertical unit an eighth of the font's height. So
// a layout keeps its proportions to its text in any font.

#include "dialog/dialog_template.h"

#include <QFont>
#include <QRect>
#include <QSize>

namespace dialog {

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    DialogUnits(double horizontalBase, int verticalBase);

    int X(int units) const;
    int Y(int units) const;
    QSize ToPixels(int width, int height) const;
    QRect ToPixels(const DialogRect& rect) const;

private:
    // The average is kept with its fraction: rounding it to whole pixels
    // would cost a narrow font several pixels on every button.
    double horizontalBase_;
    int verticalBase_;
};

}  // namespace dialog
