#pragma once
// The help engine the standard help command asks for a topic. This platform
// has none, so asking fails; a real engine replaces it here.

#include "common/scoped_hook.h"

#include <QString>

#include <functional>

namespace dialog {

// Help topics of dialogs are numbered from here, plus the template id.
inline constexpr unsigned kHelpContextBase = 0x20000;

// Shows topic `context` of `helpFile`; false when the engine cannot be started.
bool LaunchHelp(const QString& helpFile, unsigned context);

using HelpEngine = std::function<bool(const QString& helpFile, unsigned context)>;
// `engine` answers help requests while the guard lives.
common::ScopedHook<HelpEngine> SetHelpEngine(HelpEngine engine);

}  // namespace dialog
