#pragma once
// The simulated board's backend with probes: every driver call is recorded
// with the clock's time, hooks run just before each frame goes out and as
// each EEPROM write starts, and the purge can be told to keep what waits
// (bytes that arrive right after it, as on a live wire).

#include "driver/clock.h"
#include "sim/simulated_backend.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class ProbedBackend final : public driver::DriverBackend {
public:
    explicit ProbedBackend(const sim::BoardSettings& settings) : sim_(settings) {}

    sim::SimulatedBackend& Sim() { return sim_; }

    std::vector<std::string> calls;  // e.g. "Write 3 @20ms"
    DWORD largestRead = 0;
    std::function<void()> beforeWrite;
    std::function<void()> afterWrite;  // the board has taken the frame and queued its answer
    std::function<void()> beforeEepromWrite;  // runs as EeProgram or EeWriteImage starts
    bool purgeKeepsInput = false;

    std::vector<driver::DeviceInfo> ListDevices() override { return sim_.ListDevices(); }
    FT_STATUS Open(int deviceIndex, FT_HANDLE* handle) override {
        Record("Open " + std::to_string(deviceIndex));
        return sim_.Open(deviceIndex, handle);
    }
    FT_STATUS SetTimeouts(FT_HANDLE handle, DWORD readMs, DWORD writeMs) override {
        Record("SetTimeouts " + std::to_string(readMs) + " " + std::to_string(writeMs));
        return sim_.SetTimeouts(handle, readMs, writeMs);
    }
    FT_STATUS Purge(FT_HANDLE handle, DWORD mask) override {
        Record("Purge " + std::to_string(mask));
        return purgeKeepsInput ? FT_OK : sim_.Purge(handle, mask);
    }
    FT_STATUS GetQueueStatus(FT_HANDLE handle, DWORD* bytesWaiting) override {
        Record("GetQueueStatus");
        return sim_.GetQueueStatus(handle, bytesWaiting);
    }
    FT_STATUS Read(FT_HANDLE handle, void* buffer, DWORD wanted, DWORD* bytesRead) override {
        Record("Read " + std::to_string(wanted));
        largestRead = std::max(largestRead, wanted);
        return sim_.Read(handle, buffer, wanted, bytesRead);
    }
    FT_STATUS Write(FT_HANDLE handle, const void* buffer, DWORD count, DWORD* bytesWritten) override {
        Record("Write " + std::to_string(count));
        if (beforeWrite) beforeWrite();
        const FT_STATUS status = sim_.Write(handle, buffer, count, bytesWritten);
        if (afterWrite) afterWrite();
        return status;
    }
    FT_STATUS EeProgram(FT_HANDLE handle, const FT_PROGRAM_DATA& data) override {
        Record("EeProgram");
        if (beforeEepromWrite) beforeEepromWrite();
        return sim_.EeProgram(handle, data);
    }
    FT_STATUS EeReadImage(FT_HANDLE handle, std::vector<std::uint8_t>& image) override {
        Record("EeReadImage");
        return sim_.EeReadImage(handle, image);
    }
    FT_STATUS EeWriteImage(FT_HANDLE handle, const std::vector<std::uint8_t>& image) override {
        Record("EeWriteImage");
        if (beforeEepromWrite) beforeEepromWrite();
        return sim_.EeWriteImage(handle, image);
    }

private:
    void Record(const std::string& call) {
        using std::chrono::duration_cast;
        using std::chrono::milliseconds;
        const auto at = duration_cast<milliseconds>(driver::CurrentClock().Now().time_since_epoch()).count();
        calls.push_back(call + " @" + std::to_string(at) + "ms");
    }

    sim::SimulatedBackend sim_;
};
