// What the board link does must not depend on the backend: each table runs
// on the simulated board and on libftdi over the emulated chip.

#include "board/board_operations.h"
#include "support/board_operation_cases.h"
#include "support/emulated_chip_fixture.h"

#include <chrono>
#include <optional>

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

namespace {

enum class Backend { Simulated, EmulatedChip };

const char* NameOf(Backend backend) { return backend == Backend::Simulated ? "Simulated" : "LibftdiOverEmulatedChip"; }

void PrintTo(Backend backend, std::ostream* out) { *out << NameOf(backend); }

int Send(board::Link& link, const Bytes& payload) { return board::SendCommand(link, payload.data(), payload.size()); }

}  // namespace

class ExchangeOnEachBackend : public EmulatedChipFixture, public ::testing::WithParamInterface<Backend> {
protected:
    void Open(const std::string& board) {
        messages.clear();
        if (GetParam() == Backend::Simulated) Connect(board);
        else ConnectChip(board);
    }
};

TEST_P(ExchangeOnEachBackend, AcknowledgementTimeoutsAndStaleBytes) {
    const struct {
        const char* name;
        const char* board;
        std::vector<Bytes> before;  // exchanges that must be acknowledged first
        Bytes payload;
        int result;
        Messages messages;
        // On the test clock. The backends spend a write time-out each in its
        // own way, so that row leaves it out.
        std::optional<std::chrono::milliseconds> duration;
    } rows[] = {
        {"acknowledged", "ack=0x55", {}, {0xA6, 0x48, 0x01}, 1, {}, 20ms},
        {"answered with 0xAA", "ack=0xAA", {}, {0xA6, 0x48, 0x01}, 0, {}, 20ms},
        {"answered with 0x00", "ack=0x00", {}, {0xA6, 0x48, 0x01}, 0, {}, 20ms},
        {"never answered", "ack=none", {}, {0xA6, 0x48, 0x01}, 0, {"Timeout occurred"}, 220ms},
        // The unread reply of Read A0 (its value byte 0x55) and ten filler
        // bytes wait when a command the board ignores goes out.
        {"stale bytes are not the ack", "a0=0x55,extra=10", {{0xA5, 0x28}}, {0xB0}, 0, {"Timeout occurred"}, 220ms},
        {"write refused", "write=refuse", {}, {0xA6, 0x48, 0x01}, 0, {}, 0ms},
        {"write timed out", "write=timeout", {}, {0xA6, 0x48, 0x01}, 0, {"Timeout occurred"}, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Open(row.board);
        for (const Bytes& payload : row.before) ASSERT_EQ(Send(link, payload), 1);
        const auto start = clock.Elapsed();
        EXPECT_EQ(Send(link, row.payload), row.result);
        EXPECT_EQ(messages, row.messages);
        if (row.duration) {
            EXPECT_EQ(clock.Elapsed() - start, *row.duration);
        }
    }
}

TEST_P(ExchangeOnEachBackend, FailedWritesShowTheirMessageSequence) {
    const struct {
        const char* name;
        const char* board;
        Messages messages;
    } rows[] = {
        {"write refused", "write=refuse", {"Torvane module not responding to commands.(125)"}},
        {"write timed out", "write=timeout",
         {"Timeout occurred", "Torvane module not responding to commands.(125)"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Open(row.board);
        EXPECT_FALSE(board::MakeE0High(link));
        EXPECT_EQ(messages, row.messages);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ExchangeOnEachBackend,
                         ::testing::Values(Backend::Simulated, Backend::EmulatedChip),
                         [](const ::testing::TestParamInfo<Backend>& info) { return NameOf(info.param); });
