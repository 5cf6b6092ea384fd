/*
 * Checks the decoding of raw reply bytes and the number formatting, without a board or link. The
 * helpers split a word into the bytes of a reply, low byte first, and return the decoded text, so
 * the tables can list plain words and readings.
 */
#include "board/number_format.h"
#include "board/reply_decoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// 0x0191 becomes 91 01, followed by seven 0xFF bytes that must not influence the text.
std::string Temperature(std::uint16_t word) {
    const std::uint8_t reply[9] = {static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8),
                                   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    return board::DecodeTemperature(reply).text;
}

std::string Volts(unsigned reading) {
    const std::uint8_t reply[2] = {static_cast<std::uint8_t>(reading & 0xFF), static_cast<std::uint8_t>(reading >> 8)};
    return board::DecodeAdVolts(reply).text;
}

}  // namespace

// The low bits count sixteenths of a degree Celsius: 0x0191 is 401, so 25.0625 °C and 77.1 °F.
// 0xFFF8 is -8, so -0.5 °C and 31.1 °F. 0x8000 has its value bits at zero and gives 32.0.
TEST(ReplyDecoding, TemperatureWordsGiveFahrenheitText) {
    const struct {
        std::uint16_t word;
        const char* text;
    } cases[] = {
        {0x0000, "32.0"},  {0x0008, "32.9"},  {0x0191, "77.1"}, {0x07D0, "257.0"},
        {0xFFF8, "31.1"},  {0xFF5E, "13.8"},  {0xFC90, "-67.0"}, {0x8000, "32.0"},
        // Ties and near-ties: 34.25, 48.650000000000006, 35.15, 103.5499999999999971.
        {0x0014, "34.3"},  {0x0094, "48.7"},  {0x001C, "35.1"}, {0x027C, "103.6"},
        // Bits 11 to 14 are not part of the reading.
        {0x7800, "32.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Temperature(c.word), std::string(c.text) + "\u00B0 F") << std::hex << c.word;
    }
}

// Readings above 1023 are scaled on, not clamped: 65535 * 5 / 1023 gives 320.31.
TEST(ReplyDecoding, AdReadingsScaleTo5VoltsAt1023) {
    const struct {
        unsigned reading;
        const char* text;
    } cases[] = {{0, "0.00"}, {1, "0.00"}, {512, "2.50"}, {1023, "5.00"}, {65535, "320.31"}};
    for (const auto& c : cases) EXPECT_EQ(Volts(c.reading), c.text) << c.reading;
}

// An ID may fill its six bytes with no zero at the end. High bytes become UTF-8 text, 0x80 as the
// euro sign.
TEST(ReplyDecoding, BoardIdEndsAtTheFirstZeroByte) {
    const struct {
        const char* name;
        std::uint8_t bytes[6];
        const char* text;
    } cases[] = {
        {"zero first", {0, 'A', 'B', 'C', 'D', 'E'}, ""},
        {"zero third", {'A', 'B', 0, 'C', 'D', 0}, "AB"},
        {"six characters", {'T', '2', 'C', '-', '0', '1'}, "T2C-01"},
        {"high and control bytes", {0x80, 0xB0, 0xE9, 0x81, 0x01, 0x7F}, "\u20AC\u00B0\u00E9\u0081\x01\x7F"},
    };
    for (const auto& c : cases) EXPECT_EQ(board::DecodeBoardId(c.bytes), c.text) << c.name;
}

// 103.55 is stored slightly low, but 17 digits restore the tie, hence 103.6; 9.995 stays
// 9.9949999999999992 and gives 9.99. A negative value rounded to zero keeps its sign.
TEST(NumberFormat, RoundsAt17DigitsThenHalvesAwayFromZero) {
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {34.25, 1, "34.3"},          {-34.25, 1, "-34.3"},       {103.54999999999999716, 1, "103.6"},
        {0.125, 2, "0.13"},          {2.5, 0, "3"},              {0.0, 2, "0.00"},
        {9.995, 2, "9.99"},          {99.96, 1, "100.0"},        {0.004, 2, "0.00"},
        {0.005, 2, "0.01"},          {1234567.891, 2, "1234567.89"}, {1e20, 1, "100000000000000000000.0"},
        {-0.04, 1, "-0.0"},          {7.0, 0, "7"},
    };
    for (const auto& c : cases) EXPECT_EQ(board::FormatFixed(c.value, c.decimals), c.text) << c.value;
}
