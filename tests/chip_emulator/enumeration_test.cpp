// What the chip takes from its EEPROM when it enumerates, judged through
// libftdi's own EEPROM code: the USB version an FT2232D's image may set,
// the FT2232H's pin drive bytes in its factory image, and the current a
// blank part asks for.

#include "usb_device_fixture.h"

#include <ftdi.h>

#include <memory>

namespace {

using FtdiContext = std::unique_ptr<ftdi_context, decltype(&ftdi_free)>;

}  // namespace

class Enumeration : public UsbDeviceFixture {
protected:
    // libftdi on a freshly plugged chip, its EEPROM read and decoded.
    FtdiContext OpenWithEeprom(const std::string& chip) {
        emulator.Plug("", chip);
        FtdiContext ftdi(ftdi_new(), &ftdi_free);
        EXPECT_EQ(ftdi_usb_open(ftdi.get(), 0x0403, 0x6010), 0) << ftdi_get_error_string(ftdi.get());
        EXPECT_EQ(ftdi_read_eeprom(ftdi.get()), 0) << ftdi_get_error_string(ftdi.get());
        EXPECT_EQ(ftdi_eeprom_decode(ftdi.get(), 0), 0) << ftdi_get_error_string(ftdi.get());
        return ftdi;
    }

    int Value(ftdi_context* ftdi, ftdi_eeprom_value name) {
        int value = -1;
        EXPECT_EQ(ftdi_get_eeprom_value(ftdi, name, &value), 0);
        return value;
    }

    libusb_device_descriptor DeviceDescriptor() {
        libusb_device** list = nullptr;
        EXPECT_EQ(libusb_get_device_list(context, &list), 1);
        libusb_device_descriptor descriptor{};
        libusb_get_device_descriptor(list[0], &descriptor);
        libusb_free_device_list(list, 1);
        return descriptor;
    }
};

// libftdi's USE_USB_VERSION and USB_VERSION, written and the chip plugged in
// again: it reports that version; the factory image leaves it at 2.00.
TEST_F(Enumeration, AnFt2232dReportsTheUsbVersionItsEepromSets) {
    const struct {
        const char* name;
        int use;
        int version;
        std::uint16_t reported;
    } rows[] = {
        {"USB 1.10, applied", 1, 0x0110, 0x0110},
        {"USB 1.10, not applied", 0, 0x0110, 0x0200},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FtdiContext ftdi = OpenWithEeprom("");
        EXPECT_EQ(Value(ftdi.get(), USE_USB_VERSION), 0) << "the factory image";
        EXPECT_EQ(DeviceDescriptor().bcdUSB, 0x0200);
        ASSERT_EQ(ftdi_set_eeprom_value(ftdi.get(), USE_USB_VERSION, row.use), 0);
        ASSERT_EQ(ftdi_set_eeprom_value(ftdi.get(), USB_VERSION, row.version), 0);
        ASSERT_GE(ftdi_eeprom_build(ftdi.get()), 0) << ftdi_get_error_string(ftdi.get());
        ASSERT_EQ(ftdi_write_eeprom(ftdi.get()), 0) << ftdi_get_error_string(ftdi.get());
        ftdi_usb_close(ftdi.get());
        emulator.Replug();
        EXPECT_EQ(DeviceDescriptor().bcdUSB, row.reported);
    }
}

// The FT2232H keeps its pins' drive settings where the FT2232D keeps the USB
// version: its factory image has every group at 4 mA.
TEST_F(Enumeration, TheFt2232hFactoryImageDrivesEveryPinGroupAt4mA) {
    FtdiContext ftdi = OpenWithEeprom("chip=ft2232h");
    for (const ftdi_eeprom_value group : {GROUP0_DRIVE, GROUP1_DRIVE, GROUP2_DRIVE, GROUP3_DRIVE}) {
        SCOPED_TRACE(group);
        EXPECT_EQ(Value(ftdi.get(), group), DRIVE_4MA);
    }
    EXPECT_EQ(DeviceDescriptor().bcdUSB, 0x0200);
    ftdi_usb_close(ftdi.get());
}

TEST_F(Enumeration, ABlankPartAsksForItsBuiltInCurrent) {
    const struct {
        const char* name;
        const char* chip;
        std::uint8_t maxPower;  // in 2 mA units
    } rows[] = {
        {"FT2232D: 90 mA", "eeprom=blank", 45},
        {"FT2232H: 100 mA", "chip=ft2232h,eeprom=blank", 50},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Open(row.chip);
        libusb_config_descriptor* config = nullptr;
        ASSERT_EQ(libusb_get_config_descriptor(libusb_get_device(handle), 0, &config), LIBUSB_SUCCESS);
        EXPECT_EQ(config->MaxPower, row.maxPower);
        libusb_free_config_descriptor(config);
    }
}
