// docs/protocol.md, the protocol for firmware writers, holds the frames the
// board link sends and, in its worked examples, what the built-in board
// answers and what the operation then shows.

#include "sim/simulated_board.h"
#include "support/board_operation_cases.h"
#include "support/file_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Key(const std::string& name) {
    std::string key;
    for (char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) key += static_cast<char>(std::tolower(c));
    }
    return key;
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (std::uint8_t byte : bytes) {
        char cell[4];
        std::snprintf(cell, sizeof(cell), "%s%02X", text.empty() ? "" : " ", byte);
        text += cell;
    }
    return text;
}

// The rows of the document's tables, by the normalised first cell, each
// the cells with their backquotes taken off; a row whose first cell holds
// a comma (a variant) is left out.
using Rows = std::map<std::string, std::vector<std::string>>;

std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream stream(line.substr(1));
    for (std::string cell; std::getline(stream, cell, '|');) {
        std::string plain;
        for (char c : cell) if (c != '`') plain += c;
        const std::size_t first = plain.find_first_not_of(' ');
        const std::size_t last = plain.find_last_not_of(' ');
        cells.push_back(first == std::string::npos ? "" : plain.substr(first, last - first + 1));
    }
    return cells;
}

Rows Table(const std::string& document, const std::string& header) {
    Rows rows;
    std::size_t at = document.find("\n" + header);
    if (at == std::string::npos) return rows;
    at = document.find('\n', document.find('\n', at + 1) + 1);  // past the header and its rule
    while (at != std::string::npos && document.compare(at, 2, "\n|") == 0) {
        const std::size_t end = document.find('\n', at + 1);
        const std::vector<std::string> cells = Cells(document.substr(at + 1, end - at - 1));
        if (!cells.empty() && cells[0].find(',') == std::string::npos) rows[Key(cells[0])] = cells;
        at = end;
    }
    return rows;
}

TEST(ProtocolDocument, HoldsEveryFrameAndTheBoardsAnswer) {
    const std::string document = testing_support::FileText(QUILLANE_SOURCE_DIR "/docs/protocol.md");
    const Rows commands = Table(document, "| Command | Payload | Frame on the wire |");
    const Rows examples = Table(document, "| Exchange | Host writes | Board answers | Result |");
    ASSERT_FALSE(commands.empty());
    ASSERT_FALSE(examples.empty());
    for (const OperationCase& op : Operations()) {
        SCOPED_TRACE(op.name);
        const auto command = commands.find(Key(op.name));
        ASSERT_NE(command, commands.end());
        EXPECT_EQ(command->second.at(2), Hex(op.frame));
        const auto example = examples.find(Key(op.name));
        ASSERT_NE(example, examples.end());
        EXPECT_EQ(example->second.at(1), Hex(op.frame));
        sim::SimulatedBoard board{sim::BoardSettings{}};
        board.Write(op.frame.data(), op.frame.size());
        std::vector<std::uint8_t> answer(board.Available());
        board.Take(answer.data(), answer.size());
        EXPECT_EQ(example->second.at(2), Hex(answer));
        EXPECT_EQ(example->second.at(3), op.result.empty() ? "done" : op.result);
    }
}

}  // namespace
