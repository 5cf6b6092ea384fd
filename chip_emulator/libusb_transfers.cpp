// libusb's transfers: control requests and bulk transfers answered by the
// emulated chip, and string descriptors read through the control pipe as
// libusb reads them. The asynchronous calls are in libusb_async.cpp.

#include "chip_emulator/bulk_transfer.h"
#include "chip_emulator/libusb_api.h"
#include "chip_emulator/usb_bus.h"

#include <algorithm>
#include <cerrno>

namespace {

chip_emulator::EmulatedChip& ChipOf(libusb_device_handle* handle) { return *handle->device->chip; }

// libusb sets no errno of its own; on usbfs a synchronous transfer ends in
// its event loop reaping the handle until the kernel has no more, which
// leaves EAGAIN whatever the outcome, stall included (lsusb looks at errno
// after a stalled request and stays quiet for EPIPE or EAGAIN). A device
// that is gone fails at submission instead, with ENODEV.
int AsUsbfsLeavesErrno(int result) {
    errno = result == LIBUSB_ERROR_NO_DEVICE ? ENODEV : EAGAIN;
    return result;
}

int Control(libusb_device_handle* handle, uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
            unsigned char* data, uint16_t length) {
    return AsUsbfsLeavesErrno(ChipOf(handle).Control(requestType, request, value, index, data, length));
}

int GetStringDescriptor(libusb_device_handle* handle, uint8_t index, uint16_t language, unsigned char* data,
                        int length) {
    return Control(handle, LIBUSB_ENDPOINT_IN, LIBUSB_REQUEST_GET_DESCRIPTOR,
                   static_cast<uint16_t>(LIBUSB_DT_STRING << 8 | index), language, data, static_cast<uint16_t>(length));
}

}  // namespace

namespace chip_emulator {

int AcceptTransfer(libusb_device_handle* handle, unsigned char endpoint) {
    ApplyControls();
    EmulatedChip& chip = ChipOf(handle);
    if (!chip.Present()) return LIBUSB_ERROR_NO_DEVICE;
    const int interface = ChannelOfEndpoint(chip.Type(), endpoint);
    if (interface < 0 || chip.Claims().ClaimForTransfer(interface, handle) != LIBUSB_SUCCESS) return LIBUSB_ERROR_IO;
    return LIBUSB_SUCCESS;
}

BulkResult BulkTransfer(libusb_device_handle* handle, unsigned char endpoint, unsigned char* data, int length,
                        unsigned int timeoutMs) {
    const int accepted = AcceptTransfer(handle, endpoint);
    if (accepted != LIBUSB_SUCCESS) return {accepted, 0};
    EmulatedChip& chip = ChipOf(handle);
    if ((endpoint & LIBUSB_ENDPOINT_IN) != 0) return chip.BulkIn(endpoint, data, length, timeoutMs);
    chip.NoteWriteTimeout(timeoutMs);
    return chip.BulkOut(endpoint, data, length, timeoutMs);
}

}  // namespace chip_emulator

int libusb_control_transfer(libusb_device_handle* handle, uint8_t requestType, uint8_t request, uint16_t value,
                            uint16_t index, unsigned char* data, uint16_t length, unsigned int timeout) {
    chip_emulator::ApplyControls();
    ChipOf(handle).NoteControlTimeout(timeout);
    return Control(handle, requestType, request, value, index, data, length);
}

int libusb_bulk_transfer(libusb_device_handle* handle, unsigned char endpoint, unsigned char* data, int length,
                         int* transferred, unsigned int timeout) {
    const chip_emulator::BulkResult result = chip_emulator::BulkTransfer(handle, endpoint, data, length, timeout);
    *transferred = result.transferred;
    return result.status;
}

// The chip has bulk endpoints only.
int libusb_interrupt_transfer(libusb_device_handle* handle, unsigned char, unsigned char*, int, int* transferred,
                              unsigned int) {
    *transferred = 0;
    return ChipOf(handle).Present() ? LIBUSB_ERROR_IO : LIBUSB_ERROR_NO_DEVICE;
}

int libusb_clear_halt(libusb_device_handle* handle, unsigned char endpoint) {
    chip_emulator::EmulatedChip& chip = ChipOf(handle);
    if (!chip.Present()) return LIBUSB_ERROR_NO_DEVICE;
    if (chip_emulator::ChannelOfEndpoint(chip.Type(), endpoint) < 0) return LIBUSB_ERROR_NOT_FOUND;
    const int done = chip.Control(LIBUSB_RECIPIENT_ENDPOINT, LIBUSB_REQUEST_CLEAR_FEATURE, 0, endpoint,
                                            nullptr, 0);
    return done < 0 ? done : LIBUSB_SUCCESS;
}

// As libusb does it: the first language the chip lists, then the text in
// it, each UTF-16 character outside ASCII shown as '?'.
int libusb_get_string_descriptor_ascii(libusb_device_handle* handle, uint8_t index, unsigned char* data,
                                       int length) {
    if (index == 0 || length <= 0) return LIBUSB_ERROR_INVALID_PARAM;
    unsigned char buffer[255];
    int got = GetStringDescriptor(handle, 0, 0, buffer, sizeof buffer);
    if (got < 0) return got;
    if (got < 4) return LIBUSB_ERROR_IO;
    const auto language = static_cast<uint16_t>(buffer[2] | buffer[3] << 8);
    got = GetStringDescriptor(handle, index, language, buffer, sizeof buffer);
    if (got < 0) return got;
    if (buffer[1] != LIBUSB_DT_STRING || buffer[0] > got) return LIBUSB_ERROR_IO;
    int count = 0;
    for (int at = 2; at + 1 < buffer[0] && count < length - 1; at += 2) {
        data[count++] = buffer[at + 1] != 0 || (buffer[at] & 0x80) != 0 ? '?' : buffer[at];
    }
    data[count] = '\0';
    return count;
}
