// libusb's device handles: opening, the configuration, claiming the
// interfaces from the kernel's serial driver, and the port reset.

#include "chip_emulator/bulk_transfer.h"
#include "chip_emulator/libusb_api.h"
#include "chip_emulator/usb_bus.h"

namespace {

// Still valid after an unplug: an open handle holds a reference on its device, and the device
// holds the chip.
chip_emulator::EmulatedChip& ChipOf(libusb_device_handle* handle) { return *handle->device->chip; }

}  // namespace

int libusb_open(libusb_device* device, libusb_device_handle** handle) {
    // Waiting plug and unplug commands are carried out first, so a chip that was just pulled is
    // reported as gone here.
    chip_emulator::ApplyControls();
    chip_emulator::EmulatedChip& chip = *device->chip;
    if (!chip.Present()) return LIBUSB_ERROR_NO_DEVICE;
    if (chip.Options().openDenied) return LIBUSB_ERROR_ACCESS;
    // Pairs with the Unreference in libusb_close. Without it, an unplug would free the device
    // while this handle still points to it.
    chip_emulator::Reference(device);
    chip.CountHandle(+1);
    *handle = new libusb_device_handle{device};
    return LIBUSB_SUCCESS;
}

// The order matters: transfers and claims are looked up by handle and so end while it exists, and
// the chip is reached through the device, which Unreference may free. A null handle is ignored.
void libusb_close(libusb_device_handle* handle) {
    if (handle == nullptr) return;
    chip_emulator::AbandonTransfers(handle);
    ChipOf(handle).Claims().ReleaseAll(handle);
    ChipOf(handle).CountHandle(-1);
    chip_emulator::Unreference(handle->device);
    delete handle;
}

// No reference is added, so a caller that keeps the device beyond the handle's life has to take
// its own.
libusb_device* libusb_get_device(libusb_device_handle* handle) { return handle->device; }

int libusb_get_configuration(libusb_device_handle* handle, int* configuration) {
    if (!ChipOf(handle).Present()) return LIBUSB_ERROR_NO_DEVICE;
    std::uint8_t value = 0;
    const int got = ChipOf(handle).Control(LIBUSB_ENDPOINT_IN, LIBUSB_REQUEST_GET_CONFIGURATION, 0, 0, &value, 1);
    // The caller's variable is written only after a successful read.
    if (got < 0) return got;
    *configuration = value;
    return LIBUSB_SUCCESS;
}

int libusb_set_configuration(libusb_device_handle* handle, int configuration) {
    if (!ChipOf(handle).Present()) return LIBUSB_ERROR_NO_DEVICE;
    if (configuration != 1 && configuration != 0) return LIBUSB_ERROR_NOT_FOUND;
    const int done = ChipOf(handle).Control(LIBUSB_ENDPOINT_OUT, LIBUSB_REQUEST_SET_CONFIGURATION,
                                            static_cast<uint16_t>(configuration), 0, nullptr, 0);
    return done < 0 ? done : LIBUSB_SUCCESS;
}

int libusb_kernel_driver_active(libusb_device_handle* handle, int interface) {
    if (!ChipOf(handle).Present()) return LIBUSB_ERROR_NO_DEVICE;
    return ChipOf(handle).Claims().KernelDriverActive(interface);
}

int libusb_detach_kernel_driver(libusb_device_handle* handle, int interface) {
    if (!ChipOf(handle).Present()) return LIBUSB_ERROR_NO_DEVICE;
    return ChipOf(handle).Claims().DetachKernelDriver(interface);
}

int libusb_attach_kernel_driver(libusb_device_handle* handle, int interface) {
    if (!ChipOf(handle).Present()) return LIBUSB_ERROR_NO_DEVICE;
    return ChipOf(handle).Claims().AttachKernelDriver(interface);
}

// Only records the wish, even for a chip that is gone. libusb_claim_interface passes it on, so it
// has to be set before the claim it is meant for.
int libusb_set_auto_detach_kernel_driver(libusb_device_handle* handle, int enable) {
    handle->autoDetach = enable != 0;
    return LIBUSB_SUCCESS;
}

int libusb_claim_interface(libusb_device_handle* handle, int interface) {
    if (!ChipOf(handle).Present()) return LIBUSB_ERROR_NO_DEVICE;
    return ChipOf(handle).Claims().Claim(interface, handle, handle->autoDetach);
}

int libusb_release_interface(libusb_device_handle* handle, int interface) {
    if (!ChipOf(handle).Present()) return LIBUSB_ERROR_NO_DEVICE;
    return ChipOf(handle).Claims().Release(interface, handle);
}

int libusb_set_interface_alt_setting(libusb_device_handle* handle, int interface, int setting) {
    if (!ChipOf(handle).Present()) return LIBUSB_ERROR_NO_DEVICE;
    if (!ChipOf(handle).Claims().ClaimedBy(interface, handle)) return LIBUSB_ERROR_NOT_FOUND;
    // The recipient alone makes the whole request type, since host-to-device and standard are zero
    // bits. The setting travels as the value, the interface as the index.
    const int done = ChipOf(handle).Control(LIBUSB_RECIPIENT_INTERFACE, LIBUSB_REQUEST_SET_INTERFACE,
                                            static_cast<uint16_t>(setting), static_cast<uint16_t>(interface),
                                            nullptr, 0);
    // Any refusal by the chip becomes NOT_FOUND, whereas libusb_set_configuration hands on the
    // chip's own error.
    return done < 0 ? LIBUSB_ERROR_NOT_FOUND : LIBUSB_SUCCESS;
}

// As on Linux: a chip whose descriptors changed with the reset comes back
// as a new device, and the handle is left with nothing.
int libusb_reset_device(libusb_device_handle* handle) {
    if (!ChipOf(handle).Present()) return LIBUSB_ERROR_NO_DEVICE;
    if (ChipOf(handle).Reset()) return LIBUSB_SUCCESS;
    // The handle's reference keeps the old device alive while a new one takes its port; the handle
    // still has to be closed.
    chip_emulator::Reenumerate(handle->device);
    return LIBUSB_ERROR_NOT_FOUND;
}
