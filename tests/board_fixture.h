#pragma once
// A board link on the simulated board, on a fake clock, with every operator
// message recorded in order.

#include "board/connection.h"
#include "board/operator_message.h"
#include "fake_clock.h"
#include "sim/board_settings.h"
#include "sim/simulated_backend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class BoardFixture : public ::testing::Test {
protected:
    void TearDown() override {
        board::SetMessageSink(nullptr);
        driver::InstallBackend(nullptr);
    }

    // Installs a simulated board configured by `spec` and opens the connection.
    void Connect(const std::string& spec = "") {
        sim::BoardSettings parsed;
        std::string error;
        ASSERT_TRUE(sim::ParseBoardSettings(spec, parsed, error)) << error;
        auto backend = std::make_unique<sim::SimulatedBackend>(parsed);
        sim_ = backend.get();
        Install(std::move(backend));
    }

    void Install(std::unique_ptr<driver::DriverBackend> backend) {
        driver::InstallBackend(std::move(backend));
        board::SetMessageSink([this](std::string_view text) { messages.emplace_back(text); });
        board::OpenConnection();
    }

    sim::SimulatedBackend& Sim() { return *sim_; }
    const std::vector<std::uint8_t>& Wire() { return sim_->Board().ReceivedLog(); }

    FakeClock clock;
    std::vector<std::string> messages;

private:
    sim::SimulatedBackend* sim_ = nullptr;
};
