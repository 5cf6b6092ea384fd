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
const Program kPrograms[] = {kQuillane};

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
    std::string line;
    std::set<std::string> offered;
};

TEST(Completion, OffersValuesAndNarrowsByPrefix) {
    const Case cases[] = {
        {"a prefix names one option", "quillane --li", {"quillane --list-devices"}},
        {"options after a plain --simulate", "quillane --simulate --v", {"quillane --simulate --version"}},
        {"no words but options", "quillane ", {}},
        {"every board key",
         "quillane --simulate=",
         {"quillane --simulate=id=", "quillane --simulate=a0=", "quillane --simulate=convert=",
          "quillane --simulate=ad=", "quillane --simulate=temp=", "quillane --simulate=ack=",
          "quillane --simulate=reply=", "quillane --simulate=extra=", "quillane --simulate=write=",
          "quillane --simulate=eeprom=", "quillane --simulate=absent"}},
        {"a key in a later item", "quillane --simulate=temp=3,re", {"quillane --simulate=temp=3,reply="}},
        {"a value that is a word", "quillane --simulate=ad=1,reply=s", {"quillane --simulate=ad=1,reply=short"}},
        {"ack's word", "quillane --simulate=ack=", {"quillane --simulate=ack=none"}},
        {"device selectors of the simulated board",
         "quillane --simulate --device=",
         {"quillane --simulate --device=0", "quillane --simulate --device=1", "quillane --simulate --device=SIM0001:A",
          "quillane --simulate --device=SIM0001:B", "quillane --simulate --device=usb:1-1:A",
          "quillane --simulate --device=usb:1-1:B"}},
        {"a selector past its colon", "quillane --simulate --device=SIM0001:", {"quillane --simulate --device=SIM0001:A", "quillane --simulate --device=SIM0001:B"}},
        {"a port path past its colons", "quillane --simulate --device=usb:1-1:B", {"quillane --simulate --device=usb:1-1:B"}},
        {"no devices, no selectors", "quillane --simulate=absent --device=", {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Completions(kQuillane, row.line), row.offered) << row.name;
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

}  // namespace
