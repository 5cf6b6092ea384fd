#include "dialog/message_box.h"

#include "dialog/module_names.h"

#include <QApplication>
#include <QMessageBox>

namespace dialog {
namespace {

MessageBoxHandler& Handler() {
    static MessageBoxHandler handler;
    return handler;
}

QuestionBoxHandler& Questions() {
    static QuestionBoxHandler handler;
    return handler;
}

// Over the window the operator works in; none while the first window has
// not been shown yet.
QWidget* Owner() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

}  // namespace

common::ScopedHook<MessageBoxHandler> SetMessageBoxHandler(MessageBoxHandler handler) {
    return {Handler(), std::move(handler)};
}

void ShowMessageBox(const QString& text) {
    if (Handler()) {
        Handler()(text);
        return;
    }
    QMessageBox box(QMessageBox::Warning, ApplicationTitle(), text, QMessageBox::Ok, Owner());
    box.exec();
}

common::ScopedHook<QuestionBoxHandler> SetQuestionBoxHandler(QuestionBoxHandler handler) {
    return {Questions(), std::move(handler)};
}

bool AskYesNo(const QString& text) {
    if (Questions()) return Questions()(text);
    QMessageBox box(QMessageBox::Warning, ApplicationTitle(), text, QMessageBox::Yes | QMessageBox::No, Owner());
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace dialog
