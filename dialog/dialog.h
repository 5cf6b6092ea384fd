#pragma once
// A dialog built from its template, with the behaviour every dialog shares:
// modal run, the initialisation hook, default OK and Cancel, centring, field
// transfer, the system menu, window icons and the paint hook.

#include "dialog/dialog_template.h"
#include "dialog/field_exchange.h"
#include "dialog/system_menu.h"

#include <QDialog>
#include <QIcon>
#include <QPainter>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QLineEdit;

namespace dialog {

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

using PaintContext = QPainter;

class Dialog : public QDialog {
public:
    // With an owner the dialog opens centred over it and blocks it while it
    // is open; without one it opens centred on the screen.
    explicit Dialog(const DialogTemplate& dialogTemplate, QWidget* owner = nullptr);
    ~Dialog() override;

    // Opens the dialog and returns when it has ended, with kIdOk or kIdCancel.
    int DoModal();
    // Opens the dialog without a modal loop of its own.
    void Create();
    void EndDialog(int result);

    int TemplateId() const { return templateId_; }
    QWidget* Control(int id) const;
    // Null when the template has no system menu.
    SystemMenu* GetSystemMenu() const { return systemMenu_.get(); }

    // What choosing a system-menu item or the close box sends.
    void SystemCommand(unsigned id) { OnSysCommand(id); }
    // The icon shown while the minimised window is dragged.
    const QIcon* QueryDragIcon() const { return OnQueryDragIcon(); }

protected:
    // Default: PushFields; true lets the dialog put the focus on its first
    // tab stop.
    virtual bool OnInitDialog();
    // Default: PullFields, and end with kIdOk only if that succeeded.
    virtual void OnOK();
    // Default: end with kIdCancel, fields untouched.
    virtual void OnCancel();
    // Default: the close command ends the dialog as Cancel does.
    virtual void OnSysCommand(unsigned id);
    // Default: nothing beyond the background the platform paints.
    virtual void OnPaint(PaintContext& dc);
    virtual const QIcon* OnQueryDragIcon() const { return nullptr; }
    // The fields moved by PullFields and PushFields, in order.
    virtual std::vector<FieldBinding> Bindings() { return {}; }

    bool PullFields();
    void PushFields();
    void OnClicked(int controlId, std::function<void()> handler);
    void SetIcon(const QIcon& icon, bool bigIcon);
    void RepaintNow() { repaint(); }

    bool IsIconic() const { return isMinimized(); }
    void EraseIconBackground(PaintContext& dc);
    QSize SystemIconSize() const;

    // Escape, and the close box through OnSysCommand.
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void BuildControls(const DialogTemplate& dialogTemplate);
    void AddShortcuts();
    void Open();
    void OnCommand(int id);
    QLineEdit* Edit(int id) const;

    int templateId_;
    std::map<int, QWidget*> controls_;
    QWidget* firstTabStop_ = nullptr;
    std::map<int, std::function<void()>> clickHandlers_;
    std::unique_ptr<SystemMenu> systemMenu_;
    QPixmap bigPicture_;
    QPixmap smallPicture_;
};

}  // namespace dialog
