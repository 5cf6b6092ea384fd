#pragma once
// One bulk transfer on an emulated chip, as usbfs carries it out for both
// libusb's synchronous call and its asynchronous transfers, so the two see
// the same chip with the same timing.

#include "chip_emulator/emulated_chip.h"
#include "chip_emulator/libusb_api.h"

namespace chip_emulator {

// Whether usbfs takes a transfer: it refuses one to an endpoint the
// configuration lacks, or on an interface it cannot claim for the caller;
// libusb reports both as I/O errors. LIBUSB_SUCCESS or a LIBUSB_ERROR code.
int AcceptTransfer(libusb_device_handle* handle, unsigned char endpoint);

// The transfer carried out, once accepted.
BulkResult BulkTransfer(libusb_device_handle* handle, unsigned char endpoint, unsigned char* data, int length,
                        unsigned int timeoutMs);

// The asynchronous transfers `handle` still has submitted as it closes are
// never carried out (libusb_async.cpp).
void AbandonTransfers(const libusb_device_handle* handle);

}  // namespace chip_emulator
