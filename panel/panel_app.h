#pragma once
// The application object: shows the main panel as the program's main window
// and ends the program when it closes. It hosts the operator message and the
// operator's Yes/No questions for the board link.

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

    // A window opened with the panel and closed with it (the trend window).
    using Companion = std::function<std::unique_ptr<QWidget>(QWidget& panel)>;
    void OpenBeside(Companion companion) { companion_ = std::move(companion); }

private:
    Companion companion_;
    common::ScopedHook<board::MessageSink> messageSink_;
    common::ScopedHook<board::QuestionSink> questionSink_;
};

}  // namespace panel
