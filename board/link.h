#pragma once
// An open board, as a value: the driver handle, the device it was opened
// on, its last exchange (the bytes of its last reply among them), the
// operation it runs now, and where its operator messages go. Whoever opens a board owns its link (the panel one
// for its lifetime, quillane-cli one per board) and hands it to every
// operation, so several boards can be open at once, each worked by its own
// thread.

#include "board/exchange.h"
#include "board/operator_message.h"
#include "driver/device_selector.h"
#include "driver/driver_backend.h"
#include "driver/ft_driver.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace board {

inline constexpr int kBoardDeviceIndex = 1;

class Link;
void OpenConnection(Link& link);

class Link {
public:
    // A link to open `selector` (driver device 1 unless the program chose
    // another); OpenConnection opens it.
    explicit Link(driver::DeviceSelector selector = driver::AtIndex(kBoardDeviceIndex));
    Link(Link&&) = default;
    Link& operator=(Link&&) = default;
    // One owner per handle.
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // Null until OpenConnection has opened the device.
    FT_HANDLE deviceHandle = nullptr;

    const driver::DeviceSelector& Selector() const { return selector_; }
    // The device the selector resolved to, as the driver lists it; empty
    // until open.
    const std::optional<driver::DeviceInfo>& Device() const { return device_; }
    // How records name it: as resolved ("FTEMU001:B"), or the selector's own
    // text when it did not open.
    std::string Name() const;

    // The bytes the last ReadReply got, however few; empty after Forget.
    const std::vector<std::uint8_t>& LastReply() const { return exchange_.reply; }
    void KeepReply(const std::uint8_t* bytes, std::size_t count) { exchange_.reply.assign(bytes, bytes + count); }
    void ForgetReply() { exchange_.reply.clear(); }

    // One board operation's exchange, from its begin to its end: what it
    // did is written down as it goes, and traced as one entry at its end
    // when a trace is installed.
    void BeginExchange();
    void EndExchange();
    Exchange& CurrentExchange() { return exchange_; }
    const Exchange& LastExchange() const { return exchange_; }
    // Whether the exchange under way is traced: it then gathers what only
    // the trace shows (the stale input thrown away).
    bool Traced() const { return traced_; }

    // The operation the next driver calls belong to ("read-temp"), as its
    // trace lines and its error lines name it; "open" until the first.
    const std::string& Operation() const { return operation_; }
    void Label(std::string_view operation);

    // Where this link's operator messages go; empty: the process-wide sink.
    void SendMessagesTo(MessageSink sink) { messages_ = std::move(sink); }
    const MessageSink& Messages() const { return messages_; }
    void Show(std::string_view text) const;
    // Shows `text` as the exchange's message, which its entry holds.
    void ShowInExchange(std::string_view text);

private:
    friend void OpenConnection(Link& link);
    void Opened(FT_HANDLE handle, driver::DeviceInfo device);

    driver::DeviceSelector selector_;
    std::optional<driver::DeviceInfo> device_;
    Exchange exchange_;
    bool traced_ = false;
    std::string operation_ = "open";
    MessageSink messages_;
};

}  // namespace board
