#pragma once

#include "dialog/dialog_template.h"

namespace res {

// The dialog template with this number (IDD_MAIN_PANEL or IDD_ABOUTBOX).
const dialog::DialogTemplate& LoadDialogTemplate(int id);

}  // namespace res
