/*
 * Builds a popup whose items each carry a command id and report it to one handler when triggered.
 */
#include "dialog/system_menu.h"

#include <QAction>
#include <QApplication>

namespace dialog {

SystemMenu::SystemMenu(QWidget* owner, CommandHandler onCommand) : menu_(owner), onCommand_(std::move(onCommand)) {
    menu_.setFont(QApplication::font("QMenu"));
    AppendItem(kScClose, QStringLiteral("&Close\tAlt+F4"));
}

void SystemMenu::AppendSeparator() { menu_.addSeparator(); }

void SystemMenu::AppendItem(unsigned id, const QString& text) {
    QAction* item = menu_.addAction(text);
    item->setData(id);
    // The lambda holds this object's address; the connection ends with menu_, a member, so it
    // cannot fire after destruction.
    QObject::connect(item, &QAction::triggered, &menu_, [this, id] { onCommand_(id); });
}

// Returns at once; the choice arrives later through onCommand_.
void SystemMenu::Popup(QPoint globalPosition) { menu_.popup(globalPosition); }

unsigned SystemMenu::CommandId(const QAction& item) { return item.data().toUInt(); }

}  // namespace dialog
