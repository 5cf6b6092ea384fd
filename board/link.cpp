#include "board/link.h"

#include "driver/traced_backend.h"

namespace board {

Link::Link(driver::DeviceSelector selector) : selector_(std::move(selector)) {}

std::string Link::Name() const {
    return deviceHandle != nullptr ? driver::DeviceName(device_) : driver::SelectorText(selector_);
}

std::string Link::BackupName() const {
    if (deviceHandle == nullptr || device_.portPath.empty()) return "unknown-device";
    return "usb-" + device_.portPath;
}

void Link::Label(std::string_view operation) {
    operation_ = std::string(operation);
    driver::LabelTrace(deviceHandle, operation_);
}

void Link::Show(std::string_view text) const {
    if (messages_) {
        messages_(text);
        return;
    }
    ShowMessage(text);
}

void Link::Opened(FT_HANDLE handle, driver::DeviceInfo device) {
    deviceHandle = handle;
    device_ = std::move(device);
}

}  // namespace board
