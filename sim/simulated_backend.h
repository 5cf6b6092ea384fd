#pragma once
// A driver backend with one simulated dual-channel chip: index 0 is channel A,
// where nothing answers, index 1 is channel B with the simulated board behind
// it. With `absent` in the board settings the device list is empty.

#include "driver/driver_backend.h"
#include "sim/simulated_board.h"

#include <optional>
#include <string>

namespace sim {

// A copy of the last record programmed, its texts owned here.
struct ProgrammedEeprom {
    FT_PROGRAM_DATA record{};
    std::string manufacturer;
    std::string manufacturerId;
    std::string description;
    std::string serialNumber;
};

class SimulatedBackend final : public driver::DriverBackend {
public:
    explicit SimulatedBackend(BoardSettings settings);

    std::vector<driver::DeviceInfo> ListDevices() override;
    FT_STATUS Open(int deviceIndex, FT_HANDLE* handle) override;
    FT_STATUS SetTimeouts(FT_HANDLE handle, DWORD readMs, DWORD writeMs) override;
    FT_STATUS Purge(FT_HANDLE handle, DWORD mask) override;
    FT_STATUS GetQueueStatus(FT_HANDLE handle, DWORD* bytesWaiting) override;
    FT_STATUS Read(FT_HANDLE handle, void* buffer, DWORD wanted, DWORD* bytesRead) override;
    FT_STATUS Write(FT_HANDLE handle, const void* buffer, DWORD count, DWORD* bytesWritten) override;
    FT_STATUS EeProgram(FT_HANDLE handle, const FT_PROGRAM_DATA& data) override;

    SimulatedBoard& Board() { return board_; }
    const std::optional<ProgrammedEeprom>& LastProgrammed() const { return programmed_; }

private:
    struct Channel {
        SimulatedBoard* board = nullptr;  // null: nothing is connected
        bool open = false;
        DWORD readTimeoutMs = 0;  // 0: a read returns what is there at once
        DWORD writeTimeoutMs = 0;
    };

    Channel* Find(FT_HANDLE handle);

    SimulatedBoard board_;
    Channel channels_[2];
    std::optional<ProgrammedEeprom> programmed_;
};

}  // namespace sim
