/*
 * Reads the number in one pass of blanks, sign, digits and blanks, holding it in 64 bits and
 * clamping to int at the end.
 */
#include "dialog/integer_field.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace dialog {
namespace {

constexpr qsizetype kExaminedLength = 31;
// Just past the 32-bit range, so that a long run of digits cannot overflow.
constexpr std::int64_t kSaturated = std::int64_t{1} << 32;

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

qsizetype SkipBlanks(QStringView text, qsizetype at) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    return at;
}

}  // namespace

std::optional<int> ParseIntegerField(QStringView text) {
    text = text.left(kExaminedLength);
    qsizetype at = SkipBlanks(text, 0);
    // Blank text gives a null character, which is neither a sign nor '0', so the zero test below
    // rejects it.
    const QChar first = at < text.size() ? text[at] : QChar();

    bool negative = false;
    if (first == u'+' || first == u'-') {
        negative = first == u'-';
        ++at;
    }
    std::int64_t magnitude = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at) {
        // Capping after each digit keeps the next product near 10 * 2^32, far inside 64 bits,
        // while the cap itself still clamps to an int limit.
        magnitude = std::min(magnitude * 10 + (text[at].unicode() - u'0'), kSaturated);
    }
    const std::int64_t value = std::clamp<std::int64_t>(negative ? -magnitude : magnitude,
                                                        std::numeric_limits<int>::min(),
                                                        std::numeric_limits<int>::max());
    if (value == 0 && first != u'0') return std::nullopt;
    if (SkipBlanks(text, at) != text.size()) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace dialog
