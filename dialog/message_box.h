#pragma once
// The one message box every failure and every platform message uses: warning
// icon, one OK button, captioned with the application title, modal. Its
// Yes/No form asks before something that cannot be undone.

#include "common/hook.h"

#include <QString>

#include <functional>

namespace dialog {

// Returns once the operator has dismissed the box.
void ShowMessageBox(const QString& text);

// Replaces the box, for hosts that answer it themselves (tests).
using MessageBoxHandler = std::function<void(const QString& text)>;
extern common::Hook<MessageBoxHandler> messageBoxHook;

// true once the operator chose Yes; No is the default button, and closing
// the box is No.
bool AskYesNo(const QString& text);

// Answers the question in place of the box, for tests.
using QuestionBoxHandler = std::function<bool(const QString& text)>;
extern common::Hook<QuestionBoxHandler> questionBoxHook;

}  // namespace dialog
