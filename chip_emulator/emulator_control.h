#pragma once
// The emulator's controls for tests and benchmarks, beyond libusb's
// functions. Programs that merely preload the emulator do not link against
// it: they look these up with dlsym(RTLD_DEFAULT, name).

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

struct QuillaneEmulatorState {
    int present;
    int openHandles;           // libusb handles open on the chip
    int claimed[2];            // channel A, channel B
    int kernelDriverBound[2];  // the kernel's serial driver holds the channel
    int bitMode[2];
    int latencyTimer[2];
    int outBuffered[2];        // bytes waiting in the chip on their way to the pins
    unsigned int shortestControlTimeoutMs;  // of all control transfers; 0: none yet
    int unboundedControlTransfers;          // control transfers with no time-out
    unsigned int lastWriteTimeoutMs;        // of the latest bulk OUT transfer; 0: none yet
};

// Unplugs every chip and plugs in fresh ones: `chips` as
// QUILLANE_EMULATED_CHIPS lists them (null or empty: one FT2232D with serial
// number FTEMU001), each dual chip with its own simulated board set up by
// `boardSettings`, the simulated board's key=value text (`absent`: no chips), and
// every chip with `chipOptions`, the emulator's own (see chip_options.h).
// Returns 0, or -1 with the fault on stderr.
int quillane_emulator_plug_chips(const char* chips, const char* boardSettings, const char* chipOptions);
// The default chip alone.
int quillane_emulator_plug(const char* boardSettings, const char* chipOptions);
void quillane_emulator_unplug(void);
// Unplugs every chip and plugs it in again: each chip starts afresh, but its
// EEPROM keeps what was written, and the chip shows the identity it holds.
void quillane_emulator_replug(void);
// The controls below look at the first chip with a board behind it.
// All zero when there is none.
void quillane_emulator_state(struct QuillaneEmulatorState* state);
// Copy up to `size` bytes and return how many there are in all: the bytes
// the board received lately (its bounded log), and the EEPROM's 256 bytes.
size_t quillane_emulator_board_log(unsigned char* buffer, size_t size);
size_t quillane_emulator_eeprom(unsigned char* buffer, size_t size);

// The clock the chip's waits run on (latency timer, transfer time-outs), in
// microseconds. Install one with null for the steady clock again; the
// clock replaced comes back (null: the steady clock). The caller keeps the
// clock alive while it is installed.
struct QuillaneEmulatorClock {
    long long (*now)(void* context);
    void (*sleep)(void* context, long long microseconds);
    void* context;
};
const struct QuillaneEmulatorClock* quillane_emulator_use_clock(const struct QuillaneEmulatorClock* clock);

#ifdef __cplusplus
}
#endif
