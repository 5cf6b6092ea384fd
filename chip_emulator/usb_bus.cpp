/*
 * Keeps the process's one bench of emulated chips and decides which libusb devices exist at a
 * given moment. Plugging parses the texts into one Socket a port; devices are built from the
 * sockets and dropped on unplug, while board, options and EEPROM stay behind. The first listing
 * plugs in what the environment describes, unless ports were plugged or unplugged before. Control
 * socket commands wait until a listing or ApplyControls carries them out on the calling thread.
 * The functions at the end guard the bus with one lock, which Reference and Unreference do not
 * take.
 */
#include "chip_emulator/usb_bus.h"

#include "chip_emulator/bench_layout.h"
#include "chip_emulator/control_socket.h"
#include "chip_emulator/environment.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <mutex>

namespace chip_emulator {
namespace {

void Warn(const std::string& text) { std::fprintf(stderr, "quillane chip emulator: %s\n", text.c_str()); }

class Bus {
public:
    ~Bus() {
        control_.reset();
        Unplug();
    }

    // The result refers to the bus's own list, which ListDevices rebuilds at each plug and unplug,
    // so it may only be read while the caller holds BusTurn().
    const std::vector<libusb_device*>& Devices() {
        StartFromEnvironment();
        ApplyControls();
        return devices_;
    }

    common::Status Plug(std::string_view chipList, std::string_view boardSettings, std::string_view chipText) {
        const common::Result<ChipOptions> options = ParseChipOptions(chipText);
        if (!options) return common::Failure(options.error());
        const common::Result<std::vector<ChipSlot>> chips =
            ParseChipList(chipList.empty() ? DefaultChips(*options) : std::string(chipList));
        if (!chips) return common::Failure(chips.error());
        return PlugPorts(PortsOf(*chips), boardSettings, *options);
    }

    void Unplug() {
        // Also settles that a later listing does not plug in the environment's bench, even if
        // nothing was plugged so far.
        started_ = true;
        for (std::size_t port = 1; port <= ports_.size(); ++port) UnplugPort(port);
    }

    // Every chip out and in again: powered afresh, each reads the EEPROM
    // beside it, and it gets a new address, as on a real bus.
    void Replug() {
        Unplug();
        for (std::size_t port = 1; port <= ports_.size(); ++port) PlugPort(port);
    }

    // Only the device still plugged in: one whose port was unplugged or
    // plugged anew since has left already.
    void Reenumerate(libusb_device* device) {
        if (device->port > ports_.size() || ports_[device->port - 1] != device) return;
        UnplugPort(device->port);
        PlugPort(device->port);
    }

    // Carries out what the control socket accepted since the last call.
    void ApplyControls() {
        OpenControl();
        if (!control_) return;
        // A command that fails is reported and the ones after it are still carried out.
        for (const ControlCommand& command : control_->TakeAccepted()) {
            const common::Status done = Apply(command);
            if (!done) Warn(done.error());
        }
    }

private:
    static std::string DefaultChips(const ChipOptions& options) {
        if (options.type == nullptr) return std::string(kDefaultChips);
        // Puts the chosen type's name before everything from the first colon of kDefaultChips on,
        // so that text must contain a colon.
        return std::string(options.type->name) + std::string(kDefaultChips.substr(kDefaultChips.find(':')));
    }

    // What stays plugged into a port across an unplug: the chip's type, its
    // options, the board behind it and the EEPROM beside it.
    struct Socket {
        ChipSlot slot;
        std::string boardText;  // everything the board was set up with, in order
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
        // Works on whatever the options above left: with N words in all, words 0 to N/4 - 1
        // overwrite words N/4 to N/2 - 1, and the upper half stays.
        if (options.quartersEeprom) std::copy_n(words.begin(), kEepromWords / 4, words.begin() + kEepromWords / 4);
        return words;
    }

    common::Status PlugPorts(std::vector<PortSetup> ports, std::string_view boardDefaults,
                             const ChipOptions& options) {
        started_ = true;
        const common::Result<sim::BoardSettings> defaults = sim::ParseBoardSettings(boardDefaults);
        if (!defaults) return common::Failure(defaults.error());
        AssignEepromFiles(ports);
        // The new sockets are built aside, so a board text that does not parse returns early and
        // leaves the present bench plugged in.
        std::vector<Socket> sockets;
        // Defaults that say absent give a bench with no ports at all. A single absent board,
        // below, keeps its socket but starts unplugged, and a control command can plug it in
        // later.
        for (const PortSetup& port : defaults->absent ? std::vector<PortSetup>{} : ports) {
            std::string text = BoardText(port, boardDefaults);
            const common::Result<sim::BoardSettings> board = sim::ParseBoardSettings(text);
            if (!board) return common::Failure("the board behind " + port.slot.serial + ": " + board.error());
            auto eeprom = std::make_shared<EepromStore>(InitialImage(port.slot, options), port.eepromFile);
            sockets.push_back({port.slot, std::move(text), *board, options, std::move(eeprom)});
        }
        // Has to come before ports_ is overwritten: the old devices are reached only through it,
        // and their chips must be told and the bus's references dropped.
        Unplug();
        sockets_ = std::move(sockets);
        ports_.assign(sockets_.size(), nullptr);
        OpenControl();
        if (control_) control_->SetPorts(static_cast<int>(sockets_.size()));
        for (std::size_t port = 1; port <= sockets_.size(); ++port) {
            if (!sockets_[port - 1].board.absent) PlugPort(port);
        }
        return common::Success();
    }

    common::Status Apply(const ControlCommand& command) {
        const auto port = static_cast<std::size_t>(command.port);
        // Checked against the present bench, which may have shrunk since the command was accepted:
        // port 3 fails once only two sockets are left.
        if (port > sockets_.size()) return common::Failure("no chip has port " + std::to_string(port));
        switch (command.kind) {
        case ControlCommand::Kind::Unplug:
            UnplugPort(port);
            return common::Success();
        case ControlCommand::Kind::Plug:
            PlugPort(port);
            return common::Success();
        case ControlCommand::Kind::Set:
            return Set(port, command.item);
        }
        return common::Success();
    }

    // An item of the board's text, or the input pins' levels. The board
    // keeps its state; only its answers change.
    common::Status Set(std::size_t port, const std::string& item) {
        Socket& socket = sockets_[port - 1];
        if (IsPinsItem(item)) return SetInputLevels(socket, ports_[port - 1], item);
        // The item is layered on the text so far and the whole parsed again, so a bad item changes
        // nothing. With the port empty, the new board waits in the socket for the next plug.
        const std::string text = Layered(socket.boardText, item);
        const common::Result<sim::BoardSettings> board = sim::ParseBoardSettings(text);
        if (!board) return common::Failure(board.error());
        socket.boardText = text;
        socket.board = *board;
        if (ports_[port - 1] != nullptr) ports_[port - 1]->chip->ChangeBoard(*board);
        return common::Success();
    }

    static common::Status SetInputLevels(Socket& socket, libusb_device* device, const std::string& item) {
        const common::Result<ChipOptions> pins = ParseChipOptions(item);
        if (!pins) return common::Failure(pins.error());
        // Only the input levels are taken from the parsed item; the socket's other options stay as
        // they were.
        socket.options.inputLevels = pins->inputLevels;
        if (device != nullptr) device->chip->SetInputLevels(pins->inputLevels);
        return common::Success();
    }

    // Does nothing on an occupied port, so a repeated plug keeps the device and its address.
    // Addresses count up from 2: two chips get 2 and 3, and after a Replug 4 and 5.
    void PlugPort(std::size_t port) {
        if (ports_[port - 1] != nullptr) return;
        const Socket& plugged = sockets_[port - 1];
        auto* device = new libusb_device{};
        device->port = static_cast<std::uint8_t>(port);
        device->address = nextAddress_++;
        // The EEPROM store is shared with the socket, so it outlives this chip and serves the next
        // one. LockPath reads the port, which must be set by now.
        device->chip = std::make_shared<EmulatedChip>(plugged.slot, plugged.board, plugged.options, plugged.eeprom,
                                                      LockPath(*device));
        ports_[port - 1] = device;
        ListDevices();
    }

    void UnplugPort(std::size_t port) {
        libusb_device*& device = ports_[port - 1];
        if (device == nullptr) return;
        // Handles may still hold the device, so the chip is told before the bus drops its own
        // reference; the last Unreference frees it. Clearing the slot lets PlugPort fill it again.
        device->chip->Unplug();
        Unreference(device);
        device = nullptr;
        ListDevices();
    }

    void ListDevices() {
        devices_.clear();
        std::copy_if(ports_.begin(), ports_.end(), std::back_inserter(devices_),
                     [](const libusb_device* device) { return device != nullptr; });
    }

    // Named after the socket, as the kernel knows a device by its port path.
    static std::string LockPath(const libusb_device& device) {
        // Empty when no directory is set. With directory /tmp/claims, bus 1 and port 2 it gives
        // /tmp/claims/usb1-2.
        const std::string_view directory = Environment("QUILLANE_EMULATED_CLAIMS");
        if (directory.empty()) return {};
        return std::string(directory) + "/usb" + std::to_string(device.bus) + "-" + std::to_string(device.port);
    }

    void StartFromEnvironment() {
        if (started_) return;
        const common::Status plugged = PlugFromEnvironment();
        if (!plugged) Warn(plugged.error());
    }

    // Once, at the first call that reaches the bus, whoever plugs it.
    void OpenControl() {
        if (controlOpened_) return;
        // Set before the attempt, so a socket that cannot be opened is reported once and not tried
        // again.
        controlOpened_ = true;
        const std::string_view control = Environment("QUILLANE_EMULATED_CONTROL");
        if (control.empty()) return;
        // The count is still zero if nothing has been plugged yet; PlugPorts passes on the real
        // one through SetPorts.
        common::Result<std::unique_ptr<ControlSocket>> socket =
            ControlSocket::Open(std::string(control), static_cast<int>(sockets_.size()));
        if (!socket) return Warn(socket.error());
        control_ = std::move(*socket);
    }

    common::Status PlugFromEnvironment() {
        // A bench file takes the place of the chip list, while the chip options and board defaults
        // from the environment still apply to its ports.
        const std::string_view bench = Environment("QUILLANE_EMULATED_BENCH");
        if (bench.empty())
            return Plug(Environment("QUILLANE_EMULATED_CHIPS"), Environment("QUILLANE_EMULATED_BOARD"),
                        Environment("QUILLANE_EMULATED_CHIP"));
        const common::Result<ChipOptions> options = ParseChipOptions(Environment("QUILLANE_EMULATED_CHIP"));
        if (!options) return common::Failure(options.error());
        const common::Result<std::vector<PortSetup>> ports = ReadBenchFile(std::string(bench));
        if (!ports) return common::Failure(ports.error());
        return PlugPorts(*ports, Environment("QUILLANE_EMULATED_BOARD"), *options);
    }

    std::vector<Socket> sockets_;
    std::vector<libusb_device*> ports_;    // one a socket; null while nothing is plugged into it
    std::vector<libusb_device*> devices_;  // those plugged in, in port order
    std::unique_ptr<ControlSocket> control_;
    std::uint8_t nextAddress_ = 2;
    bool started_ = false;
    bool controlOpened_ = false;
};

Bus& TheBus() {
    static Bus bus;
    return bus;
}

// Links on several threads open and list at once: the first of them plugs
// the bus in, and plugging or a control's change is one at a time.
std::recursive_mutex& BusTurn() {
    // Each entry point calls this before TheBus(), so the mutex is constructed first and destroyed
    // after the bus.
    static std::recursive_mutex turn;
    return turn;
}

}  // namespace

std::vector<libusb_device*> ReferencedDevices() {
    const std::lock_guard turn(BusTurn());
    std::vector<libusb_device*> devices = TheBus().Devices();
    // Taken under the lock, before another thread can unplug and free a device. The caller owes
    // one Unreference for each.
    for (libusb_device* device : devices) Reference(device);
    return devices;
}

// The first device in port order whose type has a board channel, or null. It comes without a
// reference, so an unplug can free it.
libusb_device* BoardDevice() {
    const std::lock_guard turn(BusTurn());
    for (libusb_device* device : TheBus().Devices()) {
        if (device->chip->Type().boardChannel >= 0) return device;
    }
    return nullptr;
}

common::Status Plug(std::string_view chips, std::string_view boardSettings, std::string_view chipOptions) {
    const std::lock_guard turn(BusTurn());
    return TheBus().Plug(chips, boardSettings, chipOptions);
}

void Unplug() {
    const std::lock_guard turn(BusTurn());
    TheBus().Unplug();
}

void Replug() {
    const std::lock_guard turn(BusTurn());
    TheBus().Replug();
}

void Reenumerate(libusb_device* device) {
    const std::lock_guard turn(BusTurn());
    TheBus().Reenumerate(device);
}

void ApplyControls() {
    const std::lock_guard turn(BusTurn());
    TheBus().ApplyControls();
}

void Reference(libusb_device* device) { ++device->references; }

// A new device starts with the bus's reference, which UnplugPort gives back here; whoever drops
// the last one deletes the device and must not touch it afterwards.
void Unreference(libusb_device* device) {
    if (--device->references == 0) delete device;
}

}  // namespace chip_emulator
