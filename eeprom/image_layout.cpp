/*
 * Turns a record into the bytes of an EEPROM image and back. EncodeImage fills the fixed header,
 * lays the three texts one after another, each PutText returning where the next begins, adds the
 * PnP flag and type byte, and ends with a checksum over everything before the last word.
 * DecodeImage goes the other way, but only once size, checksum and release have passed, since its
 * helpers index without checks. Text positions are masked with the size minus one, which wraps
 * correctly only because 128 and 256 are powers of two.
 */
#include "eeprom/image_layout.h"

#include <string_view>

namespace eeprom {
namespace {

// Each text entry takes two bytes, the string's place and then its length. The release word at
// 0x06 has its own constant, kReleaseOffset.
enum Offset : std::size_t {
    kChannelA = 0x00,
    kChannelB = 0x01,
    kVendorId = 0x02,
    kProductId = 0x04,
    kConfig = 0x08,
    kMaxPower = 0x09,
    kChipConfig = 0x0A,
    kUsbVersion = 0x0C,
    kManufacturerText = 0x0E,
    kDescriptionText = 0x10,
    kSerialText = 0x12,
};

// Channel bytes: the interface in the low three bits, then the driver and
// the drive strength.
constexpr std::uint8_t kFifo = 0x01, kFastSerial = 0x02, kFifoTarget = 0x04;
constexpr std::uint8_t kVcp = 0x08, kHighCurrent = 0x10;
// Configuration descriptor attributes, and the chip configuration byte.
constexpr std::uint8_t kAlwaysSet = 0x80, kSelfPowered = 0x40, kRemoteWakeup = 0x20;
constexpr std::uint8_t kIsoIn = 0x01, kIsoOut = 0x02, kPullDown = 0x04, kUseSerial = 0x08, kUseUsbVersion = 0x10;

constexpr std::uint16_t kDefaultUsbVersion = 0x0200;
constexpr std::uint8_t kStringDescriptor = 0x03;

// Low byte first: the bytes 0x03 0x04 read as 0x0403. The caller makes sure that `at + 1` lies
// inside the image.
std::uint16_t Word(const Image& image, std::size_t at) {
    return static_cast<std::uint16_t>(image[at] | image[at + 1] << 8);
}

void PutWord(Image& image, std::size_t at, unsigned value) {
    image[at] = static_cast<std::uint8_t>(value & 0xFF);
    image[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

std::uint8_t Bit(bool set, std::uint8_t bit) { return set ? bit : 0; }

// The modes exclude one another, so the first flag set wins: FIFO, then FIFO target, then fast
// serial. A FIFO target with the VCP driver gives 0x04 | 0x08 = 0x0C.
std::uint8_t ChannelByte(UCHAR isFifo, UCHAR isFifoTarget, UCHAR isFastSerial, UCHAR isVcp, UCHAR isHighCurrent) {
    std::uint8_t mode = 0;  // UART
    if (isFifo) mode = kFifo;
    else if (isFifoTarget) mode = kFifoTarget;
    else if (isFastSerial) mode = kFastSerial;
    return static_cast<std::uint8_t>(mode | Bit(isVcp, kVcp) | Bit(isHighCurrent, kHighCurrent));
}

// Writes `text` as a string descriptor at `at` (wrapped into the image) and
// its place and length into the header at `pointer`; returns where the next
// text goes.
std::size_t PutText(Image& image, std::size_t pointer, std::size_t at, std::string_view text) {
    const std::size_t mask = image.size() - 1;
    // Two descriptor bytes and two bytes a character, so "AB" gives 6; more than 126 characters
    // would not fit the byte.
    const auto length = static_cast<std::uint8_t>(2 + 2 * text.size());
    // The place is stored with bit 7 set; on a 128-byte image GetText masks it off again, so 0x96
    // there means 0x16.
    image[pointer] = static_cast<std::uint8_t>(at | 0x80);
    image[pointer + 1] = length;
    image[at++ & mask] = length;
    image[at++ & mask] = kStringDescriptor;
    for (const char c : text) {
        image[at++ & mask] = static_cast<std::uint8_t>(c);
        image[at++ & mask] = 0x00;
    }
    return at;
}

// The inverse of PutText: a length of 6 gives 6 / 2 - 1 = 2 characters, whose high bytes are
// dropped. A length of 0 or 1 gives the empty text instead of wrapping below zero. The
// descriptor's own two leading bytes are skipped, not compared with the header.
std::string GetText(const Image& image, std::size_t pointer) {
    const std::size_t mask = image.size() - 1;
    const std::size_t at = image[pointer] & mask;
    const std::size_t characters = image[pointer + 1] >= 2 ? image[pointer + 1] / 2u - 1u : 0u;
    std::string text;
    for (std::size_t i = 0; i < characters; ++i) text.push_back(static_cast<char>(image[(at + 2 + 2 * i) & mask]));
    return text;
}

// FTDI's port name bytes and the PnP flag follow the serial number.
std::size_t NotPnpOffset(const Image& image) {
    // A serial number at 0x20 of length 0x12 ends at 0x32; past the two bytes EncodeImage puts
    // there, the flag is at 0x34. It is stored inverted: 0 means PnP.
    return ((image[kSerialText] & (image.size() - 1)) + image[kSerialText + 1] + 2) & (image.size() - 1);
}

void DecodeChannel(std::uint8_t byte, UCHAR& isFifo, UCHAR& isFifoTarget, UCHAR& isFastSerial, UCHAR& isVcp,
                   UCHAR& isHighCurrent) {
    // Compared as a whole number, not bit by bit: 0x03 matches no mode and leaves all three flags
    // 0, as UART does.
    const std::uint8_t mode = byte & 0x07;
    isFifo = mode == kFifo;
    isFifoTarget = mode == kFifoTarget;
    isFastSerial = mode == kFastSerial;
    isVcp = (byte & kVcp) != 0;
    isHighCurrent = (byte & kHighCurrent) != 0;
}

// The record's header is that of a dual-channel record, filled (Rev5); the
// single-channel chip's fields stay 0.
void DecodeValues(const Image& image, const ChipKind& layout, FT_PROGRAM_DATA& r) {
    r.Signature1 = 0x00000000;
    r.Signature2 = 0xFFFFFFFF;
    r.Version = 1;
    r.VendorId = Word(image, kVendorId);
    r.ProductId = Word(image, kProductId);
    r.MaxPower = static_cast<WORD>(image[kMaxPower] * 2);
    r.PnP = image[NotPnpOffset(image)] == 0;
    r.SelfPowered = (image[kConfig] & kSelfPowered) != 0;
    r.RemoteWakeup = (image[kConfig] & kRemoteWakeup) != 0;
    r.Rev5 = 1;
    const std::uint8_t config = image[kChipConfig];
    // One bit serves both channels, so a record that sets only IsoInA comes back with IsoInB set
    // too.
    r.IsoInA = r.IsoInB = (config & kIsoIn) != 0;
    r.IsoOutA = r.IsoOutB = (config & kIsoOut) != 0;
    r.PullDownEnable5 = (config & kPullDown) != 0;
    r.SerNumEnable5 = (config & kUseSerial) != 0;
    r.USBVersionEnable5 = layout.usbVersion && (config & kUseUsbVersion) != 0;
    r.USBVersion5 = layout.usbVersion ? Word(image, kUsbVersion) : 0;
    DecodeChannel(image[kChannelA], r.IFAIsFifo, r.IFAIsFifoTar, r.IFAIsFastSer, r.AIsVCP, r.AIsHighCurrent);
    DecodeChannel(image[kChannelB], r.IFBIsFifo, r.IFBIsFifoTar, r.IFBIsFastSer, r.BIsVCP, r.BIsHighCurrent);
    // Must follow DecodeChannel, which takes the bit from the byte whatever the chip.
    if (!layout.highCurrent) r.AIsHighCurrent = r.BIsHighCurrent = 0;
}

// Everything but the texts, the PnP flag after them, the type and the checksum.
void EncodeValues(const FT_PROGRAM_DATA& data, const ChipKind& layout, Image& image) {
    image[kChannelA] = ChannelByte(data.IFAIsFifo, data.IFAIsFifoTar, data.IFAIsFastSer, data.AIsVCP,
                                   layout.highCurrent && data.AIsHighCurrent);
    image[kChannelB] = ChannelByte(data.IFBIsFifo, data.IFBIsFifoTar, data.IFBIsFastSer, data.BIsVCP,
                                   layout.highCurrent && data.BIsHighCurrent);
    PutWord(image, kVendorId, data.VendorId);
    PutWord(image, kProductId, data.ProductId);
    PutWord(image, kReleaseOffset, layout.release);
    image[kConfig] = kAlwaysSet | Bit(data.SelfPowered, kSelfPowered) | Bit(data.RemoteWakeup, kRemoteWakeup);
    // The byte counts in units of 2 mA, so an odd value loses one: 91 is stored as 45 and reads
    // back as 90.
    image[kMaxPower] = static_cast<std::uint8_t>(data.MaxPower / 2);
    image[kChipConfig] = Bit(data.IsoInA || data.IsoInB, kIsoIn) | Bit(data.IsoOutA || data.IsoOutB, kIsoOut) |
                         Bit(data.PullDownEnable5, kPullDown) | Bit(data.SerNumEnable5, kUseSerial) |
                         Bit(layout.usbVersion && data.USBVersionEnable5, kUseUsbVersion);
    // Without USBVersionEnable5 the record's own version is ignored and 0x0200 is stored in its
    // place.
    if (layout.usbVersion) PutWord(image, kUsbVersion, data.USBVersionEnable5 ? data.USBVersion5 : kDefaultUsbVersion);
}

}  // namespace

std::size_t ImageSizeForType(int eepromType) {
    if (eepromType == 0x46) return 128;
    if (eepromType == 0x56 || eepromType == 0x66) return 256;
    return 0;
}

std::uint16_t ComputedChecksum(const Image& image) {
    std::uint16_t checksum = 0xAAAA;
    // Each word is XOR-ed in and the sum rotated left by one bit, so the order of the words
    // counts: a first word of 0 turns 0xAAAA into 0x5555. The bound stops before the last word,
    // which holds the checksum itself (in 128 bytes the last word read is at 124), and cannot
    // underflow on a short image.
    for (std::size_t at = 0; at + 3 < image.size(); at += 2) {
        checksum ^= Word(image, at);
        checksum = static_cast<std::uint16_t>(checksum << 1 | checksum >> 15);
    }
    return checksum;
}

std::uint16_t StoredChecksum(const Image& image) { return image.size() < 2 ? 0 : Word(image, image.size() - 2); }

std::uint16_t ReleaseNumber(const Image& image) {
    return image.size() > kReleaseOffset + 1 ? Word(image, kReleaseOffset) : 0;
}

// Dereferenced unchecked, so FindChip must know release 0x0500 with `laidOut` set; LayoutOf falls
// back on it.
const ChipKind& DualChannelLayout() { return *LayoutOfRelease(0x0500); }

const ChipKind* LayoutOfRelease(std::uint16_t release) {
    const ChipKind* chip = FindChip(release);
    return chip != nullptr && chip->laidOut ? chip : nullptr;
}

const ChipKind& LayoutOf(const Image& image) {
    const ChipKind* layout = LayoutOfRelease(ReleaseNumber(image));
    return layout != nullptr ? *layout : DualChannelLayout();
}

int EepromType(const Image& image) {
    const std::size_t at = LayoutOf(image).eepromTypeOffset;
    return image.size() > at ? image[at] : -1;
}

int KeptEepromType(const Image& current) {
    const int type = EepromType(current);
    // A type byte of 0xFF, like the -1 of an image too short to hold one, has no image size and so
    // gives 0x56.
    return ImageSizeForType(type) != 0 ? type : 0x56;
}

common::Result<driver::EeRecord> DecodeImage(const Image& image) {
    if (image.size() != 128 && image.size() != 256)
        return common::Failure("an EEPROM image is 128 or 256 bytes, this one " + std::to_string(image.size()));
    if (ComputedChecksum(image) != StoredChecksum(image))
        return common::Failure("the image's checksum does not match its contents: the chip ignores it");
    const ChipKind* layout = LayoutOfRelease(ReleaseNumber(image));
    if (layout == nullptr) return common::Failure("the image is not one of a dual-channel FT2232C/D or FT2232H");
    driver::EeRecord record;
    record.manufacturer = GetText(image, kManufacturerText);
    record.description = GetText(image, kDescriptionText);
    record.serialNumber = GetText(image, kSerialText);
    DecodeValues(image, *layout, record.fields);
    return record;
}

common::Result<Image> EncodeImage(const FT_PROGRAM_DATA& data, int eepromType, const ChipKind& layout) {
    const std::size_t size = ImageSizeForType(eepromType);
    if (size == 0) return common::Failure("unknown EEPROM type " + std::to_string(eepromType));
    // Checked before the views are made: a string_view cannot be built from a null pointer.
    if (data.Manufacturer == nullptr || data.Description == nullptr || data.SerialNumber == nullptr)
        return common::Failure("the record lacks one of its texts");
    const std::string_view manufacturer = data.Manufacturer, description = data.Description,
                           serial = data.SerialNumber;
    const std::size_t room = layout.textRoom / 2;
    if (manufacturer.size() + description.size() + serial.size() > room) {
        const std::size_t others = manufacturer.size() + description.size();
        // Clamped because the sizes are unsigned: with room for 40 characters, 25 taken leave 15,
        // while 45 taken must give 0 and not a huge number.
        const std::size_t serialRoom = others < room ? room - others : 0;
        return common::Failure("the texts are longer than the image's " + std::to_string(room) +
                               " characters for all three: beside \"" + std::string(manufacturer) + "\" and \"" +
                               std::string(description) + "\" the serial number may be at most " +
                               std::to_string(serialRoom) + " characters long, this one is " +
                               std::to_string(serial.size()) +
                               "; a shorter serial number would fit (quillane-cli eeprom write-default --serial=TEXT "
                               "writes one)");
    }

    Image image(size, 0);
    EncodeValues(data, layout, image);
    std::size_t at = PutText(image, kManufacturerText, layout.textsStart, manufacturer);
    at = PutText(image, kDescriptionText, at, description);
    at = PutText(image, kSerialText, at, serial);
    const std::size_t mask = size - 1;
    image[at++ & mask] = 0x02;
    image[at++ & mask] = 0x03;
    image[at & mask] = data.PnP ? 0 : 1;
    image[layout.eepromTypeOffset] = static_cast<std::uint8_t>(eepromType);
    // Last of all, since it covers the bytes written above; a change after it would make
    // DecodeImage refuse the image.
    PutWord(image, size - 2, ComputedChecksum(image));
    return image;
}

}  // namespace eeprom
