#pragma once
// The application object: shows the main panel as the program's main window
// and ends the program when it closes. It hosts the operator message for the
// board link.

#include "board/link.h"
#include "board/operator_message.h"
#include "dialog/application.h"

namespace panel {

class CPanelApp : public dialog::Application {
public:
    CPanelApp();
    // What the main panel opens: driver device 1 unless the program chose another.
    void OpenOn(driver::DeviceSelector device) { device_ = std::move(device); }

    // Runs the panel modally; always false, so the program ends with it.
    bool InitInstance() override;

private:
    driver::DeviceSelector device_ = driver::AtIndex(board::kBoardDeviceIndex);
    common::ScopedHook<board::MessageSink> messageSink_;
};

}  // namespace panel
