#include "cli/output_format.h"

#include <map>
#include <string>

namespace cli {

void AddFormatOption(CLI::App& command, records::Format& format) {
    static const std::map<std::string, records::Format> kFormats{
        {"text", records::Format::Text}, {"json", records::Format::Json}, {"csv", records::Format::Csv}};
    command.add_option("--format", format, "text (default, for people), json (JSON Lines) or csv (RFC 4180)")
        ->transform(CLI::CheckedTransformer(kFormats, CLI::ignore_case))
        ->option_text("text|json|csv");
}

}  // namespace cli
