// The libusb-1.0 functions libftdi1 calls (nm -D --undefined-only on its
// library), and the few the backend calls itself, answered by the emulated
// chip. Preloaded, these take the place of libusb's own.

#include "chip_emulator/libusb_api.h"
#include "chip_emulator/usb_bus.h"
#include "chip_emulator/usb_descriptors.h"

#include <algorithm>

namespace {

// The handle's reference on the device, taken in libusb_open, is what lets this be followed after
// an unplug.
chip_emulator::EmulatedChip& ChipOf(libusb_device_handle* handle) { return *handle->device->chip; }

// Endpoints 0x81 and 0x02 are channel A, 0x83 and 0x04 channel B.
int ChannelOfEndpoint(unsigned char endpoint) { return (endpoint & 0x0F) <= 2 ? 0 : 1; }

}  // namespace

int libusb_init(libusb_context** context) {
    if (context != nullptr) *context = new libusb_context{};
    return LIBUSB_SUCCESS;
}

void libusb_exit(libusb_context* context) { delete context; }

ssize_t libusb_get_device_list(libusb_context*, libusb_device*** list) {
    const std::vector<libusb_device*>& devices = chip_emulator::PluggedDevices();
    *list = new libusb_device*[devices.size() + 1]{};
    for (std::size_t i = 0; i < devices.size(); ++i) {
        // One reference for each listed device, which libusb_free_device_list drops again when
        // asked to; the extra zeroed slot stays null and stops its loop.
        chip_emulator::Reference(devices[i]);
        (*list)[i] = devices[i];
    }
    return static_cast<ssize_t>(devices.size());
}

void libusb_free_device_list(libusb_device** list, int unreferenceDevices) {
    if (list == nullptr) return;
    for (libusb_device** device = list; unreferenceDevices != 0 && *device != nullptr; ++device) {
        chip_emulator::Unreference(*device);
    }
    delete[] list;
}

libusb_device* libusb_ref_device(libusb_device* device) {
    chip_emulator::Reference(device);
    return device;
}

void libusb_unref_device(libusb_device* device) {
    if (device != nullptr) chip_emulator::Unreference(device);
}

// Descriptors are the ones read when the chip was plugged in, so they can
// still be read once it is gone, as with libusb.
int libusb_get_device_descriptor(libusb_device* device, libusb_device_descriptor* descriptor) {
    *descriptor = chip_emulator::DeviceDescriptor(device->chip->Type(), device->chip->Identity());
    return LIBUSB_SUCCESS;
}

int libusb_get_config_descriptor(libusb_device* device, uint8_t index, libusb_config_descriptor** config) {
    if (index != 0) return LIBUSB_ERROR_NOT_FOUND;
    *config = chip_emulator::NewConfigDescriptor(device->chip->Type(), device->chip->Identity());
    return LIBUSB_SUCCESS;
}

void libusb_free_config_descriptor(libusb_config_descriptor* config) {
    if (config != nullptr) chip_emulator::DeleteConfigDescriptor(config);
}

uint8_t libusb_get_bus_number(libusb_device* device) { return device->bus; }

uint8_t libusb_get_device_address(libusb_device* device) { return device->address; }

// Every emulated chip sits on a port of the root hub.
uint8_t libusb_get_port_number(libusb_device* device) { return device->port; }

int libusb_get_port_numbers(libusb_device* device, uint8_t* ports, int length) {
    // A chip right on the root hub has a path of one port, so a buffer of one byte suffices and
    // the returned count is 1.
    if (length < 1) return LIBUSB_ERROR_OVERFLOW;
    ports[0] = device->port;
    return 1;
}

int libusb_open(libusb_device* device, libusb_device_handle** handle) {
    chip_emulator::EmulatedChip& chip = *device->chip;
    // A device pointer from an earlier list may outlive its chip's unplugging, so presence is
    // tested before permission.
    if (!chip.Present()) return LIBUSB_ERROR_NO_DEVICE;
    if (chip.Options().openDenied) return LIBUSB_ERROR_ACCESS;
    // The handle takes its own reference, so the caller may free the device list right after
    // opening; libusb_close gives it back.
    chip_emulator::Reference(device);
    chip.CountHandle(+1);
    *handle = new libusb_device_handle{device};
    return LIBUSB_SUCCESS;
}

void libusb_close(libusb_device_handle* handle) {
    if (handle == nullptr) return;
    // Works without a presence test, so handles of unplugged chips can be closed too. Claims and
    // the handle count go first, as both are reached through the device, whose reference is
    // dropped next; the handle itself is deleted last because that step still reads
    // handle->device.
    ChipOf(handle).Claims().ReleaseAll(handle);
    ChipOf(handle).CountHandle(-1);
    chip_emulator::Unreference(handle->device);
    delete handle;
}

int libusb_get_configuration(libusb_device_handle* handle, int* configuration) {
    if (!ChipOf(handle).Present()) return LIBUSB_ERROR_NO_DEVICE;
    *configuration = 1;  // set by the kernel when the chip was plugged in
    return LIBUSB_SUCCESS;
}

int libusb_set_configuration(libusb_device_handle* handle, int configuration) {
    if (!ChipOf(handle).Present()) return LIBUSB_ERROR_NO_DEVICE;
    return configuration == 1 ? LIBUSB_SUCCESS : LIBUSB_ERROR_NOT_FOUND;
}

int libusb_detach_kernel_driver(libusb_device_handle* handle, int interface) {
    if (!ChipOf(handle).Present()) return LIBUSB_ERROR_NO_DEVICE;
    return ChipOf(handle).Claims().DetachKernelDriver(interface);
}

int libusb_set_auto_detach_kernel_driver(libusb_device_handle* handle, int enable) {
    // Just stored: it takes effect at a later libusb_claim_interface, so changing it does not
    // touch claims already made.
    handle->autoDetach = enable != 0;
    return LIBUSB_SUCCESS;
}

int libusb_claim_interface(libusb_device_handle* handle, int interface) {
    if (!ChipOf(handle).Present()) return LIBUSB_ERROR_NO_DEVICE;
    // The handle's address is the owner's identity, so two handles on one chip compete for an
    // interface as two programs would.
    return ChipOf(handle).Claims().Claim(interface, handle, handle->autoDetach);
}

int libusb_release_interface(libusb_device_handle* handle, int interface) {
    if (!ChipOf(handle).Present()) return LIBUSB_ERROR_NO_DEVICE;
    return ChipOf(handle).Claims().Release(interface, handle);
}

int libusb_control_transfer(libusb_device_handle* handle, uint8_t requestType, uint8_t request, uint16_t value,
                            uint16_t index, unsigned char* data, uint16_t length, unsigned int timeout) {
    // Noted before the request is carried out, so time-outs of failed transfers count as well.
    ChipOf(handle).NoteControlTimeout(timeout);
    return ChipOf(handle).Control(requestType, request, value, index, data, length);
}

int libusb_bulk_transfer(libusb_device_handle* handle, unsigned char endpoint, unsigned char* data, int length,
                         int* transferred, unsigned int timeout) {
    *transferred = 0;
    chip_emulator::EmulatedChip& chip = ChipOf(handle);
    // The low four bits are the endpoint number: 0x83 gives 3, hence channel 1, and 0x02 gives 2,
    // hence channel 0. The direction is bit 0x80, tested separately below.
    const int channel = ChannelOfEndpoint(endpoint);
    if ((endpoint & LIBUSB_ENDPOINT_IN) == 0) chip.NoteWriteTimeout(timeout);
    const int moved = (endpoint & LIBUSB_ENDPOINT_IN) != 0 ? chip.BulkIn(channel, data, length)
                                                           : chip.BulkOut(channel, data, length);
    // A negative result is a libusb error code and goes back as it is, with *transferred left at
    // 0; 0 bytes moved counts as success.
    if (moved < 0) return moved;
    *transferred = moved;
    return LIBUSB_SUCCESS;
}

int libusb_get_string_descriptor_ascii(libusb_device_handle* handle, uint8_t index, unsigned char* data,
                                       int length) {
    const chip_emulator::EmulatedChip& chip = ChipOf(handle);
    if (!chip.Present()) return LIBUSB_ERROR_NO_DEVICE;
    // String index 0 holds the language list in USB, not a text, and a length of 0 leaves no room
    // for the terminator.
    if (index == 0 || length <= 0) return LIBUSB_ERROR_INVALID_PARAM;
    const chip_emulator::EepromIdentity& identity = chip.Identity();
    const std::string* text = nullptr;
    if (index == chip_emulator::kManufacturerString) text = &identity.manufacturer;
    if (index == chip_emulator::kProductString) text = &identity.product;
    if (index == chip_emulator::kSerialString && identity.hasSerial) text = &identity.serial;
    // An index without a text, including the serial's when the identity has none, is answered as a
    // stall, as USB devices refuse unknown strings.
    if (text == nullptr) return LIBUSB_ERROR_PIPE;
    // One byte is kept for the terminator: FTEMU001 with length 5 gives min(8, 4) = 4, so FTEM and
    // a zero are written and 4 is returned.
    const int count = std::min(static_cast<int>(text->size()), length - 1);
    std::copy_n(text->begin(), count, data);
    data[count] = '\0';
    return count;
}

// libftdi's asynchronous calls use these; the backend makes none, so the
// emulator offers no asynchronous transfers (they only must not reach the
// real libusb).
libusb_transfer* libusb_alloc_transfer(int) { return nullptr; }

// Nothing to free, since libusb_alloc_transfer hands out null.
void libusb_free_transfer(libusb_transfer*) {}

int libusb_submit_transfer(libusb_transfer*) { return LIBUSB_ERROR_NOT_SUPPORTED; }

int libusb_cancel_transfer(libusb_transfer*) { return LIBUSB_ERROR_NOT_FOUND; }

// Fails at once without waiting out the time given.
int libusb_handle_events_timeout(libusb_context*, struct timeval*) { return LIBUSB_ERROR_NOT_SUPPORTED; }

int libusb_handle_events_timeout_completed(libusb_context*, struct timeval*, int*) {
    return LIBUSB_ERROR_NOT_SUPPORTED;
}
