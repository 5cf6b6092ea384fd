// Stands in for real chips on a build without chip support: the device list is
// empty, so every open fails.

#include "driver/real_backend.h"

namespace driver {
namespace {

class NoChipBackend final : public DriverBackend {
public:
    std::vector<DeviceInfo> ListDevices() override { return {}; }
    FT_STATUS Open(int, FT_HANDLE*) override { return FT_DEVICE_NOT_FOUND; }
    FT_STATUS SetTimeouts(FT_HANDLE, DWORD, DWORD) override { return FT_INVALID_HANDLE; }
    FT_STATUS Purge(FT_HANDLE, DWORD) override { return FT_INVALID_HANDLE; }
    FT_STATUS GetQueueStatus(FT_HANDLE, DWORD*) override { return FT_INVALID_HANDLE; }
    FT_STATUS Read(FT_HANDLE, void*, DWORD, DWORD*) override { return FT_INVALID_HANDLE; }
    FT_STATUS Write(FT_HANDLE, const void*, DWORD, DWORD*) override { return FT_INVALID_HANDLE; }
    FT_STATUS EeProgram(FT_HANDLE, const FT_PROGRAM_DATA&) override { return FT_INVALID_HANDLE; }
};

}  // namespace

std::unique_ptr<DriverBackend> MakeRealBackend() { return std::make_unique<NoChipBackend>(); }

}  // namespace driver
