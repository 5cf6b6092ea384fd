#pragma once
// A driver backend with one simulated dual-channel chip: index 0 is channel A,
// where nothing answers, index 1 is channel B with the simulated board behind
// it, or the peer `board=` names. Reads wait for the board's answers up to
// their time-out, as the driver's do. With `absent` in the board settings the
// device list is empty. The chip's
// EEPROM keeps an image, laid out as a real FT2232D's.

#include "driver/driver_backend.h"
#include "eeprom/image_layout.h"
#include "sim/board_firmware.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// The chip's EEPROM as it leaves the board's assembly: the board's identity
// with `serialNumber`, and FTDI's factory channel settings (both UART, VCP
// driver) and 100 mA. The simulated chip's is "SIM0001" on a 93C56.
FT_PROGRAM_DATA FactoryEepromRecord(const char* serialNumber);
eeprom::Image FactoryEepromImage();

class SimulatedBackend final : public driver::DriverBackend {
public:
    explicit SimulatedBackend(const BoardSettings& settings);

    std::vector<driver::DeviceInfo> ListDevices() override;
    FT_STATUS Open(int deviceIndex, FT_HANDLE* handle) override;
    FT_STATUS SetTimeouts(FT_HANDLE handle, DWORD readMs, DWORD writeMs) override;
    FT_STATUS Purge(FT_HANDLE handle, DWORD mask) override;
    FT_STATUS GetQueueStatus(FT_HANDLE handle, DWORD* bytesWaiting) override;
    FT_STATUS Read(FT_HANDLE handle, void* buffer, DWORD wanted, DWORD* bytesRead) override;
    FT_STATUS Write(FT_HANDLE handle, const void* buffer, DWORD count, DWORD* bytesWritten) override;
    FT_STATUS EeProgram(FT_HANDLE handle, const FT_PROGRAM_DATA& data) override;
    FT_STATUS EeReadImage(FT_HANDLE handle, std::vector<std::uint8_t>& image) override;
    FT_STATUS EeWriteImage(FT_HANDLE handle, const std::vector<std::uint8_t>& image) override;

    BoardFirmware& Board() { return *board_; }
    // The record last given to EeProgram, as it was given.
    const std::optional<driver::EeRecord>& LastProgrammed() const { return programmed_; }
    // The one EEPROM both channels share.
    const eeprom::Image& Eeprom() const { return eeprom_; }
    void SetEeprom(eeprom::Image image) { eeprom_ = std::move(image); }

private:
    struct Channel {
        BoardFirmware* board = nullptr;  // null: nothing is connected
        bool open = false;
        DWORD readTimeoutMs = 0;  // 0: a read returns what is there at once
        DWORD writeTimeoutMs = 0;
    };

    Channel* Find(FT_HANDLE handle);

    std::unique_ptr<BoardFirmware> board_;
    // Links on several threads open their channels at once (quillane-cli
    // test): the two channels' open flags are taken and read under it.
    std::mutex openMutex_;
    Channel channels_[2];
    std::optional<driver::EeRecord> programmed_;
    eeprom::Image eeprom_ = FactoryEepromImage();
};

}  // namespace sim
