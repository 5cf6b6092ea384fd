#include "chip_emulator/eeprom_store.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace chip_emulator {
namespace {

void Warn(const std::string& text) { std::fprintf(stderr, "quillane chip emulator: %s\n", text.c_str()); }

}  // namespace

EepromStore::EepromStore(const EepromWords& initial, std::string file) : words_(initial), file_(std::move(file)) {
    if (file_.empty()) return;
    std::ifstream in(file_, std::ios::binary);
    if (!in) return;  // nothing saved yet: the chip starts from `initial`
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.size() != kEepromWords * 2) {
        Warn("EEPROM image " + file_ + " holds " + std::to_string(bytes.size()) + " bytes, not " +
             std::to_string(kEepromWords * 2) + "; starting from the chip's own image instead");
        return;
    }
    for (std::size_t i = 0; i < kEepromWords; ++i) {
        words_[i] = static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                               static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
    }
}

void EepromStore::Write(std::size_t address, std::uint16_t value) {
    words_[address % kEepromWords] = value;
    Save();
}

void EepromStore::Erase() {
    words_.fill(0xFFFF);
    Save();
}

// Into a temporary file beside it, then renamed over it: a process killed
// mid-write leaves the old image or the new one, never a part of either.
// No fsync: a killed process is what this guards against, not a power cut.
void EepromStore::Save() const {
    if (file_.empty()) return;
    const EepromBytes bytes = BytesOf(words_);
    std::string temporary = file_ + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    const bool written = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    const bool closed = fd >= 0 && ::close(fd) == 0;
    if (written && closed && std::rename(temporary.c_str(), file_.c_str()) == 0) return;
    if (fd >= 0) ::unlink(temporary.c_str());
    Warn("could not save the EEPROM image to " + file_ + "; check the directory exists and is writable");
}

}  // namespace chip_emulator
