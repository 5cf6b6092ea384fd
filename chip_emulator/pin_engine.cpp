#include "chip_emulator/pin_engine.h"

#include <algorithm>

namespace chip_emulator {
namespace {

enum Mode : int { kAsyncBitBang = 0x01, kMpsse = 0x02, kSyncBitBang = 0x04 };

// MPSSE commands (AN_108): opcode, the argument bytes after it, and whether
// the FT2232D knows it (the clock settings from 0x8A on are the H series').
struct MpsseCommand {
    std::uint8_t opcode;
    int arguments;
    bool hSeriesOnly;
};
constexpr MpsseCommand kMpsseCommands[] = {
    {0x80, 2, false},  // set the low byte: value, direction
    {0x81, 0, false},  // read the low byte
    {0x82, 2, false},  // set the high byte: value, direction
    {0x83, 0, false},  // read the high byte
    {0x84, 0, false},  // loopback on
    {0x85, 0, false},  // loopback off
    {0x86, 2, false},  // clock divisor
    {0x87, 0, false},  // send immediate
    {0x8A, 0, true},   // clock divide by 5 off
    {0x8B, 0, true},   // clock divide by 5 on
    {0x8C, 0, true},   // 3-phase clocking on
    {0x8D, 0, true},   // 3-phase clocking off
    {0x96, 0, true},   // adaptive clocking on
    {0x97, 0, true},   // adaptive clocking off
};
constexpr std::uint8_t kBadCommand = 0xFA;

// The bit-bang clock before the baud rate divisor: four times the UART's
// 3 MHz on the 48 MHz chips, 60 MHz on the FT2232H. FTDI's AN_232R-01 says
// 16 times the baud rate; these are the rates libsigrok's ftdi-la driver
// measured on the parts and programs them by.
constexpr double kBitBangClock = 12'000'000.0;
constexpr double kHighSpeedBitBangClock = 60'000'000.0;
constexpr double kDefaultDivisor = 312.5;  // the chip's 9600 baud

}  // namespace

PinEngine::PinEngine(std::uint8_t inputs, std::size_t bufferSize, bool hSeries)
    : inputs_(inputs), bufferSize_(bufferSize), hSeries_(hSeries), samplesPerSecond_(Clock() / kDefaultDivisor) {}

void PinEngine::Reset() {
    mode_ = 0;
    mask_ = highMask_ = 0;
    driven_[0] = driven_[1] = 0;
    samplesPerSecond_ = Clock() / kDefaultDivisor;
    Purge();
}

void PinEngine::SetMode(int mode, std::uint8_t mask) {
    Sample();
    mode_ = mode;
    mask_ = mask;
    sampledUntil_ = Now();
    command_.clear();
}

void PinEngine::SetDivisor(double divisor) {
    Sample();
    samplesPerSecond_ = Clock() / divisor;
}

double PinEngine::Clock() const { return hSeries_ ? kHighSpeedBitBangClock : kBitBangClock; }

void PinEngine::SetInputs(std::uint8_t levels) {
    Sample();
    inputs_ = levels;
}

void PinEngine::Write(const std::uint8_t* data, std::size_t length) {
    Sample();
    for (std::size_t i = 0; i < length; ++i) {
        if (mode_ == kMpsse) {
            Command(data[i]);
            continue;
        }
        if (mode_ == kSyncBitBang) Answer(Levels());
        driven_[0] = data[i];
    }
}

std::size_t PinEngine::Available() {
    Sample();
    return received_.size();
}

std::size_t PinEngine::Take(std::uint8_t* buffer, std::size_t wanted) {
    Sample();
    const std::size_t count = std::min(wanted, received_.size());
    std::copy_n(received_.begin(), count, buffer);
    received_.erase(received_.begin(), received_.begin() + static_cast<std::ptrdiff_t>(count));
    return count;
}

void PinEngine::Purge() {
    received_.clear();
    command_.clear();
    sampledUntil_ = Now();
}

std::uint8_t PinEngine::Levels() const {
    return static_cast<std::uint8_t>((driven_[0] & mask_) | (inputs_ & ~mask_));
}

// The samples the bit-bang clock took since the last look, as far as the
// receive buffer has room; those it had no room for are lost.
void PinEngine::Sample() {
    const Microseconds now = Now();
    if (mode_ != kAsyncBitBang) {
        sampledUntil_ = now;
        return;
    }
    const double elapsed = std::chrono::duration<double>(now - sampledUntil_).count();
    const auto taken = static_cast<std::size_t>(elapsed * samplesPerSecond_);
    if (taken == 0) return;
    const std::size_t room = bufferSize_ - std::min(bufferSize_, received_.size());
    received_.insert(received_.end(), std::min(taken, room), Levels());
    if (taken > room) {
        sampledUntil_ = now;
        return;
    }
    sampledUntil_ += std::chrono::duration<double>(static_cast<double>(taken) / samplesPerSecond_);
}

void PinEngine::Answer(std::uint8_t byte) {
    if (received_.size() < bufferSize_) received_.push_back(byte);
}

// Collects a command's bytes, then carries it out.
void PinEngine::Command(std::uint8_t byte) {
    command_.push_back(byte);
    const std::uint8_t opcode = command_.front();
    const MpsseCommand* known = nullptr;
    for (const MpsseCommand& command : kMpsseCommands) {
        if (command.opcode == opcode && (hSeries_ || !command.hSeriesOnly)) known = &command;
    }
    if (known == nullptr) {
        Answer(kBadCommand);
        Answer(opcode);
        command_.clear();
        return;
    }
    if (static_cast<int>(command_.size()) < 1 + known->arguments) return;
    const auto high = static_cast<std::uint8_t>((driven_[1] & highMask_) | (inputs_ & ~highMask_));
    switch (opcode) {
    case 0x80: driven_[0] = command_[1], mask_ = command_[2]; break;
    case 0x81: Answer(Levels()); break;
    case 0x82: driven_[1] = command_[1], highMask_ = command_[2]; break;
    case 0x83: Answer(high); break;
    default: break;  // settings of the clock and loopback: no pin changes
    }
    command_.clear();
}

}  // namespace chip_emulator
