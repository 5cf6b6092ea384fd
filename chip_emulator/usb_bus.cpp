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

    bool Plug(std::string_view boardSettings, std::string_view chipText, std::string& error) {
        started_ = true;
        const common::Result<sim::BoardSettings> board = sim::ParseBoardSettings(boardSettings);
        if (!board) {
            error = board.error();
            return false;
        }
        ChipOptions options;
        if (!ParseChipOptions(chipText, options, error)) return false;
        Unplug();
        if (board->absent) return true;
        device_ = new libusb_device{};
        device_->chip = std::make_shared<EmulatedChip>(*board, options);
        device_->address = nextAddress_++;  // a re-plugged chip gets a new address, as on a real bus
        return true;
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
        std::string error;
        if (!Plug(board != nullptr ? board : "", chip != nullptr ? chip : "", error))
            std::fprintf(stderr, "quillane chip emulator: %s\n", error.c_str());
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

bool Plug(std::string_view boardSettings, std::string_view chipOptions, std::string& error) {
    return TheBus().Plug(boardSettings, chipOptions, error);
}

void Unplug() { TheBus().Unplug(); }

void Reference(libusb_device* device) { ++device->references; }

void Unreference(libusb_device* device) {
    if (--device->references == 0) delete device;
}

}  // namespace chip_emulator
