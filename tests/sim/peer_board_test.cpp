// The board link on an external board: an independent firmware model in
// Python (firmware_model.py) behind channel B, on the real clock, reached as
// a program, over a Unix socket and over TCP; and peers that answer slowly,
// close mid-reply, send garbage or are not there.

#include "board/connection.h"
#include "board/operator_message.h"
#include "sim/peer_board.h"
#include "sim/simulated_backend.h"
#include "support/board_operation_cases.h"
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A peer that listens but never accepts, its queue of connections already
// full: a further connect is neither taken nor refused.
class FullListener {
public:
    // `unix`: on a socket at `path`; else on TCP at 127.0.0.1, a free port.
    FullListener(bool unix, const std::string& path) {
        const int family = unix ? AF_UNIX : AF_INET;
        listening_ = socket(family, SOCK_STREAM, 0);
        // Large enough and aligned for either kind of address. Being zeroed, it also asks for a
        // free port, as port 0 does, and ends the path copied below with a zero byte.
        sockaddr_storage address{};
        socklen_t size = 0;
        if (unix) {
            auto& at = reinterpret_cast<sockaddr_un&>(address);
            at.sun_family = AF_UNIX;
            std::strncpy(at.sun_path, path.c_str(), sizeof(at.sun_path) - 1);
            size = sizeof(at);
        } else {
            auto& at = reinterpret_cast<sockaddr_in&>(address);
            at.sin_family = AF_INET;
            at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            size = sizeof(at);
        }
        // Points at the storage itself, not at a copy, so the connects below use the port that
        // getsockname writes into it.
        const auto* any = reinterpret_cast<const sockaddr*>(&address);
        EXPECT_EQ(bind(listening_, any, size), 0) << std::strerror(errno);
        // A backlog of 0 keeps the queue as short as the system allows, so the few connections
        // below are enough to fill it.
        EXPECT_EQ(listen(listening_, 0), 0) << std::strerror(errno);
        // Must come after bind and before the address is built: until then the TCP port still
        // reads 0.
        EXPECT_EQ(getsockname(listening_, reinterpret_cast<sockaddr*>(&address), &size), 0);
        if (!unix) address_ = "tcp:127.0.0.1:" + std::to_string(ntohs(reinterpret_cast<sockaddr_in&>(address).sin_port));
        else address_ = "unix:" + path;
        // More connections than the queue holds. Their results are not looked at, because some are
        // meant to stay pending or fail once it is full. They do not block, or the constructor
        // itself would hang here.
        for (int i = 0; i < 4; ++i) {
            const int fd = socket(family, SOCK_STREAM | SOCK_NONBLOCK, 0);
            connect(fd, any, size);
            queued_.push_back(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the handshakes done
    }
    // The queued sockets stay open for the object's whole life, as closing them earlier could give
    // up the full queue the test relies on.
    ~FullListener() {
        for (int fd : queued_) close(fd);
        close(listening_);
    }
    // A copy would close the same descriptors a second time.
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;
    const std::string& Address() const { return address_; }

private:
    int listening_ = -1;
    std::vector<int> queued_;
    std::string address_;
};

// Goes behind exec: and is split there at spaces, so both paths must be free of spaces and quotes.
// -S keeps Python from importing its site module at start.
const std::string kModel = std::string(QUILLANE_PYTHON3) + " -S " + QUILLANE_FIRMWARE_MODEL;

// Runs board operations through a simulated backend whose board is an external peer. Connect
// builds the backend and opens the link, and the two hooks collect the operator's messages and the
// lines about the peer for the tests to compare.
class PeerBoard : public ::testing::Test {
protected:
    void TearDown() override {
        Disconnect();
        std::filesystem::remove(pidFile_);
    }
    void Disconnect() {
        // The link is dropped first, while the backend it was opened through is still installed.
        link = board::Link();
        backend_.reset();
    }

    void Connect(const std::string& settings) {
        const common::Result<sim::BoardSettings> parsed = sim::ParseBoardSettings(settings);
        ASSERT_TRUE(parsed) << parsed.error();
        // The old guard has to go first: emplace runs Install before it destroys the value it
        // replaces, so the old guard would otherwise end after the new backend is in place.
        backend_.reset();
        auto backend = std::make_unique<sim::SimulatedBackend>(*parsed);
        // Taken before the move, after which the unique_ptr no longer gives access to the backend.
        sim_ = backend.get();
        backend_.emplace(driver::backendHook.Install(std::move(backend)));
        link = board::Link(driver::AtIndex(board::kBoardDeviceIndex));
        board::OpenConnection(link);
        // Forgets what opening the link reported, so tests see the messages of their own
        // operations. The lines about the peer are kept, since a missing peer may be reported as
        // early as the open.
        messages.clear();
    }
    const std::vector<std::uint8_t>& Wire() { return sim_->Board().ReceivedLog(); }

    // The firmware model started with `options`, and running: its start-up
    // (tenths of a second on a busy machine) would otherwise eat into the
    // first exchange's time-out, which the fault rows time against.
    void ConnectToModel(const std::string& options = "") {
        // A file left by an earlier start would end the wait below at once, with the wrong process
        // ID.
        std::filesystem::remove(pidFile_);
        Connect("board=exec:" + kModel + " --pid-file " + pidFile_.string() + options);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (ModelPid() == 0) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the model never started";
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // What the model wrote once started; 0 before.
    pid_t ModelPid() const {
        // A file that is missing or still empty fails the read and gives 0, which the wait in
        // ConnectToModel takes as not started yet.
        std::ifstream file(pidFile_);
        pid_t pid = 0;
        return file >> pid ? pid : 0;
    }

    board::Link link;
    std::vector<std::string> messages;
    std::vector<std::string> lines;  // about the peer

private:
    // The test's own process ID keeps test programs that run side by side from sharing the file.
    const std::filesystem::path pidFile_ =
        std::filesystem::temp_directory_path() / ("quillane-peer-pid-" + std::to_string(getpid()));
    // Both hooks write into the vectors above through this. Members are destroyed in reverse
    // order, so the hooks go before the vectors they fill.
    common::ScopedHook<board::MessageSink> messageSink_ =
        board::messageSinkHook.Install([this](std::string_view text) { messages.emplace_back(text); });
    common::ScopedHook<common::LineSink> peerLines_ =
        sim::peerLineSinkHook.Install([this](std::string_view line) { lines.emplace_back(line); });
    std::optional<driver::BackendGuard> backend_;
    // Not owned: it points at the backend installed by Connect, so Wire may be called only between
    // Connect and Disconnect.
    sim::SimulatedBackend* sim_ = nullptr;
};

TEST_F(PeerBoard, AProgramAnswersAsTheBuiltInBoard) {
    ConnectToModel();
    for (const OperationCase& op : Operations()) {
        SCOPED_TRACE(op.name);
        // The log grows over all operations on this link, so the bytes of one operation are those
        // past the size noted here.
        const std::size_t before = Wire().size();
        messages.clear();
        EXPECT_EQ(op.run(link), op.result);
        EXPECT_EQ(std::vector<std::uint8_t>(Wire().begin() + static_cast<std::ptrdiff_t>(before), Wire().end()), op.frame);
        EXPECT_TRUE(messages.empty());
    }
    EXPECT_TRUE(lines.empty());
}

// The program runs while the link is open, and not after.
TEST_F(PeerBoard, AProgramEndsWithTheLink) {
    ConnectToModel();
    ASSERT_EQ(AsText(board::ConvertA0(link)), "7");
    // Read while the program is up, because the check after Disconnect needs the number.
    const pid_t pid = ModelPid();
    EXPECT_EQ(kill(pid, 0), 0) << "running while the link is open";
    Disconnect();
    // Signal 0 sends nothing and only asks whether the process exists. One that has ended but not
    // been waited for still exists, so -1 shows that it was reaped as well.
    EXPECT_EQ(kill(pid, 0), -1) << "ended, and waited for, when the link closed";
}

// A program starts with the signals' default actions, whatever the host
// ignores: quillane-cli ignores SIGPIPE.
TEST_F(PeerBoard, AProgramStartsWithTheDefaultSignalActions) {
    const std::filesystem::path status = std::filesystem::temp_directory_path() / ("quillane-peer-sig-" + std::to_string(getpid()));
    // An ignored signal stays ignored across exec, unlike one with a handler, so this would reach
    // the program unless its start resets it. The test's own action is put back right after
    // Connect.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    Connect("board=exec:sh -c 'grep SigIgn /proc/self/status >" + status.string() + "'");
    std::signal(SIGPIPE, previous);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The shell creates the file before grep writes to it, so existing is not enough: the wait
    // goes on until it has content.
    while (!std::filesystem::exists(status) || std::filesystem::file_size(status) == 0) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the program never ran";
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Disconnect();
    std::ifstream file(status);
    std::string name;
    // Starts with all bits set, so if not even the name can be read, the value stays as it is and
    // the check on SIGPIPE fails.
    unsigned long long ignored = ~0ull;
    file >> name >> std::hex >> ignored;
    EXPECT_EQ(name, "SigIgn:");
    // Signal n has bit n - 1 in the mask; SIGPIPE is 13 on Linux, so this tests bit 12, 0x1000.
    EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u) << "SIGPIPE ignored in the program";
    std::filesystem::remove(status);
}

// The server prints where it listens once it does.
TEST_F(PeerBoard, ServersAnswerOverUnixAndTcpSockets) {
    const std::string path = (std::filesystem::temp_directory_path() / ("quillane-peer-" + std::to_string(getpid()))).string();
    std::filesystem::remove(path);
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string address;  // the printed line follows
    } rows[] = {
        {"unix", {"--unix", path}, "unix:"},
        {"tcp", {"--tcp", "0"}, "tcp:127.0.0.1:"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> arguments{"-S", QUILLANE_FIRMWARE_MODEL};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        ChildProcess server(QUILLANE_PYTHON3, arguments);
        // Waiting for this line also ensures that the server is listening before Connect tries it.
        // For TCP, started with port 0, the line supplies the port that ends the address.
        std::string where = server.ReadLine();
        ASSERT_FALSE(where.empty());
        where.pop_back();  // its newline
        Connect("board=" + row.address + where);
        EXPECT_EQ(AsText(board::ReadTemp(link)), "77.1\u00B0 F");
        EXPECT_EQ(board::GetBoardId(link), "T2C-01");
        EXPECT_TRUE(messages.empty());
        EXPECT_TRUE(lines.empty());
        server.Kill();
    }
    std::filesystem::remove(path);
}

// The first two rows lie on either side of the time-out: 120 is still answered, 400 is not. A peer
// that sends garbage is there and talking, so the operator gets a message but no line about the
// peer is expected.
TEST_F(PeerBoard, FaultyPeersGiveTheSilentBoardsMessagesAndOneLine) {
    const auto readA0 = [](board::Link& link) { return AsText(board::ReadA0(link)); };
    const struct {
        const char* name;
        std::string model;     // the firmware model's options; empty: `settings` instead
        std::string settings;
        Operation run;
        Messages messages;
        std::string line;  // what the one line about the peer says; empty: none
    } rows[] = {
        {"slow but in time", " --slow 120", "", readA0, {}, ""},
        {"too slow", " --slow 400", "", readA0, {"Timeout occurred", "Torvane module not responding to commands.(127)"},
         "sent nothing within the time-out"},
        {"closes mid-reply", " --close-mid-reply", "", [](board::Link& link) { return AsText(board::ReadTemp(link)); },
         {"Torvane module not responding to commands."}, "closed the link"},
        {"garbage", " --garbage", "", readA0, {"Torvane module not responding to commands.(127)"}, ""},
        {"no such program", "", "board=exec:/nonexistent/firmware", readA0,
         {"Timeout occurred", "Torvane module not responding to commands.(127)"},
         "the board at exec:/nonexistent/firmware is not there (/nonexistent/firmware: No such file or directory)"},
        {"no such socket", "", "board=unix:/nonexistent/firmware.sock", readA0,
         {"Timeout occurred", "Torvane module not responding to commands.(127)"},
         "the board at unix:/nonexistent/firmware.sock is not there (connect: No such file or directory); start its "
         "firmware first"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared before connecting, so that a line written during the open counts for this row.
        lines.clear();
        if (row.model.empty()) Connect(row.settings);
        else ConnectToModel(row.model);
        const std::optional<std::string> result = row.run(link);
        // A row without expected messages is one where the operation succeeds, so the value must
        // be there exactly then.
        EXPECT_EQ(result.has_value(), row.messages.empty());
        EXPECT_EQ(messages, row.messages);
        if (row.line.empty()) {
            // The text after << is evaluated only when the check fails, so front() is not called
            // on an empty vector.
            EXPECT_TRUE(lines.empty()) << lines.front();
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(row.line), std::string::npos) << lines[0];
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(lines[0].rfind("the board at ", 0), 0u) << "names the peer: " << lines[0];
    }
}

// The open does not wait without end on a peer that takes no connection.
TEST_F(PeerBoard, APeerThatTakesNoConnectionIsNotThere) {
    const std::string path = (std::filesystem::temp_directory_path() / ("quillane-full-" + std::to_string(getpid()))).string();
    for (const bool unix : {true, false}) {
        SCOPED_TRACE(unix ? "unix" : "tcp");
        std::filesystem::remove(path);
        lines.clear();
        const FullListener peer(unix, path);
        // Started before Connect, so the limit covers the open and the read together, wherever the
        // waiting happens.
        const auto start = std::chrono::steady_clock::now();
        Connect("board=" + peer.Address());
        EXPECT_FALSE(board::ReadA0(link));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        // The failed open and the read after it must give one line between them, not one each.
        ASSERT_EQ(lines.size(), 1u);
        // The check stops after "connect: " because the reason that follows may differ between the
        // two kinds of socket.
        EXPECT_EQ(lines[0].rfind("the board at " + peer.Address() + " is not there (connect: ", 0), 0u) << lines[0];
        Disconnect();
    }
    std::filesystem::remove(path);
}

}  // namespace
