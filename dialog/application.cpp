#include "dialog/application.h"

#include "dialog/dialog.h"
#include "dialog/help_engine.h"
#include "dialog/message_box.h"
#include "dialog/module_names.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace dialog {
namespace {
Application* current = nullptr;

// Qt's lines while its platform starts, held back: when the platform cannot
// start (a DISPLAY no server answers) Qt prints several and aborts; the
// program ends instead with one line, the first reason, and status 1, as
// when there is no display at all.
std::vector<QString>& Held() {
    static std::vector<QString> lines;
    return lines;
}

void HoldOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        Held().push_back(qFormatLogMessage(type, context, text));
        return;
    }
    const QString reason = Held().empty() ? text : Held().front();
    std::fprintf(stderr, "%s: cannot start the display: %s; check DISPLAY and WAYLAND_DISPLAY\n",
                 program_invocation_short_name, qPrintable(reason));
    std::_Exit(1);
}

// Lines of a platform that did start go out as Qt would have printed them.
void StartPlatformWithHeldLines(std::optional<QApplication>& platform, int& argc, char** argv) {
    const QtMessageHandler previous = qInstallMessageHandler(HoldOrEnd);
    platform.emplace(argc, argv);
    qInstallMessageHandler(previous);
    for (const QString& line : std::exchange(Held(), {})) std::fprintf(stderr, "%s\n", qPrintable(line));
}

}  // namespace

Application::Application() : previous_(std::exchange(current, this)) {}

Application::~Application() { current = previous_; }

Application* Application::Current() { return current; }

int Application::Run(int& argc, char** argv) {
    std::optional<QApplication> platform;
    StartPlatformWithHeldLines(platform, argc, argv);
    return InitInstance() ? platform->exec() : 0;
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
