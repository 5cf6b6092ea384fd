#pragma once

#include "dialog/dialog_template.h"
#include "dialog/dialog_units.h"

class QWidget;

namespace dialog {

// Creates one control of a template, placed and named, as a child of
// `parent`. Push buttons are QPushButton, edits EditControl (a
// QLineEdit), statics QLabel.
QWidget* CreateControl(const ControlTemplate& control, const DialogUnits& units, IconLoader loadIcon,
                       QWidget* parent);

}  // namespace dialog
