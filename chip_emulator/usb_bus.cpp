#include "chip_emulator/usb_bus.h"

#include <cstdio>
#include <cstdlib>

namespace chip_emulator {
namespace {

class Bus {
public:
    ~Bus() { Unplug(); }

    libusb_device* Device() {
        StartFromEnvironment();
        return device_;
    }

    common::Status Plug(std::string_view boardText, std::string_view chipText) {
        started_ = true;
        const common::Result<sim::BoardSettings> board = sim::ParseBoardSettings(boardText);
        if (!board) return common::Failure(board.error());
        const common::Result<ChipOptions> options = ParseChipOptions(chipText);
        if (!options) return common::Failure(options.error());
        Unplug();
        if (board->absent) return common::Success();
        device_ = new libusb_device{};
        device_->chip = std::make_shared<EmulatedChip>(*board, *options);
        device_->address = nextAddress_++;  // a re-plugged chip gets a new address, as on a real bus
        return common::Success();
    }

    void Unplug() {
        started_ = true;
        if (device_ == nullptr) return;
        device_->chip->Unplug();
        Unreference(device_);
        device_ = nullptr;
    }

private:
    void StartFromEnvironment() {
        if (started_) return;
        const char* board = std::getenv("QUILLANE_EMULATED_BOARD");
        const char* chip = std::getenv("QUILLANE_EMULATED_CHIP");
        const common::Status plugged = Plug(board != nullptr ? board : "", chip != nullptr ? chip : "");
        if (!plugged) std::fprintf(stderr, "quillane chip emulator: %s\n", plugged.error().c_str());
    }

    libusb_device* device_ = nullptr;
    std::uint8_t nextAddress_ = 2;
    bool started_ = false;
};

Bus& TheBus() {
    static Bus bus;
    return bus;
}

}  // namespace

libusb_device* PluggedDevice() { return TheBus().Device(); }

common::Status Plug(std::string_view boardSpec, std::string_view chipOptions) {
    return TheBus().Plug(boardSpec, chipOptions);
}

void Unplug() { TheBus().Unplug(); }

void Reference(libusb_device* device) { ++device->references; }

void Unreference(libusb_device* device) {
    if (--device->references == 0) delete device;
}

}  // namespace chip_emulator
