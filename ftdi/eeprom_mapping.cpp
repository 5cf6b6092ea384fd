#include "ftdi/eeprom_mapping.h"

#include "ftdi/dual_channel_chips.h"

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
// No counterpart, so nothing is written for them:
//   Signature1, Signature2, Version   the record's header, checked before
//                                       programming
//   ManufacturerId                    FTDI's driver makes serial numbers from
//                                       it; libftdi writes SerialNumber as given
//   Rev4, IsoIn, IsoOut,              the single-channel chip's fields; this
//     PullDownEnable, SerNumEnable,     backend programs the dual-channel chip
//     USBVersionEnable, USBVersion      only
//   Rev5                              marks the dual-channel fields as filled
//   AIsHighCurrent, BIsHighCurrent    on the FT2232H: nothing; its pins have
//                                       drive groups instead, left at
//                                       libftdi's defaults (4 mA)
// Not taken from the record: the EEPROM type, kept from the chip, and the
// release number, the chip's own: 0x0500 on the FT2232C/D, 0x0700 on the
// FT2232H.

namespace ftdi {
namespace {

constexpr int kDefaultUsbVersion = 0x0200;

int ChannelType(UCHAR isFifo, UCHAR isFifoTarget, UCHAR isFastSerial) {
    if (isFifo) return CHANNEL_IS_FIFO;
    if (isFifoTarget) return CHANNEL_IS_CPU;
    if (isFastSerial) return CHANNEL_IS_OPTO;
    return CHANNEL_IS_UART;
}

int Flag(bool set) { return set ? 1 : 0; }

}  // namespace

int ApplyProgramData(ftdi_context* ftdi, const FT_PROGRAM_DATA& data, int eepromType) {
    // Texts first: libftdi turns the serial number on when it is given one.
    const int status = ftdi_eeprom_set_strings(ftdi, data.Manufacturer, data.Description, data.SerialNumber);
    if (status < 0) return status;
    const std::pair<ftdi_eeprom_value, int> values[] = {
        {VENDOR_ID, data.VendorId},
        {PRODUCT_ID, data.ProductId},
        {RELEASE_NUMBER, FindDualChannelChip(ftdi->type)->release},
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
        if (const int set = ftdi_set_eeprom_value(ftdi, name, value); set < 0) return set;
    }
    return 0;
}

}  // namespace ftdi
