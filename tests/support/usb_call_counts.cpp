/*
 * Wraps four libusb functions: a call adds to its atomic counter, then goes on with its arguments
 * unchanged to the next definition, whose result is returned as it is, while CountedUsbCalls reads
 * the totals.
 */
#include "support/usb_call_counts.h"

#include <dlfcn.h>
#include <libusb.h>

#include <atomic>

namespace {

// Links on several threads call in at once.
struct {
    std::atomic<int> enumerations{0};
    std::atomic<int> opens{0};
    std::atomic<int> stringReads{0};
    std::atomic<int> bulkIns{0};
} counts;

// The definition the program would have reached without this file's.
template <typename Function>
Function* Next(Function*, const char* name) {
    // RTLD_NEXT searches the objects loaded after this one, so the wrapper does not find itself
    // and recurse. The unnamed argument only supplies the type to cast to.
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace

UsbCallCounts CountedUsbCalls() {
    // The four loads are separate, so totals read while other threads call in may belong to
    // slightly different moments.
    return {counts.enumerations.load(), counts.opens.load(), counts.stringReads.load(), counts.bulkIns.load()};
}

extern "C" ssize_t libusb_get_device_list(libusb_context* context, libusb_device*** list) {
    // A static local is looked up once, even when threads arrive together.
    static auto* const next = Next(&libusb_get_device_list, "libusb_get_device_list");
    ++counts.enumerations;
    return next(context, list);
}

extern "C" int libusb_open(libusb_device* device, libusb_device_handle** handle) {
    static auto* const next = Next(&libusb_open, "libusb_open");
    ++counts.opens;
    return next(device, handle);
}

extern "C" int libusb_get_string_descriptor_ascii(libusb_device_handle* handle, uint8_t index, unsigned char* data,
                                                  int length) {
    static auto* const next = Next(&libusb_get_string_descriptor_ascii, "libusb_get_string_descriptor_ascii");
    ++counts.stringReads;
    return next(handle, index, data, length);
}

extern "C" int libusb_bulk_transfer(libusb_device_handle* handle, unsigned char endpoint, unsigned char* data,
                                    int length, int* transferred, unsigned int timeout) {
    static auto* const next = Next(&libusb_bulk_transfer, "libusb_bulk_transfer");
    // The direction is the endpoint address's top bit: 0x81 is counted, 0x02 is only passed on.
    if ((endpoint & LIBUSB_ENDPOINT_IN) != 0) ++counts.bulkIns;
    return next(handle, endpoint, data, length, transferred, timeout);
}
