/*
 * Converts verdicts to words and back through one table, and compares them by the enum's order.
 */
#include "plan/verdict.h"

#include <array>

namespace plan {
namespace {

// Kept in the enumerators' order: the index is the verdict's value, so index 2 is fail.
constexpr std::array<std::string_view, 4> kNames{"pass", "marginal", "fail", "error"};

}  // namespace

std::string_view VerdictName(Verdict verdict) { return kNames[static_cast<std::size_t>(verdict)]; }

std::optional<Verdict> ParseVerdict(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Verdict>(i);
    return std::nullopt;
}

Verdict Worst(Verdict a, Verdict b) { return a > b ? a : b; }

}  // namespace plan
