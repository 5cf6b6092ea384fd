#include "ftdi/error_report.h"

#include "common/line_capture.h"

namespace ftdi {
constinit common::Hook<ErrorSink> errorSinkHook;

void ReportError(std::string_view line) { common::LineCapture::Send(errorSinkHook.Get(), line); }

std::string LibftdiError(ftdi_context* context, int code) {
    const char* text = context != nullptr ? ftdi_get_error_string(context) : nullptr;
    return std::string(text != nullptr ? text : "libftdi gave no reason") + " (" + std::to_string(code) + ")";
}

// The codes are ftdi_usb_open_dev's, as libftdi 1.5 documents them. Access
// is the udev rule's to give: on an installed system the fix is to be a user
// it names, and the rule acts only when the board is plugged in.
std::string OpenFailureAdvice(int code) {
    switch (code) {
    case -4:
    case -8:
        return "access denied: log in at the machine's seat, or join group plugdev (sudo adduser $USER plugdev) "
               "and log in again, then plug the board in again; the udev rule " QUILLANE_UDEV_RULE
               " gives the chip to both (when it is missing, see README, \"Hardware\")";
    case -3:
    case -5:
        return "channel busy: another program, or the kernel's serial driver ftdi_sio, holds it; close that "
               "program (a terminal on its /dev/ttyUSB port, for instance)";
    case -6:
    case -7:
        return "the chip did not answer its set-up requests: plug the board in again";
    default:
        return "the chip's USB descriptors could not be read: plug the board in again";
    }
}

}  // namespace ftdi
