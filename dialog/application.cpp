#include "dialog/application.h"

#include "dialog/dialog.h"
#include "dialog/help_engine.h"
#include "dialog/message_box.h"
#include "dialog/module_names.h"

#include <QApplication>

#include <utility>

namespace dialog {
namespace {
Application* current = nullptr;
}  // namespace

Application::Application() : previous_(std::exchange(current, this)) {}

Application::~Application() { current = previous_; }

Application* Application::Current() { return current; }

int Application::Run(int& argc, char** argv) {
    QApplication platform(argc, argv);
    return InitInstance() ? platform.exec() : 0;
}

void Application::OnCommand(unsigned id) {
    const auto handler = commands_.find(id);
    if (handler != commands_.end()) handler->second();
}

void Application::MapCommand(unsigned id, std::function<void()> handler) { commands_[id] = std::move(handler); }

void Application::OnHelp() {
    if (mainWindow_ == nullptr) return;
    const unsigned context = kHelpContextBase + static_cast<unsigned>(mainWindow_->TemplateId());
    if (!LaunchHelp(HelpFilePath(), context)) ShowMessageBox(QStringLiteral("Failed to launch help."));
}

}  // namespace dialog
