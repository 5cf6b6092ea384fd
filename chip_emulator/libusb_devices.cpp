// libusb's device list and what it tells about each device without opening
// it: descriptors (read when the chip was plugged in, so still there once it
// is gone, as with libusb), bus, port and speed.

#include "chip_emulator/libusb_api.h"
#include "chip_emulator/usb_bus.h"

#include <algorithm>

int libusb_init(libusb_context** context) {
    // A null context asks for libusb's default one, which needs no object here because the list
    // call ignores its context.
    if (context != nullptr) *context = new libusb_context{};
    return LIBUSB_SUCCESS;
}

void libusb_exit(libusb_context* context) { delete context; }

void libusb_set_debug(libusb_context*, int) {}

ssize_t libusb_get_device_list(libusb_context*, libusb_device*** list) {
    const std::vector<libusb_device*> devices = chip_emulator::ReferencedDevices();
    *list = new libusb_device*[devices.size() + 1]{};
    // The array has one slot more than there are devices and starts zeroed, so the slot after the
    // copies stays null and ends the list: two devices take three slots, and the returned count is
    // 2.
    std::copy(devices.begin(), devices.end(), *list);
    return static_cast<ssize_t>(devices.size());
}

void libusb_free_device_list(libusb_device** list, int unreferenceDevices) {
    if (list == nullptr) return;
    // The flag sits in the loop condition: at zero no reference is dropped and just the array
    // goes, leaving the caller to unreference the devices itself. Otherwise the walk relies on the
    // null at the end.
    for (libusb_device** device = list; unreferenceDevices != 0 && *device != nullptr; ++device) {
        chip_emulator::Unreference(*device);
    }
    delete[] list;
}

libusb_device* libusb_ref_device(libusb_device* device) {
    chip_emulator::Reference(device);
    // Hands back the same pointer, so a caller can take a reference and store the device in one
    // expression.
    return device;
}

void libusb_unref_device(libusb_device* device) {
    if (device != nullptr) chip_emulator::Unreference(device);
}

int libusb_get_device_descriptor(libusb_device* device, libusb_device_descriptor* descriptor) {
    *descriptor = chip_emulator::ParseDeviceDescriptor(device->chip->DeviceDescriptor());
    return LIBUSB_SUCCESS;
}

int libusb_get_config_descriptor(libusb_device* device, uint8_t index, libusb_config_descriptor** config) {
    // Index counts configurations from 0, and the chip offers one, so any other index finds
    // nothing and leaves *config untouched.
    if (index != 0) return LIBUSB_ERROR_NOT_FOUND;
    *config = chip_emulator::NewConfigDescriptor(device->chip->ConfigDescriptor());
    return LIBUSB_SUCCESS;
}

void libusb_free_config_descriptor(libusb_config_descriptor* config) {
    // Null does nothing, so a caller may free unconditionally after a failed request if it began
    // with a null pointer.
    if (config != nullptr) chip_emulator::DeleteConfigDescriptor(config);
}

int libusb_get_max_iso_packet_size(libusb_device* device, unsigned char endpoint) {
    // A negative channel marks an endpoint that this chip type does not have.
    if (chip_emulator::ChannelOfEndpoint(device->chip->Type(), endpoint) < 0) return LIBUSB_ERROR_NOT_FOUND;
    return device->chip->Type().packetSize;
}

uint8_t libusb_get_bus_number(libusb_device* device) { return device->bus; }

uint8_t libusb_get_device_address(libusb_device* device) { return device->address; }

// Every emulated chip sits on a port of the root hub.
uint8_t libusb_get_port_number(libusb_device* device) { return device->port; }

int libusb_get_port_numbers(libusb_device* device, uint8_t* ports, int length) {
    // One byte is enough, as the path from the root hub is a single port.
    if (length < 1) return LIBUSB_ERROR_OVERFLOW;
    ports[0] = device->port;
    return 1;
}

// The root hub is no device libusb lists.
libusb_device* libusb_get_parent(libusb_device*) { return nullptr; }

int libusb_get_device_speed(libusb_device* device) {
    return device->chip->Type().highSpeed ? LIBUSB_SPEED_HIGH : LIBUSB_SPEED_FULL;
}

namespace {

// libusb's error codes with their names and texts, as libusb has them.
constexpr struct {
    int code;
    const char* name;
    const char* text;
} kErrors[] = {
    {LIBUSB_SUCCESS, "LIBUSB_SUCCESS / LIBUSB_TRANSFER_COMPLETED", "Success"},
    {LIBUSB_ERROR_IO, "LIBUSB_ERROR_IO", "Input/Output Error"},
    {LIBUSB_ERROR_INVALID_PARAM, "LIBUSB_ERROR_INVALID_PARAM", "Invalid parameter"},
    {LIBUSB_ERROR_ACCESS, "LIBUSB_ERROR_ACCESS", "Access denied (insufficient permissions)"},
    {LIBUSB_ERROR_NO_DEVICE, "LIBUSB_ERROR_NO_DEVICE", "No such device (it may have been disconnected)"},
    {LIBUSB_ERROR_NOT_FOUND, "LIBUSB_ERROR_NOT_FOUND", "Entity not found"},
    {LIBUSB_ERROR_BUSY, "LIBUSB_ERROR_BUSY", "Resource busy"},
    {LIBUSB_ERROR_TIMEOUT, "LIBUSB_ERROR_TIMEOUT", "Operation timed out"},
    {LIBUSB_ERROR_OVERFLOW, "LIBUSB_ERROR_OVERFLOW", "Overflow"},
    {LIBUSB_ERROR_PIPE, "LIBUSB_ERROR_PIPE", "Pipe error"},
    {LIBUSB_ERROR_INTERRUPTED, "LIBUSB_ERROR_INTERRUPTED", "System call interrupted (perhaps due to signal)"},
    {LIBUSB_ERROR_NO_MEM, "LIBUSB_ERROR_NO_MEM", "Insufficient memory"},
    {LIBUSB_ERROR_NOT_SUPPORTED, "LIBUSB_ERROR_NOT_SUPPORTED",
     "Operation not supported or unimplemented on this platform"},
    {LIBUSB_ERROR_OTHER, "LIBUSB_ERROR_OTHER", "Other error"},
};

}  // namespace

const char* libusb_strerror(int code) {
    for (const auto& entry : kErrors) {
        // Codes are matched by value, not used as an index, as libusb's errors are negative and
        // not contiguous.
        if (entry.code == code) return entry.text;
    }
    return "Other error";
}

// lsusb names the errors it reports.
const char* libusb_error_name(int code) {
    for (const auto& entry : kErrors) {
        if (entry.code == code) return entry.name;
    }
    // Differs from libusb_strerror, which gives an unlisted code the text of LIBUSB_ERROR_OTHER;
    // here an unknown code stays distinguishable from that error.
    return "**UNKNOWN**";
}
