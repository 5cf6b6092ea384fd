/*
 * Tells whether an argument is one of Qt's own options, and how that option takes its value, by
 * looking up its name in a fixed table.
 */
#include "panel/qt_options.h"

#include <algorithm>
#include <array>

namespace panel {
namespace {

// Qt reads these itself, with one dash or two; only the last three also as
// -name=value.
constexpr std::array<QtOption, 22> kQtOptions{{
    {"platform", QtValue::Next},        {"platformpluginpath", QtValue::Next}, {"platformtheme", QtValue::Next},
    {"plugin", QtValue::Next},          {"qwindowgeometry", QtValue::Next},    {"qwindowicon", QtValue::Next},
    {"qwindowtitle", QtValue::Next},    {"session", QtValue::Next},            {"display", QtValue::Next},
    {"geometry", QtValue::Next},        {"title", QtValue::Next},              {"name", QtValue::Next},
    {"visual", QtValue::Next},          {"icon", QtValue::Next},               {"reverse", QtValue::None},
    {"widgetcount", QtValue::None},     {"nograb", QtValue::None},             {"dograb", QtValue::None},
    {"testability", QtValue::None},     {"style", QtValue::NextOrInline},      {"stylesheet", QtValue::NextOrInline},
    {"qmljsdebugger", QtValue::NextOrInline},
}};

}  // namespace

const QtOption* FindQtOption(std::string_view argument) {
    if (argument.size() < 2 || argument[0] != '-') return nullptr;
    argument.remove_prefix(argument[1] == '-' ? 2 : 1);
    // Without '=' the name is all that remains. "--style=fusion" leaves "style=fusion", 12
    // characters with a name of 5, so it has an inline value; "-platform=xcb" finds nothing, as
    // platform takes only the next argument.
    const std::string_view name = argument.substr(0, argument.find('='));
    const bool inlineValue = name.size() < argument.size();
    const auto* option = std::find_if(kQtOptions.begin(), kQtOptions.end(), [&](const QtOption& o) {
        return o.name == name && (!inlineValue || o.value == QtValue::NextOrInline);
    });
    // The result points into the constant table, so callers may keep it. A bare "--" has an empty
    // name and gives null.
    return option != kQtOptions.end() ? option : nullptr;
}

}  // namespace panel
