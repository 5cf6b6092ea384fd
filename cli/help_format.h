#pragma once
// quillane-cli's --help as CLI11 lays it out, with the program's own
// synopsis in place of CLI11's usage line, and option names as users type
// them (no "{}" default-value marks).

#include <CLI/CLI.hpp>

#include <string>

namespace cli {

class HelpFormat : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App* app, std::string name) const override;
    std::string make_option_name(const CLI::Option* option, bool positional) const override;
};

}  // namespace cli
