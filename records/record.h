#pragma once
// What happened in one board operation, as both programs write it down.

#include <optional>
#include <string>
#include <vector>

namespace records {

struct Record {
    std::string time;       // UTC, ISO 8601 with milliseconds: "2026-12-18T16:48:03.123Z"
    std::string device;     // the selector as resolved: "FTEMU001:B"
    std::string operation;  // "read-temp"
    bool ok = false;
    std::string value;      // the text the panel would show: "77.1° F"; empty without a read-out
    std::string reply;      // the reply bytes in hex: "0191..."; empty when none
    std::vector<std::string> messages;  // every boxed text, in order
    double ms = 0;          // how long the operation took
    std::optional<double> number;  // the value as a number (77.1); none for an ID or no read-out
    std::string unit;              // "°F", "V", or empty
};

}  // namespace records
