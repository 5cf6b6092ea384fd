// The control socket of the process that emulates the bus, here this test,
// driven by the control script: what a command changes, seen through plain
// libusb calls at the next call that reaches the bus.

#include "support/child_process.h"
#include "support/temporary_folder.h"
#include "usb_device_fixture.h"

#include <cstdio>
#include <cstdlib>

namespace {

const TemporaryFolder& Folder() {
    static const TemporaryFolder folder("quillane-control");
    return folder;
}

const std::string kSocket = Folder() / "control.sock";
// Before the first libusb call, which opens the socket.
const bool kSocketNamed = setenv("QUILLANE_EMULATED_CONTROL", kSocket.c_str(), 1) == 0;

// The script runs without this process's preload: it is no libusb client.
int Control(const std::string& command) {
    const ProcessResult run = RunProcess(QUILLANE_EMULATOR_CONTROL_SCRIPT, {kSocket, command}, {{"LD_PRELOAD", ""}});
    if (run.status != 0) std::fprintf(stderr, "%s%s", run.out.c_str(), run.err.c_str());
    return run.status;
}

constexpr std::uint8_t kVendorIn = 0xC0;
constexpr std::uint8_t kSetBitMode = 0x0B;
constexpr std::uint8_t kReadPins = 0x0C;

}  // namespace

class ControlSocketTest : public UsbDeviceFixture {
protected:
    void SetUp() override {
        UsbDeviceFixture::SetUp();
        ASSERT_TRUE(kSocketNamed);
    }

    // The devices on the bus: port and address of each.
    std::vector<std::pair<int, int>> Devices() {
        libusb_device** list = nullptr;
        const ssize_t count = libusb_get_device_list(context, &list);
        std::vector<std::pair<int, int>> devices;
        for (ssize_t i = 0; i < count; ++i)
            devices.emplace_back(libusb_get_port_number(list[i]), libusb_get_device_address(list[i]));
        libusb_free_device_list(list, 1);
        return devices;
    }

    // Channel A's pins in bit-bang mode, none of them driven.
    std::vector<std::uint8_t> InputPins() {
        EXPECT_EQ(Out(kSetBitMode, 0x0100, 1), 0);
        return In(kVendorIn, kReadPins, 0, 1, 1);
    }
};

TEST_F(ControlSocketTest, SetsTheLevelsTheBoardSidePutsOnThePins) {
    Open();
    EXPECT_EQ(InputPins(), std::vector<std::uint8_t>{0xFF}) << "floating high";
    ASSERT_EQ(Control("set 1 pins=0x3C"), 0);
    EXPECT_EQ(InputPins(), std::vector<std::uint8_t>{0x3C});
    // They stay with the port when the chip is plugged in again.
    Close();
    emulator.Replug();
    OpenTheChip();
    EXPECT_EQ(InputPins(), std::vector<std::uint8_t>{0x3C});
}

TEST_F(ControlSocketTest, UnplugsAPortAndPlugsItInAgainAsANewDevice) {
    ASSERT_TRUE(emulator.PlugChips("ft2232d:ONE,ft2232d:TWO"));
    const std::vector<std::pair<int, int>> before = Devices();
    ASSERT_EQ(before.size(), 2u);
    ASSERT_EQ(Control("unplug 1"), 0);
    EXPECT_EQ(Devices(), (std::vector<std::pair<int, int>>{before[1]}));
    ASSERT_EQ(Control("plug 1"), 0);
    const std::vector<std::pair<int, int>> after = Devices();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].first, 1);
    EXPECT_NE(after[0].second, before[0].second) << "a new address";
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(Control("unplug 3"), 1) << "the bus has two ports now";
}
