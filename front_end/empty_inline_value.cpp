/*
 * Finds an option written as "--name=" with nothing after the sign, by cutting the sign off and
 * looking the name up through the whole command tree.
 */
#include "front_end/empty_inline_value.h"

namespace front_end {

bool TakesValue(const CLI::App& command, const std::string& name) {
    if (name.rfind("--", 0) != 0) return false;
    const CLI::Option* option = command.get_option_no_throw(name);
    if (option != nullptr) return option->get_expected_min() > 0;
    // The filter accepts every subcommand; without one, CLI11 would return only those already
    // parsed.
    for (const CLI::App* sub : command.get_subcommands([](const CLI::App*) { return true; })) {
        if (TakesValue(*sub, name)) return true;
    }
    return false;
}

std::string EmptyInlineValue(const CLI::App& command, const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        if (argument == "--") break;
        // "--=" is three characters and names nothing; "--log=" goes on as "--log".
        if (argument.size() <= 3 || argument.back() != '=') continue;
        if (TakesValue(command, argument.substr(0, argument.size() - 1))) return argument;
    }
    return {};
}

}  // namespace front_end
