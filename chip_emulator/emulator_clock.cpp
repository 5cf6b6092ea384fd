/*
 * Serves time and sleeps from one process-wide clock pointer, consulted anew on each call, so
 * reading and waiting follow the same clock; null selects the steady clock and the thread's real
 * sleep.
 */
#include "chip_emulator/emulator_clock.h"

#include "chip_emulator/emulator_control.h"

#include <thread>

namespace chip_emulator {
namespace {

const QuillaneEmulatorClock* installed = nullptr;

}  // namespace

Microseconds Now() {
    if (installed != nullptr) return Microseconds(installed->now(installed->context));
    return std::chrono::duration_cast<Microseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

void SleepFor(Microseconds duration) {
    // A wait already run out returns before the installed clock sees it.
    if (duration <= Microseconds::zero()) return;
    if (installed != nullptr) return installed->sleep(installed->context, duration.count());
    std::this_thread::sleep_for(duration);
}

const QuillaneEmulatorClock* UseClock(const QuillaneEmulatorClock* clock) {
    const QuillaneEmulatorClock* previous = installed;
    installed = clock;
    return previous;
}

}  // namespace chip_emulator
