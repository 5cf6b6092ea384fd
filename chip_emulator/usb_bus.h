#pragma once
// The one USB port the emulated chip plugs into, and libusb's objects for
// it. The chip plugged in first is set by the environment:
// QUILLANE_EMULATED_BOARD holds the simulated board's key=value text
// (`absent`: no chip at all), QUILLANE_EMULATED_CHIP the chip options.
// Tests plug and unplug through the emulator's controls instead.

#include "chip_emulator/emulated_chip.h"

#include <memory>
#include <string_view>

struct libusb_context {};

// Reference-counted as libusb's are; outlives an unplug while referenced.
struct libusb_device {
    int references = 1;
    std::shared_ptr<chip_emulator::EmulatedChip> chip;
    std::uint8_t bus = 1;
    std::uint8_t port = 1;
    std::uint8_t address = 0;
};

struct libusb_device_handle {
    libusb_device* device = nullptr;
    bool autoDetach = false;
};

namespace chip_emulator {

// Null when nothing is plugged in.
libusb_device* PluggedDevice();

// Unplugs whatever is plugged in and plugs in a fresh chip (none when the
// board text says `absent`), or fails naming a bad item.
common::Status Plug(std::string_view boardSpec, std::string_view chipOptions);
void Unplug();

void Reference(libusb_device* device);
void Unreference(libusb_device* device);

}  // namespace chip_emulator
