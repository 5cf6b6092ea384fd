#pragma once
// The options Qt's QApplication reads itself: quillane lets them through to
// Qt and refuses any other option it does not know.

#include <string_view>

namespace panel {

enum class QtValue { None, Next, NextOrInline };

struct QtOption {
    std::string_view name;  // without its dashes
    QtValue value;          // Next: the next argument; NextOrInline: that or -name=value
};

// The Qt option `argument` is ("-platform", "--style=fusion"), or null.
const QtOption* FindQtOption(std::string_view argument);

}  // namespace panel
