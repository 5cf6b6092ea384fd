#include "cli/help_format.h"

namespace cli {

// The description above already gives every form of the command.
std::string HelpFormat::make_usage(const CLI::App*, std::string) const { return {}; }

std::string HelpFormat::make_option_name(const CLI::Option* option, bool positional) const {
    std::string name = CLI::Formatter::make_option_name(option, positional);
    for (std::size_t mark = name.find("{}"); mark != std::string::npos; mark = name.find("{}")) name.erase(mark, 2);
    return name;
}

}  // namespace cli
