/*
 * Turns one control template into a Qt widget: the kind picks the function that builds it, then
 * the steps common to all kinds set its place, focus and accessible name. Positions are converted
 * from dialog units to pixels by the `units` passed in, which have to match the font of the
 * dialog. The widget belongs to `parent`, which deletes it.
 */
#include "dialog/control_factory.h"

#include "dialog/edit_control.h"
#include "dialog/mnemonic.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace dialog {
namespace {

QWidget* CreatePushButton(const ControlTemplate& control, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(control.caption), parent);
    button->setDefault((control.flags & kDefaultButton) != 0);
    return button;
}

// Bordered, one line, scrolling sideways as text is typed.
QWidget* CreateEdit(const ControlTemplate& control, QWidget* parent) {
    return new EditControl((control.flags & kReadOnly) != 0, parent);
}

QWidget* CreateStaticText(const ControlTemplate& control, QWidget* parent) {
    const QString caption = QString::fromUtf8(control.caption);
    // A QLabel without a buddy shows ampersands as they stand, so the caption goes through
    // WithoutMnemonic unless kNoPrefix asks for it unchanged.
    auto* label = new QLabel((control.flags & kNoPrefix) != 0 ? caption : WithoutMnemonic(caption), parent);
    // Without this, QLabel guesses the format and could render a caption that looks like HTML as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QWidget* CreateStaticIcon(const ControlTemplate& control, IconLoader loadIcon, QWidget* parent) {
    auto* label = new QLabel(parent);
    const int size = label->style()->pixelMetric(QStyle::PM_LargeIconSize);
    label->setPixmap(loadIcon(control.iconId).pixmap(size));
    return label;
}

// A new kind needs a case here, as CreateControl uses the widget without testing for null.
QWidget* CreateWidget(const ControlTemplate& control, IconLoader loadIcon, QWidget* parent) {
    switch (control.kind) {
        case ControlKind::PushButton: return CreatePushButton(control, parent);
        case ControlKind::Edit: return CreateEdit(control, parent);
        case ControlKind::StaticText: return CreateStaticText(control, parent);
        case ControlKind::StaticIcon: return CreateStaticIcon(control, loadIcon, parent);
    }
    return nullptr;
}

QString AccessibleName(const ControlTemplate& control) {
    // Only null falls back to the caption; an empty string in the template is taken as the name.
    if (control.accessibleName != nullptr) return QString::fromUtf8(control.accessibleName);
    return WithoutMnemonic(QString::fromUtf8(control.caption));
}

}  // namespace

QWidget* CreateControl(const ControlTemplate& control, const DialogUnits& units, IconLoader loadIcon,
                       QWidget* parent) {
    QWidget* widget = CreateWidget(control, loadIcon, parent);
    QRect area = units.ToPixels(control.rect);
    // An icon control takes the size of its icon, whatever the template says.
    if (control.kind == ControlKind::StaticIcon) area.setSize(widget->sizeHint());
    widget->setGeometry(area);
    // Replaces the widget's own default: a push button without kTabStop takes no focus from a
    // click either, so focus stays where the user was typing.
    widget->setFocusPolicy((control.flags & kTabStop) != 0 ? Qt::StrongFocus : Qt::NoFocus);
    widget->setAccessibleName(AccessibleName(control));
    return widget;
}

}  // namespace dialog
