#include "chip_emulator/usb_bus.h"

#include <cstdio>
#include <cstdlib>

namespace chip_emulator {
namespace {

std::string_view Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

class Bus {
public:
    ~Bus() { Unplug(); }

    const std::vector<libusb_device*>& Devices() {
        StartFromEnvironment();
        return devices_;
    }

    bool Plug(std::string_view chipList, std::string_view boardSettings, std::string_view chipText, std::string& error) {
        started_ = true;
        const common::Result<sim::BoardSettings> board = sim::ParseBoardSettings(boardSettings);
        if (!board) {
            error = board.error();
            return false;
        }
        ChipOptions options;
        if (!ParseChipOptions(chipText, options, error)) return false;
        std::vector<ChipSlot> chips;
        if (!ParseChipList(chipList.empty() ? kDefaultChips : chipList, chips, error)) return false;
        Unplug();
        if (board->absent) return true;
        for (const ChipSlot& slot : chips) PlugIn(slot, *board, options);
        return true;
    }

    void Unplug() {
        started_ = true;
        for (libusb_device* device : devices_) {
            device->chip->Unplug();
            Unreference(device);
        }
        devices_.clear();
    }

private:
    void PlugIn(const ChipSlot& slot, const sim::BoardSettings& board, const ChipOptions& options) {
        auto* device = new libusb_device{};
        device->port = static_cast<std::uint8_t>(devices_.size() + 1);
        device->address = nextAddress_++;  // a re-plugged chip gets a new address, as on a real bus
        device->chip = std::make_shared<EmulatedChip>(slot, board, options, LockPath(*device));
        devices_.push_back(device);
    }

    // Named after the socket, as the kernel knows a device by its port path.
    static std::string LockPath(const libusb_device& device) {
        const std::string_view directory = Environment("QUILLANE_EMULATED_CLAIMS");
        if (directory.empty()) return {};
        return std::string(directory) + "/usb" + std::to_string(device.bus) + "-" + std::to_string(device.port);
    }

    void StartFromEnvironment() {
        if (started_) return;
        std::string error;
        if (!Plug(Environment("QUILLANE_EMULATED_CHIPS"), Environment("QUILLANE_EMULATED_BOARD"),
                  Environment("QUILLANE_EMULATED_CHIP"), error))
            std::fprintf(stderr, "quillane chip emulator: %s\n", error.c_str());
    }

    std::vector<libusb_device*> devices_;
    std::uint8_t nextAddress_ = 2;
    bool started_ = false;
};

Bus& TheBus() {
    static Bus bus;
    return bus;
}

}  // namespace

const std::vector<libusb_device*>& PluggedDevices() { return TheBus().Devices(); }

libusb_device* BoardDevice() {
    for (libusb_device* device : PluggedDevices()) {
        if (device->chip->Type().boardChannel >= 0) return device;
    }
    return nullptr;
}

bool Plug(std::string_view chips, std::string_view boardSettings, std::string_view chipOptions, std::string& error) {
    return TheBus().Plug(chips, boardSettings, chipOptions, error);
}

void Unplug() { TheBus().Unplug(); }

void Reference(libusb_device* device) { ++device->references; }

void Unreference(libusb_device* device) {
    if (--device->references == 0) delete device;
}

}  // namespace chip_emulator
