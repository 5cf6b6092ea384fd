/*
 * Answers driver calls on a handle by passing them to a board object. The handle Open gives out is
 * the address of one of two Channel entries, and the later calls look it up with Find, so one that
 * is unknown or not opened yet ends as FT_INVALID_HANDLE. Only entry 1 has a board pointer; entry
 * 0 accepts writes and yields no bytes. Each entry keeps its own time-outs, which stay 0 until
 * SetTimeouts, while both share one EEPROM image: what is programmed through one channel reads
 * back through the other.
 */
#include "sim/simulated_backend.h"

#include "driver/clock.h"

#include <chrono>

namespace sim {
namespace {

using Microseconds = BoardFirmware::Microseconds;

// As the driver reads: until it has all it wants, or the deadline passes
// before more comes out, which a short read waits for in full.
std::size_t Collect(BoardFirmware& board, std::uint8_t* buffer, std::size_t wanted, Microseconds deadline) {
    std::size_t got = 0;
    while (true) {
        // Taking comes before waiting, so bytes already out are returned even when the deadline
        // has passed. With 3 wanted, 1 out and 2 due in time, the first pass gets 1, AwaitOutput
        // returns true and the second pass gets the other 2.
        got += board.Take(buffer + got, wanted - got);
        if (got == wanted || !board.AwaitOutput(deadline)) return got;
    }
}

}  // namespace

// The record keeps the pointer, not a copy of the text: `serialNumber` must not be null and must
// outlive the record's use.
FT_PROGRAM_DATA FactoryEepromRecord(const char* serialNumber) {
    FT_PROGRAM_DATA data{};
    data.VendorId = 0x0403;
    data.ProductId = 0x6010;
    data.Manufacturer = "Torvane Design";
    data.ManufacturerId = "QX";
    data.Description = "Torvane-2C";
    data.SerialNumber = serialNumber;
    data.MaxPower = 100;
    data.PnP = 1;
    data.SerNumEnable5 = serialNumber[0] != '\0';
    data.AIsVCP = data.BIsVCP = 1;
    return data;
}

eeprom::Image FactoryEepromImage() { return *eeprom::EncodeImage(FactoryEepromRecord("SIM0001"), 0x56); }

// The channel only borrows the board; board_ owns it. Entry 0 keeps its null pointer, which the
// calls below take as nothing connected.
SimulatedBackend::SimulatedBackend(const BoardSettings& settings) : board_(MakeFirmware(settings)) {
    channels_[1].board = board_.get();
}

std::vector<driver::DeviceInfo> SimulatedBackend::ListDevices() {
    constexpr std::uint16_t kRelease = 0x0500;  // an FT2232D's
    // The list is fixed text: a serial number programmed later shows in the EEPROM, not here.
    if (board_->Settings().absent) return {};
    return {
        {0, "FT2232D", 'A', "SIM0001", "Torvane-2C A", "1-1", true, kRelease, true},
        {1, "FT2232D", 'B', "SIM0001", "Torvane-2C B", "1-1", true, kRelease, true},
    };
}

// Compares addresses and never dereferences the handle, so a null or foreign one gives nullptr.
// The lock ends on return, so a waiting Read does not hold up the other channel's Open.
SimulatedBackend::Channel* SimulatedBackend::Find(FT_HANDLE handle) {
    const std::lock_guard lock(openMutex_);
    for (Channel& channel : channels_) {
        if (handle == &channel && channel.open) return &channel;
    }
    return nullptr;
}

FT_STATUS SimulatedBackend::Open(int deviceIndex, FT_HANDLE* handle) {
    if (board_->Settings().absent || deviceIndex < 0 || deviceIndex > 1) return FT_DEVICE_NOT_FOUND;
    Channel& channel = channels_[deviceIndex];
    const std::lock_guard lock(openMutex_);
    // A channel opens once; a second open is refused and leaves *handle as it was.
    if (channel.open) return FT_DEVICE_NOT_OPENED;
    channel.open = true;
    // The simulated board sets its exchange count to 0 here, which makes the first write after it
    // exchange 1.
    if (channel.board != nullptr) channel.board->Open();
    *handle = &channel;
    return FT_OK;
}

FT_STATUS SimulatedBackend::SetTimeouts(FT_HANDLE handle, DWORD readMs, DWORD writeMs) {
    Channel* channel = Find(handle);
    if (channel == nullptr) return FT_INVALID_HANDLE;
    channel->readTimeoutMs = readMs;
    channel->writeTimeoutMs = writeMs;
    return FT_OK;
}

FT_STATUS SimulatedBackend::Purge(FT_HANDLE handle, DWORD mask) {
    Channel* channel = Find(handle);
    if (channel == nullptr) return FT_INVALID_HANDLE;
    // Only the receive side has anything to drop: Write hands its bytes to the board at once and
    // keeps no queue.
    if ((mask & FT_PURGE_RX) != 0 && channel->board != nullptr) channel->board->DiscardOutput();
    return FT_OK;
}

FT_STATUS SimulatedBackend::GetQueueStatus(FT_HANDLE handle, DWORD* bytesWaiting) {
    Channel* channel = Find(handle);
    if (channel == nullptr) return FT_INVALID_HANDLE;
    *bytesWaiting = channel->board != nullptr ? static_cast<DWORD>(channel->board->Available()) : 0;
    return FT_OK;
}

FT_STATUS SimulatedBackend::Read(FT_HANDLE handle, void* buffer, DWORD wanted, DWORD* bytesRead) {
    Channel* channel = Find(handle);
    if (channel == nullptr) return FT_INVALID_HANDLE;
    // Fixed once, before the first wait, so bytes trickling in do not extend it: with a 500 ms
    // time-out, a byte at 400 ms leaves 100 ms for the rest.
    const Microseconds deadline = DriverTime() + std::chrono::milliseconds(channel->readTimeoutMs);
    const std::size_t got =
        channel->board != nullptr ? Collect(*channel->board, static_cast<std::uint8_t*>(buffer), wanted, deadline) : 0;
    *bytesRead = static_cast<DWORD>(got);
    // A short read costs the whole time-out, as it does on the wire.
    if (got < wanted) SleepUntil(deadline);
    // A time-out is no error status; the caller has to compare *bytesRead with what it wanted.
    return FT_OK;
}

FT_STATUS SimulatedBackend::Write(FT_HANDLE handle, const void* buffer, DWORD count, DWORD* bytesWritten) {
    Channel* channel = Find(handle);
    if (channel == nullptr) return FT_INVALID_HANDLE;
    if (channel->board == nullptr) {
        *bytesWritten = count;  // channel A: the bytes go out and nobody listens
        return FT_OK;
    }
    switch (channel->board->Write(static_cast<const std::uint8_t*>(buffer), count)) {
    // A refused write leaves *bytesWritten untouched, so the status must be looked at first.
    case WriteMode::Refuse: return FT_IO_ERROR;
    case WriteMode::Timeout:
        // Nothing went out before the write time-out ran out: the driver
        // reports that with success and the count it managed, here none.
        driver::CurrentClock().SleepFor(std::chrono::milliseconds(channel->writeTimeoutMs));
        *bytesWritten = 0;
        return FT_OK;
    case WriteMode::Ok: break;
    }
    // Otherwise the board took every byte at once.
    *bytesWritten = count;
    return FT_OK;
}

FT_STATUS SimulatedBackend::EeProgram(FT_HANDLE handle, const FT_PROGRAM_DATA& data) {
    if (Find(handle) == nullptr) return FT_INVALID_HANDLE;
    if (board_->Settings().refuseEeprom) return FT_EEPROM_WRITE_FAILED;
    if (data.Manufacturer == nullptr || data.ManufacturerId == nullptr || data.Description == nullptr ||
        data.SerialNumber == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    // The EEPROM keeps its type, as the real chip's programming does.
    common::Result<eeprom::Image> image = eeprom::EncodeImage(data, eeprom::KeptEepromType(eeprom_));
    if (!image) return FT_INVALID_PARAMETER;
    // Reached only when the encoding worked: a record that fails leaves both the image and
    // LastProgrammed as they were.
    eeprom_ = std::move(*image);
    programmed_ = driver::CopyRecord(data);
    return FT_OK;
}

FT_STATUS SimulatedBackend::EeReadImage(FT_HANDLE handle, std::vector<std::uint8_t>& image) {
    if (Find(handle) == nullptr) return FT_INVALID_HANDLE;
    if (board_->Settings().unreadableEeprom) return FT_EEPROM_READ_FAILED;
    image = eeprom_;
    return FT_OK;
}

FT_STATUS SimulatedBackend::EeWriteImage(FT_HANDLE handle, const std::vector<std::uint8_t>& image) {
    if (Find(handle) == nullptr) return FT_INVALID_HANDLE;
    if (board_->Settings().refuseEeprom) return FT_EEPROM_WRITE_FAILED;
    if (image.size() != eeprom_.size()) return FT_INVALID_PARAMETER;
    // LastProgrammed is left alone, so after a raw image write it can differ from what the EEPROM
    // holds.
    eeprom_ = image;
    return FT_OK;
}

}  // namespace sim
