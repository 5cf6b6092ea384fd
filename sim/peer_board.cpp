/*
 * Links the host to firmware running elsewhere, over a Unix or TCP socket or a socket pair to a
 * program it starts. Open makes the link; Write first collects what has arrived and then sends;
 * the reading calls go through Pump, which moves the socket's bytes into `input_`. `fd_` is -1
 * while there is no link, and the board then behaves as a silent one instead of failing.
 * `awaitingAnswer_` is set by a write and cleared by the next byte received, which is how a
 * missing answer is noticed.
 */
#include "sim/peer_board.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace sim {
namespace {

const common::LineSink& Sink() { return peerLineSinkHook.Get(); }

std::string Errno(const char* call) { return std::string(call) + ": " + std::strerror(errno); }

// A peer that takes no connection (its queue full, a host that never
// answers) is not there, rather than holding the open up without end.
constexpr int kConnectTimeoutMs = 1000;

// Connects the non-blocking `fd`; on failure closes it, errno saying why.
int ConnectWithin(int fd, const sockaddr* address, socklen_t size) {
    if (connect(fd, address, size) == 0) return fd;
    if (errno == EINPROGRESS) {
        pollfd ready{fd, POLLOUT, 0};
        // Preset so that a poll that runs out reports a time-out. Once the socket is writable the
        // attempt has ended, and SO_ERROR replaces this with its outcome, 0 for a connection.
        int error = ETIMEDOUT;
        socklen_t length = sizeof(error);
        if (poll(&ready, 1, kConnectTimeoutMs) > 0) getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
        if (error == 0) return fd;
        errno = error;
    }
    // close may change errno, which the caller's message needs.
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
}

int ConnectUnix(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its ending zero as well, so one that just fills sun_path is too
    // long.
    if (path.size() >= sizeof(address.sun_path)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    return ConnectWithin(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
}

int ConnectTcp(const std::string& host, const std::string& port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) {
        // getaddrinfo returns its own codes, while the caller reports errno, so one is set here.
        errno = EHOSTUNREACH;
        return -1;
    }
    int fd = -1;
    // A name may have several addresses; they are tried in turn, each with its own connect
    // time-out, until one takes the connection.
    for (addrinfo* at = found; at != nullptr && fd < 0; at = at->ai_next) {
        fd = socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, at->ai_protocol);
        if (fd >= 0) fd = ConnectWithin(fd, at->ai_addr, at->ai_addrlen);
    }
    freeaddrinfo(found);
    // Frames are a few bytes: each goes out at once.
    const int on = 1;
    if (fd >= 0) setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    return fd;
}

}  // namespace

constinit common::Hook<common::LineSink> peerLineSinkHook;

PeerBoard::PeerBoard(PeerAddress address) : address_(std::move(address)) {}

PeerBoard::~PeerBoard() { End(); }

// Ending the old link first closes its socket and its program, so reopening leaves neither behind.
void PeerBoard::Open() {
    End();
    stalled_ = false;
    if (address_.kind == PeerAddress::Kind::Exec) {
        Start();
    } else {
        Connect();
    }
    // Needed for the socket pair, which is made blocking: Pump reads until nothing is left and
    // would hang. The flag is set on our end alone, so the program keeps ordinary blocking input
    // and output.
    if (fd_ >= 0) fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

void PeerBoard::Connect() {
    fd_ = address_.kind == PeerAddress::Kind::Unix ? ConnectUnix(address_.path)
                                                   : ConnectTcp(address_.host, address_.port);
    if (fd_ < 0) {
        common::SendLine(Sink(), "the board at " + address_.text + " is not there (" + Errno("connect") +
                                     "); start its firmware first");
    }
}

// The program gets one end of a socket pair as its standard input and
// output; standard error stays ours, so what it says there is seen.
void PeerBoard::Start() {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        common::SendLine(Sink(), "the board at " + address_.text + " could not be started (" + Errno("socketpair") + ")");
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both ends close themselves on exec, but the copies made by dup2 do not, so the program
    // starts with the link as descriptors 0 and 1.
    posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    // The host may ignore SIGPIPE (quillane-cli does); the program gets the
    // default action, as from a shell.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv;
    for (std::string& word : address_.argv) argv.push_back(word.data());
    // The array points into `address_`'s own strings and must end in a null pointer.
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(&child_, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // If our copy of the program's end stayed open, its exit would not show as the end of the
    // stream.
    close(ends[1]);
    // posix_spawnp returns the error number itself. `child_` goes back to -1 so that End does not
    // wait for a process that was not started.
    if (spawned != 0) {
        child_ = -1;
        close(ends[0]);
        common::SendLine(Sink(), "the board at " + address_.text + " is not there (" + address_.argv[0] + ": " +
                                     std::strerror(spawned) + ")");
        return;
    }
    fd_ = ends[0];
}

// The link closes: a program gets the end of its input, then a second to
// finish, then is ended.
void PeerBoard::End() {
    // An answer may have arrived unread; it is collected first so that the peer is not called
    // silent by mistake.
    if (awaitingAnswer_) Pump();
    if (awaitingAnswer_ && fd_ >= 0) Stalled();
    awaitingAnswer_ = false;
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (child_ < 0) return;
    // 100 tries of 10 ms make the second; closing `fd_` before this is what tells the program to
    // finish.
    for (int tries = 0; tries < 100; ++tries) {
        if (waitpid(child_, nullptr, WNOHANG) == child_) {
            child_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child_, SIGKILL);
    // A killed process still has to be waited for, or it stays as a zombie.
    waitpid(child_, nullptr, 0);
    child_ = -1;
}

// Needs an open `fd_`. Setting it to -1 ends the loops in Write and Pump, so a lost link is
// reported once.
void PeerBoard::Lost(const std::string& why) {
    close(fd_);
    fd_ = -1;
    common::SendLine(Sink(), "the board at " + address_.text + " " + why);
}

// Reported once per open, as Open resets the flag; a silent peer would otherwise add a line at
// each exchange.
void PeerBoard::Stalled() {
    if (!stalled_) common::SendLine(Sink(), "the board at " + address_.text + " sent nothing within the time-out");
    stalled_ = true;
}

WriteMode PeerBoard::Write(const std::uint8_t* data, std::size_t count) {
    // Logged before the link is looked at, so the log also holds bytes that a lost peer did not
    // get.
    Log(data, count);
    // The answer to the previous write may still be in the socket; it must be counted before that
    // write is judged unanswered.
    Pump();
    if (awaitingAnswer_ && fd_ >= 0) Stalled();
    awaitingAnswer_ = fd_ >= 0;
    std::size_t sent = 0;
    while (fd_ >= 0 && sent < count) {
        // MSG_NOSIGNAL turns a closed link into an error here instead of a SIGPIPE. A send may
        // take part of the bytes, and the loop goes on from `sent`.
        const ssize_t n = send(fd_, data + sent, count - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EAGAIN) {
            pollfd ready{fd_, POLLOUT, 0};
            if (poll(&ready, 1, 200) > 0) continue;
            Lost("takes no more bytes");
            break;
        }
        if (n < 0 && errno == EINTR) continue;
        Lost("closed the link (" + Errno("send") + ")");
    }
    // Bytes for a peer that is gone go nowhere, as to a silent board.
    return WriteMode::Ok;
}

// Reads until the socket is empty or the link ends. Bytes received before a loss stay in `input_`
// and can still be taken.
void PeerBoard::Pump() {
    std::uint8_t buffer[256];
    while (fd_ >= 0) {
        const ssize_t n = recv(fd_, buffer, sizeof(buffer), 0);
        if (n > 0) {
            input_.insert(input_.end(), buffer, buffer + n);
            awaitingAnswer_ = false;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        Lost(n == 0 ? "closed the link" : "closed the link (" + Errno("recv") + ")");
    }
}

std::size_t PeerBoard::Available() {
    Pump();
    return input_.size();
}

std::size_t PeerBoard::Take(std::uint8_t* buffer, std::size_t wanted) {
    Pump();
    const std::size_t count = std::min(wanted, input_.size());
    std::copy_n(input_.begin(), count, buffer);
    input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(count));
    return count;
}

// Pumping first makes the discard cover bytes that have reached the socket but were not read yet.
void PeerBoard::DiscardOutput() {
    Pump();
    input_.clear();
}

bool PeerBoard::AwaitOutput(Microseconds deadline) {
    // Rounded up, so 300 microseconds left become a 1 ms poll; rounding down would give 0 and skip
    // the wait for input.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - DriverTime());
    if (fd_ < 0 || left <= std::chrono::milliseconds::zero()) {
        SleepUntil(deadline);
        return false;
    }
    pollfd ready{fd_, POLLIN, 0};
    // A closed link also wakes the poll, so true does not promise bytes; the next Pump finds out
    // which it was.
    if (poll(&ready, 1, static_cast<int>(left.count())) > 0) return true;
    Stalled();
    // poll waits in real time, so whatever the driver clock still has left is slept off here.
    SleepUntil(deadline);
    return false;
}

}  // namespace sim
