#pragma once
// How a sample, a step or a board came out, best to worst: a step is the
// worst of its samples, a board the worst of its steps.

#include <optional>
#include <string_view>

namespace plan {

enum class Verdict { pass, marginal, fail, error };

// "pass", "marginal", "fail", "error": the words of every report and store.
std::string_view VerdictName(Verdict verdict);
std::optional<Verdict> ParseVerdict(std::string_view name);
Verdict Worst(Verdict a, Verdict b);

}  // namespace plan
