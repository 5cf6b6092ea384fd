#pragma once
// An FTDI chip's EEPROM as the chip reads it at power-up: a 93C56 of 128
// 16-bit words, with the identity (ids, texts, power, serial number flag) the
// chip then shows on USB when the image's checksum is valid.

#include "chip_emulator/chip_types.h"

#include <array>
#include <cstdint>
#include <string>

namespace chip_emulator {

inline constexpr std::size_t kEepromWords = 128;
using EepromWords = std::array<std::uint16_t, kEepromWords>;
using EepromBytes = std::array<std::uint8_t, kEepromWords * 2>;

// The image byte by byte, each word low byte first, as libftdi reads it.
EepromBytes BytesOf(const EepromWords& words);

struct EepromIdentity {
    std::uint16_t vendorId = 0x0403;
    std::uint16_t productId = 0x6010;
    std::string manufacturer = "FTDI";
    std::string product = "Dual RS232";
    std::string serial;
    bool hasSerial = false;
    std::uint8_t configAttributes = 0x80;  // bus powered, no remote wake-up
    std::uint8_t maxPower = 50;            // in 2 mA units
    std::uint16_t usbVersion = 0x0200;     // bcdUSB

    bool operator==(const EepromIdentity&) const = default;
};

// The image a chip of `type` arrives with: FTDI's factory settings (a UART
// with the VCP driver on every channel) with its product string, `serial`
// and type 0x56, except that the board's channel is a 245 FIFO for the
// D2XX driver, as the board's maker programs it.
EepromWords FactoryImage(const ChipType& type, const std::string& serial);

// What the channel's pins are, as its byte in the image sets them at
// power-up; other: CPU FIFO, fast opto-isolated serial and the like.
enum class ChannelMode { Uart, Fifo245, Other };

// A UART without a valid image (the built-in default), and on the
// single-channel FT232R, which has no other mode.
ChannelMode ReadChannelMode(const ChipType& type, const EepromWords& words, int channel);

// What the chip takes from `words`: the image's values when its checksum is
// valid, else the built-in defaults of `type` (and no serial number).
EepromIdentity ReadIdentity(const ChipType& type, const EepromWords& words);

}  // namespace chip_emulator
