#pragma once
// The board link on the real-chip backend: libftdi's own code over the
// emulated FT2232D, which the test command preloads in place of libusb. On a
// fake clock, with operator messages and the backend's error lines recorded.

#include "support/board_fixture.h"
#include "chip_emulator/emulator_control.h"
#include "ftdi/real_backend.h"
#include "ftdi/error_report.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// The emulator's controls, looked up at run time: the tests do not link
// against the emulator, they only run with it preloaded.
class Emulator {
public:
    bool Loaded() const { return plug_ != nullptr; }

    void Plug(const std::string& board = "", const std::string& chip = "") {
        EXPECT_EQ(plug_(board.c_str(), chip.c_str()), 0) << board << " / " << chip;
    }
    // Several chips, as QUILLANE_EMULATED_CHIPS lists them; false when the
    // emulator refused the list.
    bool PlugChips(const std::string& chips, const std::string& board = "") {
        return plugChips_(chips.c_str(), board.c_str(), "") == 0;
    }
    void Unplug() { unplug_(); }

    QuillaneEmulatorState State() const {
        QuillaneEmulatorState state{};
        state_(&state);
        return state;
    }
    std::vector<std::uint8_t> BoardLog() const { return Copy(boardLog_); }
    std::vector<std::uint8_t> Eeprom() const { return Copy(eeprom_); }

private:
    template <typename Function>
    static Function* Find(const char* name) {
        return reinterpret_cast<Function*>(dlsym(RTLD_DEFAULT, name));
    }

    static std::vector<std::uint8_t> Copy(decltype(&quillane_emulator_eeprom) read) {
        std::vector<std::uint8_t> bytes(read(nullptr, 0));
        read(bytes.data(), bytes.size());
        return bytes;
    }

    decltype(&quillane_emulator_plug) plug_ = Find<decltype(quillane_emulator_plug)>("quillane_emulator_plug");
    decltype(&quillane_emulator_plug_chips) plugChips_ =
        Find<decltype(quillane_emulator_plug_chips)>("quillane_emulator_plug_chips");
    decltype(&quillane_emulator_unplug) unplug_ = Find<decltype(quillane_emulator_unplug)>("quillane_emulator_unplug");
    decltype(&quillane_emulator_state) state_ = Find<decltype(quillane_emulator_state)>("quillane_emulator_state");
    decltype(&quillane_emulator_board_log) boardLog_ =
        Find<decltype(quillane_emulator_board_log)>("quillane_emulator_board_log");
    decltype(&quillane_emulator_eeprom) eeprom_ = Find<decltype(quillane_emulator_eeprom)>("quillane_emulator_eeprom");
};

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
    std::vector<std::string> errors;

private:
    common::ScopedHook<ftdi::ErrorSink> errorSink_ =
        ftdi::SetErrorSink([this](std::string_view line) { errors.emplace_back(line); });
};
