/*
 * Builds one PortSetup a port, in port order, from a TOML bench file or a plain chip list, and
 * fills in what the environment adds. ReadBenchFile hands each [[chip]] table to ReadChip and
 * stops at the first one refused, putting the file and the chip's number before the error.
 * AssignEepromFiles needs the finished list, because it compares serial numbers across the ports.
 * BoardText joins a port's board layers when asked and stores nothing.
 */
#include "chip_emulator/bench_layout.h"

#include "chip_emulator/environment.h"

#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <filesystem>

namespace chip_emulator {
namespace {

// ReadChip picks the texts by position in this order: 0 type, 1 serial, 2 board, 3 eeprom.
constexpr std::array<std::string_view, 4> kChipKeys = {"type", "serial", "board", "eeprom"};

// A text item of a [[chip]] table; empty when it is not there.
common::Result<std::string> TextItem(const toml::table& chip, std::string_view key) {
    const toml::node* node = chip.get(key);
    if (node == nullptr) return std::string();
    // toml++ does not turn numbers into text, so serial = 123 without quotes is an error here.
    const std::optional<std::string> text = node->value<std::string>();
    if (!text) return common::Failure(std::string(key) + " must be a text in double quotes");
    return *text;
}

common::Result<PortSetup> ReadChip(const toml::table& chip, const std::filesystem::path& folder) {
    // Checked first, so that a misspelt optional key is reported rather than quietly ignored.
    for (const auto& [key, value] : chip) {
        if (std::find(kChipKeys.begin(), kChipKeys.end(), key.str()) == kChipKeys.end())
            return common::Failure("unknown key " + std::string(key.str()) + " (expected type, serial, board, eeprom)");
    }
    std::array<std::string, kChipKeys.size()> texts;
    for (std::size_t i = 0; i < kChipKeys.size(); ++i) {
        common::Result<std::string> text = TextItem(chip, kChipKeys[i]);
        if (!text) return common::Failure(text.error());
        texts[i] = std::move(*text);
    }
    // A missing type or serial arrives as an empty text, which MakeChipSlot refuses, so neither
    // needs its own check.
    const common::Result<ChipSlot> slot = MakeChipSlot(texts[0], texts[1]);
    if (!slot) return common::Failure(slot.error());
    // An empty name must stay empty, meaning no file; joined to a folder it would become the
    // folder's path. An absolute eeprom path replaces the folder.
    const std::string eeprom = texts[3].empty() ? "" : (folder / texts[3]).string();
    return PortSetup{*slot, texts[2], eeprom};
}

}  // namespace

common::Result<std::vector<PortSetup>> ReadBenchFile(const std::string& path) {
    const std::string where = "bench file " + path;
    toml::table bench;
    try {
        bench = toml::parse_file(path);
    } catch (const toml::parse_error& error) {
        return common::Failure(where + ", line " + std::to_string(error.source().begin.line) + ": " +
                               std::string(error.description()));
    }
    // Null also when chip is a single [chip] table rather than an array.
    const toml::array* chips = bench["chip"].as_array();
    if (chips == nullptr || chips->empty())
        return common::Failure(where + " holds no [[chip]] table: one is needed for each port");
    // Empty for a bare file name, which leaves the EEPROM paths relative to the working directory.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::vector<PortSetup> ports;
    for (const toml::node& node : *chips) {
        const std::string which = where + ", chip " + std::to_string(ports.size() + 1) + ": ";
        const toml::table* chip = node.as_table();
        if (chip == nullptr) return common::Failure(which + "chip must be an array of tables, [[chip]]");
        const common::Result<PortSetup> port = ReadChip(*chip, folder);
        if (!port) return common::Failure(which + port.error());
        ports.push_back(*port);
    }
    return ports;
}

std::vector<PortSetup> PortsOf(const std::vector<ChipSlot>& chips) {
    std::vector<PortSetup> ports;
    for (const ChipSlot& slot : chips) ports.push_back({slot, {}, {}});
    return ports;
}

void AssignEepromFiles(std::vector<PortSetup>& ports) {
    // Port 1 tries the single file before the folder; a file already set by the bench file wins
    // over both.
    if (!ports.empty() && ports[0].eepromFile.empty())
        ports[0].eepromFile = std::string(Environment("QUILLANE_EMULATED_EEPROM"));
    const std::filesystem::path folder(Environment("QUILLANE_EMULATED_EEPROM_DIR"));
    if (folder.empty()) return;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        if (!ports[i].eepromFile.empty()) continue;
        const std::string& serial = ports[i].slot.serial;
        // The count includes the port itself, hence more than 1. Serials A, B, A give port-1, B
        // and port-3.
        const bool shared = std::count_if(ports.begin(), ports.end(),
                                          [&](const PortSetup& port) { return port.slot.serial == serial; }) > 1;
        const std::string name = shared ? "port-" + std::to_string(i + 1) : serial;
        ports[i].eepromFile = (folder / (name + ".eeprom")).string();
    }
}

std::string Layered(std::string_view under, std::string_view over) {
    // An empty side must add no comma, since ParseChipOptions, for one, refuses the empty item a
    // leading comma makes.
    if (under.empty()) return std::string(over);
    if (over.empty()) return std::string(under);
    return std::string(under) + "," + std::string(over);
}

std::string BoardText(const PortSetup& port, std::string_view defaults) {
    // The serial number goes into the variable's name unchanged, case included, so chips sharing
    // one share this layer.
    return Layered(Layered(defaults, port.board), Environment("QUILLANE_EMULATED_BOARD_" + port.slot.serial));
}

}  // namespace chip_emulator
