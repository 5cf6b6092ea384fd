/*
 * Builds the About box from its resource template; dialog::Dialog does the rest.
 */
#include "panel/about_box.h"

#include "res/dialog_templates.h"
#include "res/resource_ids.h"

namespace panel {

CAboutBox::CAboutBox(QWidget* owner) : dialog::Dialog(res::LoadDialogTemplate(res::IDD_ABOUTBOX), owner) {}

}  // namespace panel
