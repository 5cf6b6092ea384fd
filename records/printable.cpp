/*
 * Escapes device text into plain ASCII; a newline becomes \x0A.
 */
#include "records/printable.h"

#include <cstdio>

namespace records {

std::string Printable(std::string_view text) {
    std::string printable;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            printable += c;
            continue;
        }
        // Four characters, such as \x5C for a backslash, and the terminating null.
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        printable += escaped;
    }
    return printable;
}

}  // namespace records
