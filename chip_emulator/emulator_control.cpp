#pragma GCC visibility push(default)
#include "chip_emulator/emulator_control.h"
#pragma GCC visibility pop

#include "chip_emulator/usb_bus.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

emu::EmulatedChip* Plugged() {
    libusb_device* device = emu::PluggedDevice();
    return device != nullptr ? device->chip.get() : nullptr;
}

size_t CopyOut(const std::vector<unsigned char>& bytes, unsigned char* buffer, size_t size) {
    std::copy_n(bytes.begin(), std::min(size, bytes.size()), buffer);
    return bytes.size();
}

}  // namespace

int quillane_emulator_plug(const char* boardSpec, const char* chipOptions) {
    std::string error;
    if (emu::Plug(boardSpec != nullptr ? boardSpec : "", chipOptions != nullptr ? chipOptions : "", error)) return 0;
    std::fprintf(stderr, "quillane chip emulator: %s\n", error.c_str());
    return -1;
}

void quillane_emulator_unplug(void) { emu::Unplug(); }

void quillane_emulator_state(QuillaneEmulatorState* state) {
    *state = QuillaneEmulatorState{};
    emu::EmulatedChip* chip = Plugged();
    if (chip == nullptr) return;
    state->present = 1;
    state->openHandles = chip->OpenHandles();
    state->shortestControlTimeoutMs = chip->ShortestControlTimeout();
    state->unboundedControlTransfers = chip->UnboundedControls();
    for (int channel = 0; channel < 2; ++channel) {
        state->claimed[channel] = chip->Claims().Claimed(channel);
        state->kernelDriverBound[channel] = chip->Claims().KernelDriverBound(channel);
        state->bitMode[channel] = chip->BitMode(channel);
        state->latencyTimer[channel] = chip->LatencyTimer(channel);
    }
}

size_t quillane_emulator_board_log(unsigned char* buffer, size_t size) {
    emu::EmulatedChip* chip = Plugged();
    if (chip == nullptr) return 0;
    const std::vector<std::uint8_t>& log = chip->Board().ReceivedLog();
    return CopyOut({log.begin(), log.end()}, buffer, size);
}

size_t quillane_emulator_eeprom(unsigned char* buffer, size_t size) {
    emu::EmulatedChip* chip = Plugged();
    if (chip == nullptr) return 0;
    const emu::EepromBytes bytes = emu::BytesOf(chip->Eeprom());
    return CopyOut({bytes.begin(), bytes.end()}, buffer, size);
}
