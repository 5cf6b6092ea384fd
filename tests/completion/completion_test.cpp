// bash completion of each program, run by bash with bash-completion loaded,
// as a Tab at the end of the command line runs it.

#include "support/program_help.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct Program {
    const char* name;
    std::string executable;
};

const Program kQuillane{"quillane", QUILLANE_EXECUTABLE};
const Program kQuillaneCli{"quillane-cli", QUILLANE_CLI_EXECUTABLE};
const Program kPrograms[] = {kQuillane, kQuillaneCli};

const std::set<std::string> kOperations{"board-id",      "e0-high",  "e0-low",     "read-a0",   "setup-ad",
                                        "setup-digital", "read-ad5", "convert-a0", "read-temp", "write-default-ee"};

std::set<std::string> Lines(const std::string& prefix, const std::set<std::string>& words) {
    std::set<std::string> lines;
    for (const std::string& word : words) lines.insert(prefix + word);
    return lines;
}

// The command lines the completion offers for `line`, which starts with the
// program's name.
std::set<std::string> Completions(const Program& program, const std::string& line) {
    const std::string directory = program.executable.substr(0, program.executable.rfind('/'));
    const std::string output = testing_support::Output(
        {"bash", QUILLANE_COMPLETE_DRIVER, QUILLANE_BASH_COMPLETION, QUILLANE_COMPLETION_SCRIPT, directory, line});
    std::set<std::string> lines;
    std::istringstream stream(output);
    for (std::string completed; std::getline(stream, completed);) lines.insert(completed);
    return lines;
}

struct Case {
    const char* name;
    const Program& program;
    std::string line;
    std::set<std::string> offered;
};

TEST(Completion, OffersValuesAndNarrowsByPrefix) {
    const Case cases[] = {
        {"a prefix names one option", kQuillane, "quillane --li", {"quillane --list-devices"}},
        {"options after a plain --simulate", kQuillane, "quillane --simulate --v", {"quillane --simulate --version"}},
        {"no words but options", kQuillane, "quillane ", {}},
        {"every board key", kQuillane, "quillane --simulate=",
         Lines("quillane --simulate=", {"id=", "a0=", "convert=", "ad=", "temp=", "ack=", "reply=", "extra=", "write=",
                                        "eeprom=", "absent"})},
        {"a key in a later item", kQuillane, "quillane --simulate=temp=3,re", {"quillane --simulate=temp=3,reply="}},
        {"a value that is a word", kQuillane, "quillane --simulate=ad=1,reply=s",
         {"quillane --simulate=ad=1,reply=short"}},
        {"ack's word", kQuillane, "quillane --simulate=ack=", {"quillane --simulate=ack=none"}},
        {"device selectors of the simulated board", kQuillane, "quillane --simulate --device=",
         Lines("quillane --simulate --device=", {"0", "1", "SIM0001:A", "SIM0001:B", "usb:1-1:A", "usb:1-1:B"})},
        {"a selector past its colon", kQuillane, "quillane --simulate --device=SIM0001:",
         Lines("quillane --simulate --device=", {"SIM0001:A", "SIM0001:B"})},
        {"a port path past its colons", kQuillane, "quillane --simulate --device=usb:1-1:B",
         {"quillane --simulate --device=usb:1-1:B"}},
        {"no devices, no selectors", kQuillane, "quillane --simulate=absent --device=", {}},
        {"every operation", kQuillaneCli, "quillane-cli ", Lines("quillane-cli ", kOperations)},
        {"operations after options", kQuillaneCli, "quillane-cli --simulate --repeat=2 read-t",
         {"quillane-cli --simulate --repeat=2 read-temp"}},
        {"the formats", kQuillaneCli, "quillane-cli --format=", Lines("quillane-cli --format=", {"text", "json", "csv"})},
        {"a selector as the next word", kQuillaneCli, "quillane-cli --simulate --device usb",
         {"quillane-cli --simulate --device usb:1-1:A", "quillane-cli --simulate --device usb:1-1:B"}},
        {"no operations for the panel", kQuillane, "quillane read", {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Completions(row.program, row.line), row.offered) << row.name;
    }
}

// The options offered are read from --help, so the two cannot drift apart.
TEST(Completion, OffersEveryLongOptionHelpLists) {
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.name);
        const std::set<std::string> offered = Completions(program, std::string(program.name) + " --");
        const std::set<std::string> help =
            testing_support::OptionsIn(testing_support::Output({program.executable, "--help"}));
        ASSERT_FALSE(help.empty()) << program.name;
        for (const std::string& option : help) {
            if (option.rfind("--", 0) != 0) continue;
            const std::string line = std::string(program.name) + " " + option;
            EXPECT_TRUE(offered.count(line) || offered.count(line + "="))
                << program.name << " does not offer " << option;
        }
    }
}

// Every operation offered is one quillane-cli's --help names.
TEST(Completion, OffersOnlyOperationsHelpNames) {
    const std::string help = testing_support::Output({kQuillaneCli.executable, "--help"});
    for (const std::string& operation : kOperations) EXPECT_NE(help.find(operation), std::string::npos) << operation;
}

}  // namespace
