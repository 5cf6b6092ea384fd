#include "sim/board_settings.h"

#include <gtest/gtest.h>

#include <array>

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
    EXPECT_EQ(settings.id, (std::array<std::uint8_t, 6>{'A', 'B', 0, 0, 0, 0}));

    const common::Result<sim::BoardSettings> hexId = sim::ParseBoardSettings("id=hex:414200434400,ack=0");
    ASSERT_TRUE(hexId) << hexId.error();
    EXPECT_EQ(hexId->id, (std::array<std::uint8_t, 6>{0x41, 0x42, 0x00, 0x43, 0x44, 0x00}));
    EXPECT_EQ(hexId->ack, 0);

    const common::Result<sim::BoardSettings> timedOut = sim::ParseBoardSettings("write=timeout");
    ASSERT_TRUE(timedOut) << timedOut.error();
    EXPECT_EQ(timedOut->write, sim::WriteMode::Timeout);

    const common::Result<sim::BoardSettings> unreadable = sim::ParseBoardSettings("eeprom=unreadable");
    ASSERT_TRUE(unreadable) << unreadable.error();
    EXPECT_TRUE(unreadable->unreadableEeprom);
    EXPECT_FALSE(unreadable->refuseEeprom);
}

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
        ASSERT_FALSE(parsed) << c.text;
        EXPECT_EQ(parsed.error(), c.error) << c.text;
    }
}
