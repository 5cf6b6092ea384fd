#include "chip_emulator/eeprom_layout.h"

namespace chip_emulator {
namespace {

constexpr std::uint8_t kStringDescriptorType = 0x03;

// A channel's byte: its mode in the low three bits, then the driver.
constexpr std::uint8_t kUart = 0x00, kFifo245 = 0x01, kModeMask = 0x07, kVcpDriver = 0x08;

using Bytes = EepromBytes;
constexpr std::size_t kBytes = kEepromWords * 2;

EepromWords ToWords(const Bytes& bytes) {
    EepromWords words{};
    for (std::size_t i = 0; i < kEepromWords; ++i) {
        words[i] = static_cast<std::uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
    return words;
}

// FTDI's checksum over every word but the last, which holds it.
std::uint16_t Checksum(const EepromWords& words) {
    std::uint16_t checksum = 0xAAAA;
    for (std::size_t i = 0; i + 1 < kEepromWords; ++i) {
        checksum ^= words[i];
        checksum = static_cast<std::uint16_t>(checksum << 1 | checksum >> 15);
    }
    return checksum;
}

// A text as a string descriptor at `at`, its place and length in the
// header at `pointer`; returns where the next text goes.
std::size_t PutText(Bytes& bytes, std::size_t pointer, std::size_t at, const std::string& text) {
    const auto length = static_cast<std::uint8_t>(2 + 2 * text.size());
    bytes[pointer] = static_cast<std::uint8_t>(at | 0x80);
    bytes[pointer + 1] = length;
    bytes[at] = length;
    bytes[at + 1] = kStringDescriptorType;
    for (std::size_t i = 0; i < text.size(); ++i) bytes[at + 2 + 2 * i] = static_cast<std::uint8_t>(text[i]);
    return at + length;
}

std::string GetText(const Bytes& bytes, std::size_t pointer) {
    const std::size_t at = bytes[pointer] & (kBytes - 1);
    const std::size_t characters = bytes[pointer + 1] >= 2 ? (bytes[pointer + 1] - 2u) / 2u : 0u;
    std::string text;
    for (std::size_t i = 0; i < characters; ++i) text.push_back(static_cast<char>(bytes[(at + 2 + 2 * i) % kBytes]));
    return text;
}

// The chip ignores an image whose checksum does not hold.
bool Valid(const EepromWords& words) { return Checksum(words) == words[kEepromWords - 1]; }

}  // namespace

EepromBytes BytesOf(const EepromWords& words) {
    EepromBytes bytes{};
    for (std::size_t i = 0; i < kEepromWords; ++i) {
        bytes[2 * i] = static_cast<std::uint8_t>(words[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
    }
    return bytes;
}

EepromWords FactoryImage(const ChipType& type, const std::string& serial) {
    Bytes bytes{};
    for (int channel : {0, 1})  // the bytes of channels A and B
        bytes[static_cast<std::size_t>(channel)] = channel == type.boardChannel ? kFifo245 : kUart | kVcpDriver;
    bytes[0x02] = 0x03;  // vendor 0x0403
    bytes[0x03] = 0x04;
    bytes[0x04] = static_cast<std::uint8_t>(type.productId & 0xFF);
    bytes[0x05] = static_cast<std::uint8_t>(type.productId >> 8);
    bytes[0x06] = static_cast<std::uint8_t>(type.release & 0xFF);
    bytes[0x07] = static_cast<std::uint8_t>(type.release >> 8);
    bytes[0x08] = 0x80;  // bus powered
    bytes[0x09] = 50;    // 100 mA
    bytes[0x0A] = 0x08;  // serial number used
    // USB 2.0, not applied; the FT2232H's pins all at 4 mA instead.
    if (type.eepromUsbVersion) bytes[0x0D] = 0x02;
    std::size_t at = PutText(bytes, 0x0E, type.eepromTextsAt, "FTDI");
    at = PutText(bytes, 0x10, at, std::string(type.product));
    PutText(bytes, 0x12, at, serial);
    bytes[type.eepromTypeAt] = 0x56;  // a 93C56
    EepromWords words = ToWords(bytes);
    words[kEepromWords - 1] = Checksum(words);
    return words;
}

EepromIdentity ReadIdentity(const ChipType& type, const EepromWords& words) {
    if (!Valid(words)) {
        EepromIdentity builtIn;
        builtIn.productId = type.productId;
        builtIn.product = type.product;
        builtIn.maxPower = type.blankMaxPower;
        return builtIn;
    }
    const Bytes bytes = BytesOf(words);
    constexpr std::uint8_t kUseSerial = 0x08;
    constexpr std::uint8_t kUseUsbVersion = 0x10;
    const bool ownUsbVersion = type.eepromUsbVersion && (bytes[0x0A] & kUseUsbVersion) != 0;
    return {words[1],
            words[2],
            GetText(bytes, 0x0E),
            GetText(bytes, 0x10),
            GetText(bytes, 0x12),
            (bytes[0x0A] & kUseSerial) != 0,
            bytes[0x08],
            bytes[0x09],
            ownUsbVersion ? words[6] : std::uint16_t{0x0200}};
}

ChannelMode ReadChannelMode(const ChipType& type, const EepromWords& words, int channel) {
    if (type.channels == 1 || !Valid(words)) return ChannelMode::Uart;
    switch (BytesOf(words)[static_cast<std::size_t>(channel)] & kModeMask) {
    case kUart:
        return ChannelMode::Uart;
    case kFifo245:
        return ChannelMode::Fifo245;
    default:
        return ChannelMode::Other;
    }
}

}  // namespace chip_emulator
