/*
 * Builds a window from a template and runs it with the command flow of a classic dialog. The
 * constructor creates the controls; DoModal and Create both go through Open, which fills the
 * fields, sets the focus and places the window before it is shown. Button clicks, Escape, the
 * window's close button and the system menu's close command all meet in OnCommand, which leads to
 * OnOK, OnCancel or a registered click handler. OnOK and OnCancel finish through EndDialog, whose
 * result DoModal returns.
 */
#include "dialog/dialog.h"

#include "dialog/application.h"
#include "dialog/centring.h"
#include "dialog/control_factory.h"
#include "dialog/dialog_font.h"
#include "dialog/dialog_units.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>

namespace dialog {
namespace {

Qt::WindowFlags WindowFlags(unsigned styles) {
    Qt::WindowFlags flags = (styles & kAppWindow) != 0 ? Qt::Window : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint;  // no minimise, maximise or help box
    if ((styles & kCaption) != 0) flags |= Qt::WindowTitleHint;
    if ((styles & kSystemMenu) != 0) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((styles & kModalFrame) != 0) flags |= Qt::MSWindowsFixedSizeDialogHint;
    return flags;
}

}  // namespace

Dialog::Dialog(const DialogTemplate& dialogTemplate, QWidget* owner)
    : QDialog(owner, WindowFlags(dialogTemplate.styles)), templateId_(dialogTemplate.id) {
    setWindowTitle(QString::fromUtf8(dialogTemplate.caption));
    // The font comes before the size and the controls, since dialog units are measured from it;
    // setting it later would leave both at the wrong scale.
    setFont(DialogFont(dialogTemplate.font));
    setFixedSize(DialogUnits(font()).ToPixels(dialogTemplate.width, dialogTemplate.height));
    BuildControls(dialogTemplate);
    if ((dialogTemplate.styles & kSystemMenu) != 0) {
        systemMenu_ = std::make_unique<SystemMenu>(this, [this](unsigned id) { OnSysCommand(id); });
    }
    AddShortcuts();
}

Dialog::~Dialog() = default;

void Dialog::BuildControls(const DialogTemplate& dialogTemplate) {
    const DialogUnits units(font());
    QWidget* previousTabStop = nullptr;
    for (const ControlTemplate& control : dialogTemplate.controls) {
        QWidget* widget = CreateControl(control, units, dialogTemplate.loadIcon, this);
        // Controls with kIdStatic are left out of the map, so Control gives null for that id. For
        // another id used twice, the later control replaces the earlier one.
        if (control.id != kIdStatic) controls_[control.id] = widget;
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            // The id is captured by value because the lambda outlives the template reference of
            // this loop.
            connect(button, &QPushButton::clicked, this, [this, id = control.id] { OnCommand(id); });
        }
        // Tab order follows template order with the other controls skipped: for A, a label, B and
        // C it links A to B, then B to C.
        if ((control.flags & kTabStop) == 0) continue;
        if (previousTabStop == nullptr) firstTabStop_ = widget;
        else setTabOrder(previousTabStop, widget);
        previousTabStop = widget;
    }
}

void Dialog::AddShortcuts() {
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [] {
        // Help goes straight to the application, past this dialog's click handlers. The
        // application is looked up at each key press, so none needs to exist when the dialog is
        // built.
        if (Application* application = Application::Current()) application->OnCommand(kIdHelp);
    });
    if (!systemMenu_) return;
    auto* menu = new QShortcut(QKeySequence(Qt::AltModifier | Qt::Key_Space), this);
    connect(menu, &QShortcut::activated, this, [this] { systemMenu_->Popup(mapToGlobal(QPoint(0, 0))); });
    auto* close = new QShortcut(QKeySequence(Qt::AltModifier | Qt::Key_F4), this);
    connect(close, &QShortcut::activated, this, [this] { OnSysCommand(kScClose); });
}

int Dialog::DoModal() {
    Open();
    // Set before exec, which would otherwise make the dialog application modal; with a parent,
    // just the windows it belongs to are blocked.
    setWindowModality(parentWidget() != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    return exec();
}

void Dialog::Create() {
    Open();
    show();
}

// What opening does before the dialog is first shown.
void Dialog::Open() {
    // False from OnInitDialog means it has placed the focus itself, so it is left alone.
    if (OnInitDialog() && firstTabStop_ != nullptr) firstTabStop_->setFocus(Qt::OtherFocusReason);
    // Client area over client area: the frame is not known before the window
    // manager has framed the window.
    const QRect desktop = screen()->availableGeometry();
    const QRect over = parentWidget() != nullptr ? parentWidget()->geometry() : desktop;
    setGeometry(QRect(CentredPosition(size(), over, desktop), size()));
}

void Dialog::EndDialog(int result) { done(result); }

QWidget* Dialog::Control(int id) const {
    const auto control = controls_.find(id);
    return control != controls_.end() ? control->second : nullptr;
}

// Null when the id is unknown and also when the control is not a line edit.
QLineEdit* Dialog::Edit(int id) const { return qobject_cast<QLineEdit*>(Control(id)); }

bool Dialog::OnInitDialog() {
    PushFields();
    return true;
}

void Dialog::OnOK() {
    // When the fields cannot be read, the dialog stays open and no result is set.
    if (!PullFields()) return;
    EndDialog(kIdOk);
}

void Dialog::OnCancel() { EndDialog(kIdCancel); }

void Dialog::OnSysCommand(unsigned id) {
    // The mask drops the low four bits, so 0xF063 compares as 0xF060. Commands other than close
    // are ignored here.
    if ((id & 0xFFF0) == kScClose) OnCommand(kIdCancel);
}

void Dialog::OnPaint(PaintContext&) {}

bool Dialog::PullFields() {
    // The namespace is needed: inside the class the plain name finds the member, which takes no
    // arguments.
    return dialog::PullFields(Bindings(), [this](int id) { return Edit(id); });
}

void Dialog::PushFields() {
    dialog::PushFields(Bindings(), [this](int id) { return Edit(id); });
}

void Dialog::OnClicked(int controlId, std::function<void()> handler) { clickHandlers_[controlId] = std::move(handler); }

// OK and cancel are taken first, so a click handler registered for either id is not called. An id
// without a handler does nothing.
void Dialog::OnCommand(int id) {
    if (id == kIdOk) return OnOK();
    if (id == kIdCancel) return OnCancel();
    const auto handler = clickHandlers_.find(id);
    if (handler != clickHandlers_.end()) handler->second();
}

// The window gets one icon holding both pictures: the large one where the
// window manager shows 32 pixels, the small one in title bars and lists.
// Each is rendered once, when it is set.
void Dialog::SetIcon(const QIcon& icon, bool bigIcon) {
    if (bigIcon) {
        bigPicture_ = icon.pixmap(SystemIconSize());
    } else {
        const int small = style()->pixelMetric(QStyle::PM_SmallIconSize);
        smallPicture_ = icon.pixmap(small, small);
    }
    // Rebuilt from both stored pictures, so setting one size keeps the other. A picture not set
    // yet is null, and addPixmap skips it.
    QIcon windowIcon;
    windowIcon.addPixmap(bigPicture_);
    windowIcon.addPixmap(smallPicture_);
    setWindowIcon(windowIcon);
}

void Dialog::EraseIconBackground(PaintContext& dc) { dc.fillRect(rect(), palette().window()); }

QSize Dialog::SystemIconSize() const {
    const int size = style()->pixelMetric(QStyle::PM_LargeIconSize);
    return {size, size};
}

// QDialog calls this on Escape. It goes through OnCommand so that OnCancel decides; EndDialog uses
// done, which does not come back here.
void Dialog::reject() { OnCommand(kIdCancel); }

void Dialog::closeEvent(QCloseEvent* event) {
    // EndDialog hides the dialog, so a close event arriving after that is left to Qt. While the
    // dialog is visible, the event is a request to close: it is refused and turned into the cancel
    // command, and the window goes away only if OnCancel ends it.
    if (!isVisible()) return QDialog::closeEvent(event);
    event->ignore();
    OnSysCommand(kScClose);
}

void Dialog::paintEvent(QPaintEvent*) {
    PaintContext dc(this);
    OnPaint(dc);
}

void Dialog::contextMenuEvent(QContextMenuEvent* event) {
    // The menu opens on the bare background; over a child control, or without a system menu, the
    // event is ignored and passes on to the parent widget.
    if (!systemMenu_ || childAt(event->pos()) != nullptr) return event->ignore();
    systemMenu_->Popup(event->globalPos());
}

}  // namespace dialog
