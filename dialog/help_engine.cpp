#include "dialog/help_engine.h"

namespace dialog {
namespace {

HelpEngine& Engine() {
    static HelpEngine engine;
    return engine;
}

}  // namespace

bool LaunchHelp(const QString& helpFile, unsigned context) { return Engine() && Engine()(helpFile, context); }

void SetHelpEngine(HelpEngine engine) { Engine() = std::move(engine); }

}  // namespace dialog
