#pragma once
// The application object: shows the main panel as the program's main window
// and ends the program when it closes. It hosts the operator message and the
// operator's Yes/No questions for the board link.

#include "board/link.h"
#include "board/operator_message.h"
#include "dialog/application.h"

#include <functional>
#include <memory>

class QWidget;

namespace panel {

class CPanelApp : public dialog::Application {
public:
    CPanelApp();

    // Runs the panel modally; always false, so the program ends with it.
    bool InitInstance() override;

    // What the main panel opens: driver device 1 unless the program chose another.
    void OpenOn(driver::DeviceSelector device) { device_ = std::move(device); }

    // A window opened with the panel and closed with it (the trend window),
    // working the panel's link.
    using Companion = std::function<std::unique_ptr<QWidget>(QWidget& panel, board::Link& link)>;
    void OpenBeside(Companion companion) { companion_ = std::move(companion); }

private:
    driver::DeviceSelector device_ = driver::AtIndex(board::kBoardDeviceIndex);
    Companion companion_;
    common::ScopedHook<board::MessageSink> messageSink_;
    common::ScopedHook<board::QuestionSink> questionSink_;
};

}  // namespace panel
