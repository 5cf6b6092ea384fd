/*
 * Checks how a line of comma-separated items becomes the settings of a simulated board, down to
 * the exact error text. ParseBoardSettings puts plain items straight into the fields, while items
 * that end in a term (@, % or ~) are kept in the script. SettingsForExchange then works out the
 * settings for one exchange, counted from 1, by laying the terms that hit it over the plain
 * fields. Random terms draw from the seed, so the same text gives the same faults again. A board=
 * text stands apart: it names an external peer and takes up the whole text.
 */
#include "sim/board_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

// Empty text as a whole is valid, unlike an empty item between or after commas, which
// BadItemsAreNamed expects to be refused.
TEST(BoardSettings, EmptyTextGivesTheDefaults) {
    const common::Result<sim::BoardSettings> parsed = sim::ParseBoardSettings("");
    ASSERT_TRUE(parsed);
    const sim::BoardSettings& settings = *parsed;
    EXPECT_EQ(settings.a0, 90);
    EXPECT_EQ(settings.convert, 7);
    EXPECT_EQ(settings.ad, 512);
    EXPECT_EQ(settings.temp, 0x0191);
    EXPECT_EQ(settings.ack, 0x55);
    EXPECT_EQ(settings.id, (std::array<std::uint8_t, 6>{'T', '2', 'C', '-', '0', '1'}));
}

// Sets nearly every key away from its default in one text, so an item that was dropped or landed
// in another field would show. Numbers are taken in decimal and in hex, and absent is a bare flag
// without a value.
TEST(BoardSettings, ItemsSetTheirField) {
    const common::Result<sim::BoardSettings> parsed = sim::ParseBoardSettings(
        "temp=0xFC90,ad=1023,ack=none,reply=short,extra=255,write=refuse,"
        "eeprom=refuse,absent,a0=0,convert=0xff,id=AB");
    ASSERT_TRUE(parsed) << parsed.error();
    const sim::BoardSettings& settings = *parsed;
    EXPECT_EQ(settings.temp, 0xFC90);
    EXPECT_EQ(settings.ad, 1023);
    EXPECT_FALSE(settings.ack.has_value());
    EXPECT_EQ(settings.reply, sim::ReplyMode::Short);
    EXPECT_EQ(settings.extra, 255);
    EXPECT_EQ(settings.write, sim::WriteMode::Refuse);
    EXPECT_TRUE(settings.refuseEeprom);
    EXPECT_TRUE(settings.absent);
    EXPECT_EQ(settings.a0, 0);
    EXPECT_EQ(settings.convert, 255);
    // An ID shorter than six characters is filled up with zero bytes.
    EXPECT_EQ(settings.id, (std::array<std::uint8_t, 6>{'A', 'B', 0, 0, 0, 0}));

    // The hex form can carry zero bytes inside the ID, which plain characters cannot show. ack=0
    // must stay apart from ack=none: the first is a present byte of value 0, the second an empty
    // optional, and an empty optional does not compare equal to 0.
    const common::Result<sim::BoardSettings> hexId = sim::ParseBoardSettings("id=hex:414200434400,ack=0");
    ASSERT_TRUE(hexId) << hexId.error();
    EXPECT_EQ(hexId->id, (std::array<std::uint8_t, 6>{0x41, 0x42, 0x00, 0x43, 0x44, 0x00}));
    EXPECT_EQ(hexId->ack, 0);

    const common::Result<sim::BoardSettings> timedOut = sim::ParseBoardSettings("write=timeout");
    ASSERT_TRUE(timedOut) << timedOut.error();
    EXPECT_EQ(timedOut->write, sim::WriteMode::Timeout);

    // Refusing and being unreadable are separate flags, so choosing one must leave the other off.
    const common::Result<sim::BoardSettings> unreadable = sim::ParseBoardSettings("eeprom=unreadable");
    ASSERT_TRUE(unreadable) << unreadable.error();
    EXPECT_TRUE(unreadable->unreadableEeprom);
    EXPECT_FALSE(unreadable->refuseEeprom);
}

// The message quotes the item as it was written and then says what was expected, and the whole
// text is compared, so rewording an error means changing these rows. The ID rows cover seven
// characters, seven hex bytes, half a byte and digits that are not hex. A trailing comma counts as
// one more item, an empty one.
TEST(BoardSettings, BadItemsAreNamed) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"a0=256", "bad simulated board item \"a0=256\": expected 0 to 255"},
        {"ad=-1", "bad simulated board item \"ad=-1\": expected 0 to 65535"},
        {"temp=0x10000", "bad simulated board item \"temp=0x10000\": expected 0 to 65535 or 0x0000 to 0xFFFF"},
        {"id=TOOLONG", "bad simulated board item \"id=TOOLONG\": expected up to 6 characters or hex:0102.."},
        {"id=hex:4", "bad simulated board item \"id=hex:4\": expected up to 6 characters or hex:0102.."},
        {"id=hex:41424344454647", "bad simulated board item \"id=hex:41424344454647\": expected up to 6 characters or hex:0102.."},
        {"id=hex:zz", "bad simulated board item \"id=hex:zz\": expected up to 6 characters or hex:0102.."},
        {"ack=maybe", "bad simulated board item \"ack=maybe\": expected a byte or none"},
        {"reply=long", "bad simulated board item \"reply=long\": expected full, short or none"},
        {"write=yes", "bad simulated board item \"write=yes\": expected ok, refuse or timeout"},
        {"eeprom=blank", "bad simulated board item \"eeprom=blank\": expected ok, refuse or unreadable"},
        {"colour=red", "bad simulated board item \"colour=red\": unknown key"},
        {"a0", "bad simulated board item \"a0\": needs a value (key=value)"},
        {"absent=1", "bad simulated board item \"absent=1\": takes no value"},
        {"a0=1,,ad=2", "bad simulated board item \"\": empty item"},
        {"a0=1,", "bad simulated board item \"\": empty item"},
        {"a0=", "bad simulated board item \"a0=\": expected 0 to 255"},
        {"a0=0x", "bad simulated board item \"a0=0x\": expected 0 to 255"},
    };
    for (const auto& c : cases) {
        const common::Result<sim::BoardSettings> parsed = sim::ParseBoardSettings(c.text);
        // Stops the test here when the text was accepted, since there is then no error to read on
        // the next line.
        ASSERT_FALSE(parsed) << c.text;
        EXPECT_EQ(parsed.error(), c.error) << c.text;
    }
}

namespace {

// Which of exchanges 1 to `count` an item changes: one mark per exchange,
// 'x' where the ack is not the default's.
std::string AckPattern(const sim::BoardSettings& settings, unsigned long count) {
    // The mark tells only whether the ack differs from 0x55, not which value it has: none, 0 and
    // 0x56 all give 'x', and a term that sets 0x55 gives '.', as if it were not there.
    std::string pattern;
    for (unsigned long exchange = 1; exchange <= count; ++exchange)
        pattern += sim::SettingsForExchange(settings, exchange).ack == 0x55 ? '.' : 'x';
    return pattern;
}

}  // namespace

// @N names one exchange, @N-M a range with both ends included, and %N every Nth, so %5 marks 5 and
// 10 out of 12. Terms of one key may stand together when they never meet: %4 takes 4, 8 and 12
// while @1-3 takes the first three, giving "xxxx...x...x". A plain item is the base that a term
// overrides: with ack=0x56,ack=0x55@2 only exchange 2 falls back to 0x55.
TEST(BoardSettings, TermsHoldForExactlyTheExchangesTheyName) {
    const struct {
        const char* text;
        const char* pattern;  // exchanges 1 to 12
    } rows[] = {
        {"ack=none", "xxxxxxxxxxxx"},
        {"ack=none@3", "..x........."},
        {"ack=none@2-4", ".xxx........"},
        {"ack=none@5-5", "....x......."},
        {"ack=none%5", "....x....x.."},
        {"ack=none%1", "xxxxxxxxxxxx"},
        {"ack=none@3,ack=0x56@7", "..x...x....."},
        {"ack=none@1,ack=0@3-4,ack=0xAA@12", "x.xx.......x"},
        {"ack=none%4,ack=0@1-3", "xxxx...x...x"},
        {"ack=none@3,ack=0x55@5", "..x........."},
        {"ack=0x56,ack=0x55@2", "x.xxxxxxxxxx"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const common::Result<sim::BoardSettings> parsed = sim::ParseBoardSettings(row.text);
        ASSERT_TRUE(parsed) << parsed.error();
        EXPECT_EQ(AckPattern(*parsed, 12), row.pattern);
    }
}

// Terms of different keys may hit the same exchange and then all apply: exchange 3 gets both the
// missing ack and the changed temp. Once a term's range is over the base value is back, as temp
// shows at exchange 4.
TEST(BoardSettings, EachTermAppliesItsOwnValue) {
    const common::Result<sim::BoardSettings> parsed =
        sim::ParseBoardSettings("ack=none@3,ack=0x56@7,temp=0xFC90@2-3,reply=short%4,id=AB@1,delay=300@5,reply-delay=50@6");
    ASSERT_TRUE(parsed) << parsed.error();
    const sim::BoardSettings third = sim::SettingsForExchange(*parsed, 3);
    EXPECT_FALSE(third.ack.has_value());
    EXPECT_EQ(third.temp, 0xFC90);
    EXPECT_EQ(sim::SettingsForExchange(*parsed, 7).ack, 0x56);
    EXPECT_EQ(sim::SettingsForExchange(*parsed, 4).temp, 0x0191);
    EXPECT_EQ(sim::SettingsForExchange(*parsed, 8).reply, sim::ReplyMode::Short);
    EXPECT_EQ(sim::SettingsForExchange(*parsed, 1).id, (std::array<std::uint8_t, 6>{'A', 'B', 0, 0, 0, 0}));
    EXPECT_EQ(sim::SettingsForExchange(*parsed, 2).id, (std::array<std::uint8_t, 6>{'T', '2', 'C', '-', '0', '1'}));
    EXPECT_EQ(sim::SettingsForExchange(*parsed, 5).delayMs, 300u);
    // The two delays are separate keys: exchange 6 has a reply delay of 50 but none of the 300
    // that belong to exchange 5.
    EXPECT_EQ(sim::SettingsForExchange(*parsed, 6).delayMs, 0u);
    EXPECT_EQ(sim::SettingsForExchange(*parsed, 6).replyDelayMs, 50u);
    // The result for one exchange is plain settings with the terms already worked in, so it
    // carries no script of its own.
    EXPECT_TRUE(sim::SettingsForExchange(*parsed, 5).script.empty());
}

TEST(BoardSettings, RandomTermsAreReproducibleFromTheirSeed) {
    constexpr unsigned long kExchanges = 20000;
    // EXPECT is used because gtest's ASSERT macros return without a value, which a lambda
    // returning a string does not allow. A text that fails to parse is reported and gives an empty
    // pattern.
    const auto pattern = [](const char* text) {
        const common::Result<sim::BoardSettings> parsed = sim::ParseBoardSettings(text);
        EXPECT_TRUE(parsed) << parsed.error();
        return parsed ? AckPattern(*parsed, kExchanges) : std::string();
    };
    const std::string seven = pattern("seed=7,ack=none~0.1");
    // The seed counts for the whole text, so an item that stands before it must draw the same
    // faults as one after it.
    EXPECT_EQ(pattern("ack=none~0.1,seed=7"), seven) << "the same seed, wherever it stands";
    EXPECT_NE(pattern("seed=8,ack=none~0.1"), seven);
    EXPECT_EQ(pattern("ack=none~0.1"), pattern("seed=0,ack=none~0.1")) << "seed 0 unless given";
    const auto faults = static_cast<double>(std::count(seven.begin(), seven.end(), 'x'));
    // About 2000 faults are expected in 20000 exchanges. The tolerance allows 1800 to 2200, more
    // than four standard deviations of about 42 each way, and with a fixed seed the count is the
    // same on every run.
    EXPECT_NEAR(faults / kExchanges, 0.1, 0.01);
    // Probability 1 has to hit every exchange without a single miss.
    EXPECT_EQ(pattern("ack=none~1"), std::string(kExchanges, 'x'));
    // Another key's random term draws apart: adding one leaves the ack's faults where they were.
    EXPECT_EQ(pattern("seed=7,ack=none~0.1,reply=short~0.5"), seven);
}

// 60000 and 4294967295 are the highest values taken; BadTermsAndOverlapsAreNamed refuses the next
// number after each.
TEST(BoardSettings, NewKeysSetTheirField) {
    const common::Result<sim::BoardSettings> parsed = sim::ParseBoardSettings("delay=250,reply-delay=60000,seed=4294967295");
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_EQ(parsed->delayMs, 250u);
    EXPECT_EQ(parsed->replyDelayMs, 60000u);
    EXPECT_EQ(parsed->seed, 4294967295u);
    // '@' and '%' belong to the ID unless the end of the value reads as a term. "%c" has no
    // number, so all five characters stay and one zero byte follows, whereas "AB@1" elsewhere in
    // these tests is the ID AB for exchange 1.
    const common::Result<sim::BoardSettings> plainId = sim::ParseBoardSettings("id=a@b%c");
    ASSERT_TRUE(plainId) << plainId.error();
    EXPECT_TRUE(plainId->script.empty()) << "no term at its end: the whole value is the ID";
    EXPECT_EQ(plainId->id, (std::array<std::uint8_t, 6>{'a', '@', 'b', '%', 'c', 0}));
}

TEST(BoardSettings, BadTermsAndOverlapsAreNamed) {
    const struct {
        // Two terms of one key are refused as soon as a single exchange could fall to both: @4-6
        // and %5 meet at 5, %2 and %3 first at 6. A random term may hit any exchange, so it
        // overlaps @2 as well. Terms of different keys do not clash, which is why the reply row
        // names the other reply and not the ack between them.
        const char* text;
        // The later item is the one reported, with the earlier one quoted as what it overlaps. The
        // hint about terms appears only when the term itself is wrong: a0=256@2 has a good term
        // and a bad value, so only the value's range is given. For eeprom, "@2" is recognised as a
        // term and refused as such, while "@x" is none and makes the value wrong.
        const char* error;
    } rows[] = {
        {"ack=none@3,ack=0x56@2-4", "bad simulated board item \"ack=0x56@2-4\": overlaps \"ack=none@3\": an exchange takes one ack"},
        {"ack=none@5,ack=0%5", "bad simulated board item \"ack=0%5\": overlaps \"ack=none@5\": an exchange takes one ack"},
        {"ack=none@4-6,ack=0%5", "bad simulated board item \"ack=0%5\": overlaps \"ack=none@4-6\": an exchange takes one ack"},
        {"ack=none%2,ack=0%3", "bad simulated board item \"ack=0%3\": overlaps \"ack=none%2\": an exchange takes one ack"},
        {"ack=none@2,ack=0~0.5", "bad simulated board item \"ack=0~0.5\": overlaps \"ack=none@2\": an exchange takes one ack"},
        {"reply=short@1,ack=none@1,reply=none@1", "bad simulated board item \"reply=none@1\": overlaps \"reply=short@1\": an exchange takes one reply"},
        {"ack=none@0", "bad simulated board item \"ack=none@0\": expected a byte or none, and after it @N, @N-M, %N (N from 1) or ~P (0 < P <= 1)"},
        {"a0=1@4-2", "bad simulated board item \"a0=1@4-2\": expected 0 to 255, and after it @N, @N-M, %N (N from 1) or ~P (0 < P <= 1)"},
        {"a0=1%0", "bad simulated board item \"a0=1%0\": expected 0 to 255, and after it @N, @N-M, %N (N from 1) or ~P (0 < P <= 1)"},
        {"a0=1~0", "bad simulated board item \"a0=1~0\": expected 0 to 255, and after it @N, @N-M, %N (N from 1) or ~P (0 < P <= 1)"},
        {"a0=1~1.5", "bad simulated board item \"a0=1~1.5\": expected 0 to 255, and after it @N, @N-M, %N (N from 1) or ~P (0 < P <= 1)"},
        {"a0=1@x", "bad simulated board item \"a0=1@x\": expected 0 to 255, and after it @N, @N-M, %N (N from 1) or ~P (0 < P <= 1)"},
        {"a0=256@2", "bad simulated board item \"a0=256@2\": expected 0 to 255"},
        {"eeprom=refuse@2", "bad simulated board item \"eeprom=refuse@2\": eeprom holds for every exchange: no @, % or ~ term"},
        {"seed=1%2", "bad simulated board item \"seed=1%2\": seed holds for every exchange: no @, % or ~ term"},
        {"eeprom=refuse@x", "bad simulated board item \"eeprom=refuse@x\": expected ok, refuse or unreadable"},
        {"delay=60001", "bad simulated board item \"delay=60001\": expected 0 to 60000 (milliseconds)"},
        {"reply-delay=-1", "bad simulated board item \"reply-delay=-1\": expected 0 to 60000 (milliseconds)"},
        {"seed=4294967296", "bad simulated board item \"seed=4294967296\": expected 0 to 4294967295"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const common::Result<sim::BoardSettings> parsed = sim::ParseBoardSettings(row.text);
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error(), row.error);
    }
}

// Everything after board= belongs to the peer, so a comma in a socket path or "@3,temp=1" in a
// command is not read as an item or a term. A command is split at spaces and tabs, quotes keep
// spaces inside a word, and quoted and bare text that touch form one word: "a b"c becomes a bc.
// The space at the end adds no empty word.
TEST(BoardSettings, APeerIsTheWholeText) {
    const struct {
        const char* text;
        sim::PeerAddress::Kind kind;
        std::vector<std::string> words;  // path; host and port; or argv
    } rows[] = {
        {"board=unix:/run/fw,1.sock", sim::PeerAddress::Kind::Unix, {"/run/fw,1.sock"}},
        {"board=tcp:localhost:5555", sim::PeerAddress::Kind::Tcp, {"localhost", "5555"}},
        {"board=tcp:[::1]:1", sim::PeerAddress::Kind::Tcp, {"[::1]", "1"}},
        {"board=exec:./fw --ack=none@3,temp=1", sim::PeerAddress::Kind::Exec, {"./fw", "--ack=none@3,temp=1"}},
        {"board=exec:  python3\t'my fw.py'  \"a b\"c %5 ", sim::PeerAddress::Kind::Exec,
         {"python3", "my fw.py", "a bc", "%5"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const common::Result<sim::BoardSettings> parsed = sim::ParseBoardSettings(row.text);
        ASSERT_TRUE(parsed) << parsed.error();
        ASSERT_TRUE(parsed->peer.has_value());
        const sim::PeerAddress& peer = *parsed->peer;
        EXPECT_EQ(peer.kind, row.kind);
        // Six characters are cut off, the length of "board=", so the kept text still has its
        // unix:, tcp: or exec: prefix and its spacing.
        EXPECT_EQ(peer.text, std::string(row.text).substr(6));
        // Reads only the fields that go with the peer's kind. The port stays text, and an IPv6
        // host keeps its brackets.
        const std::vector<std::string> words = peer.kind == sim::PeerAddress::Kind::Unix  ? std::vector{peer.path}
                                               : peer.kind == sim::PeerAddress::Kind::Tcp ? std::vector{peer.host, peer.port}
                                                                                          : peer.argv;
        EXPECT_EQ(words, row.words);
    }
    // Covers empty paths, hosts and commands, a missing port, ports just outside 1 to 65535, a
    // quote left open and an unknown kind. They all share one message.
    const char* bad[] = {"board=", "board=unix:", "board=tcp:host", "board=tcp::80", "board=tcp:host:0",
                         "board=tcp:host:65536", "board=exec:", "board=exec: 'open", "board=serial:/dev/ttyUSB0"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        const common::Result<sim::BoardSettings> parsed = sim::ParseBoardSettings(text);
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error(), "bad simulated board item \"" + std::string(text) +
                                      "\": expected unix:PATH, tcp:HOST:PORT or exec:COMMAND");
    }
    // After another item board= can no longer be the whole text, so it is refused even though the
    // peer itself is well formed.
    const common::Result<sim::BoardSettings> late = sim::ParseBoardSettings("temp=1,board=unix:/x");
    ASSERT_FALSE(late);
    EXPECT_EQ(late.error(), "bad simulated board item \"board=unix:/x\": board=PEER comes alone, the whole text");
}
