#pragma GCC visibility push(default)
#include "chip_emulator/emulator_control.h"
#pragma GCC visibility pop

#include "chip_emulator/emulator_clock.h"
#include "chip_emulator/usb_bus.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

chip_emulator::EmulatedChip* Plugged() {
    libusb_device* device = chip_emulator::BoardDevice();
    return device != nullptr ? device->chip.get() : nullptr;
}

size_t CopyOut(const std::vector<unsigned char>& bytes, unsigned char* buffer, size_t size) {
    // Copies no more than the buffer holds but reports the full count, so a caller can tell a cut
    // copy: with size 16 and 256 bytes, 16 are copied and 256 returned.
    std::copy_n(bytes.begin(), std::min(size, bytes.size()), buffer);
    return bytes.size();
}

// A string_view made from a null pointer is undefined, so null arguments become empty text here.
std::string_view Text(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

int quillane_emulator_plug_chips(const char* chips, const char* boardSettings, const char* chipOptions) {
    const common::Status plugged = chip_emulator::Plug(Text(chips), Text(boardSettings), Text(chipOptions));
    if (plugged) return 0;
    std::fprintf(stderr, "quillane chip emulator: %s\n", plugged.error().c_str());
    return -1;
}

int quillane_emulator_plug(const char* boardSettings, const char* chipOptions) {
    return quillane_emulator_plug_chips(nullptr, boardSettings, chipOptions);
}

void quillane_emulator_unplug(void) { chip_emulator::Unplug(); }

void quillane_emulator_replug(void) { chip_emulator::Replug(); }

void quillane_emulator_state(QuillaneEmulatorState* state) {
    *state = QuillaneEmulatorState{};
    chip_emulator::EmulatedChip* chip = Plugged();
    if (chip == nullptr) return;
    state->present = 1;
    state->openHandles = chip->OpenHandles();
    state->shortestControlTimeoutMs = chip->ShortestControlTimeout();
    state->unboundedControlTransfers = chip->UnboundedControls();
    state->lastWriteTimeoutMs = chip->LastWriteTimeout();
    // The state has two slots per array, so a chip with four channels reports its first two and
    // one with a single channel leaves slot 1 at zero.
    for (int channel = 0; channel < std::min(chip->Type().channels, 2); ++channel) {
        state->claimed[channel] = chip->Claims().Claimed(channel);
        state->kernelDriverBound[channel] = chip->Claims().KernelDriverBound(channel);
        state->bitMode[channel] = chip->BitMode(channel);
        state->latencyTimer[channel] = chip->LatencyTimer(channel);
        state->outBuffered[channel] = static_cast<int>(chip->OutBuffered(channel));
    }
}

size_t quillane_emulator_board_log(unsigned char* buffer, size_t size) {
    chip_emulator::EmulatedChip* chip = Plugged();
    if (chip == nullptr) return 0;
    const std::vector<std::uint8_t>& log = chip->Board().ReceivedLog();
    return CopyOut({log.begin(), log.end()}, buffer, size);
}

size_t quillane_emulator_eeprom(unsigned char* buffer, size_t size) {
    chip_emulator::EmulatedChip* chip = Plugged();
    if (chip == nullptr) return 0;
    const chip_emulator::EepromBytes bytes = chip_emulator::BytesOf(chip->Eeprom());
    return CopyOut({bytes.begin(), bytes.end()}, buffer, size);
}

const QuillaneEmulatorClock* quillane_emulator_use_clock(const QuillaneEmulatorClock* clock) {
    return chip_emulator::UseClock(clock);
}
