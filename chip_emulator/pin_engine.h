#pragma once
// A channel's pins outside FIFO mode, as FTDI documents its bit modes:
//   asynchronous bit-bang (0x01): the bytes written drive the output pins;
//     the chip samples all eight pins at the bit-bang clock its baud rate
//     divisor sets into its receive buffer, which takes no more samples
//     while it is full;
//   synchronous bit-bang (0x04): for every byte written, the pins are read
//     just before the byte drives them, one sample a byte;
//   MPSSE (0x02): the bytes are commands (FTDI AN_108, "Command Processor
//     for MPSSE and MCU Host Bus Emulation Modes"); those that set, read
//     and clock the GPIO bytes are carried out, others answered as the
//     chip answers a bad command (0xFA and the command).
// The pins that are not outputs read the levels the board side drives.

#include "chip_emulator/emulator_clock.h"

#include <cstddef>
#include <cstdint>
#include <deque>

namespace chip_emulator {

class PinEngine {
public:
    // `inputs`: the levels on the pins the chip does not drive.
    // `bufferSize`: the channel's receive buffer, in bytes. `hSeries`: an
    // FT2232H, with its 120 MHz clock and MPSSE's further commands.
    PinEngine(std::uint8_t inputs, std::size_t bufferSize, bool hSeries);

    // Back to FIFO mode and the power-up settings.
    void Reset();

    // A SET_BITMODE request: `mode` its high byte, `mask` the outputs.
    void SetMode(int mode, std::uint8_t mask);
    // The bit mode set last; 0: the mode the EEPROM sets.
    int Mode() const { return mode_; }
    // The bit-bang clock is divided by `divisor` from now on (a
    // SET_BAUDRATE request's, decoded).
    void SetDivisor(double divisor);

    // The board side puts other levels on the pins, from now on.
    void SetInputs(std::uint8_t levels);

    void Write(const std::uint8_t* data, std::size_t length);
    std::size_t Available();
    std::size_t Take(std::uint8_t* buffer, std::size_t wanted);
    void Purge();

    // What READ_PINS reports: the outputs as driven, the others as they lie.
    std::uint8_t Levels() const;

private:
    double Clock() const;
    void Sample();
    void Answer(std::uint8_t byte);
    void Command(std::uint8_t byte);

    std::uint8_t inputs_;
    std::size_t bufferSize_;
    bool hSeries_;
    int mode_ = 0;
    std::uint8_t mask_ = 0;
    std::uint8_t driven_[2] = {0, 0};  // the low (channel) byte, and the MPSSE high byte
    std::uint8_t highMask_ = 0;
    double samplesPerSecond_;
    // To a fraction of a microsecond, so that no clock tick is lost or
    // counted twice between looks.
    using SampleTime = std::chrono::duration<double, std::micro>;
    SampleTime sampledUntil_{};
    std::deque<std::uint8_t> received_;
    std::deque<std::uint8_t> command_;  // an MPSSE command still waiting for its arguments
};

}  // namespace chip_emulator
