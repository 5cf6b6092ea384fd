/*
 * Holds the state of one board link: names it, collects what an exchange did and sends its
 * messages out. BeginExchange must come before the exchange's steps, as it clears the last one's
 * record, and EndExchange after them.
 */
#include "board/link.h"

#include "board/exchange_entry.h"
#include "driver/trace_sink.h"
#include "driver/traced_backend.h"

#include <chrono>

namespace board {

Link::Link(driver::DeviceSelector selector) : selector_(std::move(selector)) {}

std::string Link::Name() const { return device_ ? driver::DeviceName(*device_) : driver::SelectorText(selector_); }

void Link::Label(std::string_view operation) {
    operation_ = std::string(operation);
    driver::LabelTrace(deviceHandle, operation_);
}

void Link::BeginExchange() {
    exchange_ = Exchange{};
    // Decided once, so a sink installed midway does not get a half-gathered exchange.
    traced_ = driver::traceSinkHook.Get() != nullptr;
    if (traced_) exchange_.time = std::chrono::system_clock::now();
}

void Link::EndExchange() {
    if (!traced_) return;
    traced_ = false;
    // Looked up again, as the sink may be gone since the begin.
    const std::shared_ptr<driver::TraceSink>& sink = driver::traceSinkHook.Get();
    if (sink) TraceExchange(*sink, Name(), operation_, exchange_);
}

void Link::ShowInExchange(std::string_view text) {
    exchange_.messages.emplace_back(text);
    Show(text);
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
    // A failed open leaves device_ alone, so Name can fall back on the selector.
    if (handle != nullptr) device_ = std::move(device);
}

}  // namespace board
