#pragma once
// A station of emulated chips for programs run as child processes: a bench
// file in a folder of its own, the environment that preloads the emulator
// with it and opens its control socket, and the control script that talks
// to that socket.

#include "support/child_process.h"
#include "support/temporary_folder.h"

#include <fstream>
#include <map>
#include <string>
#include <vector>

class EmulatedBench {
public:
    // `toml`: the bench file's text; `more`: further variables (they win).
    explicit EmulatedBench(const std::string& toml, const std::map<std::string, std::string>& more = {}) {
        std::ofstream(folder_ / "bench.toml") << toml;
        environment_ = {{"LD_PRELOAD", QUILLANE_EMULATOR_PRELOAD},
                        {"QUILLANE_EMULATED_BENCH", folder_ / "bench.toml"},
                        {"QUILLANE_EMULATED_CONTROL", ControlSocket()},
                        {"QUILLANE_EMULATED_CHIPS", ""},
                        {"QUILLANE_EMULATED_CHIP", ""},
                        {"QUILLANE_EMULATED_BOARD", ""}};
        for (const auto& [name, value] : more) environment_[name] = value;
    }

    const std::map<std::string, std::string>& Environment() const { return environment_; }
    const TemporaryFolder& Folder() const { return folder_; }
    std::string ControlSocket() const { return folder_ / "control.sock"; }

    // scripts/emulator-control with these commands, against the socket of
    // the program running on this bench.
    ProcessResult Control(const std::vector<std::string>& commands) const {
        std::vector<std::string> arguments{ControlSocket()};
        arguments.insert(arguments.end(), commands.begin(), commands.end());
        return RunProcess(QUILLANE_EMULATOR_CONTROL_SCRIPT, arguments);
    }

private:
    TemporaryFolder folder_{"quillane-bench"};
    std::map<std::string, std::string> environment_;
};

// A [[chip]] table of a bench file.
inline std::string BenchChip(const std::string& type, const std::string& serial, const std::string& board = "",
                             const std::string& eeprom = "") {
    std::string table = "[[chip]]\ntype = \"" + type + "\"\nserial = \"" + serial + "\"\n";
    if (!board.empty()) table += "board = \"" + board + "\"\n";
    if (!eeprom.empty()) table += "eeprom = \"" + eeprom + "\"\n";
    return table;
}
