/*
 * Passes a help request to the installed engine; an empty engine makes it fail.
 */
#include "dialog/help_engine.h"

namespace dialog {
constinit common::Hook<HelpEngine> helpEngineHook;

bool LaunchHelp(const QString& helpFile, unsigned context) {
    const HelpEngine& engine = helpEngineHook.Get();
    return engine && engine(helpFile, context);
}

}  // namespace dialog
