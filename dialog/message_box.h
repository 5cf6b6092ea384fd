#pragma once
// The one message box every failure and every platform message uses: warning
// icon, one OK button, captioned with the application title, modal.

#include "common/hook.h"

#include <QString>

#include <functional>

namespace dialog {

// Returns once the operator has dismissed the box.
void ShowMessageBox(const QString& text);

// Replaces the box, for hosts that answer it themselves (tests).
using MessageBoxHandler = std::function<void(const QString& text)>;
extern common::Hook<MessageBoxHandler> messageBoxHook;

}  // namespace dialog
