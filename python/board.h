#pragma once
// A board as the Python module hands it out: its link, opened on a driver
// backend of its own, worked by one thread at a time. Each operation runs
// as the panel's button runs it; what it showed the operator is collected
// instead, and a failure is thrown as a BoardFailure carrying those texts,
// so no value the board did not send is ever returned.

#include "board/link.h"
#include "board/reading.h"
#include "python/routed_backend.h"
#include "records/operation_table.h"
#include "records/record.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace python {

class Board {
public:
    // Opens what `selector` names on `backend`, for this board alone; a
    // failure is a BoardFailure of kind Device with the line quillane-cli
    // prints for it.
    Board(const driver::DeviceSelector& selector, std::unique_ptr<driver::DriverBackend> backend);
    ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // Gives the channel back; later calls fail. Closing twice is no fault.
    void Close();
    bool Closed() const;
    // As records name it: "FTEMU001:B".
    std::string Name() const;
    std::optional<driver::DeviceInfo> Device() const;
    std::vector<std::uint8_t> LastReply() const;

    // A board operation by its panel function; throws what it showed.
    void Run(std::string_view operation, bool (*run)(board::Link&));
    std::string Run(std::string_view operation, std::optional<std::string> (*run)(board::Link&));
    int Run(std::string_view operation, std::optional<int> (*run)(board::Link&));
    board::Reading Run(std::string_view operation, std::optional<board::Reading> (*run)(board::Link&));

    // One command: framed, acknowledged, and `replyLength` reply bytes read.
    std::vector<std::uint8_t> Exchange(std::span<const std::uint8_t> payload, std::size_t replyLength);

    // The operation recorded as quillane-cli records it; a failure is in the
    // record, not thrown.
    records::Record Record(const records::Operation& operation);

    // `work` on the open link, under this board's lock; the texts it shows
    // are collected into `shown`.
    template <typename Work>
    auto WithLink(std::string_view operation, std::vector<std::string>& shown, Work work) {
        const std::lock_guard lock(mutex_);
        const Showing showing(OpenLink(operation), shown);
        const RoutedBackend::Routing routing(*backend_);
        return work(link_);
    }

private:
    // The link's texts go into `shown` while one lives, then nowhere.
    class Showing {
    public:
        Showing(board::Link& link, std::vector<std::string>& shown);
        ~Showing();
        Showing(const Showing&) = delete;
        Showing& operator=(const Showing&) = delete;

    private:
        board::Link& link_;
    };

    // The link, labelled with `operation`; throws when closed.
    board::Link& OpenLink(std::string_view operation);
    template <typename Value, typename Result>
    Value Checked(std::string_view operation, Result (*run)(board::Link&));

    mutable std::mutex mutex_;
    std::unique_ptr<driver::DriverBackend> backend_;
    board::Link link_;
};

// The chips on this machine, as a fresh libftdi backend lists them.
std::vector<driver::DeviceInfo> ListRealDevices();

}  // namespace python
