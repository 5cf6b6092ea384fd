#pragma once
// The board's command set as the panel uses it. Each operation sends one
// command and, where there is one, reads and decodes its reply. A failure has
// already been shown to the operator and gives no result. Each runs on the
// link it is given.

#include "board/link.h"
#include "board/reading.h"

#include <optional>
#include <string>

namespace board {

// What the operator is shown when a reply stops short.
inline constexpr const char* kReplyFailed = "Torvane module not responding to commands.";

bool MakeE0High(Link& link);
bool MakeE0Low(Link& link);
std::optional<int> ReadA0(Link& link);
std::optional<std::string> GetBoardId(Link& link);
bool SetupAd(Link& link);
bool SetupDigital(Link& link);
std::optional<Reading> ReadAdCh5(Link& link);
std::optional<Reading> ConvertA0(Link& link);
std::optional<Reading> ReadTemp(Link& link);

}  // namespace board
