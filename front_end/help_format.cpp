#include "front_end/help_format.h"

#include <sstream>

namespace front_end {
namespace {

constexpr std::size_t kHelpWidth = 79;  // within a terminal's 80 columns
constexpr std::size_t kNameWidth = 26;  // the names' column, descriptions after it

// `text` broken at blanks into lines of at most `width` columns.
std::string Wrapped(const std::string& text, std::size_t width) {
    std::istringstream words(text);
    std::string wrapped;
    std::size_t lineLength = 0;
    for (std::string word; words >> word;) {
        if (lineLength > 0 && lineLength + 1 + word.size() > width) {
            wrapped += '\n';
            lineLength = 0;
        } else if (lineLength > 0) {
            wrapped += ' ';
            ++lineLength;
        }
        wrapped += word;
        lineLength += word.size();
    }
    return wrapped;
}

bool IsProgram(const CLI::App* app) { return app->get_parent() == nullptr; }

}  // namespace

HelpFormat::HelpFormat() { column_width(kNameWidth); }

// The program's description begins with its synopsis, which gives every form
// of the command; a command's usage line comes before its description.
std::string HelpFormat::make_usage(const CLI::App* app, std::string name) const {
    if (IsProgram(app)) return {};
    return CLI::Formatter::make_usage(app, std::move(name)) + "\n" +
           Wrapped(CLI::Formatter::make_description(app), kHelpWidth) + "\n";
}

std::string HelpFormat::make_description(const CLI::App* app) const {
    return IsProgram(app) ? CLI::Formatter::make_description(app) : std::string{};
}

std::string HelpFormat::make_option_name(const CLI::Option* option, bool positional) const {
    std::string name = CLI::Formatter::make_option_name(option, positional);
    for (std::size_t mark = name.find("{}"); mark != std::string::npos; mark = name.find("{}")) name.erase(mark, 2);
    return name;
}

// CLI11 indents each line after a line break to the descriptions' column.
std::string HelpFormat::make_option_desc(const CLI::Option* option) const {
    return Wrapped(CLI::Formatter::make_option_desc(option), kHelpWidth - kNameWidth);
}

std::string HelpFormat::make_subcommand(const CLI::App* sub) const {
    std::stringstream out;
    CLI::detail::format_help(out, sub->get_display_name(true), Wrapped(sub->get_description(), kHelpWidth - kNameWidth),
                             kNameWidth);
    return out.str();
}

}  // namespace front_end
