// Each type's receive buffer (host to pins) holds the bytes its datasheet
// gives, on a channel nothing reads: that many go in, then the next one
// waits until the host gives up. Channel A is made a 245 FIFO where it can
// be one; the FT232R is always a UART, whose next byte waits a frame (1.04 ms
// at 9600 8N1), longer than the host's 1 ms. (The transmit buffers, host-bound, are
// measured with bit-bang samples in bit_modes_test.cpp.)

#include "usb_device_fixture.h"

using ChipBuffers = UsbDeviceFixture;

TEST_F(ChipBuffers, EachReceiveBufferHoldsTheDatasheetsBytes) {
    const struct {
        const char* name;
        const char* chip;
        std::size_t bytes;
        bool fifo;
        unsigned int timeoutMs;
    } rows[] = {
        {"FT2232D: 384 bytes", "", 384, true, 50},
        {"FT2232H: 4 KiB", "chip=ft2232h", 4096, true, 50},
        {"FT232R: 256 bytes", "chip=ft232r", 256, false, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Open(row.chip);
        if (row.fifo) ProgramChannels(0x01, 0x01);
        ASSERT_EQ(libusb_detach_kernel_driver(handle, 0), LIBUSB_SUCCESS);
        std::vector<std::uint8_t> fill(row.bytes, 0x5A);
        int transferred = 0;
        EXPECT_EQ(Bulk(0x02, fill, &transferred), LIBUSB_SUCCESS);
        EXPECT_EQ(transferred, static_cast<int>(row.bytes));
        std::vector<std::uint8_t> one{0xA5};
        EXPECT_EQ(Bulk(0x02, one, &transferred, row.timeoutMs), LIBUSB_ERROR_TIMEOUT);
        EXPECT_EQ(transferred, 0);
    }
}
