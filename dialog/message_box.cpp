/*
 * Shows warnings and Yes/No questions as modal boxes, unless an installed hook takes the text
 * first, in which case no box is built.
 */
#include "dialog/message_box.h"

#include "dialog/module_names.h"

#include <QApplication>
#include <QMessageBox>

namespace dialog {
namespace {

// Over the window the operator works in; none while the first window has
// not been shown yet.
QWidget* Owner() {
    // The modal widget comes first because activeWindow() is null while another application has
    // the focus.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

}  // namespace

constinit common::Hook<MessageBoxHandler> messageBoxHook;
constinit common::Hook<QuestionBoxHandler> questionBoxHook;

void ShowMessageBox(const QString& text) {
    if (const MessageBoxHandler& handler = messageBoxHook.Get()) {
        handler(text);
        return;
    }
    QMessageBox box(QMessageBox::Warning, ApplicationTitle(), text, QMessageBox::Ok, Owner());
    box.exec();
}

bool AskYesNo(const QString& text) {
    if (const QuestionBoxHandler& handler = questionBoxHook.Get()) return handler(text);
    QMessageBox box(QMessageBox::Warning, ApplicationTitle(), text, QMessageBox::Yes | QMessageBox::No, Owner());
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    // Escape and closing the box count as the escape button, so they arrive here as No and give
    // false.
    return box.exec() == QMessageBox::Yes;
}

}  // namespace dialog
