/*
 * Turns the text given to --format into a records::Format and writes it to the caller's variable
 * while CLI11 parses, so a command line without the option leaves that variable as the caller set
 * it.
 */
#include "cli/output_format.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace cli {
namespace {

constexpr std::pair<const char*, records::Format> kFormats[] = {
    {"text", records::Format::Text}, {"json", records::Format::Json}, {"csv", records::Format::Csv}};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Only the names: CLI11's own mapping would take the enum's numbers too.
records::Format Named(const std::string& text) {
    // Only the input is lowered, so the names in kFormats have to stay lower case: "JSON" matches
    // as "json", while "1" matches nothing and is refused.
    for (const auto& [name, format] : kFormats) {
        if (Lower(text) == name) return format;
    }
    throw CLI::ValidationError("--format wants text, json or csv");
}

}  // namespace

void AddFormatOption(CLI::App& command, records::Format& format) {
    command
        .add_option_function<std::string>(
            "--format", [&format](const std::string& text) { format = Named(text); },
            "text (default, for people), json (JSON Lines) or csv (RFC 4180)")
        ->option_text("text|json|csv");
}

}  // namespace cli
