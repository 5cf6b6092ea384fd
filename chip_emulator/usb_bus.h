#pragma once
// The emulated USB bus: bus 1, its chips plugged into ports 1, 2, 3, ... and
// libusb's objects for them. What is plugged in first is set by the
// environment:
//   QUILLANE_EMULATED_CHIPS   the chips, TYPE:SERIAL[,TYPE:SERIAL...] in port
//                             order (chip_types.h); default ft2232d:FTEMU001
//   QUILLANE_EMULATED_BENCH   a bench file (bench_layout.h) in place of the
//                             chip list: each chip with its own board and
//                             EEPROM file
//   QUILLANE_EMULATED_BOARD   the simulated board's key=value text, for the
//                             board behind every dual chip (`absent`: no
//                             chips at all)
//   QUILLANE_EMULATED_BOARD_<SERIAL>  more items for the board behind the
//                             chip with that serial number alone
//   QUILLANE_EMULATED_CHIP    the chip options, for every chip; chip=TYPE
//                             makes the default chip one of TYPE
//   QUILLANE_EMULATED_EEPROM  a file holding the EEPROM image of the chip in
//                             port 1, loaded whenever chips are plugged in
//                             (by the controls too) and saved at every write
//                             (eeprom_store.h)
//   QUILLANE_EMULATED_EEPROM_DIR  a folder with a file for every other
//                             chip's EEPROM (bench_layout.h)
//   QUILLANE_EMULATED_CONTROL the path of the control socket
//                             (control_socket.h); unset: none
//   QUILLANE_EMULATED_CLAIMS  a directory shared by processes that emulate
//                             one bus: a channel claimed in one of them is
//                             busy in the others; unset: claims stay in the
//                             process
// Tests plug and unplug through the emulator's controls instead.

#include "chip_emulator/emulated_chip.h"

#include <atomic>
#include <memory>
#include <string_view>
#include <vector>

struct libusb_context {};

// Reference-counted as libusb's are; outlives an unplug while referenced.
struct libusb_device {
    std::atomic<int> references{1};  // links on other threads list the bus too
    std::shared_ptr<chip_emulator::EmulatedChip> chip;
    std::uint8_t bus = 1;
    std::uint8_t port = 0;  // on the root hub
    std::uint8_t address = 0;
};

struct libusb_device_handle {
    libusb_device* device = nullptr;
    bool autoDetach = false;
};

namespace chip_emulator {

// In port order, each referenced for the caller, who unreferences it (a
// link on another thread may unplug one meanwhile); empty when nothing is
// plugged in.
std::vector<libusb_device*> ReferencedDevices();
// The first chip with the simulated board behind it, or null.
libusb_device* BoardDevice();

// Unplugs everything and plugs in fresh chips as `chips` lists them (none
// when the board text says `absent`), or fails naming a bad item.
common::Status Plug(std::string_view chips, std::string_view boardSettings, std::string_view chipOptions);
void Unplug();
// Unplugs every chip and plugs it in again, keeping its EEPROM.
void Replug();
// What the control socket accepted is carried out here, at the start of the
// libusb calls that reach a chip, on the program's own thread. These calls
// take turns, as links on several threads open and list the bus at once.
void ApplyControls();
// `device` leaves the bus and its chip comes back as a new device, as after
// a port reset that changed its descriptors.
void Reenumerate(libusb_device* device);

void Reference(libusb_device* device);
void Unreference(libusb_device* device);

}  // namespace chip_emulator
