#pragma once
// --serial-counter: a text file holding the next serial number's integer,
// shared by the boards of a station and by stations on one machine. Each
// number is taken under an exclusive flock and counted up only after the
// board took it, so no two boards get the same one and none is lost to a
// failed write.

#include "common/result.h"

#include <functional>
#include <string>

namespace station {

class SerialCounter {
public:
    explicit SerialCounter(std::string path) : path_(std::move(path)) {}

    const std::string& Path() const { return path_; }

    // Fails when the file cannot be read or holds no whole number (>= 0).
    common::Status Check() const;

    // Locks the file, gives `format` filled with its number to `write`, and
    // when that says the board took it (read back as written), stores the
    // next number. Gives the serial number written, or why none was.
    using Write = std::function<bool(const std::string& serialNumber)>;
    common::Result<std::string> Assign(const std::string& format, const Write& write) const;

private:
    std::string path_;
};

}  // namespace station
