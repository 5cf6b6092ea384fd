#pragma once
// A dialog's system menu. The window manager owns the title-bar menu here and
// nobody can add to it, so each dialog with a system menu has this popup of
// its own, opened with Alt+Space or a right-click on the dialog's background.
// Its commands carry the ids Windows gives them.

#include <QMenu>
#include <QString>

#include <functional>

namespace dialog {

inline constexpr unsigned kScClose = 0xF060;

class SystemMenu {
public:
    using CommandHandler = std::function<void(unsigned id)>;

    // Starts with "Close" (Alt+F4); choosing an item sends its id to `onCommand`.
    SystemMenu(QWidget* owner, CommandHandler onCommand);

    void AppendSeparator();
    void AppendItem(unsigned id, const QString& text);

    void Popup(QPoint globalPosition);
    const QMenu& Menu() const { return menu_; }

    // The id an item was appended with.
    static unsigned CommandId(const QAction& item);

private:
    QMenu menu_;
    CommandHandler onCommand_;
};

}  // namespace dialog
