// libusb's asynchronous transfers on the emulated chip: through libftdi's
// own asynchronous reads, writes and streaming, and through plain libusb
// calls for what libftdi does not show (cancelling, the statuses of failed
// transfers, the timing beside the synchronous call).

#include "usb_device_fixture.h"

#include <ftdi.h>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr unsigned char kInA = 0x81;
constexpr unsigned char kInB = 0x83;
constexpr unsigned char kOutB = 0x04;

// Get Board ID as a frame, and the board's answer: acknowledgement and ID.
const std::vector<std::uint8_t> kGetBoardId = {0x01, 0xA7, 0xA6};
const std::vector<std::uint8_t> kBoardIdAnswer = {0x55, 'T', '2', 'C', '-', '0', '1'};

using FtdiContext = std::unique_ptr<ftdi_context, decltype(&ftdi_free)>;

// What a transfer's callback saw.
struct Completion {
    int calls = 0;
    libusb_transfer_status status{};
    int length = -1;
};

void LIBUSB_CALL Note(libusb_transfer* transfer) {
    auto* completion = static_cast<Completion*>(transfer->user_data);
    ++completion->calls;
    completion->status = transfer->status;
    completion->length = transfer->actual_length;
}

}  // namespace

class AsyncTransfers : public UsbDeviceFixture {
protected:
    // libftdi on `channel` of a freshly plugged chip.
    FtdiContext OpenWithLibftdi(const std::string& chip, ftdi_interface channel) {
        emulator.Plug("", chip);
        FtdiContext ftdi(ftdi_new(), &ftdi_free);
        EXPECT_EQ(ftdi_set_interface(ftdi.get(), channel), 0);
        EXPECT_EQ(ftdi_usb_open(ftdi.get(), 0x0403, 0x6010), 0) << ftdi_get_error_string(ftdi.get());
        return ftdi;
    }

    // A bulk transfer of `length` bytes on `endpoint`, filled and submitted.
    libusb_transfer* Submit(unsigned char endpoint, std::vector<std::uint8_t>& data, Completion& completion,
                            int* status) {
        libusb_transfer* transfer = libusb_alloc_transfer(0);
        libusb_fill_bulk_transfer(transfer, handle, endpoint, data.data(), static_cast<int>(data.size()), &Note,
                                  &completion, 100);
        *status = libusb_submit_transfer(transfer);
        return transfer;
    }

    void DetachAndClaim(int interface) {
        ASSERT_EQ(libusb_detach_kernel_driver(handle, interface), LIBUSB_SUCCESS);
        ASSERT_EQ(libusb_claim_interface(handle, interface), LIBUSB_SUCCESS);
    }
};

// ftdi_write_data_submit and ftdi_read_data_submit, in either order, and
// ftdi_transfer_data_done waiting for each.
TEST_F(AsyncTransfers, LibftdiAsyncReadReturnsTheBoardsBytes) {
    for (const bool readFirst : {false, true}) {
        SCOPED_TRACE(readFirst ? "read submitted before the write" : "write, then read");
        FtdiContext ftdi = OpenWithLibftdi("", INTERFACE_B);
        std::vector<std::uint8_t> frame = kGetBoardId;
        std::vector<std::uint8_t> answer(kBoardIdAnswer.size());
        ftdi_transfer_control* read = readFirst ? ftdi_read_data_submit(ftdi.get(), answer.data(), 7) : nullptr;
        ftdi_transfer_control* write = ftdi_write_data_submit(ftdi.get(), frame.data(), 3);
        ASSERT_NE(write, nullptr);
        EXPECT_EQ(ftdi_transfer_data_done(write), 3);
        if (!readFirst) read = ftdi_read_data_submit(ftdi.get(), answer.data(), 7);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(ftdi_transfer_data_done(read), 7);
        EXPECT_EQ(answer, kBoardIdAnswer);
        EXPECT_EQ(emulator.BoardLog(), kGetBoardId);
        ftdi_usb_close(ftdi.get());
    }
}

// ftdi_readstream on an FT2232H's channel A in synchronous FIFO mode, with
// nothing behind it: every transfer comes back with the status bytes alone
// at the latency timer, until the callback has had enough.
TEST_F(AsyncTransfers, LibftdiStreamsUntilItsCallbackStops) {
    FtdiContext ftdi = OpenWithLibftdi("chip=ft2232h", INTERFACE_A);
    struct Seen {
        int calls = 0;
        int bytes = 0;
    } seen;
    const auto callback = [](std::uint8_t*, int length, FTDIProgressInfo* progress, void* user) {
        auto* counted = static_cast<Seen*>(user);
        if (progress != nullptr) return 0;
        ++counted->calls;
        counted->bytes += length;
        return counted->calls >= 10 ? 1 : 0;
    };
    ftdi_readstream(ftdi.get(), callback, &seen, 8, 4);
    EXPECT_GE(seen.calls, 10);
    EXPECT_EQ(seen.bytes, 0);
    EXPECT_EQ(emulator.State().bitMode[0], BITMODE_SYNCFF);
    ftdi_usb_close(ftdi.get());
}

// Two IN transfers with nothing waiting: the second waits out the latency
// timer the first started, whether synchronous or not.
TEST_F(AsyncTransfers, TakeTheTimeTheSynchronousCallTakes) {
    for (const bool asynchronous : {false, true}) {
        SCOPED_TRACE(asynchronous ? "asynchronous" : "synchronous");
        Open();
        DetachAndClaim(1);
        std::vector<std::uint8_t> data(64);
        std::chrono::microseconds second{};
        for (int i = 0; i < 2; ++i) {
            const auto start = clock.Elapsed();
            if (asynchronous) {
                Completion completion;
                int status = -1;
                libusb_transfer* transfer = Submit(kInB, data, completion, &status);
                ASSERT_EQ(status, LIBUSB_SUCCESS);
                ASSERT_EQ(libusb_handle_events(context), LIBUSB_SUCCESS);
                EXPECT_EQ(completion.calls, 1);
                EXPECT_EQ(completion.status, LIBUSB_TRANSFER_COMPLETED);
                EXPECT_EQ(completion.length, 2);
                libusb_free_transfer(transfer);
            } else {
                int transferred = -1;
                ASSERT_EQ(Bulk(kInB, data, &transferred), LIBUSB_SUCCESS);
                EXPECT_EQ(transferred, 2);
            }
            second = clock.Elapsed() - start;
        }
        EXPECT_EQ(second, 16ms);
    }
}

TEST_F(AsyncTransfers, ACancelledTransferCompletesAsCancelled) {
    Open();
    DetachAndClaim(1);
    std::vector<std::uint8_t> data(64);
    Completion completion;
    int status = -1;
    libusb_transfer* transfer = Submit(kInB, data, completion, &status);
    ASSERT_EQ(status, LIBUSB_SUCCESS);
    EXPECT_EQ(libusb_submit_transfer(transfer), LIBUSB_ERROR_BUSY);
    EXPECT_EQ(libusb_cancel_transfer(transfer), LIBUSB_SUCCESS);
    EXPECT_EQ(libusb_cancel_transfer(transfer), LIBUSB_ERROR_NOT_FOUND);
    EXPECT_EQ(completion.calls, 0);
    timeval none{0, 0};
    ASSERT_EQ(libusb_handle_events_timeout(context, &none), LIBUSB_SUCCESS);
    EXPECT_EQ(completion.calls, 1);
    EXPECT_EQ(completion.status, LIBUSB_TRANSFER_CANCELLED);
    EXPECT_EQ(completion.length, 0);
    EXPECT_EQ(libusb_cancel_transfer(transfer), LIBUSB_ERROR_NOT_FOUND);
    libusb_free_transfer(transfer);
}

TEST_F(AsyncTransfers, FailuresArriveAsTheirStatus) {
    const struct {
        const char* name;
        const char* board;
        bool unplug;
        unsigned char endpoint;
        libusb_transfer_status status;
    } rows[] = {
        {"unplugged after the submit", "", true, kInB, LIBUSB_TRANSFER_NO_DEVICE},
        {"the board takes nothing", "write=timeout", false, kOutB, LIBUSB_TRANSFER_TIMED_OUT},
        {"the board's endpoint stalls", "write=refuse", false, kOutB, LIBUSB_TRANSFER_STALL},
        // The board's ack and ID wait: 2 status bytes and 7 more for 8 bytes of room.
        {"a packet larger than the buffer", "", false, kInB, LIBUSB_TRANSFER_OVERFLOW},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Open("", row.board);
        DetachAndClaim(1);
        if (row.status == LIBUSB_TRANSFER_OVERFLOW) {
            std::vector<std::uint8_t> command = kGetBoardId;
            int written = 0;
            ASSERT_EQ(Bulk(kOutB, command, &written), LIBUSB_SUCCESS);
        }
        std::vector<std::uint8_t> data = row.endpoint == kOutB ? kGetBoardId
                                         : row.status == LIBUSB_TRANSFER_OVERFLOW ? std::vector<std::uint8_t>(8)
                                                                                  : std::vector<std::uint8_t>(64);
        Completion completion;
        int status = -1;
        libusb_transfer* transfer = Submit(row.endpoint, data, completion, &status);
        ASSERT_EQ(status, LIBUSB_SUCCESS);
        if (row.unplug) emulator.Unplug();
        ASSERT_EQ(libusb_handle_events(context), LIBUSB_SUCCESS);
        EXPECT_EQ(completion.status, row.status);
        libusb_free_transfer(transfer);
    }
}

// usbfs refuses the submit itself on a channel the serial driver holds.
TEST_F(AsyncTransfers, ASubmitOnAChannelTheSerialDriverHoldsFails) {
    Open();
    std::vector<std::uint8_t> data(64);
    Completion completion;
    int status = 0;
    libusb_transfer* transfer = Submit(kInA, data, completion, &status);
    EXPECT_EQ(status, LIBUSB_ERROR_IO);
    libusb_free_transfer(transfer);
}
