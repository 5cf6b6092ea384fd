// quillane-cli's open of the board, in this process on a bus of four
// emulated chips: the selector is resolved in the one look the open takes at
// the device list, and the link names the device as records do.

#include "cli/device_options.h"
#include "ftdi/real_backend.h"
#include "support/emulated_chip_fixture.h"
#include "support/usb_call_counts.h"

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kFourBoards = "ft2232d:BOARD01,ft2232d:BOARD02,ft2232d:BOARD03,ft2232d:BOARD04";

using DeviceOpen = EmulatedChipFixture;

TEST_F(DeviceOpen, AnOpenReadsTheDeviceListOnce) {
    const struct {
        const char* name;
        const char* selector;
        const char* opened;
    } rows[] = {
        {"serial number", "BOARD03:B", "BOARD03:B"},
        {"port path", "usb:1-4:B", "BOARD04:B"},
        {"index", "3", "BOARD02:B"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(emulator.PlugChips(kFourBoards));
        UseBackend(ftdi::MakeRealBackend());
        front_end::DeviceChoice choice;
        choice.selector = *driver::ParseDeviceSelector(row.selector);
        const UsbCallCounts before = CountedUsbCalls();
        const common::Result<board::Link> opened = cli::OpenBoard(choice);
        const UsbCallCounts after = CountedUsbCalls();
        ASSERT_TRUE(opened) << opened.error();
        EXPECT_EQ(opened->Name(), row.opened);
        EXPECT_EQ(after.enumerations - before.enumerations, 1);
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    }
}

// Only a failed open looks at the list again, to say what it holds.
TEST_F(DeviceOpen, AFailedOpenSaysWhatTheListHolds) {
    ASSERT_TRUE(emulator.PlugChips(kFourBoards));
    UseBackend(ftdi::MakeRealBackend());
    front_end::DeviceChoice choice;
    choice.selector = *driver::ParseDeviceSelector("BOARD05:B");
    const common::Result<board::Link> opened = cli::OpenBoard(choice);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().rfind("no device matches BOARD05:B (found: BOARD01:A, BOARD01:B, ", 0), 0u)
        << opened.error();
}

}  // namespace

// On the simulated chip too the reason is said once, by quillane-cli, not
// also by the driver layer on its way.
TEST_F(DeviceOpen, AFailedOpenOnTheSimulatedChipSaysWhyOnce) {
    Connect();
    front_end::DeviceChoice choice;
    choice.selector = *driver::ParseDeviceSelector("NOPE:B");
    testing::internal::CaptureStderr();
    const common::Result<board::Link> opened = cli::OpenBoard(choice);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), "no device matches NOPE:B (found: SIM0001:A, SIM0001:B); quillane-cli --list-devices "
                              "shows the list");
}

// Boards opened on several threads at once each hear only their own
// failure: what the backend says about one open never reaches another's,
// nor the process-wide sink.
TEST_F(DeviceOpen, OpensOnSeveralThreadsAtOnceEachSayTheirOwnFailure) {
    ASSERT_TRUE(emulator.PlugChips(kFourBoards));
    UseBackend(ftdi::MakeRealBackend());
    const auto open = [](const char* selector) {
        front_end::DeviceChoice choice;
        choice.selector = *driver::ParseDeviceSelector(selector);
        return cli::OpenBoard(choice);
    };
    // Held here, so that the threads find their channels busy.
    const common::Result<board::Link> first = open("BOARD01:B");
    const common::Result<board::Link> second = open("BOARD02:B");
    ASSERT_TRUE(first && second);
    const struct {
        const char* selector;
        const char* failure;  // how its line begins; null: it opens
    } rows[] = {
        {"BOARD01:B", "cannot open FT2232C/D channel B (index 1, USB bus 1 device 2): "},
        {"BOARD02:B", "cannot open FT2232C/D channel B (index 3, USB bus 1 device 3): "},
        {"BOARD05:B", "no device matches BOARD05:B (found: BOARD01:A, "},
        {"BOARD03:B", nullptr},
        {"BOARD04:B", nullptr},
    };
    std::vector<std::optional<common::Result<board::Link>>> opened(std::size(rows));
    {
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < std::size(rows); ++i)
            threads.emplace_back([&, i] { opened[i].emplace(open(rows[i].selector)); });
    }
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].selector);
        const common::Result<board::Link>& link = *opened[i];
        if (rows[i].failure == nullptr) {
            EXPECT_TRUE(link) << link.error();
            continue;
        }
        ASSERT_FALSE(link);
        EXPECT_EQ(link.error().rfind(rows[i].failure, 0), 0u) << link.error();
    }
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}
