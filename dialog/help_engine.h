#pragma once
// The help engine the standard help command asks for a topic. This platform
// has none, so asking fails; a real engine replaces it here.

#include "common/hook.h"

#include <QString>

#include <functional>

namespace dialog {

// Help topics of dialogs are numbered from here, plus the template id.
inline constexpr unsigned kHelpContextBase = 0x20000;

// Shows topic `context` of `helpFile`; false when the engine cannot be started.
bool LaunchHelp(const QString& helpFile, unsigned context);

using HelpEngine = std::function<bool(const QString& helpFile, unsigned context)>;
// The engine that answers help requests; none in the program.
extern common::Hook<HelpEngine> helpEngineHook;

}  // namespace dialog
