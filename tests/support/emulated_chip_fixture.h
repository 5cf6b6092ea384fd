#pragma once
// The board link on the real-chip backend: libftdi's own code over the
// emulated chip, which the test command preloads in place of libusb. On a
// fake clock (the chip's own waits too), with operator messages and the
// backend's error lines recorded.

#include "support/board_fixture.h"
#include "support/emulator_controls.h"
#include "ftdi/real_backend.h"
#include "ftdi/error_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class EmulatedChipFixture : public BoardFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(emulator.Loaded()) << "the chip emulator is not preloaded: run these tests through ctest";
    }

    // Plugs in a fresh chip and opens the connection through libftdi.
    void ConnectChip(const std::string& board = "", const std::string& chip = "") {
        emulator.Plug(board, chip);
        messages.clear();
        errors.clear();
        Install(ftdi::MakeRealBackend());
    }

    Emulator emulator;
    ScopedEmulatorClock emulatorClock{emulator};
    std::vector<std::string> errors;

private:
    common::ScopedHook<ftdi::ErrorSink> errorSink_ =
        ftdi::errorSinkHook.Install([this](std::string_view line) { errors.emplace_back(line); });
};
