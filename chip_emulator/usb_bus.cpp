#include "chip_emulator/usb_bus.h"

#include <algorithm>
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

    common::Status Plug(std::string_view chipList, std::string_view boardSettings, std::string_view chipText) {
        started_ = true;
        const common::Result<sim::BoardSettings> board = sim::ParseBoardSettings(boardSettings);
        if (!board) return common::Failure(board.error());
        const common::Result<ChipOptions> options = ParseChipOptions(chipText);
        if (!options) return common::Failure(options.error());
        const common::Result<std::vector<ChipSlot>> chips =
            ParseChipList(chipList.empty() ? DefaultChips(*options) : std::string(chipList));
        if (!chips) return common::Failure(chips.error());
        Unplug();
        sockets_.clear();
        if (board->absent) return common::Success();
        for (const ChipSlot& slot : *chips) {
            const EepromWords initial = InitialImage(slot, *options);
            const bool first = sockets_.empty();
            auto eeprom = std::make_shared<EepromStore>(
                initial, first ? std::string(Environment("QUILLANE_EMULATED_EEPROM")) : std::string());
            sockets_.push_back({slot, *board, *options, std::move(eeprom)});
        }
        Replug();
        return common::Success();
    }

    void Unplug() {
        started_ = true;
        for (libusb_device*& device : devices_) Unplug(device);
        devices_.clear();
    }

    // Every chip out and in again: powered afresh, each reads the EEPROM
    // beside it, and it gets a new address, as on a real bus.
    void Replug() {
        Unplug();
        for (std::size_t i = 0; i < sockets_.size(); ++i) devices_.push_back(PlugIn(i));
    }

    void Reenumerate(libusb_device* device) {
        for (std::size_t i = 0; i < devices_.size(); ++i) {
            if (devices_[i] != device) continue;
            Unplug(devices_[i]);
            devices_[i] = PlugIn(i);
        }
    }

private:
    static std::string DefaultChips(const ChipOptions& options) {
        if (options.type == nullptr) return std::string(kDefaultChips);
        return std::string(options.type->name) + std::string(kDefaultChips.substr(kDefaultChips.find(':')));
    }

    // What stays plugged into a port across an unplug: the chip's type, its
    // options, the board behind it and the EEPROM beside it.
    struct Socket {
        ChipSlot slot;
        sim::BoardSettings board;
        ChipOptions options;
        std::shared_ptr<EepromStore> eeprom;
    };

    // The factory image, unless the options leave the EEPROM in one of the
    // states a board can arrive in.
    static EepromWords InitialImage(const ChipSlot& slot, const ChipOptions& options) {
        EepromWords words = FactoryImage(*slot.type, slot.serial);
        if (options.blankEeprom) words.fill(0xFFFF);
        if (options.zeroEeprom) words.fill(0);
        if (options.halvesEeprom) {
            std::fill(words.begin(), words.begin() + kEepromWords / 2, 0);
            std::fill(words.begin() + kEepromWords / 2, words.end(), 0xFFFF);
        }
        if (options.quartersEeprom) std::copy_n(words.begin(), kEepromWords / 4, words.begin() + kEepromWords / 4);
        return words;
    }

    libusb_device* PlugIn(std::size_t socket) {
        const Socket& plugged = sockets_[socket];
        auto* device = new libusb_device{};
        device->port = static_cast<std::uint8_t>(socket + 1);
        device->address = nextAddress_++;
        device->chip = std::make_shared<EmulatedChip>(plugged.slot, plugged.board, plugged.options, plugged.eeprom,
                                                      LockPath(*device));
        return device;
    }

    static void Unplug(libusb_device*& device) {
        device->chip->Unplug();
        Unreference(device);
        device = nullptr;
    }

    // Named after the socket, as the kernel knows a device by its port path.
    static std::string LockPath(const libusb_device& device) {
        const std::string_view directory = Environment("QUILLANE_EMULATED_CLAIMS");
        if (directory.empty()) return {};
        return std::string(directory) + "/usb" + std::to_string(device.bus) + "-" + std::to_string(device.port);
    }

    void StartFromEnvironment() {
        if (started_) return;
        const common::Status plugged = Plug(Environment("QUILLANE_EMULATED_CHIPS"), Environment("QUILLANE_EMULATED_BOARD"),
                                            Environment("QUILLANE_EMULATED_CHIP"));
        if (!plugged) std::fprintf(stderr, "quillane chip emulator: %s\n", plugged.error().c_str());
    }

    std::vector<Socket> sockets_;
    std::vector<libusb_device*> devices_;  // one a socket, in port order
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

common::Status Plug(std::string_view chips, std::string_view boardSettings, std::string_view chipOptions) {
    return TheBus().Plug(chips, boardSettings, chipOptions);
}

void Unplug() { TheBus().Unplug(); }

void Replug() { TheBus().Replug(); }

void Reenumerate(libusb_device* device) { TheBus().Reenumerate(device); }

void Reference(libusb_device* device) { ++device->references; }

void Unreference(libusb_device* device) {
    if (--device->references == 0) delete device;
}

}  // namespace chip_emulator
