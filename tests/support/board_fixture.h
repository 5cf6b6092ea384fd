#pragma once
// A board link on the simulated board, on a fake clock, with every operator
// message and EEPROM notice recorded in order and EEPROM backups kept in a
// temporary state folder.

#include "board/connection.h"
#include "board/operator_message.h"
#include "support/fake_clock.h"
#include "support/probed_backend.h"
#include "support/scoped_notices.h"
#include "support/scoped_state_home.h"
#include "sim/board_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class BoardFixture : public ::testing::Test {
protected:
    // The backend goes first, while the other hooks still record what its
    // closing reports.
    void TearDown() override { DropBackend(); }

    // Installs a simulated board configured by `settings` and opens the connection.
    // `beforeOpen` may set the probes before the first driver call.
    void Connect(const std::string& settings = "", const std::function<void(ProbedBackend&)>& beforeOpen = {}) {
        const common::Result<sim::BoardSettings> parsed = sim::ParseBoardSettings(settings);
        ASSERT_TRUE(parsed) << parsed.error();
        auto backend = std::make_unique<ProbedBackend>(*parsed);
        ProbedBackend* probe = backend.get();
        if (beforeOpen) beforeOpen(*probe);
        Install(std::move(backend));
        probe_ = probe;
    }

    // Opens `selector` on the link, driver device 1 unless a test names another.
    void Install(std::unique_ptr<driver::DriverBackend> backend,
                 driver::DeviceSelector selector = driver::AtIndex(board::kBoardDeviceIndex)) {
        probe_ = nullptr;
        UseBackend(std::move(backend));
        link = board::Link(std::move(selector));
        board::OpenConnection(link);
    }

    // Replaces the backend without opening the connection.
    void UseBackend(std::unique_ptr<driver::DriverBackend> backend) {
        DropBackend();
        backend_.emplace(driver::backendHook.Install(std::move(backend)));
    }
    // What the end of the program does: the backend closes what it opened.
    void DropBackend() {
        link = board::Link();
        backend_.reset();
    }

    ProbedBackend& Probe() { return *probe_; }
    sim::SimulatedBackend& Sim() { return probe_->Sim(); }
    const std::vector<std::uint8_t>& Wire() { return Sim().Board().ReceivedLog(); }

    board::Link link;
    FakeClock clock;
    ScopedStateHome stateHome;
    ScopedNotices notices;
    std::vector<std::string> messages;

private:
    common::ScopedHook<board::MessageSink> messageSink_ =
        board::messageSinkHook.Install([this](std::string_view text) { messages.emplace_back(text); });
    std::optional<driver::BackendGuard> backend_;
    ProbedBackend* probe_ = nullptr;
};
