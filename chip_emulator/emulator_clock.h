#pragma once
// The time the emulated chip keeps: when a short packet may leave, how long
// a transfer waits before it times out. The real steady clock unless a test
// installs its own (through the emulator's controls), so the chip's waits
// run on the same fake time as the code under test.

#include <chrono>

struct QuillaneEmulatorClock;

namespace chip_emulator {

using Microseconds = std::chrono::microseconds;

Microseconds Now();
void SleepFor(Microseconds duration);

// Null: the steady clock again. Returns the clock it replaces (null for the
// steady clock).
const QuillaneEmulatorClock* UseClock(const QuillaneEmulatorClock* clock);

}  // namespace chip_emulator
