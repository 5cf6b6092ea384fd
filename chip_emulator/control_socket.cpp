/*
 * Takes commands from a Unix socket on a thread of its own and queues the valid ones for the
 * program to fetch. Serve handles one connection at a time, Converse splits its bytes into lines,
 * and Answer checks each line and appends the command to accepted_ under mutex_, where
 * TakeAccepted collects it. An "ok" therefore means queued, not carried out. Both loops also poll
 * a wake pipe, which the destructor writes to so that the thread ends before its descriptors are
 * closed.
 */
#include "chip_emulator/control_socket.h"

#include "chip_emulator/chip_options.h"
#include "sim/board_settings.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

namespace chip_emulator {
namespace {

constexpr struct {
    std::string_view word;
    ControlCommand::Kind kind;
} kCommands[] = {
    {"unplug", ControlCommand::Kind::Unplug},
    {"plug", ControlCommand::Kind::Plug},
    {"set", ControlCommand::Kind::Set},
};

constexpr const char* kUsage = "expected unplug PORT, plug PORT or set PORT KEY=VALUE";

// The next word of `text`, which loses it and the blanks before it.
std::string_view NextWord(std::string_view& text) {
    const std::size_t start = text.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) {
        text = {};
        return {};
    }
    text.remove_prefix(start);
    // The last word has no blank after it; min turns the resulting npos into the remaining length.
    const std::size_t end = std::min(text.find_first_of(" \t\r"), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

common::Result<ControlCommand::Kind> KindOf(std::string_view word) {
    for (const auto& command : kCommands) {
        if (command.word == word) return command.kind;
    }
    return common::Failure("unknown command \"" + std::string(word) + "\": " + kUsage);
}

common::Result<int> PortOf(std::string_view word, int ports) {
    int port = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), port);
    // An empty word fails in from_chars, 2x fails the end check, and 0 or a port beyond the bus
    // fails the range.
    if (error != std::errc{} || end != word.data() + word.size() || port < 1 || port > ports)
        return common::Failure("bad port \"" + std::string(word) + "\": the bus has ports 1 to " + std::to_string(ports));
    return port;
}

common::Status CheckItem(std::string_view item) {
    // Commas separate items in these texts, so one left in would let a single set carry several.
    if (item.find('=') == std::string_view::npos || item.find(',') != std::string_view::npos)
        return common::Failure("set takes one KEY=VALUE item of the simulated board, or pins=BYTE "
                               "(unplug takes a board out)");
    if (IsPinsItem(item)) {
        // Parsed only to find errors; the command carries the item on as text.
        const common::Result<ChipOptions> pins = ParseChipOptions(item);
        if (!pins) return common::Failure(pins.error());
        return common::Success();
    }
    const common::Result<sim::BoardSettings> board = sim::ParseBoardSettings(item);
    if (!board) return common::Failure(board.error());
    return common::Success();
}

void Close(int fd) {
    if (fd >= 0) ::close(fd);
}

}  // namespace

bool IsPinsItem(std::string_view item) { return item.substr(0, kPinsKey.size()) == kPinsKey; }

common::Result<ControlCommand> ParseControlCommand(std::string_view line, int ports) {
    std::string_view rest = line;
    const std::string_view word = NextWord(rest);
    const common::Result<ControlCommand::Kind> kind = KindOf(word);
    if (!kind) return common::Failure(kind.error());
    const common::Result<int> port = PortOf(NextWord(rest), ports);
    if (!port) return common::Failure(port.error());
    const std::string_view item = NextWord(rest);
    // True when set lacks its item or when plug or unplug has one: "plug 2" compares false with
    // true and passes, "plug 2 x" compares false with false and fails. Words beyond the item are
    // refused too, so a value cannot contain blanks.
    if ((*kind == ControlCommand::Kind::Set) == item.empty() || !NextWord(rest).empty())
        return common::Failure(std::string("bad command \"") + std::string(line) + "\": " + kUsage);
    if (*kind == ControlCommand::Kind::Set) {
        const common::Status checked = CheckItem(item);
        if (!checked) return common::Failure(checked.error());
    }
    return ControlCommand{*kind, *port, std::string(item)};
}

common::Result<std::unique_ptr<ControlSocket>> ControlSocket::Open(const std::string& path, int ports) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path of exactly this size is refused as well, since the copy below includes the
    // terminating zero.
    if (path.size() >= sizeof address.sun_path)
        return common::Failure("control socket path " + path + " is too long for a Unix socket");
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Close skips -1, so the failure path can close all three descriptors whichever of them were
    // opened.
    std::array<int, 2> wake{-1, -1};
    ::unlink(path.c_str());
    if (listening < 0 || ::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listening, 4) != 0 || ::pipe2(wake.data(), O_CLOEXEC) != 0) {
        // Read before the Close calls, which may change errno.
        const std::string reason = std::strerror(errno);
        Close(listening);
        Close(wake[0]);
        Close(wake[1]);
        return common::Failure("could not listen on the control socket " + path + " (" + reason +
                               "); check its folder exists and is writable");
    }
    return std::unique_ptr<ControlSocket>(new ControlSocket(path, ports, listening, wake[0], wake[1]));
}

// thread_ must stay the last member declared: members are initialised in that order, and Serve
// uses the others as soon as it starts.
ControlSocket::ControlSocket(std::string path, int ports, int listening, int wakeRead, int wakeWrite)
    : path_(std::move(path)), ports_(ports), listening_(listening), wakeRead_(wakeRead), wakeWrite_(wakeWrite),
      thread_(&ControlSocket::Serve, this) {}

ControlSocket::~ControlSocket() {
    const char wake = 0;
    // The byte wakes whichever poll the thread is waiting in. Closing before the join would leave
    // the thread using closed descriptors.
    [[maybe_unused]] const ssize_t written = ::write(wakeWrite_, &wake, 1);
    thread_.join();
    for (int fd : {listening_, wakeRead_, wakeWrite_}) Close(fd);
    ::unlink(path_.c_str());
}

std::deque<ControlCommand> ControlSocket::TakeAccepted() {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Taking the whole queue at once keeps the lock short; commands accepted afterwards wait for
    // the next call.
    return std::exchange(accepted_, {});
}

void ControlSocket::Serve() {
    while (true) {
        pollfd waiting[2] = {{listening_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (::poll(waiting, 2, -1) < 0 && errno != EINTR) return;
        // The wake byte is never read, so the pipe stays readable once closing has begun.
        if (waiting[1].revents != 0) return;
        // A poll interrupted by a signal leaves both revents at zero and comes round again here.
        if (waiting[0].revents == 0) continue;
        // Further peers wait in the listen backlog until the current conversation ends.
        const int connection = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        const bool open = Converse(connection);
        ::close(connection);
        if (!open) return;
    }
}

// Answers every line the peer sends until it stops sending.
bool ControlSocket::Converse(int connection) {
    std::string pending;
    while (true) {
        pollfd waiting[2] = {{connection, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (::poll(waiting, 2, -1) < 0 && errno != EINTR) return true;
        if (waiting[1].revents != 0) return false;
        char buffer[256];
        const ssize_t got = ::read(connection, buffer, sizeof buffer);
        // The peer has finished or failed; a last line without its newline is dropped unanswered.
        if (got <= 0) return true;
        pending.append(buffer, static_cast<std::size_t>(got));
        // One read may hold several lines or part of one: after "plug 1\nplu" the first is
        // answered and "plu" waits in pending for more.
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string answer = Answer(std::string_view(pending).substr(0, end)) + "\n";
            // Without MSG_NOSIGNAL, a peer that left before its answer would raise SIGPIPE, which
            // by default ends the whole program.
            if (::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL) < 0) return true;
        }
    }
}

std::string ControlSocket::Answer(std::string_view line) {
    // Parsed before locking, so TakeAccepted waits at most for the push. The port is checked
    // against the count at this moment, which SetPorts may change before the command is fetched.
    common::Result<ControlCommand> command = ParseControlCommand(line, ports_);
    if (!command) return "error: " + command.error();
    const std::lock_guard<std::mutex> lock(mutex_);
    accepted_.push_back(std::move(*command));
    return "ok";
}

}  // namespace chip_emulator
