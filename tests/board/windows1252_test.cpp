/*
 * Checks the conversion from Windows-1252 to UTF-8 one byte at a time, against a table that pairs
 * each byte with its expected text and a readable name. A single loop runs the table, so a row
 * needs nothing but those three values and shares no state with its neighbours. The table covers
 * 0x80 to 0x9F without a gap and samples the ranges on both sides, where the code point equals the
 * byte.
 */
#include "board/windows1252.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

TEST(Windows1252, EveryByteFrom0x80To0x9FAndTheRangesAround) {
    // The code page's own table; the five bytes it leaves undefined stay the
    // C1 control of the same value, as Windows passes them through.
    const struct {
        std::uint8_t byte;
        const char* utf8;
        const char* name;
    } rows[] = {
        {0x7F, "\x7F", "DEL, the last of ASCII"},
        {0x80, "\u20AC", "euro sign"},
        {0x81, "\u0081", "undefined 0x81"},
        {0x82, "\u201A", "single low-9 quotation mark"},
        {0x83, "\u0192", "f with hook"},
        {0x84, "\u201E", "double low-9 quotation mark"},
        {0x85, "\u2026", "horizontal ellipsis"},
        {0x86, "\u2020", "dagger"},
        {0x87, "\u2021", "double dagger"},
        {0x88, "\u02C6", "modifier circumflex"},
        {0x89, "\u2030", "per mille sign"},
        {0x8A, "\u0160", "S with caron"},
        {0x8B, "\u2039", "single left-pointing angle quotation mark"},
        {0x8C, "\u0152", "ligature OE"},
        {0x8D, "\u008D", "undefined 0x8D"},
        {0x8E, "\u017D", "Z with caron"},
        {0x8F, "\u008F", "undefined 0x8F"},
        {0x90, "\u0090", "undefined 0x90"},
        {0x91, "\u2018", "left single quotation mark"},
        {0x92, "\u2019", "right single quotation mark"},
        {0x93, "\u201C", "left double quotation mark"},
        {0x94, "\u201D", "right double quotation mark"},
        {0x95, "\u2022", "bullet"},
        {0x96, "\u2013", "en dash"},
        {0x97, "\u2014", "em dash"},
        {0x98, "\u02DC", "small tilde"},
        {0x99, "\u2122", "trade mark sign"},
        {0x9A, "\u0161", "s with caron"},
        {0x9B, "\u203A", "single right-pointing angle quotation mark"},
        {0x9C, "\u0153", "ligature oe"},
        {0x9D, "\u009D", "undefined 0x9D"},
        {0x9E, "\u017E", "z with caron"},
        {0x9F, "\u0178", "Y with diaeresis"},
        {0xA0, "\u00A0", "no-break space, the first of Latin-1"},
        {0xB0, "\u00B0", "degree sign"},
        {0xFF, "\u00FF", "y with diaeresis, the last byte"},
    };
    for (const auto& row : rows) {
        // The byte's address and a length of 1 form the whole input, so no terminating zero has to
        // follow it.
        EXPECT_EQ(board::Windows1252ToUtf8(&row.byte, 1), row.utf8) << row.name;
    }
}
