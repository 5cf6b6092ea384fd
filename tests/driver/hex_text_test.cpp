/*
 * Checks how bytes and numbers are turned into hex digits, alone and inside a trace line, and how
 * a trace line quotes text for JSON.
 */
#include "driver/hex_text.h"
#include "driver/trace_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Bytes come out as two capital digits each with nothing between them. Numbers get 0x and zeros up
// to the given width, so 0x0500 at width 4 keeps its leading zero.
TEST(HexText, BytesAndNumbersAsEveryPlaceShowsThem) {
    const std::vector<std::uint8_t> reply = {0x02, 0xAD, 0x28, 0x87, 0x00, 0xFF};
    const struct {
        const char* name;
        std::string got;
        std::string expected;
    } rows[] = {
        {"a reply's bytes", driver::HexText(reply.data(), reply.size()), "02AD288700FF"},
        {"no bytes", driver::HexText(reply.data(), 0), ""},
        {"a release number", driver::HexNumber(0x0500, 4), "0x0500"},
        {"an EEPROM type byte", driver::HexNumber(0x56, 2), "0x56"},
        {"a checksum's high digits", driver::HexNumber(0xAE7B, 4), "0xAE7B"},
        {"a trace line's bytes", std::string(driver::TraceLine().Text("FT_Read").Bytes(reply.data(), 3).View()),
         "FT_Read 02AD28"},
    };
    for (const auto& row : rows) EXPECT_EQ(row.got, row.expected) << row.name;
}

// A JSON Lines entry cut short would not parse: a trace line keeps all.
TEST(HexText, ATraceLineKeepsEveryByte) {
    const std::vector<std::uint8_t> many(2000, 0xA5);
    driver::TraceLine line;
    line.Text("x").Bytes(many.data(), many.size());
    // The 2 is the "x" and the space that Bytes puts before its digits: 2 + 2 * 2000 = 4002
    // characters.
    EXPECT_EQ(line.View().size(), 2 + 2 * many.size());
    EXPECT_EQ(line.View().substr(line.View().size() - 4), "A5A5");
}

TEST(HexText, ATraceLineQuotesTextAsJson) {
    driver::TraceLine line;
    line.Quoted("a \"b\" \\ \n\x01");
    EXPECT_EQ(line.View(), R"("a \"b\" \\ \u000A\u0001")");
}
