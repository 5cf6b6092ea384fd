// A channel's pins outside FIFO mode, through plain libusb calls on a fake
// clock: asynchronous bit-bang samples at the clock its divisor sets into a
// buffer of the datasheet's size, synchronous bit-bang reads the pins
// before each byte it drives, MPSSE reads and sets the GPIO bytes. The
// board side holds its pins at the levels pins=0xA5 gives.

#include "usb_device_fixture.h"

#include <chrono>

using namespace std::chrono_literals;

namespace {

constexpr unsigned char kInA = 0x81;
constexpr unsigned char kOutA = 0x02;
constexpr std::uint8_t kSetBaudRate = 0x03;
constexpr std::uint8_t kSetBitMode = 0x0B;
constexpr std::uint8_t kReadPins = 0x0C;
constexpr int kStatusBytes = 2;

std::uint16_t BitMode(int mode, std::uint8_t outputs) { return static_cast<std::uint16_t>(mode << 8 | outputs); }

}  // namespace

class BitModes : public UsbDeviceFixture {
protected:
    // Channel A of a fresh chip whose board side drives 0xA5, in `mode`
    // with the low nibble as outputs.
    void OpenInMode(int mode, const std::string& chip = "") {
        Open(chip.empty() ? "pins=0xA5" : chip + ",pins=0xA5");
        packetSize_ = chip.find("ft2232h") != std::string::npos ? 512 : 64;
        ASSERT_EQ(libusb_detach_kernel_driver(handle, 0), LIBUSB_SUCCESS);
        ASSERT_EQ(Out(kSetBitMode, BitMode(mode, 0x0F), 1), 0);
    }

    // One IN transfer of a packet; its payload, the status bytes left off.
    std::vector<std::uint8_t> ReadPacket() {
        std::vector<std::uint8_t> data(packetSize_);
        int transferred = 0;
        EXPECT_EQ(Bulk(kInA, data, &transferred), LIBUSB_SUCCESS);
        data.resize(static_cast<std::size_t>(std::max(transferred, kStatusBytes)));
        return {data.begin() + kStatusBytes, data.end()};
    }

    void Write(std::vector<std::uint8_t> bytes) {
        int transferred = 0;
        ASSERT_EQ(Bulk(kOutA, bytes, &transferred), LIBUSB_SUCCESS);
        ASSERT_EQ(transferred, static_cast<int>(bytes.size()));
    }

private:
    std::size_t packetSize_ = 64;
};

TEST_F(BitModes, AsynchronousBitBangSamplesAtTheClockItsDivisorSets) {
    const struct {
        const char* name;
        const char* chip;
        std::uint16_t value;
        std::uint16_t index;
        std::chrono::microseconds waited;
        std::size_t samples;
    } rows[] = {
        {"divisor 12 of 12 MHz: 1 MS/s", "", 12, 1, 50us, 50},
        {"divisor 0: the whole 12 MHz", "", 0, 1, 4us, 48},
        {"divisor 1: two thirds of it", "", 1, 1, 6us, 48},
        {"divisor 2.5 (fraction code 1)", "", 2 | 1 << 14, 1, 10us, 48},
        {"divisor 3.625 (fraction code 5, its high bit in the index)", "", 3 | 1 << 14, 1 | 1 << 8, 10us, 33},
        {"FT2232H: divisor 60 of 60 MHz", "chip=ft2232h", 60, 1, 50us, 50},
        {"FT232R: divisor 3.625, its fraction's high bit the whole index", "chip=ft232r", 3 | 1 << 14, 1, 10us, 33},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        OpenInMode(0x01, row.chip);
        ASSERT_EQ(Out(kSetBaudRate, row.value, row.index), 0);
        Write({0x03});
        clock.SleepFor(row.waited);
        const std::vector<std::uint8_t> samples = ReadPacket();
        EXPECT_EQ(samples.size(), row.samples);
        // Outputs as driven, the board's levels on the inputs.
        EXPECT_EQ(samples, std::vector<std::uint8_t>(samples.size(), 0xA3));
    }
}

// Full, the transmit buffer takes no more samples: after a second, the
// packets it fills leave at once, then what is left waits for the timer.
TEST_F(BitModes, AFullTransmitBufferTakesNoMoreSamples) {
    const struct {
        const char* name;
        const char* chip;
        std::size_t atOnce;
    } rows[] = {
        {"FT2232D: 128 bytes, two packets of 62", "", 124},
        {"FT232R: 128 bytes", "chip=ft232r", 124},
        {"FT2232H: 4 KiB, eight packets of 510", "chip=ft2232h", 4080},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        OpenInMode(0x01, row.chip);
        ASSERT_EQ(Out(kSetBaudRate, 12, 1), 0);
        clock.SleepFor(1s);
        std::size_t atOnce = 0;
        for (int packet = 0; packet < 100; ++packet) {
            const auto before = clock.Elapsed();
            const std::size_t samples = ReadPacket().size();
            if (clock.Elapsed() != before) {
                EXPECT_EQ(clock.Elapsed() - before, 16ms) << "the rest is a short packet";
                break;
            }
            atOnce += samples;
        }
        EXPECT_EQ(atOnce, row.atOnce);
    }
}

TEST_F(BitModes, SynchronousBitBangReadsThePinsBeforeDrivingEachByte) {
    OpenInMode(0x04);
    Write({0x01, 0x02, 0x0E});
    EXPECT_EQ(ReadPacket(), (std::vector<std::uint8_t>{0xA0, 0xA1, 0xA2}));
    EXPECT_EQ(In(0xC0, kReadPins, 0, 1, 1), std::vector<std::uint8_t>{0xAE});
}

TEST_F(BitModes, MpsseSetsAndReadsTheGpioBytes) {
    const struct {
        const char* name;
        const char* chip;
        std::vector<std::uint8_t> commands;
        std::vector<std::uint8_t> answer;
    } rows[] = {
        {"high byte driven, read back", "", {0x82, 0x55, 0xFF, 0x83}, {0x55}},
        {"high byte's inputs read the board", "", {0x82, 0x55, 0x0F, 0x83}, {0xA5}},
        {"low byte, half of it driven", "", {0x80, 0x0F, 0x0F, 0x81}, {0xAF}},
        {"clock divisor and send immediate answer nothing", "", {0x86, 0x00, 0x00, 0x87}, {}},
        {"an unknown command", "", {0x81, 0xAB, 0x81}, {0xA0, 0xFA, 0xAB, 0xA0}},
        {"FT2232D: no divide-by-5 setting", "", {0x8A}, {0xFA, 0x8A}},
        {"FT2232H: divide-by-5 off", "chip=ft2232h", {0x8A, 0x83}, {0xA5}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        OpenInMode(0x02, row.chip);
        Write(row.commands);
        EXPECT_EQ(ReadPacket(), row.answer);
    }
}
