#pragma once
// The main panel opened on the simulated board (configured by its board settings),
// on the fake clock, with the application object hosting the operator
// message and every message box answered and recorded in order: OK, and
// each Yes/No question as `answerYes` says.

#include "dialog/message_box.h"
#include "support/fake_clock.h"
#include "support/probed_backend.h"
#include "support/scoped_notices.h"
#include "support/scoped_state_home.h"
#include "panel/main_panel.h"
#include "panel/panel_app.h"
#include "res/resource_ids.h"
#include "sim/board_settings.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class PanelHarness {
public:
    // Installs the board; `Open` then opens the panel on it.
    explicit PanelHarness(const std::string& settings = "") {
        const common::Result<sim::BoardSettings> parsed = sim::ParseBoardSettings(settings);
        if (!parsed) qFatal("bad board settings: %s", parsed.error().c_str());
        auto backend = std::make_unique<ProbedBackend>(*parsed);
        backend_ = backend.get();
        backendGuard_.emplace(driver::backendHook.Install(std::move(backend)));
    }
    // Another backend than the simulated board (Backend() and Wire() are
    // then not to be called).
    explicit PanelHarness(std::unique_ptr<driver::DriverBackend> backend)
        : backendGuard_(driver::backendHook.Install(std::move(backend))) {}

    ~PanelHarness() {
        app.SetMainWindow(nullptr);
        panel_.reset();
    }

    panel::CMainPanel& Open() {
        panel_ = std::make_unique<panel::CMainPanel>();
        app.SetMainWindow(panel_.get());
        panel_->Create();
        panel_->activateWindow();
        if (!QTest::qWaitForWindowActive(panel_.get())) qWarning("the panel did not become active");
        return *panel_;
    }

    panel::CMainPanel& Panel() { return *panel_; }
    QLineEdit* Edit(int id) { return qobject_cast<QLineEdit*>(panel_->Control(id)); }
    QPushButton* Button(int id) { return qobject_cast<QPushButton*>(panel_->Control(id)); }
    void Press(int id) { Button(id)->click(); }

    ProbedBackend& Backend() { return *backend_; }
    const std::vector<std::uint8_t>& Wire() { return backend_->Sim().Board().ReceivedLog(); }

    FakeClock clock;
    ScopedStateHome stateHome;
    ScopedNotices notices;
    panel::CPanelApp app;
    std::vector<QString> messages;
    std::function<void()> onMessage;  // runs as each message is shown
    std::vector<QString> questions;
    bool answerYes = false;

private:
    common::ScopedHook<dialog::MessageBoxHandler> messageBoxes_ = dialog::messageBoxHook.Install([this](const QString& text) {
        messages.push_back(text);
        if (onMessage) onMessage();
    });
    common::ScopedHook<dialog::QuestionBoxHandler> questionBoxes_ =
        dialog::questionBoxHook.Install([this](const QString& text) {
            questions.push_back(text);
            return answerYes;
        });
    std::optional<driver::BackendGuard> backendGuard_;
    ProbedBackend* backend_ = nullptr;
    std::unique_ptr<panel::CMainPanel> panel_;
};
