/*
 * Forwards each driver call, with its arguments and returned status unchanged, to a simulated
 * backend it owns. Write is the one call that does more: it first runs the callback on the
 * caller's own thread, so the callback sees the board before the bytes have reached it. A test
 * assigns the callback and reaches the simulated board through Sim().
 */
#pragma once
// The simulated board's backend with a hook that runs just before each frame
// goes out, so a test can look at the panel while the board works.

#include "sim/simulated_backend.h"

#include <functional>

class ObservedBackend final : public driver::DriverBackend {
public:
    explicit ObservedBackend(const sim::BoardSettings& spec) : sim_(spec) {}

    // The reference points into this object, so it lasts only as long as the backend does.
    sim::SimulatedBackend& Sim() { return sim_; }
    std::function<void()> beforeWrite;

    std::vector<driver::DeviceInfo> ListDevices() override { return sim_.ListDevices(); }
    FT_STATUS Open(int deviceIndex, FT_HANDLE* handle) override { return sim_.Open(deviceIndex, handle); }
    FT_STATUS SetTimeouts(FT_HANDLE handle, DWORD readMs, DWORD writeMs) override {
        return sim_.SetTimeouts(handle, readMs, writeMs);
    }
    FT_STATUS Purge(FT_HANDLE handle, DWORD mask) override { return sim_.Purge(handle, mask); }
    FT_STATUS GetQueueStatus(FT_HANDLE handle, DWORD* bytesWaiting) override {
        return sim_.GetQueueStatus(handle, bytesWaiting);
    }
    FT_STATUS Read(FT_HANDLE handle, void* buffer, DWORD wanted, DWORD* bytesRead) override {
        return sim_.Read(handle, buffer, wanted, bytesRead);
    }
    FT_STATUS Write(FT_HANDLE handle, const void* buffer, DWORD count, DWORD* bytesWritten) override {
        // Calling an empty std::function throws, so an unset callback is skipped.
        if (beforeWrite) beforeWrite();
        return sim_.Write(handle, buffer, count, bytesWritten);
    }
    FT_STATUS EeProgram(FT_HANDLE handle, const FT_PROGRAM_DATA& data) override {
        return sim_.EeProgram(handle, data);
    }

private:
    sim::SimulatedBackend sim_;
};
