#include "dialog/help_engine.h"

namespace dialog {
namespace {

HelpEngine& Engine() {
    static HelpEngine engine;
    return engine;
}

}  // namespace

bool LaunchHelp(const QString& helpFile, unsigned context) { return Engine() && Engine()(helpFile, context); }

common::ScopedHook<HelpEngine> SetHelpEngine(HelpEngine engine) { return {Engine(), std::move(engine)}; }

}  // namespace dialog
