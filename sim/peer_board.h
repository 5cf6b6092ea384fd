#pragma once
// The developer's own firmware behind the board's channel, reached over a
// stream socket or started as a program: every byte the host writes goes to
// it, every byte it sends comes out as the board's. Reached when the host
// opens the channel; a program started then is ended when the link closes.
// A peer that is not there, closes or stalls is a silent board to the host,
// and one line says so, naming the peer.

#include "common/line_sink.h"
#include "common/hook.h"
#include "sim/board_firmware.h"
#include "sim/peer_address.h"

#include <sys/types.h>

#include <deque>
#include <string>

namespace sim {

// Where the lines about peers go; with no sink, to standard error after the
// program's name.
extern common::Hook<common::LineSink> peerLineSinkHook;

class PeerBoard final : public BoardFirmware {
public:
    explicit PeerBoard(PeerAddress address);
    ~PeerBoard() override;
    PeerBoard(const PeerBoard&) = delete;
    PeerBoard& operator=(const PeerBoard&) = delete;

    void Open() override;
    WriteMode Write(const std::uint8_t* data, std::size_t count) override;
    std::size_t Available() override;
    std::size_t Take(std::uint8_t* buffer, std::size_t wanted) override;
    void DiscardOutput() override;
    bool AwaitOutput(Microseconds deadline) override;
    const BoardSettings& Settings() const override { return settings_; }

private:
    void Connect();
    void Start();
    void Pump();
    void Lost(const std::string& why);
    void Stalled();
    void End();

    PeerAddress address_;
    BoardSettings settings_;
    int fd_ = -1;
    pid_t child_ = -1;
    bool stalled_ = false;  // said so, once for the link
    // Whether the last frame has had a byte in answer yet: where the host's
    // time-outs are not seen (behind the emulated chip), an exchange that
    // ends unanswered is a stall.
    bool awaitingAnswer_ = false;
    std::deque<std::uint8_t> input_;
};

}  // namespace sim
