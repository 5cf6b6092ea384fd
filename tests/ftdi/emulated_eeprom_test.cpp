// Programming the default record into the emulated chip's EEPROM (encoded
// by eeprom/, written through libftdi), and reading it back with libftdi's
// own decoder.

#include "board/default_ee_data.h"
#include "libftdi_codec.h"
#include "support/emulated_chip_fixture.h"
#include "support/emulated_chip_types.h"

#include <libusb.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace {

// Sets channel B's latency timer from a handle of its own, as another program
// could while the channel is open: a control request needs no claim.
void SetLatencyTimerBeside(int ms) {
    // A libusb context of its own keeps this handle apart from the one the backend holds. An
    // ASSERT that fails here ends just this helper, so the caller checks the timer's value itself.
    libusb_context* usb = nullptr;
    ASSERT_EQ(libusb_init(&usb), 0);
    libusb_device** devices = nullptr;
    ASSERT_GT(libusb_get_device_list(usb, &devices), 0);
    libusb_device_handle* handle = nullptr;
    // Index 0 is the chip as long as one device is plugged. EXPECT, not ASSERT, so that the list
    // and the context are still released when the open fails.
    EXPECT_EQ(libusb_open(devices[0], &handle), 0);
    constexpr std::uint8_t kVendorOut = 0x40, kSetLatencyTimer = 0x09;
    constexpr std::uint16_t kChannelB = 2;
    if (handle != nullptr) {
        // The new value travels in the request's value field and the channel in its index field.
        // No data stage follows, so success returns 0 bytes transferred.
        EXPECT_EQ(libusb_control_transfer(handle, kVendorOut, kSetLatencyTimer, static_cast<std::uint16_t>(ms),
                                          kChannelB, nullptr, 0, 1000),
                  0);
        libusb_close(handle);
    }
    libusb_free_device_list(devices, 1);
    libusb_exit(usb);
}

// What libftdi's decoder makes of the written part. The -1 stays when channel A cannot be opened,
// so a failed read-back cannot pass for a valid checksum.
struct DecodedEeprom {
    int status = -1;  // ftdi_eeprom_decode's: 0 when the checksum is valid
    std::map<ftdi_eeprom_value, int> values;
    std::string manufacturer;
    std::string product;
    std::string serial;
};

// Through channel A, which the board link leaves free.
DecodedEeprom ReadBackAndDecode() {
    DecodedEeprom decoded;
    const common::Result<ftdi::Context> context = libftdi_codec::OpenChannelA();
    if (!context) return decoded;
    ftdi_context* ftdi = context->get();
    // Decoding reads the image in the context's memory, not the part, and fills the fields that
    // the two getters below return, so it has to run first. The 0 turns off its printout.
    decoded.status = ftdi_eeprom_decode(ftdi, 0);
    for (const ftdi_eeprom_value name :
         {VENDOR_ID, PRODUCT_ID, RELEASE_NUMBER, MAX_POWER, SELF_POWERED, REMOTE_WAKEUP, IN_IS_ISOCHRONOUS,
          OUT_IS_ISOCHRONOUS, SUSPEND_PULL_DOWNS, USE_SERIAL, USE_USB_VERSION, USB_VERSION, HIGH_CURRENT_A,
          HIGH_CURRENT_B, CHANNEL_A_TYPE, CHANNEL_B_TYPE, CHANNEL_A_DRIVER, CHANNEL_B_DRIVER, CHIP_TYPE}) {
        ftdi_get_eeprom_value(ftdi, name, &decoded.values[name]);
    }
    char manufacturer[64] = {};
    char product[64] = {};
    char serial[64] = {};
    ftdi_eeprom_get_strings(ftdi, manufacturer, sizeof manufacturer, product, sizeof product, serial, sizeof serial);
    decoded.manufacturer = manufacturer;
    decoded.product = product;
    decoded.serial = serial;
    return decoded;
}

using Bytes = std::vector<std::uint8_t>;

// A text as the image holds it: a string descriptor of 16-bit characters.
Bytes Descriptor(const std::string& text) {
    // The length byte counts itself, the type byte 0x03 and two bytes a character: "Torvane
    // Design" has 14 characters, so 2 + 28 = 30, the 0x1E in the header's manufacturer entry. One
    // byte is enough for texts of up to 126 characters (254).
    Bytes bytes = {static_cast<std::uint8_t>(2 + 2 * text.size()), 0x03};
    for (const char c : text) bytes.insert(bytes.end(), {static_cast<std::uint8_t>(c), 0x00});
    return bytes;
}

// A run of bytes at a fixed offset. `what` names it in failures and is also the key by which
// KeepingSerial finds the spans to change, so those texts must keep their beginnings.
struct Span {
    const char* what;
    std::size_t at;
    Bytes bytes;
};

// Where the two dual-channel chips' images differ, written out by hand from
// their EEPROM layouts: the default record's image on a 93C56 (every byte
// not listed is 0), and the bytes that hold what only one of them has.
struct ChipLayout {
    EmulatedChipType chip;
    std::vector<Span> image;
    // Offset of the byte with the EEPROM type, 0x56 for a 93C56: 0x14 on one chip and 0x18 on the
    // other, behind four more bytes of settings.
    std::size_t typeAt;
    int release;
    int usbVersion;  // as libftdi decodes bytes 0x0C-0x0D
    Bytes checksumKeepingSerial;  // of the image that keeps the factory serial number FTEMU001
};

// The three texts follow one another without gaps, so each start is the previous start plus its
// length: 0x96 + 0x1E = 0xB4, 0xB4 + 0x16 = 0xCA, and 0xCA + 2 = 0xCC for the port name. On the
// second chip the chain starts at 0x9A. A text of another length therefore moves the entries after
// it and alters the checksum.
const std::vector<ChipLayout>& Layouts() {
    // Built once, so every call returns the same objects; EachFieldOfTheRecordLandsInItsByte tells
    // the FT2232H by comparing addresses with the first entry, which makes the order matter too.
    static const std::vector<ChipLayout> layouts = {
        {DualChannelChips()[0],
         {
             {"channel A: 245 FIFO, D2XX driver, normal drive", 0x00, {0x01}},
             {"channel B: 245 FIFO, D2XX driver, normal drive", 0x01, {0x01}},
             {"vendor 0x0403", 0x02, {0x03, 0x04}},
             {"product 0x6010", 0x04, {0x10, 0x60}},
             {"release 0x0500", 0x06, {0x00, 0x05}},
             {"bus powered, remote wake-up", 0x08, {0xA0}},
             {"490 mA in 2 mA units", 0x09, {0xF5}},
             {"serial number on; no isochronous endpoints, suspend pull-downs or own USB version", 0x0A,
              {0x08, 0x00}},
             {"USB version 2.00, not enabled", 0x0C, {0x00, 0x02}},
             {"manufacturer text at 0x96, 30 bytes", 0x0E, {0x96, 0x1E}},
             {"product text at 0xB4, 22 bytes", 0x10, {0xB4, 0x16}},
             {"serial number text at 0xCA, 2 bytes", 0x12, {0xCA, 0x02}},
             {"EEPROM type 93C56", 0x14, {0x56}},
             {"manufacturer \"Torvane Design\"", 0x96, Descriptor("Torvane Design")},
             {"product \"Torvane-2C\"", 0xB4, Descriptor("Torvane-2C")},
             {"empty serial number", 0xCA, Descriptor("")},
             {"legacy port name, then PnP on (not-PnP 0)", 0xCC, {0x02, 0x03, 0x00}},
             {"checksum", 0xFE, {0xAE, 0x7B}},
         },
         0x14, 0x0500, 0x0200, {0x8C, 0xD8}},
        // Four more bytes of settings before the type byte and the texts; no
        // USB version and no high-current pins, but drive groups.
        {DualChannelChips()[1],
         {
             {"channel A: 245 FIFO, D2XX driver", 0x00, {0x01}},
             {"channel B: 245 FIFO, D2XX driver", 0x01, {0x01}},
             {"vendor 0x0403", 0x02, {0x03, 0x04}},
             {"product 0x6010", 0x04, {0x10, 0x60}},
             {"release 0x0700", 0x06, {0x00, 0x07}},
             {"bus powered, remote wake-up", 0x08, {0xA0}},
             {"490 mA in 2 mA units", 0x09, {0xF5}},
             {"serial number on; no isochronous endpoints or suspend pull-downs", 0x0A, {0x08, 0x00}},
             {"every pin group 4 mA, no Schmitt trigger, fast slew", 0x0C, {0x00, 0x00}},
             {"manufacturer text at 0x9A, 30 bytes", 0x0E, {0x9A, 0x1E}},
             {"product text at 0xB8, 22 bytes", 0x10, {0xB8, 0x16}},
             {"serial number text at 0xCE, 2 bytes", 0x12, {0xCE, 0x02}},
             {"EEPROM type 93C56", 0x18, {0x56}},
             {"manufacturer \"Torvane Design\"", 0x9A, Descriptor("Torvane Design")},
             {"product \"Torvane-2C\"", 0xB8, Descriptor("Torvane-2C")},
             {"empty serial number", 0xCE, Descriptor("")},
             {"legacy port name, then PnP on (not-PnP 0)", 0xD0, {0x02, 0x03, 0x00}},
             {"checksum", 0xFE, {0x1A, 0x04}},
         },
         0x18, 0x0700, 0x0000, {0xD7, 0xAC}},
    };
    return layouts;
}

constexpr std::size_t kImageBytes = 256;
constexpr std::size_t kChecksumOffset = 0xFE;

// Copies without a bounds check: a span must end within the 256 bytes. The checksum at 0xFE ends
// exactly there. Where spans overlap, the later one wins.
Bytes Expand(const std::vector<Span>& spans) {
    Bytes image(kImageBytes, 0x00);
    for (const Span& span : spans) std::copy(span.bytes.begin(), span.bytes.end(), image.begin() + span.at);
    return image;
}

// `spans`, the image with the record's empty serial number, as it is with
// the chip's `serial` kept instead: the bytes after the text move along.
std::vector<Span> KeepingSerial(std::vector<Span> spans, const std::string& serial, const Bytes& checksum) {
    // True when the span's name begins with `what`: rfind from position 0 can match at the start
    // only. So "serial number text at" catches neither the "serial number on" flags nor the "empty
    // serial number" text.
    const auto grows = [](const Span& span, const char* what) { return std::string(span.what).rfind(what, 0) == 0; };
    for (Span& span : spans) {
        // Just the length changes, as the serial number is the last of the three texts and its
        // start stays. FTEMU001 has 8 characters: 2 + 16 = 18 bytes in place of 2.
        if (grows(span, "serial number text at")) span.bytes[1] = static_cast<std::uint8_t>(2 + 2 * serial.size());
        if (grows(span, "empty serial number")) span.bytes = Descriptor(serial);
        // The port name and the PnP byte follow the text, so they move by its 16 extra bytes: from
        // 0xCC to 0xDC, or from 0xD0 to 0xE0.
        if (grows(span, "legacy port name")) span.at += 2 * serial.size();
        if (grows(span, "checksum")) span.bytes = checksum;
    }
    return spans;
}

// Each listed span as it stands in `image`, then every byte outside them.
void ExpectImage(const Bytes& image, const std::vector<Span>& spans) {
    ASSERT_EQ(image.size(), kImageBytes);
    for (const Span& span : spans) {
        const Bytes got(image.begin() + span.at, image.begin() + span.at + span.bytes.size());
        EXPECT_EQ(got, span.bytes) << span.what;
    }
    EXPECT_EQ(image, Expand(spans)) << "a byte outside the listed ones is not 0";
}

}  // namespace

using EmulatedEeprom = EmulatedChipFixture;

TEST_F(EmulatedEeprom, DefaultImageIsWrittenWholeWhateverThePartHeld) {
    // libftdi guesses the image size from the old contents by comparing
    // their halves: equal halves of zeros look like a 128-byte part, equal
    // quarters like a 64-byte one. The factory image's serial number is
    // kept; the others hold no valid image, so none.
    const struct {
        const char* name;
        const char* chip;
        bool keepsSerial;
    } rows[] = {
        {"factory image", "", true},
        {"erased", "eeprom=blank", false},
        {"all zeros", "eeprom=zeros", false},
        {"halves differ", "eeprom=halves", false},
    };
    for (const ChipLayout& layout : Layouts()) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(layout.chip.name) + ": " + row.name);
            // The old contents come from the chip options and are in place before the write, so a
            // byte left over from them shows up in the comparison of the whole image.
            ConnectChip("", WithOptions(layout.chip, row.chip));
            board::WriteDefaultEeData(link);
            EXPECT_TRUE(messages.empty());
            EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
            ExpectImage(emulator.Eeprom(), row.keepsSerial ? KeepingSerial(layout.image, "FTEMU001",
                                                                           layout.checksumKeepingSerial)
                                                           : layout.image);
        }
    }
}

TEST_F(EmulatedEeprom, EachFieldOfTheRecordLandsInItsByte) {
    // The default record with one field changed, and the bytes that change
    // with it (the checksum aside), on the FT2232H where they differ. Fields
    // the dual-channel chips have no place for change nothing.
    using Change = std::function<void(FT_PROGRAM_DATA&)>;
    using Changes = std::vector<std::pair<std::size_t, std::uint8_t>>;
    // Several fields share a byte, so a row gives the whole new value. Byte 0x08 starts as 0xA0:
    // self-powered adds 0x40 (0xE0), and remote wake-up off takes away 0x20 (0x80). In byte 0x0A,
    // starting as 0x08, the A and B isochronous fields set the same bit, 0x01 for in and 0x02 for
    // out.
    const struct {
        const char* name;
        Change change;
        // Offset and new value, for the first chip and, unless `onFt2232h` says otherwise, for
        // both. A product of 0x6001 lists just byte 0x04, as the high byte 0x60 at 0x05 stays; 100
        // mA becomes 50 in 2 mA units.
        Changes bytes;
        // nullopt means the same bytes as on the first chip; an empty list means that nothing
        // changes there. With PnP off the place moves instead, from 0xCE to 0xD2, because the
        // texts start four bytes later.
        std::optional<Changes> onFt2232h = std::nullopt;
    } rows[] = {
        {"VendorId", [](FT_PROGRAM_DATA& r) { r.VendorId = 0x1234; }, {{0x02, 0x34}, {0x03, 0x12}}},
        {"ProductId", [](FT_PROGRAM_DATA& r) { r.ProductId = 0x6001; }, {{0x04, 0x01}}},
        {"MaxPower", [](FT_PROGRAM_DATA& r) { r.MaxPower = 100; }, {{0x09, 50}}},
        {"PnP off", [](FT_PROGRAM_DATA& r) { r.PnP = 0; }, {{0xCE, 0x01}}, Changes{{0xD2, 0x01}}},
        {"SelfPowered", [](FT_PROGRAM_DATA& r) { r.SelfPowered = 1; }, {{0x08, 0xE0}}},
        {"RemoteWakeup off", [](FT_PROGRAM_DATA& r) { r.RemoteWakeup = 0; }, {{0x08, 0x80}}},
        {"IsoInA", [](FT_PROGRAM_DATA& r) { r.IsoInA = 1; }, {{0x0A, 0x09}}},
        {"IsoInB", [](FT_PROGRAM_DATA& r) { r.IsoInB = 1; }, {{0x0A, 0x09}}},
        {"IsoOutA", [](FT_PROGRAM_DATA& r) { r.IsoOutA = 1; }, {{0x0A, 0x0A}}},
        {"IsoOutB", [](FT_PROGRAM_DATA& r) { r.IsoOutB = 1; }, {{0x0A, 0x0A}}},
        {"PullDownEnable5", [](FT_PROGRAM_DATA& r) { r.PullDownEnable5 = 1; }, {{0x0A, 0x0C}}},
        {"SerNumEnable5 off", [](FT_PROGRAM_DATA& r) { r.SerNumEnable5 = 0; }, {{0x0A, 0x00}}},
        {"USBVersionEnable5 with USBVersion5 1.10",
         [](FT_PROGRAM_DATA& r) { r.USBVersionEnable5 = 1; r.USBVersion5 = 0x0110; },
         {{0x0A, 0x18}, {0x0C, 0x10}, {0x0D, 0x01}}, Changes{}},
        {"USBVersion5 without USBVersionEnable5", [](FT_PROGRAM_DATA& r) { r.USBVersion5 = 0x0110; }, {}},
        {"AIsHighCurrent", [](FT_PROGRAM_DATA& r) { r.AIsHighCurrent = 1; }, {{0x00, 0x11}}, Changes{}},
        {"BIsHighCurrent", [](FT_PROGRAM_DATA& r) { r.BIsHighCurrent = 1; }, {{0x01, 0x11}}, Changes{}},
        {"IFAIsFifo off: UART", [](FT_PROGRAM_DATA& r) { r.IFAIsFifo = 0; }, {{0x00, 0x00}}},
        {"IFAIsFifoTar: CPU FIFO", [](FT_PROGRAM_DATA& r) { r.IFAIsFifo = 0; r.IFAIsFifoTar = 1; }, {{0x00, 0x04}}},
        {"IFAIsFastSer: fast opto serial",
         [](FT_PROGRAM_DATA& r) { r.IFAIsFifo = 0; r.IFAIsFastSer = 1; }, {{0x00, 0x02}}},
        {"AIsVCP", [](FT_PROGRAM_DATA& r) { r.AIsVCP = 1; }, {{0x00, 0x09}}},
        {"IFBIsFifo off: UART", [](FT_PROGRAM_DATA& r) { r.IFBIsFifo = 0; }, {{0x01, 0x00}}},
        {"IFBIsFifoTar: CPU FIFO", [](FT_PROGRAM_DATA& r) { r.IFBIsFifo = 0; r.IFBIsFifoTar = 1; }, {{0x01, 0x04}}},
        {"IFBIsFastSer: fast opto serial",
         [](FT_PROGRAM_DATA& r) { r.IFBIsFifo = 0; r.IFBIsFastSer = 1; }, {{0x01, 0x02}}},
        {"BIsVCP", [](FT_PROGRAM_DATA& r) { r.BIsVCP = 1; }, {{0x01, 0x09}}},
        {"Rev4", [](FT_PROGRAM_DATA& r) { r.Rev4 = 1; }, {}},
        {"IsoIn", [](FT_PROGRAM_DATA& r) { r.IsoIn = 1; }, {}},
        {"IsoOut", [](FT_PROGRAM_DATA& r) { r.IsoOut = 1; }, {}},
        {"PullDownEnable", [](FT_PROGRAM_DATA& r) { r.PullDownEnable = 1; }, {}},
        {"SerNumEnable off", [](FT_PROGRAM_DATA& r) { r.SerNumEnable = 0; }, {}},
        {"USBVersionEnable", [](FT_PROGRAM_DATA& r) { r.USBVersionEnable = 1; r.USBVersion = 0x0110; }, {}},
        {"Rev5 off", [](FT_PROGRAM_DATA& r) { r.Rev5 = 0; }, {}},
        {"ManufacturerId", [](FT_PROGRAM_DATA& r) { r.ManufacturerId = "ZZ"; }, {}},
    };
    for (const ChipLayout& layout : Layouts()) {
        const bool ft2232h = &layout != &Layouts().front();
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(layout.chip.name) + ": " + row.name);
            ConnectChip("", layout.chip.options);
            FT_PROGRAM_DATA record = board::DefaultEeConfig();
            row.change(record);
            // Goes straight to the driver call, not through WriteDefaultEeData. The record's empty
            // serial number is then written as it stands, so `layout.image` is the base to compare
            // with although the factory part holds FTEMU001.
            ASSERT_EQ(FT_EE_Program(link.deviceHandle, &record), FT_OK) << ::testing::PrintToString(errors);
            Bytes expected = Expand(layout.image);
            for (const auto& [at, value] : ft2232h && row.onFt2232h ? *row.onFt2232h : row.bytes) expected[at] = value;
            const Bytes image = emulator.Eeprom();
            // Stops before the checksum, which the rows do not list;
            // DefaultImageIsWrittenWholeWhateverThePartHeld compares it.
            EXPECT_EQ(Bytes(image.begin(), image.begin() + kChecksumOffset),
                      Bytes(expected.begin(), expected.begin() + kChecksumOffset));
        }
    }
}

TEST_F(EmulatedEeprom, DefaultRecordDecodesAsTheBoardsDualFifoConfiguration) {
    for (const ChipLayout& layout : Layouts()) {
        SCOPED_TRACE(layout.chip.name);
        ConnectChip("", layout.chip.options);
        board::WriteDefaultEeData(link);
        EXPECT_TRUE(messages.empty());
        EXPECT_TRUE(errors.empty());

        const DecodedEeprom eeprom = ReadBackAndDecode();
        EXPECT_EQ(eeprom.status, 0) << "checksum";
        EXPECT_EQ(eeprom.manufacturer, "Torvane Design");
        EXPECT_EQ(eeprom.product, "Torvane-2C");
        EXPECT_EQ(eeprom.serial, "FTEMU001") << "the chip's serial number is kept";
        // In libftdi's terms, not the raw bytes: the power byte 0xF5 is 245 units of 2 mA, read
        // back as 490. A driver value of 0 is D2XX, and CHIP_TYPE is the EEPROM's type, not the
        // USB chip's.
        const std::map<ftdi_eeprom_value, int> expected = {
            {VENDOR_ID, 0x0403},
            {PRODUCT_ID, 0x6010},
            {RELEASE_NUMBER, layout.release},
            {MAX_POWER, 490},
            {SELF_POWERED, 0},
            {REMOTE_WAKEUP, 1},
            {IN_IS_ISOCHRONOUS, 0},
            {OUT_IS_ISOCHRONOUS, 0},
            {SUSPEND_PULL_DOWNS, 0},
            {USE_SERIAL, 1},
            {USE_USB_VERSION, 0},
            {USB_VERSION, layout.usbVersion},
            {HIGH_CURRENT_A, 0},
            {HIGH_CURRENT_B, 0},
            {CHANNEL_A_TYPE, CHANNEL_IS_FIFO},
            {CHANNEL_B_TYPE, CHANNEL_IS_FIFO},
            {CHANNEL_A_DRIVER, 0},
            {CHANNEL_B_DRIVER, 0},
            {CHIP_TYPE, 0x56},
        };
        for (const auto& [name, value] : expected) {
            // at() throws for a name that is missing from the list in ReadBackAndDecode, so a
            // value added here has to be read there as well.
            EXPECT_EQ(eeprom.values.at(name), value) << "libftdi value " << name;
        }
    }
}

TEST_F(EmulatedEeprom, KeepsTheEepromTypeAndTheLatencyTimer) {
    // A blank EEPROM holds no type byte: it has to be probed. The latency
    // timer comes back to what it was (the open sets it), not to a default.
    const struct {
        const char* name;
        const char* chip;
        int changedAfterOpen;  // 0: left as the open set it
        // Expected after the write. A 2 ms timer set before the open gives 16, since the open
        // overwrites it; one set after the open has to come back as 2, which tells restoring the
        // old value from setting a fixed 16.
        int latency;
    } cases[] = {{"factory image", "", 0, 16},
                 {"erased", "eeprom=blank", 0, 16},
                 {"latency timer left at 2 ms before the open", "latency=2", 0, 16},
                 {"latency timer changed to 2 ms after the open", "", 2, 2}};
    for (const ChipLayout& layout : Layouts()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(layout.chip.name) + ": " + c.name);
            ConnectChip("", WithOptions(layout.chip, c.chip));
            if (c.changedAfterOpen != 0) {
                SetLatencyTimerBeside(c.changedAfterOpen);
                // Makes sure the change reached channel B (index 1), since the helper's own
                // failures do not stop this test.
                ASSERT_EQ(emulator.State().latencyTimer[1], c.changedAfterOpen);
            }
            board::WriteDefaultEeData(link);
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(emulator.Eeprom().at(layout.typeAt), 0x56);
            EXPECT_EQ(emulator.State().latencyTimer[1], c.latency);
        }
    }
}

TEST_F(EmulatedEeprom, AWriteThatDoesNotStickIsAFailure) {
    // eeprom=refuse: the EEPROM ignores writes, as a write-protected one does.
    for (const EmulatedChipType& chip : DualChannelChips()) {
        SCOPED_TRACE(chip.name);
        ConnectChip("eeprom=refuse", chip.options);
        board::WriteDefaultEeData(link);
        // One short line for the user in `messages`, and the cause in `errors`. The refused write
        // shows up when the part is read back, not when it is sent.
        EXPECT_EQ(messages, std::vector<std::string>{"Error: Could not write the EEPROM"});
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("read back differs from what was written"), std::string::npos) << errors[0];
        EXPECT_EQ(emulator.State().latencyTimer[1], 16);
    }
}

TEST_F(EmulatedEeprom, ChipShowsTheWrittenIdentityOnceReplugged) {
    for (const EmulatedChipType& chip : DualChannelChips()) {
        SCOPED_TRACE(chip.name);
        ConnectChip("", chip.options);
        // Entry 1 is channel B, though both channels show the one chip's text. Taken before the
        // write, as the value the listing must still give until the chip is replugged.
        const std::string factoryProduct = ftdi::MakeRealBackend()->ListDevices().at(1).description;
        board::WriteDefaultEeData(link);
        ASSERT_TRUE(messages.empty());
        EXPECT_EQ(ftdi::MakeRealBackend()->ListDevices().at(1).description, factoryProduct)
            << "the chip reads its EEPROM only at power-up";
        emulator.Replug();
        const std::vector<driver::DeviceInfo> after = ftdi::MakeRealBackend()->ListDevices();
        ASSERT_EQ(after.size(), 2u);
        for (const driver::DeviceInfo& device : after) {
            EXPECT_EQ(device.description, "Torvane-2C") << device.index;
            // libftdi tells chip types apart by the release number, so this fails if the image
            // carries the other chip's release (0x0500 or 0x0700).
            EXPECT_EQ(device.chip, chip.listedAs) << device.index;
        }
    }
}

TEST_F(EmulatedEeprom, AWriteProtectedPartIsRefusedNeverCutShort) {
    // eeprom=refuse: neither the erase nor the write sticks, so libftdi sees
    // the old contents.
    const struct {
        const char* name;
        const char* chip;
        const char* why;
    } rows[] = {
        {"halves differ, no type byte", "eeprom=halves", "no EEPROM answered libftdi's probe"},
        // Equal first quarters make libftdi take a 93C56 for 64 bytes, which
        // would wrap the texts over the header.
        {"first quarters equal", "eeprom=quarters", "libftdi laid the image out for 64 bytes, but the 93C56 takes 256"},
    };
    for (const EmulatedChipType& chip : DualChannelChips()) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(chip.name) + ": " + row.name);
            ConnectChip("eeprom=refuse", WithOptions(chip, row.chip));
            const Bytes before = emulator.Eeprom();
            board::WriteDefaultEeData(link);
            EXPECT_EQ(messages, std::vector<std::string>{"Error: Could not write the EEPROM"});
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(row.why), std::string::npos) << errors[0];
            EXPECT_EQ(emulator.Eeprom(), before);
        }
    }
}

TEST_F(EmulatedEeprom, ARecordTooLongForTheImageLeavesThePartAsItWas) {
    for (const EmulatedChipType& chip : DualChannelChips()) {
        SCOPED_TRACE(chip.name);
        ConnectChip("", chip.options);
        const Bytes before = emulator.Eeprom();
        FT_PROGRAM_DATA record = board::DefaultEeConfig();
        // 52 characters make a descriptor of 2 + 104 = 106 bytes. From the first text at 0x96 to
        // the checksum at 0xFE there are 104, of which the manufacturer takes 30, and the FT2232H
        // has four fewer, so this cannot fit on either chip.
        record.Description = "A description far longer than the image has room for";
        EXPECT_NE(FT_EE_Program(link.deviceHandle, &record), FT_OK);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("building the image"), std::string::npos) << errors[0];
        // The failure comes while the image is built, ahead of any erase, so the old contents are
        // whole.
        EXPECT_EQ(emulator.Eeprom(), before);
        EXPECT_EQ(emulator.State().latencyTimer[1], 16);
    }
}
