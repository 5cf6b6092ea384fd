#include "dialog/edit_control.h"

#include <QPainter>

namespace dialog {
namespace {

// Without Qt's frame, the 2 pixels Qt keeps between an edit's edge and its
// text are exactly Windows' border and margin; the border is drawn into them.
constexpr int kBorder = 1;

// The stand-in for the dialog font sets digits and capitals wide against the
// average letter the dialog units are measured by: at full width a 27-unit
// edit cannot hold nine digits and signs, nor a 40-unit one six capital W.
// This is the least narrowing that lets them fit.
constexpr int kTextStretch = 85;

void PaintOnDialogFace(QLineEdit& edit) {
    QPalette palette = edit.palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Window));
    }
    edit.setPalette(palette);
}

}  // namespace

EditControl::EditControl(bool readOnly, QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    QFont narrowed;  // the dialog's font but for its width
    narrowed.setStretch(kTextStretch);
    setFont(narrowed);
    setReadOnly(readOnly);
    if (readOnly) PaintOnDialogFace(*this);
}

// The border goes on last, so text scrolled sideways never covers it.
void EditControl::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    QPainter border(this);
    border.setPen(palette().color(QPalette::Dark));
    border.drawRect(rect().adjusted(0, 0, -kBorder, -kBorder));
}

}  // namespace dialog
