#pragma once

#include "dialog/dialog.h"

namespace panel {

// The About box: icon, version line, one more line and OK. OK, Enter, Escape
// and the close box close it; it has nothing else to do.
class CAboutBox : public dialog::Dialog {
public:
    explicit CAboutBox(QWidget* owner);
};

}  // namespace panel
