#pragma once

#include "dialog/dialog_template.h"

#include <QFont>

namespace dialog {

// The template's font. "MS Sans Serif" does not exist here: a metric-alike
// sans stands in for it, and the dialog units follow whatever font is found.
QFont DialogFont(const FontTemplate& font);

}  // namespace dialog
