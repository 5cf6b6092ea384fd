// The shared device options read by CLI11 as both programs read them: what
// each form gives, and the "--name=" CLI11 would fill from the next argument.

#include "front_end/device_options.h"
#include "front_end/empty_inline_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A program with the device options, and a command with a value option of
// its own, as quillane-cli's eeprom is.
struct Program {
    CLI::App app{"test", "program"};
    front_end::DeviceOptions options;
    std::string file;

    Program() {
        front_end::AddDeviceOptions(app, options);
        app.add_subcommand("save", "")->add_option("--into", file, "");
    }

    common::Result<front_end::DeviceChoice> Parse(const std::vector<std::string>& arguments) {
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());  // as CLI11 takes them
        app.parse(reversed);
        return front_end::CheckDeviceOptions(options);
    }
};

TEST(DeviceOptions, EachFormGivesItsChoice) {
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string selector;  // as SelectorText writes it; empty: a usage error
        bool simulated;
        std::string trace;
    } rows[] = {
        {"nothing: index 1 on the real chip", {}, "1", false, ""},
        {"--device by port path", {"--device", "usb:1-2.3:A"}, "usb:1-2.3:A", false, ""},
        {"--simulate without SPEC", {"--simulate"}, "1", true, ""},
        {"--simulate with an empty SPEC", {"--simulate="}, "1", true, ""},
        {"--simulate=SPEC and --trace", {"--simulate=ack=none", "--trace=-"}, "1", true, "-"},
        {"bad selector", {"--device=usb:1:B"}, "", false, ""},
        {"bad SPEC", {"--simulate=temp=hot"}, "", false, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const common::Result<front_end::DeviceChoice> choice = Program().Parse(row.arguments);
        ASSERT_EQ(static_cast<bool>(choice), !row.selector.empty());
        if (!choice) continue;
        EXPECT_EQ(driver::SelectorText(choice->selector), row.selector);
        EXPECT_EQ(choice->simulatedBoard.has_value(), row.simulated);
        EXPECT_EQ(choice->trace, row.trace);
    }
}

TEST(DeviceOptions, AnEmptyInlineValueIsFoundBeforeCliElevenTakesTheNextArgument) {
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string found;
    } rows[] = {
        {"--device=", {"--device=", "--trace=t"}, "--device="},
        {"a command's option", {"save", "--into=", "x"}, "--into="},
        {"a flag may be empty", {"--simulate=", "x"}, ""},
        {"after -- it is no option", {"--", "--device="}, ""},
        {"a value given", {"--device=1"}, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(front_end::EmptyInlineValue(Program().app, row.arguments), row.found);
    }
}

}  // namespace
