#pragma once
// The board's command set as the panel uses it. Each operation sends one
// command and, where there is one, reads and decodes its reply. A failure has
// already been shown to the operator and gives no result.

#include "board/reading.h"

#include <optional>
#include <string>

namespace board {

bool MakeE0High();
bool MakeE0Low();
std::optional<int> ReadA0();
std::optional<std::string> GetBoardId();
bool SetupAd();
bool SetupDigital();
std::optional<Reading> ReadAdCh5();
std::optional<Reading> ConvertA0();
std::optional<Reading> ReadTemp();

}  // namespace board
