/*
 * Reads the EEPROM into libftdi's context, decodes it there and copies the values one by one into
 * a record. The order is fixed: the decode works on what the read left in the context, and the
 * texts and values are there to fetch only after the decode. Either of these two steps failing
 * ends the call with libftdi's reason and no record.
 */
#include "ftdi/eeprom_decoding.h"

#include "eeprom/image_layout.h"
#include "ftdi/dual_channel_chips.h"
#include "ftdi/error_report.h"

namespace ftdi {
namespace {

// libftdi keeps some flags as the image's bit masks rather than 0 and 1.
UCHAR Flag(ftdi_context* ftdi, ftdi_eeprom_value name) {
    // Starts at 0, so a value libftdi does not supply reads as a clear flag; a mask such as 0x10
    // comes out as 1.
    int value = 0;
    ftdi_get_eeprom_value(ftdi, name, &value);
    return value != 0 ? 1 : 0;
}

int Value(ftdi_context* ftdi, ftdi_eeprom_value name) {
    int value = 0;
    ftdi_get_eeprom_value(ftdi, name, &value);
    return value;
}

// The reverse of ChannelType in the mapping: CHANNEL_IS_CPU gives 0, 1, 0, and a UART leaves all
// three at 0.
void DecodeChannel(int type, UCHAR& isFifo, UCHAR& isFifoTarget, UCHAR& isFastSerial) {
    isFifo = type == CHANNEL_IS_FIFO;
    isFifoTarget = type == CHANNEL_IS_CPU;
    isFastSerial = type == CHANNEL_IS_OPTO;
}

}  // namespace

common::Result<driver::EeRecord> ReadEepromRecord(ftdi_context* ftdi) {
    if (const int status = ftdi_read_eeprom(ftdi); status < 0)
        return common::Failure("reading the EEPROM: " + LibftdiError(ftdi, status));
    if (const int status = ftdi_eeprom_decode(ftdi, 0); status < 0)
        return common::Failure("decoding the EEPROM: " + LibftdiError(ftdi, status));
    char manufacturer[128] = {};
    char description[128] = {};
    char serial[128] = {};
    ftdi_eeprom_get_strings(ftdi, manufacturer, sizeof manufacturer, description, sizeof description, serial,
                            sizeof serial);
    driver::EeRecord record;
    record.manufacturer = manufacturer;
    record.description = description;
    record.serialNumber = serial;
    FT_PROGRAM_DATA& r = record.fields;
    // These are the signatures and version CheckRecord accepts, so a record read here can be
    // programmed again.
    r.Signature1 = 0x00000000;
    r.Signature2 = 0xFFFFFFFF;
    r.Version = 1;
    r.VendorId = static_cast<WORD>(Value(ftdi, VENDOR_ID));
    r.ProductId = static_cast<WORD>(Value(ftdi, PRODUCT_ID));
    r.MaxPower = static_cast<WORD>(Value(ftdi, MAX_POWER));
    r.PnP = Flag(ftdi, IS_NOT_PNP) == 0;
    r.SelfPowered = Flag(ftdi, SELF_POWERED);
    r.RemoteWakeup = Flag(ftdi, REMOTE_WAKEUP);
    r.Rev5 = 1;
    // ApplyProgramData sets the one flag when either channel asks, so 1 and 0 come back as 1 and
    // 1.
    r.IsoInA = r.IsoInB = Flag(ftdi, IN_IS_ISOCHRONOUS);
    r.IsoOutA = r.IsoOutB = Flag(ftdi, OUT_IS_ISOCHRONOUS);
    r.PullDownEnable5 = Flag(ftdi, SUSPEND_PULL_DOWNS);
    r.SerNumEnable5 = Flag(ftdi, USE_SERIAL);
    // libftdi decodes the FT2232H's pin drive bytes as a USB version; the
    // chip has neither that nor high-current flags.
    const DualChannelChip* chip = FindDualChannelChip(ftdi->type);
    // A null layout means a chip outside the table; both groups below are then taken as libftdi
    // decoded them.
    const eeprom::ChipKind* layout = chip != nullptr ? eeprom::LayoutOfRelease(chip->release) : nullptr;
    if (layout == nullptr || layout->usbVersion) {
        r.USBVersionEnable5 = Flag(ftdi, USE_USB_VERSION);
        r.USBVersion5 = static_cast<WORD>(Value(ftdi, USB_VERSION));
    }
    if (layout == nullptr || layout->highCurrent) {
        r.AIsHighCurrent = Flag(ftdi, HIGH_CURRENT_A);
        r.BIsHighCurrent = Flag(ftdi, HIGH_CURRENT_B);
    }
    DecodeChannel(Value(ftdi, CHANNEL_A_TYPE), r.IFAIsFifo, r.IFAIsFifoTar, r.IFAIsFastSer);
    DecodeChannel(Value(ftdi, CHANNEL_B_TYPE), r.IFBIsFifo, r.IFBIsFifoTar, r.IFBIsFastSer);
    r.AIsVCP = Flag(ftdi, CHANNEL_A_DRIVER);
    r.BIsVCP = Flag(ftdi, CHANNEL_B_DRIVER);
    return record;
}

}  // namespace ftdi
