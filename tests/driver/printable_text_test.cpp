/*
 * Feeds byte strings to PrintableText and compares the text: valid printable UTF-8 passes
 * unchanged, and other bytes turn into a backslash, an x and two capital hex digits.
 */
#include "driver/printable_text.h"

#include <gtest/gtest.h>

#include <string>

TEST(PrintableText, KeepsPrintableUtf8AndEscapesEveryOtherByte) {
    const struct {
        const char* name;
        // A std::string rather than a char pointer, so that the row with a NUL inside can give its
        // length of 3 and keep the byte after it.
        std::string bytes;
        std::string text;
    } rows[] = {
        {"plain ASCII", "Dual RS232 FTEMU001", "Dual RS232 FTEMU001"},
        {"empty", "", ""},
        {"escape sequence that clears the screen", "\x1b[2J", "\\x1B[2J"},
        {"carriage return, bell, tab, newline", "a\r\x07\t\n", "a\\x0D\\x07\\x09\\x0A"},
        {"NUL inside", std::string("A\0B", 3), "A\\x00B"},
        {"DEL", "\x7f", "\\x7F"},
        {"backslash, so no escape can be forged", "\\x41", "\\x5Cx41"},
        {"UTF-8 letters, two to four bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x94\x8c", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x94\x8c"},
        {"C1 control CSI as UTF-8", "\xc2\x9b" "2J", "\\xC2\\x9B2J"},
        {"first character past the C1 controls", "\xc2\xa0", "\xc2\xa0"},
        {"lone 8-bit CSI", "\x9b" "2J", "\\x9B2J"},
        {"Latin-1 byte, not UTF-8", "caf\xe9", "caf\\xE9"},
        {"overlong slash", "\xc0\xaf", "\\xC0\\xAF"},
        {"overlong three-byte NUL", "\xe0\x80\x80", "\\xE0\\x80\\x80"},
        {"surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"sequence cut short at the end", "A\xe2\x82", "A\\xE2\\x82"},
        {"sequence broken by ASCII", "\xe2" "A", "\\xE2A"},
    };
    // Escapes are made byte by byte: a sequence cut short after two bytes, E2 82, gives two
    // escapes, and an "A" that breaks a sequence is kept as a letter.
    for (const auto& row : rows) EXPECT_EQ(driver::PrintableText(row.bytes), row.text) << row.name;
}
