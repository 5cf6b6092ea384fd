#include "board/link.h"

#include "driver/traced_backend.h"

namespace board {

Link::Link(driver::DeviceSelector selector) : selector_(std::move(selector)) {}

std::string Link::Name() const { return device_ ? driver::DeviceName(*device_) : driver::SelectorText(selector_); }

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
    if (handle != nullptr) device_ = std::move(device);
}

}  // namespace board
