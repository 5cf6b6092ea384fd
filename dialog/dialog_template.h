#pragma once
// A dialog as its resource describes it: caption, size, font and styles, and
// the controls in tab order, everything placed in dialog units.

#include <QIcon>

#include <vector>

namespace dialog {

// Id of the controls nobody addresses (static texts and icons).
inline constexpr int kIdStatic = -1;

struct DialogRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

enum class ControlKind { PushButton, Edit, StaticText, StaticIcon };

enum ControlFlag : unsigned {
    kTabStop = 1u << 0,
    kDefaultButton = 1u << 1,
    kReadOnly = 1u << 2,
    kNoPrefix = 1u << 3,  // static text shown with its '&' as written
};

enum DialogStyle : unsigned {
    kCaption = 1u << 0,
    kSystemMenu = 1u << 1,
    kModalFrame = 1u << 2,
    kAppWindow = 1u << 3,  // a window of its own on the taskbar
};

struct ControlTemplate {
    int id = kIdStatic;
    ControlKind kind = ControlKind::StaticText;
    const char* caption = "";  // UTF-8
    DialogRect rect;
    unsigned flags = 0;
    const char* accessibleName = nullptr;  // null: the caption without its '&'
    int iconId = 0;                        // the picture of a static icon
};

struct FontTemplate {
    const char* face = "";
    int pointSize = 0;
};

// Where a template's icons are loaded from: the resources it belongs to.
using IconLoader = QIcon (*)(int iconId);

struct DialogTemplate {
    int id = 0;
    const char* caption = "";  // UTF-8
    int width = 0;
    int height = 0;
    FontTemplate font;
    unsigned styles = 0;
    std::vector<ControlTemplate> controls;
    IconLoader loadIcon = nullptr;
};

}  // namespace dialog
