// Several chips on the emulated bus, seen through libftdi and the real-chip
// backend: the device list in port order, which channel a selector opens,
// and what opening it costs on the bus.

#include "board/board_operations.h"
#include "support/emulated_chip_fixture.h"
#include "support/usb_call_counts.h"

#include <string>
#include <vector>

namespace {

struct ListedChannel {
    std::string chip;
    char channel;
    std::string serial;
    std::string description;
};

struct BusCase {
    const char* name;
    const char* chips;
    std::vector<ListedChannel> expected;
};

const BusCase kBusCases[] = {
    {"default chip", "", {{"FT2232C/D", 'A', "FTEMU001", "Dual RS232"}, {"FT2232C/D", 'B', "FTEMU001", "Dual RS232"}}},
    {"single-channel cable first",
     "ft232r:CABLE01,ft2232d:BOARD01",
     {{"FT232R", 'A', "CABLE01", "FT232R USB UART"},
      {"FT2232C/D", 'A', "BOARD01", "Dual RS232"},
      {"FT2232C/D", 'B', "BOARD01", "Dual RS232"}}},
    {"two boards",
     "ft2232d:BOARD01,ft2232d:BOARD02",
     {{"FT2232C/D", 'A', "BOARD01", "Dual RS232"},
      {"FT2232C/D", 'B', "BOARD01", "Dual RS232"},
      {"FT2232C/D", 'A', "BOARD02", "Dual RS232"},
      {"FT2232C/D", 'B', "BOARD02", "Dual RS232"}}},
};

}  // namespace

using EmulatedBus = EmulatedChipFixture;

TEST_F(EmulatedBus, ListsEveryChannelOfEveryChipInPortOrder) {
    for (const BusCase& row : kBusCases) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(emulator.PlugChips(row.chips));
        const std::vector<driver::DeviceInfo> devices = ftdi::MakeRealBackend()->ListDevices();
        ASSERT_EQ(devices.size(), row.expected.size());
        for (std::size_t i = 0; i < devices.size(); ++i) {
            EXPECT_EQ(devices[i].index, static_cast<int>(i));
            EXPECT_EQ(devices[i].chip, row.expected[i].chip) << i;
            EXPECT_EQ(devices[i].channel, row.expected[i].channel) << i;
            EXPECT_EQ(devices[i].serialNumber, row.expected[i].serial) << i;
            EXPECT_EQ(devices[i].description, row.expected[i].description) << i;
        }
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(EmulatedBus, RefusesABadChipList) {
    const char* const lists[] = {"ft2232x:A1", "ft2232d", "ft2232d:", "ft2232d:A1,", "ft232r:SERIALNUMBERTOOLONG"};
    for (const char* list : lists) EXPECT_FALSE(emulator.PlugChips(list)) << list;
}

// Index 1 is the cable's neighbour, the board's channel A, where nobody answers.
TEST_F(EmulatedBus, ACableThatEnumeratesFirstShiftsIndexOne) {
    ASSERT_TRUE(emulator.PlugChips("ft232r:CABLE01,ft2232d:BOARD01"));
    messages.clear();
    Install(ftdi::MakeRealBackend());
    ASSERT_NE(link.deviceHandle, nullptr);
    EXPECT_FALSE(board::MakeE0High(link));
    EXPECT_TRUE(emulator.BoardLog().empty());
    EXPECT_EQ(emulator.State().claimed[0], 1);
    EXPECT_EQ(messages, (std::vector<std::string>{"Timeout occurred", "Torvane module not responding to commands.(125)"}));
}

// The controls watch the first board: the second chip's command never reaches it.
TEST_F(EmulatedBus, EachDualChipHasItsOwnBoard) {
    ASSERT_TRUE(emulator.PlugChips("ft2232d:BOARD01,ft2232d:BOARD02", "id=T2C-07"));
    const driver::BackendGuard backend = driver::backendHook.Install(ftdi::MakeRealBackend());
    link.deviceHandle = nullptr;
    ASSERT_EQ(FT_Open(3, &link.deviceHandle), FT_OK);
    FT_SetTimeouts(link.deviceHandle, 200, 200);
    EXPECT_EQ(board::GetBoardId(link), "T2C-07");
    EXPECT_TRUE(emulator.BoardLog().empty());
    EXPECT_EQ(emulator.State().claimed[1], 0);
    EXPECT_TRUE(messages.empty());
}

namespace {

struct ChosenCase {
    const char* name;
    const char* selector;
    bool opens;
    bool firstBoard;      // the command reached the first board (the one the controls watch)
    const char* error;    // the start of the error line when it does not open
};

const ChosenCase kChosenCases[] = {
    {"first board by serial number", "BOARD01:B", true, true, ""},
    {"second board by serial number", "BOARD02:B", true, false, ""},
    {"first board by port path", "usb:1-1:B", true, true, ""},
    {"second board by port path", "usb:1-2:B", true, false, ""},
    {"unknown serial number", "BOARD03:B", false, false, "no device matches BOARD03:B"},
    {"unknown port", "usb:2-1:B", false, false, "no device matches usb:2-1:B"},
};

}  // namespace

TEST_F(EmulatedBus, TheChosenDeviceOpensBySerialNumberOrPortPath) {
    for (const ChosenCase& row : kChosenCases) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(emulator.PlugChips("ft2232d:BOARD01,ft2232d:BOARD02"));
        messages.clear();
        errors.clear();
        Install(ftdi::MakeRealBackend(), *driver::ParseDeviceSelector(row.selector));
        EXPECT_EQ(link.deviceHandle != nullptr, row.opens);
        if (!row.opens) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].rfind(row.error, 0), 0u) << errors[0];
            EXPECT_EQ(messages, (std::vector<std::string>{"Error: Could not open a device"}));
            continue;
        }
        EXPECT_TRUE(board::MakeE0High(link));
        EXPECT_EQ(emulator.BoardLog().empty(), !row.firstBoard);
        EXPECT_TRUE(errors.empty());
    }
}

TEST_F(EmulatedBus, AnOpenReadsOnlyTheStringsItsSelectorNeeds) {
    // One enumeration finds the channel. Each chip's serial number costs a
    // device open and a string read; the channel's own open is one more, and
    // the serial number records name it by is read on it when finding it
    // did not need it.
    const struct {
        const char* name;
        const char* selector;
        int opens;
        int stringReads;
    } rows[] = {
        {"index", "1", 1, 1},
        {"port path", "usb:1-2:B", 1, 1},
        {"serial number", "BOARD02:B", 3, 2},
        {"unknown port, the error naming every chip's serial number", "usb:2-1:B", 2, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(emulator.PlugChips("ft2232d:BOARD01,ft2232d:BOARD02"));
        const UsbCallCounts before = CountedUsbCalls();
        Install(ftdi::MakeRealBackend(), *driver::ParseDeviceSelector(row.selector));
        const UsbCallCounts after = CountedUsbCalls();
        EXPECT_EQ(after.enumerations - before.enumerations, 1);
        EXPECT_EQ(after.opens - before.opens, row.opens);
        EXPECT_EQ(after.stringReads - before.stringReads, row.stringReads);
    }
}
