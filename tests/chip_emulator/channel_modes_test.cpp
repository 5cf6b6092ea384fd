// The modes the emulated chip's channels take from its EEPROM: the board is
// wired to channel B as a 245 FIFO, and a UART sends at its baud rate.

#include "usb_device_fixture.h"

#include <chrono>

using namespace std::chrono_literals;

namespace {

constexpr unsigned char kOutA = 0x02;
constexpr unsigned char kInB = 0x83;
constexpr unsigned char kOutB = 0x04;

// Channel bytes of the EEPROM image: the mode, then the driver.
constexpr std::uint8_t kUartVcp = 0x08, kFifo245 = 0x01, kCpuFifo = 0x04;

constexpr std::uint8_t kSetBaudRate = 0x03;
constexpr std::uint8_t kSetLineProperties = 0x04;

const std::vector<std::uint8_t> kGetBoardId = {0x01, 0xA7, 0xA6};

}  // namespace

using ChannelModes = UsbDeviceFixture;

TEST_F(ChannelModes, TheBoardAnswersOnlyWhileTheEepromMakesChannelBA245Fifo) {
    const struct {
        const char* name;
        const char* chip;
        // When this is false, channelA and channelB are not used and their zeros are never
        // programmed.
        bool program;  // false: the image the chip arrives with
        std::uint8_t channelA;
        std::uint8_t channelB;
        bool answers;
    } cases[] = {
        {"FT2232D as the board's maker programs it", "", false, 0, 0, true},
        {"FT2232H as the board's maker programs it", "chip=ft2232h", false, 0, 0, true},
        {"both channels 245 FIFO", "", true, kFifo245, kFifo245, true},
        {"channel B a UART", "", true, kUartVcp, kUartVcp, false},
        {"FT2232H, channel B a UART", "chip=ft2232h", true, kUartVcp, kUartVcp, false},
        {"channel B a CPU FIFO", "", true, kUartVcp, kCpuFifo, false},
        {"the FIFO on channel A instead", "", true, kFifo245, kUartVcp, false},
        {"erased: the built-in UARTs", "eeprom=blank", false, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.chip);
        if (c.program) ProgramChannels(c.channelA, c.channelB);
        ASSERT_EQ(libusb_detach_kernel_driver(handle, 1), LIBUSB_SUCCESS);
        std::vector<std::uint8_t> frame = kGetBoardId;
        int transferred = 0;
        ASSERT_EQ(Bulk(kOutB, frame, &transferred), LIBUSB_SUCCESS);
        EXPECT_EQ(transferred, 3);
        std::vector<std::uint8_t> in(512);
        ASSERT_EQ(Bulk(kInB, in, &transferred), LIBUSB_SUCCESS);
        // The chip takes the three bytes in all of these modes, so a successful write says nothing
        // about the board. Its log and the length of the read tell whether the frame got across.
        EXPECT_EQ(emulator.BoardLog(), c.answers ? kGetBoardId : std::vector<std::uint8_t>{});
        EXPECT_EQ(transferred, c.answers ? 2 + 7 : 2) << "the acknowledgement and ID, or the modem status alone";
    }
}

// The factory image leaves channel A a UART at 9600 baud, 8N1: its buffer
// takes what fits at once, the rest as bytes leave, one a frame.
TEST_F(ChannelModes, AUartSendsItsBytesAtTheBaudRate) {
    // At 8N1 a byte is 10 bits, so 9600 baud sends 960 bytes a second and the 96 that do not fit
    // take 100 ms. Divisor 26 of 3 MHz gives 115385 baud, where 1500 bytes take 130 ms; divisor 4
    // of 12 MHz gives 3 Mbaud, where 30000 bytes take 100 ms. With 7E2 the wait is 96 * 11 / 9600
    // = 110 ms.
    const struct {
        const char* name;
        const char* chip;
        std::uint16_t divisor;  // as libftdi and pyftdi send it; 0: the power-up rate
        std::uint16_t divisorIndex;
        // 0x1207 holds 7 data bits in the low byte, even parity as 2 from bit 8 and two stop bits
        // as 2 from bit 11.
        std::uint16_t lineProperties;  // 0: the power-up 8N1
        // Bytes written before the measured write. After 384 of them and a pause of 50 ms, 48 have
        // left: a write of 48 then fits at once, while one of 96 waits another 50 ms for its
        // second half.
        int prefill;
        std::chrono::milliseconds pause;
        int length;
        unsigned int timeoutMs;
        int status;
        // On a time-out this still counts what the chip accepted: 384 bytes at once and 48 more in
        // 50 ms.
        int transferred;
        std::chrono::microseconds wait;
    } cases[] = {
        {"9600 baud: 96 bytes beyond the buffer", "", 0, 0, 0, 0, 0ms, 384 + 96, 1000, LIBUSB_SUCCESS, 480, 100ms},
        {"115385 baud (divisor 26)", "", 0x001A, 0x0001, 0, 0, 0ms, 384 + 1500, 1000, LIBUSB_SUCCESS, 1884,
         130000us},
        {"FT2232H, 3 Mbaud from its 12 MHz clock", "chip=ft2232h", 0x0004, 0x0201, 0, 0, 0ms, 4096 + 30000, 1000,
         LIBUSB_SUCCESS, 34096, 100ms},
        {"7E2: 11 bits a byte", "", 0, 0, 0x1207, 0, 0ms, 384 + 96, 1000, LIBUSB_SUCCESS, 480, 110ms},
        {"what left meanwhile made room", "", 0, 0, 0, 384, 50ms, 48, 1000, LIBUSB_SUCCESS, 48, 0ms},
        {"the rest waits for more to leave", "", 0, 0, 0, 384, 50ms, 96, 1000, LIBUSB_SUCCESS, 96, 50ms},
        {"the host gives up first", "", 0, 0, 0, 0, 0ms, 384 + 96, 50, LIBUSB_ERROR_TIMEOUT, 384 + 48, 50ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.chip);
        ASSERT_EQ(libusb_detach_kernel_driver(handle, 0), LIBUSB_SUCCESS);
        if (c.divisor != 0) {
            ASSERT_EQ(Out(kSetBaudRate, c.divisor, c.divisorIndex), 0);
        }
        if (c.lineProperties != 0) {
            ASSERT_EQ(Out(kSetLineProperties, c.lineProperties, 1), 0);
        }
        int transferred = 0;
        // A prefill of 0 makes the next write a transfer of no bytes, which has to succeed too.
        std::vector<std::uint8_t> prefill(static_cast<std::size_t>(c.prefill), 0x5A);
        ASSERT_EQ(Bulk(kOutA, prefill, &transferred), LIBUSB_SUCCESS);
        clock.SleepFor(c.pause);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(c.length), 0xA5);
        const auto before = clock.Elapsed();
        EXPECT_EQ(Bulk(kOutA, bytes, &transferred, c.timeoutMs), c.status);
        EXPECT_EQ(transferred, c.transferred);
        // One microsecond of slack, because a byte need not last a whole number of them: 10 bits
        // at 9600 baud take about 1041.67.
        EXPECT_NEAR(std::chrono::duration_cast<std::chrono::microseconds>(clock.Elapsed() - before).count(),
                    c.wait.count(), 1);
        // The write ends once the last byte is in the buffer, not once it is on the line, so the
        // measured wait is shorter than the time to send everything.
        EXPECT_GT(emulator.State().outBuffered[0], 0) << "still sending";
    }
}
