// Bulk transfers on the emulated chip as usbfs and the chip's buffers and
// latency timer shape them.

#include "usb_device_fixture.h"

#include <chrono>

using namespace std::chrono_literals;

namespace {

constexpr unsigned char kInA = 0x81;
constexpr unsigned char kOutA = 0x02;
// Bit 7 is the direction: 0x83 is endpoint 3 towards the host, 0x04 is endpoint 4 away from it.
// The claiming test uses that bit to choose its buffer.
constexpr unsigned char kInB = 0x83;
constexpr unsigned char kOutB = 0x04;

// Get Board ID as a frame: length, payload, XOR check byte.
const std::vector<std::uint8_t> kGetBoardId = {0x01, 0xA7, 0xA6};

}  // namespace

using BulkTransfers = UsbDeviceFixture;

// Interface 1 is channel B. The rows go from the serial driver holding it, through a detach alone,
// to an explicit claim, and end with endpoints that fail even with the claim in place.
TEST_F(BulkTransfers, InterfacesAreClaimedAsUsbfsClaimsThem) {
    const struct {
        const char* name;
        bool detach;
        bool claim;
        unsigned char endpoint;
        int status;
    } cases[] = {
        {"serial driver holds channel B", false, false, kOutB, LIBUSB_ERROR_IO},
        {"serial driver holds channel B, reading", false, false, kInB, LIBUSB_ERROR_IO},
        {"driver detached: usbfs claims channel B for the handle", true, false, kOutB, LIBUSB_SUCCESS},
        {"claimed", true, true, kOutB, LIBUSB_SUCCESS},
        {"no endpoint 0x85", true, true, 0x85, LIBUSB_ERROR_IO},
        {"0x03 is no OUT endpoint", true, true, 0x03, LIBUSB_ERROR_IO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        if (c.detach) {
            ASSERT_EQ(libusb_detach_kernel_driver(handle, 1), LIBUSB_SUCCESS);
        }
        if (c.claim) {
            ASSERT_EQ(libusb_claim_interface(handle, 1), LIBUSB_SUCCESS);
        }
        // An IN endpoint gets 64 bytes of room, an OUT endpoint the three-byte frame. 0x85 has the
        // direction bit set and 0x03 does not, so a bad endpoint is tried in both directions.
        std::vector<std::uint8_t> data = (c.endpoint & LIBUSB_ENDPOINT_IN) != 0 ? std::vector<std::uint8_t>(64)
                                                                                : kGetBoardId;
        int transferred = -1;
        EXPECT_EQ(Bulk(c.endpoint, data, &transferred), c.status);
        // A claim is expected after an explicit call, even if the transfer then fails, and after a
        // transfer that succeeded without one. In the first two rows neither holds, so a refused
        // transfer must leave the interface unclaimed.
        EXPECT_EQ(emulator.State().claimed[1], c.claim || c.status == LIBUSB_SUCCESS ? 1 : 0);
    }
}

TEST_F(BulkTransfers, ChannelABufferFillsThenWritesTimeOutUntilPurged) {
    const struct {
        const char* name;
        const char* chip;
        int capacity;
    } cases[] = {
        {"FT2232D: 384 bytes", "", 384},
        {"FT2232H: 4 KiB", "chip=ft2232h", 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.chip);
        ProgramChannels(0x01, 0x01);  // channel A a 245 FIFO too, which nothing here reads
        ASSERT_EQ(libusb_detach_kernel_driver(handle, 0), LIBUSB_SUCCESS);
        // Leaves room for exactly 10 bytes: 374 of 384 are filled, or 4086 of 4096. The next write
        // of 64 therefore stops part-way.
        std::vector<std::uint8_t> fill(static_cast<std::size_t>(c.capacity) - 10, 0x5A);
        int transferred = 0;
        ASSERT_EQ(Bulk(kOutA, fill, &transferred), LIBUSB_SUCCESS);
        std::vector<std::uint8_t> more(64, 0xA5);
        const auto before = clock.Elapsed();
        EXPECT_EQ(Bulk(kOutA, more, &transferred, 250), LIBUSB_ERROR_TIMEOUT);
        EXPECT_EQ(transferred, 10) << "what still fitted";
        EXPECT_EQ(clock.Elapsed() - before, 250ms) << "the host gave up after its time-out";
        EXPECT_EQ(emulator.State().outBuffered[0], c.capacity);
        ASSERT_EQ(Out(0x00, 1, 1), 0);  // purge channel A's buffer towards the pins
        // The same 64 bytes now go through whole, which shows that the purge made room; nothing
        // else drains channel A here.
        EXPECT_EQ(Bulk(kOutA, more, &transferred), LIBUSB_SUCCESS);
        EXPECT_EQ(transferred, 64);
    }
}

TEST_F(BulkTransfers, BitBangModeKeepsTheBoardOutOfReach) {
    Open();
    ASSERT_EQ(libusb_detach_kernel_driver(handle, 1), LIBUSB_SUCCESS);
    // The value's high byte is the mode and its low byte the output mask. Index 2 selects channel
    // B, which is interface 1 in the detach call above.
    ASSERT_EQ(Out(0x0B, 0x010F, 2), 0);  // asynchronous bit-bang, low nibble outputs
    std::vector<std::uint8_t> frame = kGetBoardId;
    int transferred = 0;
    ASSERT_EQ(Bulk(kOutB, frame, &transferred), LIBUSB_SUCCESS);
    EXPECT_TRUE(emulator.BoardLog().empty()) << "the bytes drove the pins instead";
    std::vector<std::uint8_t> in(64);
    ASSERT_EQ(Bulk(kInB, in, &transferred), LIBUSB_SUCCESS);
    EXPECT_EQ(transferred, 2) << "modem status only";
    int status = 0;
    EXPECT_EQ(In(0xC0, 0x0C, 0, 2, 1, &status),
              std::vector<std::uint8_t>{0xF6}) << "outputs 0110 as last driven (0xA6), inputs high";
    ASSERT_EQ(Out(0x0B, 0x0000, 2), 0);  // back to the EEPROM's mode: 245 FIFO
    ASSERT_EQ(Bulk(kOutB, frame, &transferred), LIBUSB_SUCCESS);
    // The log holds one frame although two were written, so the bytes sent in bit-bang mode were
    // not kept back and delivered later.
    EXPECT_EQ(emulator.BoardLog(), kGetBoardId);
}

// The first read returns when the timer runs out, which starts the next period, and the measured
// read ends with that period. After a pause of 20 ms the 16 ms are over and the wait is 0. With a
// time-out of 5 ms the host stops first and gets no bytes, although the board has answered.
TEST_F(BulkTransfers, ShortPacketsWaitForTheLatencyTimer) {
    const struct {
        const char* name;
        int latencyMs;  // 0: the chip's default
        std::chrono::milliseconds hostPause;
        unsigned int timeoutMs;
        bool boardAnswers;
        int status;
        // The 2 is the pair of status bytes, the 7 the acknowledgement and the six characters of
        // the ID.
        int transferred;
        std::chrono::milliseconds wait;
    } cases[] = {
        {"status only, after the default 16 ms", 0, 0ms, 100, false, LIBUSB_SUCCESS, 2, 16ms},
        {"status only, latency set to 2 ms", 2, 0ms, 100, false, LIBUSB_SUCCESS, 2, 2ms},
        {"a short answer waits as long", 0, 0ms, 100, true, LIBUSB_SUCCESS, 2 + 7, 16ms},
        {"the host came late: the timer has run out", 0, 20ms, 100, true, LIBUSB_SUCCESS, 2 + 7, 0ms},
        {"the host gives up first", 0, 0ms, 5, true, LIBUSB_ERROR_TIMEOUT, 0, 5ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        ASSERT_EQ(libusb_detach_kernel_driver(handle, 1), LIBUSB_SUCCESS);
        if (c.latencyMs != 0) {
            ASSERT_EQ(Out(0x09, static_cast<std::uint16_t>(c.latencyMs), 2), 0);
        }
        std::vector<std::uint8_t> in(64);
        int transferred = 0;
        ASSERT_EQ(Bulk(kInB, in, &transferred), LIBUSB_SUCCESS);  // starts the timer
        if (c.boardAnswers) {
            std::vector<std::uint8_t> frame = kGetBoardId;
            ASSERT_EQ(Bulk(kOutB, frame, &transferred), LIBUSB_SUCCESS);
        }
        clock.SleepFor(c.hostPause);
        const auto before = clock.Elapsed();
        EXPECT_EQ(Bulk(kInB, in, &transferred, c.timeoutMs), c.status);
        EXPECT_EQ(transferred, c.transferred);
        EXPECT_EQ(clock.Elapsed() - before, c.wait);
    }
}

TEST_F(BulkTransfers, EveryPacketStartsWithTheModemStatus) {
    const struct {
        const char* name;
        const char* chip;
        int packet;
    } cases[] = {
        {"FT2232D: every 64 bytes", "", 64},
        {"FT2232H: every 512 bytes", "chip=ft2232h", 512},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Three answers of ack, ID and 250 filler bytes: 771 bytes in all.
        Open(c.chip, "extra=250");
        ASSERT_EQ(libusb_detach_kernel_driver(handle, 1), LIBUSB_SUCCESS);
        std::vector<std::uint8_t> frames;
        for (int i = 0; i < 3; ++i) frames.insert(frames.end(), kGetBoardId.begin(), kGetBoardId.end());
        int transferred = 0;
        ASSERT_EQ(Bulk(kOutB, frames, &transferred), LIBUSB_SUCCESS);
        // Larger than either answer needs, so the short last packet ends the transfer: 797 bytes
        // end in a packet of 29, 775 in one of 263.
        std::vector<std::uint8_t> in(4096);
        ASSERT_EQ(Bulk(kInB, in, &transferred), LIBUSB_SUCCESS);
        // Divides 771 by a packet's payload, its size less 2 status bytes, and rounds up. For 64
        // that is 832 / 62 = 13 packets and 797 bytes in all; for 512 it is 1280 / 510 = 2 packets
        // and 775 bytes.
        const int packets = (771 + c.packet - 3) / (c.packet - 2);
        EXPECT_EQ(transferred, 771 + 2 * packets);
        for (int at = 0; at < transferred; at += c.packet) {
            EXPECT_EQ(in[static_cast<std::size_t>(at)], 0x01) << "packet at " << at;
            EXPECT_EQ(in[static_cast<std::size_t>(at) + 1], 0x60) << "packet at " << at;
        }
        EXPECT_EQ(in[2], 0x55) << "the ack leads the first packet's payload";
    }
}

// The chip is never told the buffer's size: usbfs takes packets until one
// is short or the buffer is full, and a packet larger than the room left
// overflows it.
TEST_F(BulkTransfers, BuffersOfAnySizeTakePacketsUntilShortOrFull) {
    // With extra=60 the answer is 67 bytes: 62 fill the first packet and 5 go into the second, so
    // 64 + 2 + 5 = 71 arrive. With extra=250 a second full packet does not fit the 36 bytes left
    // of 100, so the call reports an overflow but still counts the first 64. A buffer of 128 takes
    // two full packets exactly and ends without an error, though more of the answer is waiting.
    const struct {
        const char* name;
        const char* board;
        int buffer;
        int status;
        int transferred;
    } cases[] = {
        {"a short answer fits a buffer smaller than a packet", "", 16, LIBUSB_SUCCESS, 2 + 7},
        {"the status alone fits two bytes", "ack=none", 2, LIBUSB_SUCCESS, 2},
        {"a short packet larger than the buffer", "", 8, LIBUSB_ERROR_OVERFLOW, 0},
        {"a full packet into a buffer smaller than a packet", "extra=250", 63, LIBUSB_ERROR_OVERFLOW, 0},
        {"a short packet after a full one, in the room left", "extra=60", 100, LIBUSB_SUCCESS, 64 + 2 + 5},
        {"a full packet where less than one is left", "extra=250", 100, LIBUSB_ERROR_OVERFLOW, 64},
        {"a full buffer ends the transfer", "extra=250", 128, LIBUSB_SUCCESS, 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open("", c.board);
        ASSERT_EQ(libusb_detach_kernel_driver(handle, 1), LIBUSB_SUCCESS);
        std::vector<std::uint8_t> frame = kGetBoardId;
        int transferred = 0;
        ASSERT_EQ(Bulk(kOutB, frame, &transferred), LIBUSB_SUCCESS);
        std::vector<std::uint8_t> in(static_cast<std::size_t>(c.buffer));
        EXPECT_EQ(Bulk(kInB, in, &transferred), c.status);
        EXPECT_EQ(transferred, c.transferred);
    }
}
