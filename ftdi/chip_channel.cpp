#include "ftdi/chip_channel.h"

#include "driver/clock.h"
#include "ftdi/eeprom_image.h"
#include "ftdi/eeprom_programming.h"
#include "ftdi/error_report.h"

#include <libusb.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <utility>
#include <vector>

namespace ftdi {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr auto kPollPause = milliseconds(1);
// From the start of the drain's poll, how long a packet whose latency timer
// runs out may take to arrive: the poll's own millisecond, then USB delivery
// and the timer's millisecond steps.
constexpr auto kPollWindow = milliseconds(2);
// Bounds one queue-status call against a chip that never stops sending.
constexpr int kMaxPacketsPerDrain = 64;

// libftdi gives its control requests the same time-outs as its bulk
// transfers; 0 would let them wait for ever, so that keeps libftdi's own.
constexpr int kLibftdiDefaultTimeoutMs = 5000;

int TransferTimeout(DWORD ms) {
    return ms == 0 ? kLibftdiDefaultTimeoutMs : static_cast<int>(std::min<DWORD>(ms, INT_MAX));
}

int MillisecondsLeft(driver::Clock::TimePoint deadline, driver::Clock::TimePoint now) {
    if (now >= deadline) return 0;
    return static_cast<int>(std::chrono::ceil<milliseconds>(deadline - now).count());
}

}  // namespace

ChipChannel::ChipChannel(Context context, std::string name) : context_(std::move(context)), name_(std::move(name)) {}

ChipChannel::~ChipChannel() { ftdi_usb_close(context_.get()); }

FT_STATUS ChipChannel::SetTimeouts(DWORD readMs, DWORD writeMs) {
    if (lost_) return FT_IO_ERROR;
    readTimeoutMs_ = readMs;
    // libftdi has no setters for them.
    context_->usb_read_timeout = TransferTimeout(readMs);
    context_->usb_write_timeout = TransferTimeout(writeMs);
    return FT_OK;
}

FT_STATUS ChipChannel::Purge(DWORD mask) {
    if (lost_) return FT_IO_ERROR;
    if ((mask & FT_PURGE_RX) == 0) return FT_OK;
    received_.clear();
    const int status = ftdi_tciflush(context_.get());
    emptiedByPurge_ = status == 0;
    if (status == 0) return FT_OK;
    Fail("purging the receive buffer of", LibftdiError(context_.get(), status));
    return FT_IO_ERROR;
}

FT_STATUS ChipChannel::GetQueueStatus(DWORD* bytesWaiting) {
    if (lost_ || !Drain()) return FT_IO_ERROR;
    *bytesWaiting = static_cast<DWORD>(received_.size());
    return FT_OK;
}

FT_STATUS ChipChannel::Read(void* buffer, DWORD wanted, DWORD* bytesRead) {
    if (lost_) return FT_IO_ERROR;
    driver::Clock& clock = driver::CurrentClock();
    const auto deadline = clock.Now() + milliseconds(readTimeoutMs_);
    // libftdi's read returns as soon as the chip has nothing, so wait here.
    while (received_.size() < wanted) {
        const int moved = Poll(MillisecondsLeft(deadline, clock.Now()));
        if (moved < 0) return FT_IO_ERROR;
        if (moved > 0) continue;
        const auto now = clock.Now();
        if (now >= deadline) break;
        clock.SleepFor(std::min<microseconds>(kPollPause, std::chrono::ceil<microseconds>(deadline - now)));
    }
    const auto count = static_cast<std::ptrdiff_t>(std::min<std::size_t>(wanted, received_.size()));
    std::copy_n(received_.begin(), count, static_cast<std::uint8_t*>(buffer));
    received_.erase(received_.begin(), received_.begin() + count);
    *bytesRead = static_cast<DWORD>(count);
    return FT_OK;
}

// libftdi's write turns every libusb failure into -1, a time-out included,
// and drops the count of a transfer cut short. The driver's write instead
// reports a time-out as success with the bytes that went out, so the bulk
// transfers are made here, in libftdi's chunks to libftdi's endpoint.
FT_STATUS ChipChannel::Write(const void* buffer, DWORD count, DWORD* bytesWritten) {
    if (lost_) return FT_IO_ERROR;
    if (count > INT_MAX) return FT_INVALID_PARAMETER;
    ftdi_context* context = context_.get();
    auto* bytes = static_cast<unsigned char*>(const_cast<void*>(buffer));  // libusb's type; OUT never writes to it
    const int size = static_cast<int>(count);
    int sent = 0;
    while (sent < size) {
        const int chunk = std::min(size - sent, static_cast<int>(context->writebuffer_chunksize));
        int moved = 0;
        const int status = libusb_bulk_transfer(context->usb_dev, static_cast<unsigned char>(context->in_ep),
                                                bytes + sent, chunk, &moved, context->usb_write_timeout);
        sent += moved;
        if (status < 0 && status != LIBUSB_ERROR_TIMEOUT) {
            Fail("writing to", "USB bulk write failed (libusb error " + std::to_string(status) + ")");
            return FT_IO_ERROR;
        }
        if (status == LIBUSB_ERROR_TIMEOUT || moved == 0) break;
    }
    *bytesWritten = static_cast<DWORD>(sent);
    return FT_OK;
}

FT_STATUS ChipChannel::EeProgram(const FT_PROGRAM_DATA& data) {
    if (lost_) return FT_IO_ERROR;
    const common::Status programmed = ProgramEeprom(context_.get(), data);
    if (programmed) return FT_OK;
    Fail("programming the EEPROM of", programmed.error());
    return FT_EEPROM_WRITE_FAILED;
}

FT_STATUS ChipChannel::EeReadImage(std::vector<std::uint8_t>& image) {
    if (lost_) return FT_IO_ERROR;
    common::Result<std::vector<std::uint8_t>> read = ReadEepromImage(context_.get());
    if (read) {
        image = std::move(*read);
        return FT_OK;
    }
    Fail("reading the EEPROM of", read.error());
    return FT_EEPROM_READ_FAILED;
}

FT_STATUS ChipChannel::EeWriteImage(const std::vector<std::uint8_t>& image) {
    if (lost_) return FT_IO_ERROR;
    if (const common::Status fits = CheckEepromImage(context_.get(), image); !fits) {
        Fail("writing the EEPROM image of", fits.error());
        return FT_INVALID_PARAMETER;  // refused before anything was erased
    }
    const common::Status written = WriteEepromImage(context_.get(), image);
    if (written) return FT_OK;
    Fail("writing the EEPROM image of", written.error());
    return FT_EEPROM_WRITE_FAILED;
}

// Moves at most one USB packet from the chip into the receive buffer and
// returns how many bytes it held, 0 when the chip had nothing within
// `timeoutMs`, or -1 on failure. The read chunk is one packet (set at open),
// so a read that times out has received nothing that could be lost.
int ChipChannel::Poll(int timeoutMs) {
    ftdi_context* context = context_.get();
    // The short wait is for this bulk read only: control requests that come
    // later (modem status, EEPROM) keep the connection's read time-out.
    const int connectionTimeout = context->usb_read_timeout;
    context->usb_read_timeout = std::max(timeoutMs, 1);  // libusb takes 0 as "wait for ever"
    unsigned char first = 0;
    emptiedByPurge_ = false;
    const auto asked = driver::CurrentClock().Now();
    const int got = ftdi_read_data(context, &first, 1);
    context->usb_read_timeout = connectionTimeout;
    if (got == LIBUSB_ERROR_TIMEOUT) return 0;  // the chip sent no packet: its timer runs on
    if (got >= 0) lastPacketAsked_ = asked;     // a packet, if only the modem status
    if (got == 0) return 0;
    if (got < 0) {
        Fail("reading from", LibftdiError(context, got));
        return -1;
    }
    received_.push_back(first);
    // The rest of that packet waits in libftdi's buffer; asking for exactly
    // that much takes it without another USB transfer.
    std::vector<unsigned char> rest(context->readbuffer_remaining);
    if (!rest.empty()) ftdi_read_data(context, rest.data(), static_cast<int>(rest.size()));
    received_.insert(received_.end(), rest.begin(), rest.end());
    return 1 + static_cast<int>(rest.size());
}

// Takes in whatever the chip holds right now. Right after a purge the chip
// holds only what the board sent since, less than a packet, and it sends
// that only once its latency timer runs out: until then, asking would only
// wait out the poll.
bool ChipChannel::Drain() {
    if (emptiedByPurge_ && !LatencyTimerCanRunOut()) return true;
    for (int packet = 0; packet < kMaxPacketsPerDrain; ++packet) {
        const int moved = Poll(1);
        if (moved < 0) return false;
        if (moved == 0) return true;
    }
    return true;
}

// Whether the chip's latency timer can run out within a poll from now.
bool ChipChannel::LatencyTimerCanRunOut() {
    if (!lastPacketAsked_) return true;
    return driver::CurrentClock().Now() + kPollWindow >= *lastPacketAsked_ + milliseconds(kLatencyTimerMs);
}

// One line per failure. A chip that no longer answers even its modem status
// has gone; from then on every call fails quietly.
void ChipChannel::Fail(std::string_view action, const std::string& reason) {
    unsigned short modemStatus = 0;
    lost_ = ftdi_poll_modem_status(context_.get(), &modemStatus) < 0;
    const char* advice = lost_ ? "the chip no longer answers: was the board unplugged? plug it in and restart"
                               : "check that the board is powered and its firmware runs";
    ReportError(std::string(action) + " " + name_ + " failed: " + reason + "; " + advice);
}

}  // namespace ftdi
