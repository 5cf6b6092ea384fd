/*
 * Drives the real libftdi backend against an emulated chip, from listing and opening to time-outs,
 * unplugging and closing. A test plugs a chip with options for its board and its state, installs
 * the backend, and then works through board operations or the FT_ calls. What the chip saw is read
 * from the emulator (claims, kernel drivers, bit modes, latency timers, bytes received), and what
 * was reported from `messages` and `errors`. Chip state has to be prepared before the backend
 * opens the channel, since opening changes it. Durations are compared exactly, on the test clock.
 */
#include "board/board_operations.h"
#include "support/emulated_chip_fixture.h"
#include "support/emulated_chip_types.h"
#include "support/usb_call_counts.h"

#include <ftdi.h>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

// The payload 0xA6 0x48 0x01 behind its length, 3, and before a closing byte that equals the
// exclusive or of the four others: 0x03 ^ 0xA6 ^ 0x48 ^ 0x01 = 0xEC.
const std::vector<std::uint8_t> kMakeE0HighFrame = {0x03, 0xA6, 0x48, 0x01, 0xEC};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// What another program may leave behind: channel B's latency timer at `ms`.
void LeaveLatencyTimer(int ms) {
    ftdi_context* other = ftdi_new();
    ASSERT_NE(other, nullptr);
    // Has to come before the open, which claims the selected channel. Because of that claim, this
    // helper must also have closed again before the backend opens channel B.
    ftdi_set_interface(other, INTERFACE_B);
    ASSERT_EQ(ftdi_usb_open(other, 0x0403, 0x6010), 0) << ftdi_get_error_string(other);
    EXPECT_EQ(ftdi_set_latency_timer(other, static_cast<unsigned char>(ms)), 0);
    // Closing does not reset the chip's timer, so the value outlives this context.
    ftdi_usb_close(other);
    ftdi_free(other);
}

}  // namespace

using LibftdiBackend = EmulatedChipFixture;

TEST_F(LibftdiBackend, OneChipIsTwoDevicesListedFromDescriptorsOnly) {
    // Each chip named as libftdi tells it, with its factory product text.
    const struct {
        EmulatedChipType chip;
        const char* product;
    } rows[] = {{DualChannelChips()[0], "Dual RS232"}, {DualChannelChips()[1], "Dual RS232-HS"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.chip.name);
        emulator.Plug("", row.chip.options);
        const std::vector<driver::DeviceInfo> devices = ftdi::MakeRealBackend()->ListDevices();
        ASSERT_EQ(devices.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(devices[i].index, i);
            EXPECT_EQ(devices[i].chip, row.chip.listedAs);
            EXPECT_EQ(devices[i].channel, 'A' + i);
            EXPECT_EQ(devices[i].serialNumber, "FTEMU001");
            EXPECT_EQ(devices[i].description, row.product);
        }
        // Listing must leave no trace: no handle still open, no channel claimed, and both kernel
        // drivers still bound.
        const QuillaneEmulatorState state = emulator.State();
        EXPECT_EQ(state.openHandles, 0);
        for (int channel = 0; channel < 2; ++channel) {
            EXPECT_EQ(state.claimed[channel], 0) << channel;
            EXPECT_EQ(state.kernelDriverBound[channel], 1) << channel;
        }
        EXPECT_TRUE(errors.empty());
    }
}

TEST_F(LibftdiBackend, ListingWithoutAccessStillCountsEveryChannel) {
    emulator.Plug("", "open=denied");
    // Channels are counted from descriptors that can be read without opening the chip; the texts
    // need an open, so they come back empty, and the refusal gives one error line, not one a
    // channel.
    const std::vector<driver::DeviceInfo> devices = ftdi::MakeRealBackend()->ListDevices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[1].channel, 'B');
    EXPECT_EQ(devices[1].description, "");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(Contains(errors[0], "access denied: log in at the machine's seat")) << errors[0];
}

TEST_F(LibftdiBackend, IndexOneOpensChannelBAlone) {
    // `mode=bitbang` puts both channels in bit mode 1 beforehand, so a reset of the wrong channel
    // would show.
    ConnectChip("", "mode=bitbang");
    ASSERT_NE(link.deviceHandle, nullptr);
    EXPECT_TRUE(board::MakeE0High(link));
    EXPECT_EQ(emulator.BoardLog(), kMakeE0HighFrame);

    const QuillaneEmulatorState state = emulator.State();
    EXPECT_EQ(state.claimed[0], 0);
    EXPECT_EQ(state.claimed[1], 1);
    EXPECT_EQ(state.kernelDriverBound[0], 1) << "channel A keeps its serial driver";
    EXPECT_EQ(state.kernelDriverBound[1], 0);
    EXPECT_EQ(state.bitMode[0], 1) << "channel A is left alone";
    EXPECT_EQ(state.bitMode[1], 0) << "bit mode reset, so the EEPROM's FIFO mode is in force";
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(LibftdiBackend, OpeningSetsTheLatencyTimerAnotherProgramLeft) {
    // At 255 ms the chip would hold the acknowledgement past the read time-out.
    for (const EmulatedChipType& chip : DualChannelChips()) {
        SCOPED_TRACE(chip.name);
        emulator.Plug("", chip.options);
        // 255 ms is longer than the 200 ms read time-out, so without the open's own setting the
        // acknowledgement would come too late. It must be left before Install, which opens the
        // channel.
        LeaveLatencyTimer(255);
        ASSERT_EQ(emulator.State().latencyTimer[1], 255);
        Install(ftdi::MakeRealBackend());
        EXPECT_EQ(emulator.State().latencyTimer[1], 16);
        const auto start = clock.Elapsed();
        EXPECT_TRUE(board::MakeE0High(link));
        EXPECT_EQ(clock.Elapsed() - start, 20ms) << "acknowledged once the answer pause is over";
        EXPECT_TRUE(messages.empty());
        EXPECT_TRUE(errors.empty());
    }
}

TEST_F(LibftdiBackend, TheStaleInputDrainAsksTheChipOnceItsLatencyTimerCanHaveRunOut) {
    // The 16 ms timer restarts with the packet that brought the previous
    // acknowledgement; the drain asks when it can run out within 2 ms, and
    // its poll waits up to 1 ms for the chip.
    const struct {
        const char* name;
        std::chrono::milliseconds quiet;  // between the two exchanges
        // Polls before the write. At 13 ms the timer has 3 ms left, too long to ask. At 14 ms it
        // has 2 left, so the drain asks and waits its 1 ms in vain: 20 + 1 = 21. At 30 ms it has
        // run out already, so the poll adds no wait.
        int drainPolls;
        std::chrono::milliseconds duration;
    } rows[] = {
        {"back to back", 0ms, 0, 20ms},
        {"13 ms later", 13ms, 0, 20ms},
        {"14 ms later: the poll finds nothing", 14ms, 1, 21ms},
        {"15 ms later: the timer runs out during the poll", 15ms, 1, 21ms},
        {"30 ms later: the chip answers at once", 30ms, 1, 20ms},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ConnectChip();
        ASSERT_TRUE(board::MakeE0High(link));
        clock.SleepFor(row.quiet);
        const int before = CountedUsbCalls().bulkIns;
        const auto start = clock.Elapsed();
        EXPECT_TRUE(board::MakeE0High(link));
        EXPECT_EQ(CountedUsbCalls().bulkIns - before, row.drainPolls + 1) << "and one for the acknowledgement";
        EXPECT_EQ(clock.Elapsed() - start, row.duration);
    }
}

TEST_F(LibftdiBackend, ClosingGivesChannelBBackToTheKernelDriver) {
    ConnectChip();
    DropBackend();
    const QuillaneEmulatorState state = emulator.State();
    EXPECT_EQ(state.openHandles, 0);
    EXPECT_EQ(state.claimed[1], 0);
    EXPECT_EQ(state.kernelDriverBound[1], 1);
}

TEST_F(LibftdiBackend, IndexZeroReachesNothing) {
    emulator.Plug();
    UseBackend(ftdi::MakeRealBackend());
    FT_HANDLE handle = nullptr;
    ASSERT_EQ(FT_Open(0, &handle), FT_OK);
    FT_SetTimeouts(handle, 200, 200);
    DWORD count = 0;
    EXPECT_EQ(FT_Write(handle, kMakeE0HighFrame.data(), 5, &count), FT_OK);
    std::uint8_t ack = 0;
    // A read that times out is no error: it returns FT_OK with a count of 0. The write before it
    // succeeds too, although no board picks up what channel A sends.
    EXPECT_EQ(FT_Read(handle, &ack, 1, &count), FT_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(clock.Elapsed(), 200ms) << "the read waited out its time-out";
    EXPECT_TRUE(emulator.BoardLog().empty());
}

TEST_F(LibftdiBackend, FailedOpenLeavesTheHandleNullAndSaysWhatToCheck) {
    const struct {
        int index;
        const char* board;
        const char* chip;
        const char* check;
    } cases[] = {
        {1, "absent", "", "no FTDI device at index 1 (0 found)"},
        {2, "", "", "no FTDI device at index 2 (2 found)"},
        {1, "", "open=denied", "access denied: log in at the machine's seat"},
        {1, "", "claim=busy", "another program, or the kernel's serial driver ftdi_sio, holds it"},
        {1, "", "driver=stuck", "another program, or the kernel's serial driver ftdi_sio, holds it"},
    };
    for (const auto& c : cases) {
        emulator.Plug(c.board, c.chip);
        errors.clear();
        // Installs the backend without opening, so the one error line counted below comes from
        // FT_Open.
        UseBackend(ftdi::MakeRealBackend());
        FT_HANDLE handle = &errors;  // anything but null
        EXPECT_NE(FT_Open(c.index, &handle), FT_OK) << c.check;
        EXPECT_EQ(handle, nullptr) << c.check;
        ASSERT_EQ(errors.size(), 1u) << c.check;
        EXPECT_TRUE(Contains(errors[0], c.check)) << errors[0];
        // The busy and stuck cases fail when the channel is claimed, after the device itself was
        // opened, so that handle has to be closed again.
        EXPECT_EQ(emulator.State().openHandles, 0) << c.check;
    }
}

TEST_F(LibftdiBackend, UnplugFailsEveryLaterCallAtOnceThenOpeningFails) {
    ConnectChip();
    ASSERT_TRUE(board::MakeE0High(link));
    emulator.Unplug();
    const auto before = clock.Elapsed();

    EXPECT_EQ(board::ReadTemp(link), std::nullopt);
    EXPECT_EQ(messages, (std::vector<std::string>{"Torvane module not responding to commands.(1284)"}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(Contains(errors[0], "was the board unplugged?")) << errors[0];

    // The link still holds the old handle. The calls below must fail on it without using up time
    // or adding error lines.
    FT_HANDLE handle = link.deviceHandle;
    DWORD count = 0;
    std::uint8_t byte = 0;
    const FT_PROGRAM_DATA record{};
    EXPECT_NE(FT_SetTimeouts(handle, 200, 200), FT_OK);
    EXPECT_NE(FT_Purge(handle, FT_PURGE_RX), FT_OK);
    EXPECT_NE(FT_GetQueueStatus(handle, &count), FT_OK);
    EXPECT_NE(FT_Read(handle, &byte, 1, &count), FT_OK);
    EXPECT_NE(FT_Write(handle, &byte, 1, &count), FT_OK);
    EXPECT_NE(FT_EE_Program(handle, &record), FT_OK);
    EXPECT_EQ(errors.size(), 1u) << "the loss is reported once";
    EXPECT_EQ(clock.Elapsed(), before) << "nothing waited for the missing chip";

    messages.clear();
    board::OpenConnection(link);
    EXPECT_EQ(link.deviceHandle, nullptr);
    EXPECT_EQ(messages, (std::vector<std::string>{"Error: Could not open a device"}));
    // back(), because the line about the unplugged board is still in the list.
    EXPECT_TRUE(Contains(errors.back(), "no FTDI device at index 1")) << errors.back();
}

TEST_F(LibftdiBackend, WritesKeepTheConnectionsWriteTimeout) {
    ConnectChip();
    ASSERT_TRUE(board::MakeE0High(link));
    EXPECT_EQ(emulator.State().lastWriteTimeoutMs, 200u);
}

TEST_F(LibftdiBackend, TimedOutWriteSucceedsWithTheCountSentAndNoErrorLine) {
    ConnectChip("write=timeout");
    // Starts at a value that a 5-byte write could not give, so the 0 below proves that the call
    // set it. FT_OK with a short count is how a time-out is reported.
    DWORD written = 77;
    EXPECT_EQ(FT_Write(link.deviceHandle, kMakeE0HighFrame.data(), 5, &written), FT_OK);
    EXPECT_EQ(written, 0u);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}
