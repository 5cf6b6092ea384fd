// Scripted items on the simulated board, seen through the board link as the
// panel sees them: each term fails exactly the exchanges it names, and the
// others behave as on a board without it.

#include "board/board_operations.h"
#include "support/board_fixture.h"

#include <chrono>
#include <string>

using namespace std::chrono_literals;

namespace {

// One mark per Read A0, in order: '.' read, 'T' "Timeout occurred" and the
// button's message, 'N' the button's message alone, 'R' the reply's message,
// '?' anything else; then, for a read, its value when not the board's 90.
struct Reads {
    std::string marks;
    std::chrono::microseconds slowest{};  // the longest read's time
};

}  // namespace

class ScriptedFaults : public BoardFixture {
protected:
    Reads ReadA0Times(int count) {
        Reads run;
        for (int i = 0; i < count; ++i) {
            messages.clear();
            const auto start = clock.Elapsed();
            const std::optional<int> value = board::ReadA0(link);
            run.slowest = std::max(run.slowest, clock.Elapsed() - start);
            run.marks += Mark(value);
        }
        return run;
    }

private:
    char Mark(const std::optional<int>& value) const {
        const std::string button = "Torvane module not responding to commands.(127)";
        if (value) return *value == 90 ? '.' : 'v';
        if (messages == Messages{"Timeout occurred", button}) return 'T';
        if (messages == Messages{button}) return 'N';
        if (messages == Messages{"Torvane module not responding to commands."}) return 'R';
        return '?';
    }
    using Messages = std::vector<std::string>;
};

TEST_F(ScriptedFaults, EachTermHitsExactlyTheExchangesItNames) {
    const struct {
        const char* settings;
        const char* marks;  // Read A0 twelve times
    } rows[] = {
        {"", "............"},
        {"ack=none@3", "..T........."},
        {"ack=none@2-4", ".TTT........"},
        {"ack=none%5", "....T....T.."},
        {"ack=none@3,ack=0x56@7", "..T...N....."},
        {"ack=0xAA%3,ack=none@4-5", "..NTTN..N..N"},
        {"reply=short@2,reply=none@11", ".R........R."},
        {"a0=7@6-7", ".....vv....."},
        {"write=refuse@1", "N..........."},
        {"write=timeout@12", "...........T"},
        // The late reply comes while the next exchange waits for its
        // acknowledgement, which it then is not.
        {"reply-delay=250@4", "...RN......."},
        // The late answer is taken as the next one's, which is alike.
        {"delay=250@9", "........T..."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.settings);
        Connect(row.settings);
        EXPECT_EQ(ReadA0Times(12).marks, row.marks);
    }
}

// A random term hits the exchanges its seed draws, the same through the link
// as the settings say, and again after the board is opened anew.
TEST_F(ScriptedFaults, RandomTermsFollowTheirSeed) {
    const char* settings = "seed=42,ack=none~0.25";
    const common::Result<sim::BoardSettings> parsed = sim::ParseBoardSettings(settings);
    ASSERT_TRUE(parsed) << parsed.error();
    std::string drawn;
    for (unsigned long exchange = 1; exchange <= 40; ++exchange)
        drawn += sim::SettingsForExchange(*parsed, exchange).ack ? '.' : 'T';
    ASSERT_NE(drawn.find('T'), std::string::npos);
    ASSERT_NE(drawn.find('.'), std::string::npos);
    Connect(settings);
    EXPECT_EQ(ReadA0Times(40).marks, drawn);
    Connect(settings);
    EXPECT_EQ(ReadA0Times(40).marks, drawn) << "counted from the open again";
}

// A late acknowledgement within the read's time-out is a slow but correct
// board; past it, a silent one for that exchange.
TEST_F(ScriptedFaults, DelaysSlowTheExchangeUntilTheyPassTheTimeOut) {
    const struct {
        const char* settings;
        const char* marks;
        std::chrono::microseconds slowest;
    } rows[] = {
        {"", "...", 20ms},
        {"delay=150", "...", 150ms},
        {"delay=219", "...", 219ms},
        {"delay=100,reply-delay=150", "...", 250ms},
        {"reply-delay=199", "...", 199ms},
        {"reply-delay=221@1", "RN.", 220ms},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.settings);
        Connect(row.settings);
        const Reads run = ReadA0Times(3);
        EXPECT_EQ(run.marks, row.marks);
        EXPECT_EQ(run.slowest, row.slowest);
    }
}
