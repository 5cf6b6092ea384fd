#include "panel/panel_app.h"

#include "board/operator_message.h"
#include "dialog/message_box.h"
#include "panel/main_panel.h"

namespace panel {

CPanelApp::CPanelApp()
    : messageSink_(board::messageSinkHook.Install([](std::string_view text) {
          dialog::ShowMessageBox(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
      })) {
    MapCommand(dialog::kIdHelp, [this] { OnHelp(); });
}

bool CPanelApp::InitInstance() {
    EnableControlContainer();
    Enable3dControls();

    CMainPanel panel(device_);
    SetMainWindow(&panel);
    panel.DoModal();
    SetMainWindow(nullptr);
    return false;
}

}  // namespace panel
