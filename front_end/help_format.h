#pragma once
// Both programs' --help as CLI11 lays it out, within 80 columns: the
// program's own synopsis (its Usage: line) in place of CLI11's usage line, a
// command's usage line above its description, descriptions wrapped beside
// their names, and option names as users type them (no "{}" default-value
// marks).

#include <CLI/CLI.hpp>

#include <string>

namespace front_end {

class HelpFormat : public CLI::Formatter {
public:
    HelpFormat();
    std::string make_usage(const CLI::App* app, std::string name) const override;
    std::string make_description(const CLI::App* app) const override;
    std::string make_option_name(const CLI::Option* option, bool positional) const override;
    std::string make_option_desc(const CLI::Option* option) const override;
    std::string make_subcommand(const CLI::App* sub) const override;
};

}  // namespace front_end
