#pragma once
// The emulated chip's controls, for programs that run with the emulator
// preloaded in place of libusb: plugging, its state, and its clock.

#include "chip_emulator/emulator_control.h"
#include "driver/clock.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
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
    void Replug() { replug_(); }
    const QuillaneEmulatorClock* UseClock(const QuillaneEmulatorClock* clock) { return useClock_(clock); }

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
    decltype(&quillane_emulator_replug) replug_ = Find<decltype(quillane_emulator_replug)>("quillane_emulator_replug");
    decltype(&quillane_emulator_state) state_ = Find<decltype(quillane_emulator_state)>("quillane_emulator_state");
    decltype(&quillane_emulator_board_log) boardLog_ =
        Find<decltype(quillane_emulator_board_log)>("quillane_emulator_board_log");
    decltype(&quillane_emulator_eeprom) eeprom_ = Find<decltype(quillane_emulator_eeprom)>("quillane_emulator_eeprom");
    decltype(&quillane_emulator_use_clock) useClock_ =
        Find<decltype(quillane_emulator_use_clock)>("quillane_emulator_use_clock");
};

// While it lives, the chip's waits (latency timer, transfer time-outs) run on
// the driver layer's clock, the fake one in the fixtures; then the chip's
// previous clock comes back.
class ScopedEmulatorClock {
public:
    explicit ScopedEmulatorClock(Emulator& emulator)
        : emulator_(emulator), previous_(emulator.Loaded() ? emulator.UseClock(&clock_) : nullptr) {}
    ~ScopedEmulatorClock() {
        if (emulator_.Loaded()) emulator_.UseClock(previous_);
    }
    ScopedEmulatorClock(const ScopedEmulatorClock&) = delete;
    ScopedEmulatorClock& operator=(const ScopedEmulatorClock&) = delete;

private:
    static long long Now(void*) {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   driver::CurrentClock().Now().time_since_epoch()).count();
    }
    static void Sleep(void*, long long microseconds) {
        driver::CurrentClock().SleepFor(std::chrono::microseconds(microseconds));
    }

    Emulator& emulator_;
    const QuillaneEmulatorClock clock_{&Now, &Sleep, nullptr};
    const QuillaneEmulatorClock* previous_;
};
