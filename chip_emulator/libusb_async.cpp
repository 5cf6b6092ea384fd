// libusb's asynchronous transfers, as libftdi's ftdi_read_data_submit,
// ftdi_write_data_submit and ftdi_readstream use them: allocated, filled,
// submitted, then carried out one at a time, oldest first, when the
// program handles events, each by the same bulk transfer the synchronous
// call makes (so with its waits), and its callback called on the program's
// thread. A cancelled transfer completes as cancelled at the next event.

#include "chip_emulator/bulk_transfer.h"
#include "chip_emulator/emulator_clock.h"
#include "chip_emulator/libusb_api.h"
#include "chip_emulator/usb_bus.h"

#include <sys/time.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <vector>

namespace {

struct Submitted {
    libusb_transfer* transfer;
    bool cancelled = false;
};

// Submitted transfers, oldest first. Programs may submit on one thread and
// handle events on another.
class TransferQueue {
public:
    bool Contains(const libusb_transfer* transfer) {
        const std::lock_guard<std::mutex> lock(mutex_);
        return Find(transfer) != queue_.end();
    }
    void Push(libusb_transfer* transfer) {
        const std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back({transfer});
    }
    bool Cancel(const libusb_transfer* transfer) {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto found = Find(transfer);
        if (found == queue_.end() || found->cancelled) return false;
        found->cancelled = true;
        return true;
    }
    void Remove(const libusb_transfer* transfer) {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto found = Find(transfer);
        if (found != queue_.end()) queue_.erase(found);
        abandoned_.erase(std::remove(abandoned_.begin(), abandoned_.end(), transfer), abandoned_.end());
    }
    // Those of a handle that closes leave the queue: libusb leaves them
    // undefined, and ftdi_readstream leaves its last ones behind. They are
    // kept, never carried out, as the program may still free them.
    void Abandon(const libusb_device_handle* handle) {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = queue_.begin(); it != queue_.end();) {
            if (it->transfer->dev_handle != handle) {
                ++it;
                continue;
            }
            abandoned_.push_back(it->transfer);
            it = queue_.erase(it);
        }
    }
    // The oldest, taken off the queue; null transfer when there is none.
    Submitted Pop() {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (queue_.empty()) return {nullptr};
        const Submitted oldest = queue_.front();
        queue_.pop_front();
        return oldest;
    }

private:
    std::deque<Submitted>::iterator Find(const libusb_transfer* transfer) {
        return std::find_if(queue_.begin(), queue_.end(),
                            [&](const Submitted& submitted) { return submitted.transfer == transfer; });
    }

    std::mutex mutex_;
    std::deque<Submitted> queue_;
    std::vector<const libusb_transfer*> abandoned_;
};

TransferQueue& Queue() {
    static TransferQueue queue;
    return queue;
}

libusb_transfer_status StatusOf(int result) {
    switch (result) {
    case LIBUSB_SUCCESS: return LIBUSB_TRANSFER_COMPLETED;
    case LIBUSB_ERROR_TIMEOUT: return LIBUSB_TRANSFER_TIMED_OUT;
    case LIBUSB_ERROR_PIPE: return LIBUSB_TRANSFER_STALL;
    case LIBUSB_ERROR_NO_DEVICE: return LIBUSB_TRANSFER_NO_DEVICE;
    case LIBUSB_ERROR_OVERFLOW: return LIBUSB_TRANSFER_OVERFLOW;
    default: return LIBUSB_TRANSFER_ERROR;
    }
}

void Complete(const Submitted& submitted) {
    libusb_transfer* transfer = submitted.transfer;
    transfer->actual_length = 0;
    transfer->status = LIBUSB_TRANSFER_CANCELLED;
    if (!submitted.cancelled) {
        const chip_emulator::BulkResult result = chip_emulator::BulkTransfer(
            transfer->dev_handle, transfer->endpoint, transfer->buffer, transfer->length, transfer->timeout);
        transfer->actual_length = result.transferred;
        transfer->status = StatusOf(result.status);
    }
    // The callback may free or submit the transfer again: what is to be
    // done after it is read before it.
    const bool freeAfter = (transfer->flags & LIBUSB_TRANSFER_FREE_TRANSFER) != 0;
    if (transfer->callback != nullptr) transfer->callback(transfer);
    if (freeAfter) libusb_free_transfer(transfer);
}

// Carries out the oldest transfer; with none, waits out `timeout` (none:
// returns at once, as nothing could then end the wait).
int HandleOneEvent(const timeval* timeout, const int* completed) {
    chip_emulator::ApplyControls();
    if (completed != nullptr && *completed != 0) return LIBUSB_SUCCESS;
    const Submitted oldest = Queue().Pop();
    if (oldest.transfer != nullptr) {
        Complete(oldest);
        return LIBUSB_SUCCESS;
    }
    if (timeout != nullptr)
        chip_emulator::SleepFor(std::chrono::seconds(timeout->tv_sec) + std::chrono::microseconds(timeout->tv_usec));
    return LIBUSB_SUCCESS;
}

}  // namespace

void chip_emulator::AbandonTransfers(const libusb_device_handle* handle) { Queue().Abandon(handle); }

libusb_transfer* libusb_alloc_transfer(int isoPackets) {
    if (isoPackets < 0) return nullptr;
    const std::size_t size =
        sizeof(libusb_transfer) + static_cast<std::size_t>(isoPackets) * sizeof(libusb_iso_packet_descriptor);
    auto* transfer = static_cast<libusb_transfer*>(std::calloc(1, size));
    if (transfer != nullptr) transfer->num_iso_packets = isoPackets;
    return transfer;
}

// As libusb's, which frees the buffer with free() when asked to.
void libusb_free_transfer(libusb_transfer* transfer) {
    if (transfer == nullptr) return;
    Queue().Remove(transfer);
    if ((transfer->flags & LIBUSB_TRANSFER_FREE_BUFFER) != 0) std::free(transfer->buffer);
    std::free(transfer);
}

// The chip has bulk endpoints only.
int libusb_submit_transfer(libusb_transfer* transfer) {
    if (transfer->type != LIBUSB_TRANSFER_TYPE_BULK) return LIBUSB_ERROR_NOT_SUPPORTED;
    if (Queue().Contains(transfer)) return LIBUSB_ERROR_BUSY;
    const int accepted = chip_emulator::AcceptTransfer(transfer->dev_handle, transfer->endpoint);
    if (accepted == LIBUSB_SUCCESS) Queue().Push(transfer);
    return accepted;
}

int libusb_cancel_transfer(libusb_transfer* transfer) {
    return Queue().Cancel(transfer) ? LIBUSB_SUCCESS : LIBUSB_ERROR_NOT_FOUND;
}

int libusb_handle_events(libusb_context*) { return HandleOneEvent(nullptr, nullptr); }

int libusb_handle_events_completed(libusb_context*, int* completed) { return HandleOneEvent(nullptr, completed); }

int libusb_handle_events_timeout(libusb_context*, timeval* timeout) { return HandleOneEvent(timeout, nullptr); }

int libusb_handle_events_timeout_completed(libusb_context*, timeval* timeout, int* completed) {
    return HandleOneEvent(timeout, completed);
}
