// The control pipe of the emulated chip as a USB host sees it: the standard
// requests every client starts with, and FTDI's vendor requests.

#include "usb_device_fixture.h"

#include <cerrno>

namespace {

using Bytes = std::vector<std::uint8_t>;

// 0x80 carries only the direction bit, device to host: request type standard, recipient the
// device. The status rows OR a recipient into it, giving 0x81 for an interface and 0x82 for an
// endpoint.
constexpr std::uint8_t kStandardIn = LIBUSB_ENDPOINT_IN;
// Bits 6 and 5 hold the request type: 10 for vendor here, 01 for class in the 0xA0 below. Both are
// addressed to the device.
constexpr std::uint8_t kVendorIn = 0xC0;
constexpr std::uint8_t kClassIn = 0xA0;

// Builds a USB string descriptor: total length, type, then one little-endian UTF-16 unit per
// character. "FTDI" gives 2 + 2 * 4 = 10 bytes: 0A 03 46 00 54 00 44 00 49 00. This holds for
// ASCII text only, as the high byte is fixed at zero, and for at most 126 characters, as the
// length must fit one byte.
Bytes Utf16(const std::string& text) {
    Bytes bytes = {static_cast<std::uint8_t>(2 + 2 * text.size()), LIBUSB_DT_STRING};
    for (const char c : text) bytes.insert(bytes.end(), {static_cast<std::uint8_t>(c), 0});
    return bytes;
}

// Configuration 1 as the chip sends it: two vendor-specific interfaces, each
// with a bulk IN and a bulk OUT endpoint of `packet` bytes (low byte, high byte).
Bytes Configuration(std::uint8_t packetLow, std::uint8_t packetHigh) {
    // The total length 0x37 is 55 bytes: 9 for the configuration, then twice 9 + 7 + 7 for an
    // interface and its two endpoints. Adding or removing a descriptor means changing this count
    // too. 0x80 marks the device bus powered without remote wake-up, and 0x32 is 50 units of 2 mA,
    // so 100 mA.
    return {0x09, 0x02, 0x37, 0x00, 0x02, 0x01, 0x00, 0x80, 0x32,
            0x09, 0x04, 0x00, 0x00, 0x02, 0xFF, 0xFF, 0xFF, 0x02,
            0x07, 0x05, 0x81, 0x02, packetLow, packetHigh, 0x00,
            0x07, 0x05, 0x02, 0x02, packetLow, packetHigh, 0x00,
            0x09, 0x04, 0x01, 0x00, 0x02, 0xFF, 0xFF, 0xFF, 0x02,
            0x07, 0x05, 0x83, 0x02, packetLow, packetHigh, 0x00,
            0x07, 0x05, 0x04, 0x02, packetLow, packetHigh, 0x00};
}

}  // namespace

using UsbRequests = UsbDeviceFixture;

TEST_F(UsbRequests, ControlPipeAnswersAsTheChipDoes) {
    const struct {
        const char* name;
        const char* chip;
        std::uint8_t type;
        std::uint8_t request;
        // For request 0x06 the high byte is the descriptor type and the low byte its index: 0x0302
        // asks for string 2, 0x0201 for the second configuration.
        std::uint16_t value;
        // The meaning depends on the request: a language for strings (0x0409), an interface or
        // endpoint number for status, and for vendor requests the channel counted from 1, so that
        // 2 is channel B.
        std::uint16_t index;
        // The most the host will take, not what it expects: the 18-byte device descriptor answers
        // a request for 64, while a request for 9 cuts the 55-byte configuration to its header.
        std::uint16_t length;
        Bytes answer;  // empty: the request stalls the pipe
    } cases[] = {
        {"device descriptor, FT2232D", "", kStandardIn, 0x06, 0x0100, 0, 64,
         {0x12, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x08, 0x03, 0x04, 0x10, 0x60, 0x00, 0x05, 0x01, 0x02, 0x03, 0x01}},
        {"device descriptor, FT2232H", "chip=ft2232h", kStandardIn, 0x06, 0x0100, 0, 64,
         {0x12, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x40, 0x03, 0x04, 0x10, 0x60, 0x00, 0x07, 0x01, 0x02, 0x03, 0x01}},
        {"configuration header only, as hosts first ask", "", kStandardIn, 0x06, 0x0200, 0, 9,
         {0x09, 0x02, 0x37, 0x00, 0x02, 0x01, 0x00, 0x80, 0x32}},
        {"configuration, FT2232D: 64-byte packets", "", kStandardIn, 0x06, 0x0200, 0, 255, Configuration(0x40, 0x00)},
        {"configuration, FT2232H: 512-byte packets", "chip=ft2232h", kStandardIn, 0x06, 0x0200, 0, 255,
         Configuration(0x00, 0x02)},
        {"FT2232H at full speed would have 64-byte packets", "chip=ft2232h", kStandardIn, 0x06, 0x0700, 0, 255,
         [] {
             // The other-speed configuration has the layout of an ordinary one and differs in its
             // descriptor type, 7 in place of 2, so only that byte is patched.
             Bytes other = Configuration(0x40, 0x00);
             other[1] = 0x07;
             return other;
         }()},
        {"no second configuration", "", kStandardIn, 0x06, 0x0201, 0, 255, {}},
        {"language list: English (US)", "", kStandardIn, 0x06, 0x0300, 0, 255, {0x04, 0x03, 0x09, 0x04}},
        {"manufacturer", "", kStandardIn, 0x06, 0x0301, 0x0409, 255, Utf16("FTDI")},
        {"product", "", kStandardIn, 0x06, 0x0302, 0x0409, 255, Utf16("Dual RS232")},
        {"serial number", "", kStandardIn, 0x06, 0x0303, 0x0409, 255, Utf16("FTEMU001")},
        {"string the chip has not", "", kStandardIn, 0x06, 0x0304, 0x0409, 255, {}},
        {"device qualifier: the FT2232D is full speed only", "", kStandardIn, 0x06, 0x0600, 0, 10, {}},
        {"device qualifier, FT2232H", "chip=ft2232h", kStandardIn, 0x06, 0x0600, 0, 10,
         {0x0A, 0x06, 0x00, 0x02, 0x00, 0x00, 0x00, 0x40, 0x01, 0x00}},
        {"device status: bus powered, no remote wake-up", "", kStandardIn, 0x00, 0, 0, 2, {0x00, 0x00}},
        {"interface B's status", "", kStandardIn | LIBUSB_RECIPIENT_INTERFACE, 0x00, 0, 1, 2, {0x00, 0x00}},
        {"no third interface", "", kStandardIn | LIBUSB_RECIPIENT_INTERFACE, 0x00, 0, 2, 2, {}},
        {"endpoint 0x83 not halted", "", kStandardIn | LIBUSB_RECIPIENT_ENDPOINT, 0x00, 0, 0x83, 2, {0x00, 0x00}},
        {"no endpoint 0x85", "", kStandardIn | LIBUSB_RECIPIENT_ENDPOINT, 0x00, 0, 0x85, 2, {}},
        {"configuration 1 is set", "", kStandardIn, 0x08, 0, 0, 1, {0x01}},
        {"no class requests", "", kClassIn, 0x00, 0, 0, 2, {}},
        {"latency timer: 16 ms", "", kVendorIn, 0x0A, 0, 2, 1, {0x10}},
        {"pins of channel B: all inputs, floating high", "", kVendorIn, 0x0C, 0, 2, 1, {0xFF}},
        {"modem status", "", kVendorIn, 0x05, 0, 2, 2, {0x01, 0x60}},
        {"no channel C", "", kVendorIn, 0x0A, 0, 3, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row names its chip anew, so a default row that follows an FT2232H row does not
        // depend on the order of the table.
        Open(c.chip);
        int status = 0;
        const Bytes answer = In(c.type, c.request, c.value, c.index, c.length, &status);
        EXPECT_EQ(answer, c.answer);
        // An empty answer doubles as the mark for a stall, so a row cannot ask for a successful
        // transfer of no bytes. On success the status is 0, not the number of bytes.
        EXPECT_EQ(status, c.answer.empty() ? LIBUSB_ERROR_PIPE : 0);
    }
}

// lsusb tells a request the chip does not support by errno, as libusb on
// usbfs leaves it; anything else it reports as a fault of the device.
TEST_F(UsbRequests, ControlTransfersLeaveErrnoAsLibusbOnUsbfsDoes) {
    const struct {
        const char* name;
        bool unplugged;
        std::uint16_t value;
        // libusb returns the number of bytes transferred or a negative error; 18 is the length of
        // the device descriptor.
        int result;
        int error;
    } cases[] = {
        {"stalled: the FT2232D has no device qualifier", false, 0x0600, LIBUSB_ERROR_PIPE, EAGAIN},
        {"stalled: no debug descriptor", false, 0x0A00, LIBUSB_ERROR_PIPE, EAGAIN},
        {"answered", false, 0x0100, 18, EAGAIN},
        {"the chip is gone", true, 0x0100, LIBUSB_ERROR_NO_DEVICE, ENODEV},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        // The chip goes after the open, so it is the transfer on a valid handle that meets the
        // loss.
        if (c.unplugged) emulator.Unplug();
        unsigned char data[64] = {};
        // No row expects EINVAL, so a transfer that leaves errno untouched fails the check.
        errno = EINVAL;
        EXPECT_EQ(libusb_control_transfer(handle, kStandardIn, 0x06, c.value, 0, data, sizeof data, 100), c.result);
        // errno has to be checked before any other library call can change it. EAGAIN is expected
        // even after an answered request, so only the return value tells success from failure.
        EXPECT_EQ(errno, c.error);
    }
}

TEST_F(UsbRequests, ParsedDescriptorsAreTheOnesOnTheWire) {
    const struct {
        const char* name;
        const char* chip;
        // The wire sends the low byte first: 0x00, 0x05 in the device descriptor reads back as
        // 0x0500. In the same way packet bytes 0x00, 0x02 become 512.
        std::uint16_t release;
        std::uint16_t packetSize;
        int speed;
    } cases[] = {
        {"FT2232D", "", 0x0500, 64, LIBUSB_SPEED_FULL},
        {"FT2232H", "chip=ft2232h", 0x0700, 512, LIBUSB_SPEED_HIGH},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.chip);
        libusb_device** list = nullptr;
        // One emulated chip means one entry, so list[0] below is the chip. The ASSERT stops the
        // test before an empty list is indexed.
        ASSERT_EQ(libusb_get_device_list(context, &list), 1);
        libusb_device_descriptor device{};
        ASSERT_EQ(libusb_get_device_descriptor(list[0], &device), LIBUSB_SUCCESS);
        EXPECT_EQ(device.bcdDevice, c.release);
        EXPECT_EQ(libusb_get_device_speed(list[0]), c.speed);
        libusb_config_descriptor* config = nullptr;
        // The 0 is the position of the configuration, not its number: configuration 1 stands at
        // position 0.
        ASSERT_EQ(libusb_get_config_descriptor(list[0], 0, &config), LIBUSB_SUCCESS);
        EXPECT_EQ(config->wTotalLength, 55);
        // Must hold before the loop, which indexes both interfaces.
        ASSERT_EQ(config->bNumInterfaces, 2);
        for (int i = 0; i < 2; ++i) {
            const libusb_interface_descriptor& setting = config->interface[i].altsetting[0];
            EXPECT_EQ(setting.bInterfaceClass, 0xFF);
            EXPECT_EQ(setting.bInterfaceSubClass, 0xFF);
            EXPECT_EQ(setting.bInterfaceProtocol, 0xFF);
            EXPECT_EQ(setting.endpoint[0].wMaxPacketSize, c.packetSize);
        }
        libusb_free_config_descriptor(config);
        // The 1 also drops the list's reference on each device, so list[0] must not be used after
        // this.
        libusb_free_device_list(list, 1);
    }
}

TEST_F(UsbRequests, StringsReadAsAsciiThroughTheLanguageList) {
    Open();
    const struct {
        const char* name;
        std::uint8_t index;
        // Counts the characters without the terminating zero: "Dual RS232" is 10, though its
        // descriptor on the wire takes 22 bytes.
        int result;
        std::string text;
    } cases[] = {
        {"manufacturer", 1, 4, "FTDI"},
        {"product", 2, 10, "Dual RS232"},
        {"serial number", 3, 8, "FTEMU001"},
        {"none at index 4", 4, LIBUSB_ERROR_PIPE, ""},
    };
    for (const auto& c : cases) {
        unsigned char text[64] = {};
        EXPECT_EQ(libusb_get_string_descriptor_ascii(handle, c.index, text, sizeof text), c.result) << c.name;
        // A failed read returns a negative error, and its buffer is not compared.
        if (c.result > 0) {
            EXPECT_EQ(reinterpret_cast<char*>(text), c.text) << c.name;
        }
    }
}

TEST_F(UsbRequests, PortResetPutsTheChannelsBackAndTheSerialDriverOnFreeChannels) {
    Open();
    // Both interfaces lose their kernel driver but only interface 1 is claimed, so the reset meets
    // one free and one held channel and must treat them differently.
    ASSERT_EQ(libusb_detach_kernel_driver(handle, 0), LIBUSB_SUCCESS);
    ASSERT_EQ(libusb_detach_kernel_driver(handle, 1), LIBUSB_SUCCESS);
    ASSERT_EQ(libusb_claim_interface(handle, 1), LIBUSB_SUCCESS);
    ASSERT_EQ(Out(0x09, 2, 2), 0);          // latency timer 2 ms
    // The low byte is the direction mask, 0xFF for eight outputs, and the high byte 0x01 selects
    // the mode. Together with the latency timer this moves channel B off its defaults, so the
    // checks below can see the reset at work.
    ASSERT_EQ(Out(0x0B, 0x01FF, 2), 0);     // bit-bang, all outputs
    ASSERT_EQ(libusb_reset_device(handle), LIBUSB_SUCCESS);
    const QuillaneEmulatorState state = emulator.State();
    // The state arrays count channels from 0 while the requests above count from 1: index 2 there
    // is element 1 here. 16 ms is the value a freshly opened chip reports.
    EXPECT_EQ(state.latencyTimer[1], 16);
    EXPECT_EQ(state.bitMode[1], 0);
    EXPECT_EQ(state.claimed[1], 1) << "libusb claims again what the handle held";
    EXPECT_EQ(state.kernelDriverBound[0], 1) << "the kernel probes its driver on the free channel";
    EXPECT_EQ(libusb_kernel_driver_active(handle, 0), 1);
    // Interface 1 is claimed again by the handle, so no kernel driver may sit on it.
    EXPECT_EQ(libusb_kernel_driver_active(handle, 1), 0);
}
