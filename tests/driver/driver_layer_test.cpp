/*
 * Runs the FT_ calls against a simulated two-channel chip that is installed behind them, and
 * checks their status, their output arguments and what reached the board. The fixture installs a
 * fresh chip for each test and keeps a plain pointer to it, so a test can look past the calls at
 * the board and the EEPROM. A frame written on channel B leaves an answer waiting, which the tests
 * for reads, purges and refused handles start from. Time comes from a fake clock, so time-outs are
 * measured without being waited for.
 */
#include "driver/ft_driver.h"
#include "support/fake_clock.h"
#include "sim/simulated_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace {

class DriverLayer : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<sim::SimulatedBackend>(sim::BoardSettings{});
        // Taken before the move below, which leaves the local pointer empty. The installed backend
        // stays the owner.
        sim_ = backend.get();
        backend_.emplace(driver::backendHook.Install(std::move(backend)));
    }
    // Dropping the guard ends the installation, and with it the use of sim_ until SetUp has run
    // again.
    void TearDown() override { backend_.reset(); }

    // Leaves one acknowledgement waiting on channel B.
    FT_HANDLE OpenBoardWithPendingAnswer() {
        // Index 1 is channel B, where the board listens. The handle is never closed, so a test
        // that calls this cannot open channel B again on the same chip.
        FT_HANDLE handle = nullptr;
        EXPECT_EQ(FT_Open(1, &handle), FT_OK);
        const std::uint8_t frame[] = {0x01, 0xA7, 0xA6};
        DWORD written = 0;
        EXPECT_EQ(FT_Write(handle, frame, sizeof frame, &written), FT_OK);
        return handle;
    }

    FakeClock clock;
    // Optional, so that a test can drop one backend and install the next within its own run, as
    // the FT_OpenEx test does.
    std::optional<driver::BackendGuard> backend_;
    // Not owned: valid while backend_ holds the guard.
    sim::SimulatedBackend* sim_ = nullptr;
};

}  // namespace

TEST_F(DriverLayer, NullAndUnknownHandlesAreRefusedAndTouchNothing) {
    OpenBoardWithPendingAnswer();
    // Noted before the refused calls, to show afterwards that no answer was read or purged.
    const std::size_t waiting = sim_->Board().Available();
    // Its address gives a handle that is not null and that no open call returned.
    int unrelated = 0;
    for (FT_HANDLE bad : {FT_HANDLE{nullptr}, FT_HANDLE{&unrelated}}) {
        std::uint8_t buffer[4] = {};
        // A marker value. Four of the calls below take count as an output, and one check after
        // them shows that none wrote to it when refusing.
        DWORD count = 77;
        const FT_PROGRAM_DATA data{};
        EXPECT_NE(FT_SetTimeouts(bad, 200, 200), FT_OK);
        EXPECT_NE(FT_Purge(bad, FT_PURGE_RX), FT_OK);
        EXPECT_NE(FT_GetQueueStatus(bad, &count), FT_OK);
        EXPECT_NE(FT_Read(bad, buffer, 1, &count), FT_OK);
        EXPECT_NE(FT_Write(bad, buffer, 1, &count), FT_OK);
        EXPECT_NE(FT_EE_Program(bad, &data), FT_OK);
        EXPECT_NE(FT_EE_ReadImage(bad, buffer, sizeof buffer, &count), FT_OK);
        EXPECT_NE(FT_EE_WriteImage(bad, sim_->Eeprom().data(), static_cast<DWORD>(sim_->Eeprom().size())), FT_OK);
        EXPECT_EQ(count, 77u);
    }
    EXPECT_EQ(sim_->Board().Available(), waiting);
    // The three bytes are the frame from the helper; a refused write would have made the log
    // longer.
    EXPECT_EQ(sim_->Board().ReceivedLog().size(), 3u);
    EXPECT_FALSE(sim_->LastProgrammed().has_value());
    EXPECT_EQ(sim_->Eeprom(), sim::FactoryEepromImage());
}

TEST_F(DriverLayer, EepromImageCallsCheckTheirBuffers) {
    FT_HANDLE handle = nullptr;
    ASSERT_EQ(FT_Open(1, &handle), FT_OK);
    std::uint8_t small[128] = {};
    std::uint8_t whole[FT_EE_MAX_IMAGE_SIZE] = {};
    const struct Row {
        const char* name;
        std::uint8_t* buffer;
        DWORD size;
        FT_STATUS status;
    } rows[] = {
        {"room for the image", whole, sizeof whole, FT_OK},
        {"too small: the size needed comes back", small, sizeof small, FT_INSUFFICIENT_RESOURCES},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Reset for each row, so the 256 has to come from the call. The failed read reports it
        // too, which lets a caller allocate the right size and try again.
        DWORD size = 0;
        EXPECT_EQ(FT_EE_ReadImage(handle, row.buffer, row.size, &size), row.status);
        EXPECT_EQ(size, 256u);
    }
    // The first row filled this buffer; here it is compared with the chip's own bytes.
    EXPECT_TRUE(std::equal(std::begin(whole), std::end(whole), sim_->Eeprom().begin()));
    // Three ways to have a wrong size: nothing, one byte above the limit, and a length below the
    // limit that does not match this chip.
    EXPECT_EQ(FT_EE_WriteImage(handle, whole, 0), FT_INVALID_PARAMETER);
    EXPECT_EQ(FT_EE_WriteImage(handle, whole, FT_EE_MAX_IMAGE_SIZE + 1), FT_INVALID_PARAMETER);
    EXPECT_EQ(FT_EE_WriteImage(handle, whole, 128), FT_INVALID_PARAMETER) << "the simulated chip's EEPROM is 256 bytes";
}

TEST_F(DriverLayer, DeviceListIsOneDualChannelChip) {
    const struct {
        int index;
        FT_STATUS status;
    } cases[] = {{-1, FT_DEVICE_NOT_FOUND}, {0, FT_OK}, {1, FT_OK}, {2, FT_DEVICE_NOT_FOUND}};
    for (const auto& c : cases) {
        // Starts as a pointer that is not null, so a null afterwards proves that the failed open
        // cleared it.
        FT_HANDLE handle = &clock;
        EXPECT_EQ(FT_Open(c.index, &handle), c.status) << c.index;
        EXPECT_EQ(handle == nullptr, c.status != FT_OK) << c.index;
    }
    // The loop above left channel B open, so this second open of index 1 must fail.
    FT_HANDLE again = nullptr;
    EXPECT_NE(FT_Open(1, &again), FT_OK) << "a channel opens once";
    EXPECT_EQ(again, nullptr);
}

TEST_F(DriverLayer, NothingAnswersOnChannelA) {
    FT_HANDLE channelA = nullptr;
    ASSERT_EQ(FT_Open(0, &channelA), FT_OK);
    FT_SetTimeouts(channelA, 200, 200);
    const std::uint8_t frame[] = {0x01, 0xA7, 0xA6};
    DWORD count = 0;
    ASSERT_EQ(FT_Write(channelA, frame, sizeof frame, &count), FT_OK);
    std::uint8_t byte = 0;
    // Running into the time-out is not an error: the status is FT_OK, and the count of 0 is what
    // tells the caller that nothing came.
    EXPECT_EQ(FT_Read(channelA, &byte, 1, &count), FT_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(clock.Elapsed(), 200ms);
    // The write on channel A succeeded, yet its bytes did not arrive at the board.
    EXPECT_TRUE(sim_->Board().ReceivedLog().empty());
}

TEST_F(DriverLayer, ReadWaitsForTheCountOrTheTimeout) {
    FT_HANDLE handle = OpenBoardWithPendingAnswer();  // ack + 6 ID bytes waiting
    FT_SetTimeouts(handle, 200, 200);
    DWORD waiting = 0;
    ASSERT_EQ(FT_GetQueueStatus(handle, &waiting), FT_OK);
    EXPECT_EQ(waiting, 7u);

    std::uint8_t buffer[16] = {};
    DWORD got = 0;
    // Takes 3 of the 7 waiting bytes, so 4 are left for the next read, which asks for 10.
    EXPECT_EQ(FT_Read(handle, buffer, 3, &got), FT_OK);
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(clock.Elapsed(), 0ms) << "the wanted bytes were there";
    EXPECT_EQ(FT_Read(handle, buffer, 10, &got), FT_OK);
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(clock.Elapsed(), 200ms) << "a short read waits out the time-out";

    const std::uint8_t frame[] = {0x01, 0xA7, 0xA6};
    // Fills the queue again, as the reads above emptied it and a purge of nothing would prove
    // nothing.
    FT_Write(handle, frame, sizeof frame, &got);
    EXPECT_EQ(FT_Purge(handle, FT_PURGE_RX), FT_OK);
    FT_GetQueueStatus(handle, &waiting);
    EXPECT_EQ(waiting, 0u);
}

// Stands outside the fixture, whose SetUp would install a backend.
TEST(DriverLayerWithoutBackend, EveryCallFails) {
    const driver::BackendGuard none = driver::backendHook.Install(nullptr);
    // The variable's own address serves as a start value that is not null, so the check below sees
    // the failed open clear it.
    FT_HANDLE handle = &handle;
    EXPECT_NE(FT_Open(1, &handle), FT_OK);
    EXPECT_EQ(handle, nullptr);
    DWORD count = 0;
    EXPECT_NE(FT_GetQueueStatus(&count, &count), FT_OK);
}

namespace {

struct OpenExCase {
    const char* name;
    const char* where;
    DWORD flags;
    FT_STATUS status;
};

// The simulated chip is SIM0001 at port 1-1; channel B is the board.
const OpenExCase kOpenExCases[] = {
    {"serial number", "SIM0001:B", FT_OPEN_BY_SERIAL_NUMBER, FT_OK},
    {"port path", "1-1:B", FT_OPEN_BY_LOCATION, FT_OK},
    {"unknown serial number", "SIM0002:B", FT_OPEN_BY_SERIAL_NUMBER, FT_DEVICE_NOT_FOUND},
    {"unknown port", "1-2:B", FT_OPEN_BY_LOCATION, FT_DEVICE_NOT_FOUND},
    {"a port path given as a serial number", "1-1:B", FT_OPEN_BY_SERIAL_NUMBER, FT_DEVICE_NOT_FOUND},
    {"a serial number given as a port path", "SIM0001:B", FT_OPEN_BY_LOCATION, FT_INVALID_PARAMETER},
    {"no channel", "SIM0001", FT_OPEN_BY_SERIAL_NUMBER, FT_INVALID_PARAMETER},
    {"unknown flags", "SIM0001:B", 2, FT_INVALID_PARAMETER},
};

}  // namespace

TEST_F(DriverLayer, OpenExFindsTheChannelBySerialNumberOrPortPath) {
    for (const OpenExCase& row : kOpenExCases) {
        SCOPED_TRACE(row.name);
        // A made-up value that is not null and is never used as a handle: a failed open must
        // replace it with null.
        FT_HANDLE handle = reinterpret_cast<FT_HANDLE>(0x1);
        const FT_STATUS status = FT_OpenEx(row.where, row.flags, &handle);
        EXPECT_EQ(status, row.status);
        if (status != FT_OK) {
            EXPECT_EQ(handle, nullptr);
            continue;
        }
        const std::uint8_t frame[] = {0x01, 0xA7, 0xA6};
        DWORD written = 0;
        EXPECT_EQ(FT_Write(handle, frame, sizeof frame, &written), FT_OK);
        // A handle for channel A would also accept the write, so the board's log is what shows
        // that the right channel was opened.
        EXPECT_EQ(sim_->Board().ReceivedLog().size(), 3u) << "channel B, where the board listens";
        // The first two rows both open channel B of the same chip, and the second would fail
        // without this. SetUp also points sim_ at the new chip. Rows that fail opened nothing and
        // need no fresh chip.
        TearDown();  // a fresh chip: each channel opens once
        SetUp();
    }
    EXPECT_EQ(FT_OpenEx(nullptr, FT_OPEN_BY_SERIAL_NUMBER, nullptr), FT_INVALID_PARAMETER);
}

// The simulated chip says why an open by selector failed, in the line the
// real backend gives, so a mistyped serial number is told on either.
TEST_F(DriverLayer, AnOpenThatMatchesNothingSaysWhy) {
    FT_HANDLE handle = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(FT_OpenEx("NOPE:B", FT_OPEN_BY_SERIAL_NUMBER, &handle), FT_DEVICE_NOT_FOUND);
    // The whole output is compared, so a further line on stderr would fail the test as well.
    // Fetching the text also ends the capture.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string(program_invocation_short_name) +
                  ": no device matches NOPE:B (found: SIM0001:A, SIM0001:B): is the board plugged in? see README, "
                  "\"Hardware\"\n");
}
