#pragma once
// The FTDI driver operations the board link calls, declared here from what the
// link expects of them. Each call dispatches to the backend installed at
// start-up (a real chip or the simulated board).

#include <cstdint>

using DWORD = std::uint32_t;
using WORD = std::uint16_t;
using UCHAR = std::uint8_t;
using FT_STATUS = DWORD;
using FT_HANDLE = void*;

// 0 is success; every other value is failure and callers treat them alike.
inline constexpr FT_STATUS FT_OK = 0;
inline constexpr FT_STATUS FT_INVALID_HANDLE = 1;
inline constexpr FT_STATUS FT_DEVICE_NOT_FOUND = 2;
inline constexpr FT_STATUS FT_DEVICE_NOT_OPENED = 3;
inline constexpr FT_STATUS FT_IO_ERROR = 4;
inline constexpr FT_STATUS FT_INSUFFICIENT_RESOURCES = 5;
inline constexpr FT_STATUS FT_INVALID_PARAMETER = 6;
inline constexpr FT_STATUS FT_EEPROM_READ_FAILED = 11;
inline constexpr FT_STATUS FT_EEPROM_WRITE_FAILED = 12;

inline constexpr DWORD FT_PURGE_RX = 1;

// EEPROM record, version 1: the dual-channel fields end with BIsVCP.
struct FT_PROGRAM_DATA {
    DWORD Signature1;
    DWORD Signature2;
    DWORD Version;
    WORD VendorId;
    WORD ProductId;
    const char* Manufacturer;
    const char* ManufacturerId;
    const char* Description;
    const char* SerialNumber;
    WORD MaxPower;
    WORD PnP;
    WORD SelfPowered;
    WORD RemoteWakeup;
    UCHAR Rev4;
    UCHAR IsoIn;
    UCHAR IsoOut;
    UCHAR PullDownEnable;
    UCHAR SerNumEnable;
    UCHAR USBVersionEnable;
    WORD USBVersion;
    UCHAR Rev5;
    UCHAR IsoInA;
    UCHAR IsoInB;
    UCHAR IsoOutA;
    UCHAR IsoOutB;
    UCHAR PullDownEnable5;
    UCHAR SerNumEnable5;
    UCHAR USBVersionEnable5;
    WORD USBVersion5;
    UCHAR AIsHighCurrent;
    UCHAR BIsHighCurrent;
    UCHAR IFAIsFifo;
    UCHAR IFAIsFifoTar;
    UCHAR IFAIsFastSer;
    UCHAR AIsVCP;
    UCHAR IFBIsFifo;
    UCHAR IFBIsFifoTar;
    UCHAR IFBIsFastSer;
    UCHAR BIsVCP;
};

inline constexpr DWORD FT_OPEN_BY_SERIAL_NUMBER = 1;
inline constexpr DWORD FT_OPEN_BY_LOCATION = 4;

// The largest EEPROM image a chip holds, in bytes.
inline constexpr DWORD FT_EE_MAX_IMAGE_SIZE = 256;

// On failure FT_Open leaves *handle null.
FT_STATUS FT_Open(int deviceIndex, FT_HANDLE* handle);
// Opens the channel `where` names: with FT_OPEN_BY_SERIAL_NUMBER the chip's
// serial number and channel ("FTEMU001:B"), with FT_OPEN_BY_LOCATION its USB
// port path and channel ("1-2.3:B"). FT_DEVICE_NOT_FOUND when no channel or
// more than one matches; on failure *handle is left null.
FT_STATUS FT_OpenEx(const char* where, DWORD flags, FT_HANDLE* handle);
FT_STATUS FT_SetTimeouts(FT_HANDLE handle, DWORD readTimeoutMs, DWORD writeTimeoutMs);
FT_STATUS FT_Purge(FT_HANDLE handle, DWORD mask);
FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, DWORD* bytesWaiting);
// Returns when `wanted` bytes have arrived or the read time-out ran out; a
// time-out is still FT_OK, with *bytesRead smaller than wanted.
FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, DWORD wanted, DWORD* bytesRead);
// A write that runs out of the write time-out is still FT_OK, with
// *bytesWritten the bytes that went out; other failures are not.
FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, DWORD count, DWORD* bytesWritten);
FT_STATUS FT_EE_Program(FT_HANDLE handle, const FT_PROGRAM_DATA* data);

// Beside the operations above, the chip's EEPROM as FTDI's driver also offers
// it: the image byte for byte as the chip holds it (FT_INSUFFICIENT_RESOURCES
// with the size needed in *bytesRead when `size` is too small), and an image
// written back whole and read back to verify it. Only FT_EEPROM_WRITE_FAILED
// from FT_EE_WriteImage means the write started (the EEPROM may hold part of
// the image); any other failure refused it before anything was written.
FT_STATUS FT_EE_ReadImage(FT_HANDLE handle, void* buffer, DWORD size, DWORD* bytesRead);
FT_STATUS FT_EE_WriteImage(FT_HANDLE handle, const void* image, DWORD size);

namespace driver {

struct DeviceInfo;
struct DeviceSelector;

// Opens the one device `selector` names, resolved in the backend's one look
// at its device list, and gives that device's record in *opened: no text
// to parse, no second list. Fails as FT_Open and FT_OpenEx do.
FT_STATUS OpenDevice(const DeviceSelector& selector, FT_HANDLE* handle, DeviceInfo* opened);

}  // namespace driver
