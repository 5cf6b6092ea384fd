#pragma once
// The application object: shows the main panel as the program's main window
// and ends the program when it closes. It hosts the operator message and the
// operator's Yes/No questions for the board link.

#include "board/operator_message.h"
#include "dialog/application.h"

namespace panel {

class CPanelApp : public dialog::Application {
public:
    CPanelApp();

    // Runs the panel modally; always false, so the program ends with it.
    bool InitInstance() override;

private:
    common::ScopedHook<board::MessageSink> messageSink_;
    common::ScopedHook<board::QuestionSink> questionSink_;
};

}  // namespace panel
