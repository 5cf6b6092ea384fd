// Programming the default record into the emulated chip's EEPROM through
// libftdi, and reading it back with libftdi's own decoder.

#include "board/default_ee_data.h"
#include "support/emulated_chip_fixture.h"
#include "ftdi/libftdi_context.h"

#include <map>

namespace {

constexpr std::size_t kEepromTypeOffset = 0x14;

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
    const ftdi::Context context(ftdi_new());
    ftdi_context* ftdi = context.get();
    ftdi_set_interface(ftdi, INTERFACE_A);
    if (ftdi_usb_open(ftdi, 0x0403, 0x6010) < 0 || ftdi_read_eeprom(ftdi) < 0) return decoded;
    decoded.status = ftdi_eeprom_decode(ftdi, 0);
    for (const ftdi_eeprom_value name : {VENDOR_ID, PRODUCT_ID, MAX_POWER, SELF_POWERED, REMOTE_WAKEUP, USE_SERIAL,
                                         CHANNEL_A_TYPE, CHANNEL_B_TYPE, CHANNEL_A_DRIVER, CHANNEL_B_DRIVER,
                                         CHIP_TYPE}) {
        ftdi_get_eeprom_value(ftdi, name, &decoded.values[name]);
    }
    char manufacturer[64] = {};
    char product[64] = {};
    char serial[64] = {};
    ftdi_eeprom_get_strings(ftdi, manufacturer, sizeof manufacturer, product, sizeof product, serial, sizeof serial);
    decoded.manufacturer = manufacturer;
    decoded.product = product;
    decoded.serial = serial;
    ftdi_usb_close(ftdi);
    return decoded;
}

}  // namespace

using EmulatedEeprom = EmulatedChipFixture;

TEST_F(EmulatedEeprom, DefaultRecordDecodesAsTheBoardsDualFifoConfiguration) {
    ConnectChip();
    board::WriteDefaultEeData();
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(errors.empty());

    const DecodedEeprom eeprom = ReadBackAndDecode();
    EXPECT_EQ(eeprom.status, 0) << "checksum";
    EXPECT_EQ(eeprom.manufacturer, "Torvane Design");
    EXPECT_EQ(eeprom.product, "Torvane-2C");
    EXPECT_EQ(eeprom.serial, "FTEMU001") << "the chip's serial number is kept";
    const std::map<ftdi_eeprom_value, int> expected = {
        {VENDOR_ID, 0x0403},
        {PRODUCT_ID, 0x6010},
        {MAX_POWER, 490},
        {SELF_POWERED, 0},
        {REMOTE_WAKEUP, 1},
        {USE_SERIAL, 1},
        {CHANNEL_A_TYPE, CHANNEL_IS_FIFO},
        {CHANNEL_B_TYPE, CHANNEL_IS_FIFO},
        {CHANNEL_A_DRIVER, 0},
        {CHANNEL_B_DRIVER, 0},
        {CHIP_TYPE, 0x56},
    };
    EXPECT_EQ(eeprom.values, expected);
}

TEST_F(EmulatedEeprom, KeepsTheEepromTypeAndTheLatencyTimer) {
    // A blank EEPROM holds no type byte: it has to be probed. The latency
    // timer comes back to what it was, not to the chip's default.
    const struct {
        const char* chip;
        int latency;
    } cases[] = {{"", 16}, {"eeprom=blank", 16}, {"latency=2", 2}};
    for (const auto& c : cases) {
        ConnectChip("", c.chip);
        board::WriteDefaultEeData();
        EXPECT_TRUE(messages.empty()) << c.chip;
        EXPECT_EQ(emulator.Eeprom().at(kEepromTypeOffset), 0x56) << c.chip;
        EXPECT_EQ(emulator.State().latencyTimer[1], c.latency) << c.chip;
    }
}

TEST_F(EmulatedEeprom, AWriteThatDoesNotStickIsAFailure) {
    // eeprom=refuse: the EEPROM ignores writes, as a write-protected one does.
    ConnectChip("eeprom=refuse");
    board::WriteDefaultEeData();
    EXPECT_EQ(messages, std::vector<std::string>{"Error: Could not write the EEPROM"});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("read back differs from what was written"), std::string::npos) << errors[0];
    EXPECT_EQ(emulator.State().latencyTimer[1], 16);
}
