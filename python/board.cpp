/*
 * Runs board operations one at a time under the board's mutex. The operations go through WithLink,
 * which takes the lock, has OpenLink refuse a closed board, and collects the link's texts in the
 * caller's vector until the work returns. Checked, behind the Run overloads, throws on a missing
 * value or on any text shown; Exchange throws when it has no reply; Record hands back its record
 * unchecked. A null backend_ is what marks the board as closed.
 */
#include "python/board.h"

#include "board/board_operations.h"
#include "board/command_frame.h"
#include "board/connection.h"
#include "cli/device_options.h"
#include "ftdi/real_backend.h"
#include "python/board_failure.h"
#include "python/routed_backend.h"
#include "records/recorded_run.h"

#include <limits>
#include <stdexcept>

namespace python {
namespace {

// Between operations nobody is there to be shown anything.
void Quiet(std::string_view) {}

// The routing stays in force until the link has been moved into the return value. An error from
// opening becomes the single message of a Device failure.
board::Link Opened(const driver::DeviceSelector& selector, driver::DriverBackend& backend) {
    const RoutedBackend::Routing routing(backend);
    common::Result<board::Link> link = cli::OpenBoard(front_end::DeviceChoice{selector, std::nullopt, ""});
    if (!link) throw BoardFailure(FailureKind::Device, "open", {link.error()});
    return std::move(*link);
}

}  // namespace

// backend_ is declared before link_ and so is set before Opened dereferences it; swapping the two
// members would read an unset pointer.
Board::Board(const driver::DeviceSelector& selector, std::unique_ptr<driver::DriverBackend> backend)
    : backend_(std::move(backend)), link_(Opened(selector, *backend_)) {
    link_.SendMessagesTo(Quiet);
}

Board::~Board() { Close(); }

// Taking the mutex lets an operation under way finish before its backend goes.
void Board::Close() {
    const std::lock_guard lock(mutex_);
    if (!backend_) return;
    backend_.reset();
    // link_ itself stays, since Name and OpenLink's error still read it after closing.
    link_.deviceHandle = nullptr;
}

bool Board::Closed() const {
    const std::lock_guard lock(mutex_);
    return !backend_;
}

std::string Board::Name() const {
    const std::lock_guard lock(mutex_);
    return link_.Name();
}

std::optional<driver::DeviceInfo> Board::Device() const {
    const std::lock_guard lock(mutex_);
    return link_.Device();
}

std::vector<std::uint8_t> Board::LastReply() const {
    const std::lock_guard lock(mutex_);
    return link_.LastReply();
}

// The receiver keeps a reference to `shown`, so the vector must outlive this object. Each text is
// copied, as the view may not last beyond the call.
Board::Showing::Showing(board::Link& link, std::vector<std::string>& shown) : link_(link) {
    link_.SendMessagesTo([&shown](std::string_view text) { shown.emplace_back(text); });
}

// Runs when the work throws too, so the link is never left with a receiver whose vector is gone.
Board::Showing::~Showing() { link_.SendMessagesTo(Quiet); }

// Called with the mutex held and before Showing is built, so a throw here leaves the link's
// receiver as it was.
board::Link& Board::OpenLink(std::string_view operation) {
    if (!backend_) throw std::invalid_argument("the board " + link_.Name() + " is closed");
    link_.ForgetReply();
    link_.Label(operation);
    return link_;
}

// A value alone is not success: an optional holding 5 still throws if a text was shown with it.
// For void, the bool is tested and dropped.
template <typename Value, typename Result>
Value Board::Checked(std::string_view operation, Result (*run)(board::Link&)) {
    std::vector<std::string> shown;
    const Result result = WithLink(operation, shown, run);
    if (!result || !shown.empty()) throw OperationFailure(operation, std::move(shown));
    if constexpr (!std::is_same_v<Value, void>) return *result;
}

void Board::Run(std::string_view operation, bool (*run)(board::Link&)) { Checked<void>(operation, run); }

std::string Board::Run(std::string_view operation, std::optional<std::string> (*run)(board::Link&)) {
    return Checked<std::string>(operation, run);
}

int Board::Run(std::string_view operation, std::optional<int> (*run)(board::Link&)) {
    return Checked<int>(operation, run);
}

board::Reading Board::Run(std::string_view operation, std::optional<board::Reading> (*run)(board::Link&)) {
    return Checked<board::Reading>(operation, run);
}

std::vector<std::uint8_t> Board::Exchange(std::span<const std::uint8_t> payload, std::size_t replyLength) {
    // Both length checks come before WithLink, so a refused call neither waits for the mutex nor
    // touches the link.
    if (payload.size() > board::kMaxPayload) {
        throw std::length_error("a command holds at most " + std::to_string(board::kMaxPayload) + " bytes, not " +
                                std::to_string(payload.size()));
    }
    // One read fetches the reply; a longer one would be cut to what its count holds.
    if (replyLength > std::numeric_limits<DWORD>::max()) {
        throw std::length_error("a reply holds at most " + std::to_string(std::numeric_limits<DWORD>::max()) +
                                " bytes, not " + std::to_string(replyLength));
    }
    std::vector<std::string> shown;
    std::optional<std::vector<std::uint8_t>> reply =
        WithLink("exchange", shown, [&](board::Link& link) -> std::optional<std::vector<std::uint8_t>> {
            if (board::SendCommand(link, payload.data(), payload.size()) != 1) {
                // The link's texts are already landing in `shown`; if it is still empty, this line
                // gives the failure a message to carry.
                if (shown.empty()) shown.emplace_back("the board did not acknowledge the command");
                return std::nullopt;
            }
            std::vector<std::uint8_t> bytes(replyLength);
            // A length of 0 skips the read and returns an empty vector. The cast cannot cut the
            // length, which was checked above.
            if (replyLength != 0 && board::ReadReply(link, bytes.data(), static_cast<DWORD>(replyLength)) != FT_OK) {
                shown.emplace_back(board::kReplyFailed);
                return std::nullopt;
            }
            return bytes;
        });
    if (!reply) throw OperationFailure("exchange", std::move(shown));
    return std::move(*reply);
}

// A closed board still throws here, from OpenLink, before there is a record.
records::Record Board::Record(const records::Operation& operation) {
    std::vector<std::string> shown;
    return WithLink(operation.name, shown, [&](board::Link& link) { return records::RunRecorded(operation, link); });
}

std::vector<driver::DeviceInfo> ListRealDevices() { return ftdi::MakeRealBackend()->ListDevices(); }

}  // namespace python
