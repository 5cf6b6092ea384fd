#pragma once
// The emulated bus's control socket (QUILLANE_EMULATED_CONTROL=PATH): a Unix
// stream socket taking one command a line, so a bench script can pull a
// chip out, put it back or change its board while a program runs:
//   unplug PORT          the chip in PORT leaves the bus
//   plug PORT            it comes back (with its EEPROM) as a new device
//   set PORT KEY=VALUE   one item of the simulated board's text, from the
//                        board's next command on, or pins=BYTE: the levels
//                        the board side puts on the chip's input pins
// Each line is answered with "ok" or "error: " and what is wrong. A thread
// of its own listens and checks each command; the bus carries the accepted
// ones out at the program's next libusb call, on the program's own thread,
// so no chip changes under a transfer.

#include "common/result.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace chip_emulator {

struct ControlCommand {
    enum class Kind { Unplug, Plug, Set };
    Kind kind;
    int port;          // 1, 2, 3, ...
    std::string item;  // Set: KEY=VALUE
};

// A set command's pins=BYTE, which goes to the chip rather than the board.
bool IsPinsItem(std::string_view item);

// The command `line` gives on a bus of `ports` ports, or what is wrong with it.
common::Result<ControlCommand> ParseControlCommand(std::string_view line, int ports);

class ControlSocket {
public:
    // Listening on `path` (replacing what is there) until destroyed.
    static common::Result<std::unique_ptr<ControlSocket>> Open(const std::string& path, int ports);
    ~ControlSocket();
    ControlSocket(const ControlSocket&) = delete;
    ControlSocket& operator=(const ControlSocket&) = delete;

    // The commands accepted since the last call, oldest first.
    std::deque<ControlCommand> TakeAccepted();
    // The bus was plugged anew with `ports` ports.
    void SetPorts(int ports) { ports_ = ports; }

private:
    ControlSocket(std::string path, int ports, int listening, int wakeRead, int wakeWrite);
    void Serve();
    // False when the socket is closing.
    bool Converse(int connection);
    std::string Answer(std::string_view line);

    std::string path_;
    std::atomic<int> ports_;
    int listening_;
    int wakeRead_;   // readable once the socket is closing
    int wakeWrite_;
    std::mutex mutex_;
    std::deque<ControlCommand> accepted_;
    std::thread thread_;
};

}  // namespace chip_emulator
