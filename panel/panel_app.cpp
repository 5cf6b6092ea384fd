/*
 * Routes the board code's messages and questions to dialogs and runs the main panel as the whole
 * program.
 */
#include "panel/panel_app.h"

#include "board/operator_message.h"
#include "dialog/message_box.h"
#include "panel/main_panel.h"

#include <QWidget>

namespace panel {

CPanelApp::CPanelApp()
    : messageSink_(board::messageSinkHook.Install([](std::string_view text) {
          dialog::ShowMessageBox(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
      })),
      questionSink_(board::questionSinkHook.Install([](std::string_view question) {
          return dialog::AskYesNo(QString::fromUtf8(question.data(), static_cast<qsizetype>(question.size())));
      })) {
    MapCommand(dialog::kIdHelp, [this] { OnHelp(); });
}

bool CPanelApp::InitInstance() {
    EnableControlContainer();
    Enable3dControls();

    CMainPanel panel(device_);
    SetMainWindow(&panel);
    // Declared after the panel so that it is destroyed first, while the link it works still
    // exists. Without a companion set, the pointer stays null.
    const std::unique_ptr<QWidget> companion = companion_ ? companion_(panel, panel.BoardLink()) : nullptr;
    panel.DoModal();
    SetMainWindow(nullptr);
    return false;
}

}  // namespace panel
