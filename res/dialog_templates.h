#pragma once

#include "dialog/dialog_template.h"
#include "res/resource_ids.h"

namespace res {

// The dialog template with this number; every number has one.
const dialog::DialogTemplate& LoadDialogTemplate(DialogId id);

}  // namespace res
