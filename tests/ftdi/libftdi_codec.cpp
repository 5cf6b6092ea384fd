#include "libftdi_codec.h"

#include <ftdi.h>
#include <libusb.h>

#include <array>
#include <utility>

// Field by field, FT_PROGRAM_DATA (version 1) onto libftdi's model:
//   VendorId, ProductId               VENDOR_ID, PRODUCT_ID
//   Manufacturer, Description,        the manufacturer, product and serial
//     SerialNumber                      number texts
//   MaxPower (mA)                     MAX_POWER (mA; the image holds mA / 2)
//   PnP                               IS_NOT_PNP, inverted
//   SelfPowered, RemoteWakeup         SELF_POWERED, REMOTE_WAKEUP
//   IsoInA, IsoInB                    IN_IS_ISOCHRONOUS: libftdi has one flag
//   IsoOutA, IsoOutB                  OUT_IS_ISOCHRONOUS   for both channels,
//                                       set when either channel asks
//   PullDownEnable5                   SUSPEND_PULL_DOWNS
//   SerNumEnable5                     USE_SERIAL
//   USBVersionEnable5, USBVersion5    USE_USB_VERSION, USB_VERSION (0x0200,
//                                       libftdi's default, when not enabled)
//   AIsHighCurrent, BIsHighCurrent    HIGH_CURRENT_A, HIGH_CURRENT_B
//   IFAIsFifo, IFAIsFifoTar,          CHANNEL_A_TYPE: 245 FIFO, CPU FIFO,
//     IFAIsFastSer                      fast opto serial; none set: UART
//   IFBIsFifo, IFBIsFifoTar,          CHANNEL_B_TYPE, likewise
//     IFBIsFastSer
//   AIsVCP, BIsVCP                    CHANNEL_A_DRIVER, CHANNEL_B_DRIVER
// The release number is the chip's own, as its USB device reports it.

namespace libftdi_codec {
namespace {

constexpr int kDefaultUsbVersion = 0x0200;

common::Error Failed(ftdi_context* ftdi, const char* step) {
    return common::Failure(std::string(step) + ": " + ftdi_get_error_string(ftdi));
}

int Release(ftdi_context* ftdi) {
    libusb_device_descriptor descriptor{};
    libusb_get_device_descriptor(libusb_get_device(ftdi->usb_dev), &descriptor);
    return descriptor.bcdDevice;
}

int ChannelType(UCHAR isFifo, UCHAR isFifoTarget, UCHAR isFastSerial) {
    if (isFifo) return CHANNEL_IS_FIFO;
    if (isFifoTarget) return CHANNEL_IS_CPU;
    if (isFastSerial) return CHANNEL_IS_OPTO;
    return CHANNEL_IS_UART;
}

int Flag(bool set) { return set ? 1 : 0; }

bool Apply(ftdi_context* ftdi, const FT_PROGRAM_DATA& data, int eepromType) {
    // Texts first: libftdi turns the serial number on when it is given one.
    if (ftdi_eeprom_set_strings(ftdi, data.Manufacturer, data.Description, data.SerialNumber) < 0) return false;
    const std::pair<ftdi_eeprom_value, int> values[] = {
        {VENDOR_ID, data.VendorId},
        {PRODUCT_ID, data.ProductId},
        {RELEASE_NUMBER, Release(ftdi)},
        {MAX_POWER, data.MaxPower},
        {IS_NOT_PNP, Flag(data.PnP == 0)},
        {SELF_POWERED, Flag(data.SelfPowered != 0)},
        {REMOTE_WAKEUP, Flag(data.RemoteWakeup != 0)},
        {IN_IS_ISOCHRONOUS, Flag(data.IsoInA != 0 || data.IsoInB != 0)},
        {OUT_IS_ISOCHRONOUS, Flag(data.IsoOutA != 0 || data.IsoOutB != 0)},
        {SUSPEND_PULL_DOWNS, Flag(data.PullDownEnable5 != 0)},
        {USE_SERIAL, Flag(data.SerNumEnable5 != 0)},
        {USE_USB_VERSION, Flag(data.USBVersionEnable5 != 0)},
        {USB_VERSION, data.USBVersionEnable5 != 0 ? data.USBVersion5 : kDefaultUsbVersion},
        {HIGH_CURRENT_A, Flag(data.AIsHighCurrent != 0)},
        {HIGH_CURRENT_B, Flag(data.BIsHighCurrent != 0)},
        {CHANNEL_A_TYPE, ChannelType(data.IFAIsFifo, data.IFAIsFifoTar, data.IFAIsFastSer)},
        {CHANNEL_B_TYPE, ChannelType(data.IFBIsFifo, data.IFBIsFifoTar, data.IFBIsFastSer)},
        {CHANNEL_A_DRIVER, Flag(data.AIsVCP != 0)},
        {CHANNEL_B_DRIVER, Flag(data.BIsVCP != 0)},
        {CHIP_TYPE, eepromType},
    };
    for (const auto& [name, value] : values) {
        if (ftdi_set_eeprom_value(ftdi, name, value) < 0) return false;
    }
    return true;
}

// libftdi keeps some flags as the image's bit masks rather than 0 and 1.
UCHAR FlagOf(ftdi_context* ftdi, ftdi_eeprom_value name) {
    int value = 0;
    ftdi_get_eeprom_value(ftdi, name, &value);
    return value != 0 ? 1 : 0;
}

int ValueOf(ftdi_context* ftdi, ftdi_eeprom_value name) {
    int value = 0;
    ftdi_get_eeprom_value(ftdi, name, &value);
    return value;
}

void DecodeChannel(int type, UCHAR& isFifo, UCHAR& isFifoTarget, UCHAR& isFastSerial) {
    isFifo = type == CHANNEL_IS_FIFO;
    isFifoTarget = type == CHANNEL_IS_CPU;
    isFastSerial = type == CHANNEL_IS_OPTO;
}

void DecodeValues(ftdi_context* ftdi, FT_PROGRAM_DATA& r) {
    r.Signature1 = 0x00000000;
    r.Signature2 = 0xFFFFFFFF;
    r.Version = 1;
    r.VendorId = static_cast<WORD>(ValueOf(ftdi, VENDOR_ID));
    r.ProductId = static_cast<WORD>(ValueOf(ftdi, PRODUCT_ID));
    r.MaxPower = static_cast<WORD>(ValueOf(ftdi, MAX_POWER));
    r.PnP = FlagOf(ftdi, IS_NOT_PNP) == 0;
    r.SelfPowered = FlagOf(ftdi, SELF_POWERED);
    r.RemoteWakeup = FlagOf(ftdi, REMOTE_WAKEUP);
    r.Rev5 = 1;
    r.IsoInA = r.IsoInB = FlagOf(ftdi, IN_IS_ISOCHRONOUS);
    r.IsoOutA = r.IsoOutB = FlagOf(ftdi, OUT_IS_ISOCHRONOUS);
    r.PullDownEnable5 = FlagOf(ftdi, SUSPEND_PULL_DOWNS);
    r.SerNumEnable5 = FlagOf(ftdi, USE_SERIAL);
    // libftdi decodes the FT2232H's pin drive bytes as a USB version; the
    // chip has neither that nor high-current flags.
    const eeprom::ChipKind* chip = eeprom::LayoutOfRelease(static_cast<std::uint16_t>(Release(ftdi)));
    if (chip == nullptr || chip->usbVersion) {
        r.USBVersionEnable5 = FlagOf(ftdi, USE_USB_VERSION);
        r.USBVersion5 = static_cast<WORD>(ValueOf(ftdi, USB_VERSION));
    }
    if (chip == nullptr || chip->highCurrent) {
        r.AIsHighCurrent = FlagOf(ftdi, HIGH_CURRENT_A);
        r.BIsHighCurrent = FlagOf(ftdi, HIGH_CURRENT_B);
    }
    DecodeChannel(ValueOf(ftdi, CHANNEL_A_TYPE), r.IFAIsFifo, r.IFAIsFifoTar, r.IFAIsFastSer);
    DecodeChannel(ValueOf(ftdi, CHANNEL_B_TYPE), r.IFBIsFifo, r.IFBIsFifoTar, r.IFBIsFastSer);
    r.AIsVCP = FlagOf(ftdi, CHANNEL_A_DRIVER);
    r.BIsVCP = FlagOf(ftdi, CHANNEL_B_DRIVER);
}

}  // namespace

common::Result<ftdi::Context> OpenChannelA() {
    ftdi::Context context(ftdi_new());
    ftdi_set_interface(context.get(), INTERFACE_A);
    if (ftdi_usb_open(context.get(), 0x0403, 0x6010) < 0) return Failed(context.get(), "opening channel A");
    if (ftdi_read_eeprom(context.get()) < 0) return Failed(context.get(), "reading the EEPROM");
    return context;
}

common::Result<eeprom::Image> BuiltImage(const FT_PROGRAM_DATA& data, int eepromType) {
    common::Result<ftdi::Context> context = OpenChannelA();
    if (!context) return common::Failure(context.error());
    ftdi_context* ftdi = context->get();
    if (!Apply(ftdi, data, eepromType)) return Failed(ftdi, "setting the EEPROM values");
    if (ftdi_eeprom_build(ftdi) < 0) return Failed(ftdi, "building the image");
    int size = 0;
    ftdi_get_eeprom_value(ftdi, CHIP_SIZE, &size);
    std::array<unsigned char, 256> buffer{};
    ftdi_get_eeprom_buf(ftdi, buffer.data(), static_cast<int>(buffer.size()));
    return eeprom::Image(buffer.begin(), buffer.begin() + size);
}

common::Result<driver::EeRecord> DecodedRecord() {
    common::Result<ftdi::Context> context = OpenChannelA();
    if (!context) return common::Failure(context.error());
    ftdi_context* ftdi = context->get();
    if (ftdi_eeprom_decode(ftdi, 0) < 0) return Failed(ftdi, "decoding the EEPROM");
    char manufacturer[128] = {};
    char description[128] = {};
    char serial[128] = {};
    ftdi_eeprom_get_strings(ftdi, manufacturer, sizeof manufacturer, description, sizeof description, serial,
                            sizeof serial);
    driver::EeRecord record;
    record.manufacturer = manufacturer;
    record.description = description;
    record.serialNumber = serial;
    DecodeValues(ftdi, record.fields);
    return record;
}

}  // namespace libftdi_codec
