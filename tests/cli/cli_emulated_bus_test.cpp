// quillane-cli on several emulated chips: every selector kind, an FT232R
// that shifts index 1, the device list, and two processes at once.

#include "support/child_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using Environment = std::map<std::string, std::string>;

// The environment that puts the program on an emulated bus: the preloaded library comes ahead of
// the system's own, and the other variables describe the chips. `chips` lists model:serial pairs
// separated by commas, in bus order; `chipOptions` takes settings such as open=denied.
Environment Bus(const std::string& chips, const std::string& chipOptions = "") {
    return {{"LD_PRELOAD", QUILLANE_EMULATOR_PRELOAD},
            {"QUILLANE_EMULATED_CHIPS", chips},
            {"QUILLANE_EMULATED_CHIP", chipOptions},
            {"QUILLANE_EMULATED_BOARD", ""}};
}

// The order fixes indexes and port paths. The cable has one channel and each board two, so index 0
// is CABLE01:A, 1 and 2 are BOARD01:A and B, 3 and 4 are BOARD02:A and B. The chips sit at
// usb:1-1, usb:1-2 and usb:1-3. Reordering them changes the expected text of many rows.
constexpr const char* kCableAndTwoBoards = "ft232r:CABLE01,ft2232d:BOARD01,ft2232d:BOARD02";

struct SelectorCase {
    const char* name;
    const char* chips;
    // Added after --format=json, which every row gets.
    std::vector<std::string> arguments;
    int status;
    std::string expected;  // in standard output, or in standard error when the status is 3
};

// Status 1 and 3 part two kinds of wrong choice. CABLE01:A exists and opens, but no board answers,
// so the operation fails with 1. CABLE01:B does not exist, so nothing opens and the status is 3. A
// serial number shared by two chips is also refused with 3 instead of taking the first, and the
// message offers the port paths that tell them apart.
const SelectorCase kSelectorCases[] = {
    {"index 1 on the board alone", "", {"board-id"}, 0, R"("device":"FTEMU001:B","operation":"board-id","ok":true)"},
    {"a cable first makes index 1 the board's channel A", kCableAndTwoBoards, {"board-id"}, 1,
     R"("device":"BOARD01:A","operation":"board-id","ok":false)"},
    {"index", kCableAndTwoBoards, {"--device=2", "board-id"}, 0, R"("device":"BOARD01:B")"},
    {"serial number", kCableAndTwoBoards, {"--device=BOARD02:B", "board-id"}, 0, R"("device":"BOARD02:B","operation":"board-id","ok":true)"},
    {"port path", kCableAndTwoBoards, {"--device=usb:1-3:B", "board-id"}, 0, R"("device":"BOARD02:B","operation":"board-id","ok":true)"},
    {"port path of a channel with nothing behind it", kCableAndTwoBoards, {"--device=usb:1-1:A", "e0-high"}, 1,
     R"("device":"CABLE01:A","operation":"e0-high","ok":false)"},
    {"index past the list", kCableAndTwoBoards, {"--device=5", "board-id"}, 3, "no device matches 5 (found: CABLE01:A, BOARD01:A, BOARD01:B, BOARD02:A, BOARD02:B)"},
    {"unknown serial number", kCableAndTwoBoards, {"--device=BOARD03:B", "board-id"}, 3, "no device matches BOARD03:B"},
    {"unknown port path", kCableAndTwoBoards, {"--device=usb:1-4:B", "board-id"}, 3, "no device matches usb:1-4:B"},
    {"channel B of a single-channel chip", kCableAndTwoBoards, {"--device=CABLE01:B", "board-id"}, 3, "no device matches CABLE01:B"},
    {"two chips with one serial number", "ft2232d:TWIN,ft2232d:TWIN", {"--device=TWIN:B", "board-id"}, 3,
     "2 chips have the serial number TWIN: select one by its port path (usb:1-1:B, usb:1-2:B)"},
    {"twins told apart by port path", "ft2232d:TWIN,ft2232d:TWIN", {"--device=usb:1-2:B", "board-id"}, 0, R"("device":"TWIN:B")"},
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A folder of its own for the emulated bus's shared claims, removed at the end.
class ClaimsFolder {
public:
    ClaimsFolder() {
        // mkdtemp writes the folder's unique name over the six X's, so it needs a modifiable
        // string that ends in them.
        std::string pattern = (std::filesystem::temp_directory_path() / "quillane-claims-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    // Deletes whatever the processes left inside as well, so the object has to outlive every
    // process that uses the folder.
    ~ClaimsFolder() { std::filesystem::remove_all(path_); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

TEST(QuillaneCliOnEmulatedBus, EverySelectorKind) {
    for (const SelectorCase& row : kSelectorCases) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> arguments{"--format=json"};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        const ProcessResult run = RunProcess(QUILLANE_CLI, arguments, Bus(row.chips));
        EXPECT_EQ(run.status, row.status) << run.err;
        // When no device opens there is no record on standard output, and the message on standard
        // error is what the row describes.
        const std::string& where = row.status == 3 ? run.err : run.out;
        EXPECT_TRUE(Contains(where, row.expected)) << row.expected << "\nin:\n" << where;
    }
}

TEST(QuillaneCliOnEmulatedBus, ListMarksTheResolvedEntryWithItsPortPath) {
    const ProcessResult text = RunProcess(QUILLANE_CLI, {"--list-devices", "--device=BOARD02:B"}, Bus(kCableAndTwoBoards));
    EXPECT_EQ(text.status, 0) << text.err;
    // The newline straight after the description shows that this entry carries no mark; only the
    // selected one below may have it.
    EXPECT_TRUE(Contains(text.out, "0      FT232R     A        CABLE01  usb:1-1  FT232R USB UART\n")) << text.out;
    EXPECT_TRUE(Contains(text.out, "4      FT2232C/D  B        BOARD02  usb:1-3  Dual RS232  <- quillane-cli opens this one\n"))
        << text.out;

    // Without --device the choice falls on index 1, which the cable in front makes BOARD01:A, so
    // that entry must say it opens.
    const ProcessResult json = RunProcess(QUILLANE_CLI, {"--list-devices", "--format=json"}, Bus(kCableAndTwoBoards));
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_TRUE(Contains(json.out, R"({"index":1,"chip":"FT2232C/D","channel":"A","serial":"BOARD01","port":"usb:1-2",)"
                                   R"("description":"Dual RS232","readable":true,"opens":true})"))
        << json.out;
}

// What follows "access denied: " on the first line of standard error, which
// must start with the program's name.
std::string AccessAdvice(const std::string& err) {
    const std::string line = err.substr(0, err.find('\n'));
    // rfind from position 0 can match only at the very start, which makes it a test for a prefix.
    EXPECT_EQ(line.rfind("quillane-cli: ", 0), 0u) << line;
    const std::size_t advice = line.find("access denied: ");
    // The result begins with the words "access denied: " themselves, and is empty when the line
    // lacks them.
    return advice == std::string::npos ? "" : line.substr(advice);
}

// Listing and opening meet the same denial and name the same fix, the one
// that works on an installed system.
TEST(QuillaneCliOnEmulatedBus, AccessDeniedNamesOneFixWhenListingAndOpening) {
    const ProcessResult list = RunProcess(QUILLANE_CLI, {"--list-devices", "--format=csv"}, Bus("", "open=denied"));
    EXPECT_EQ(list.status, 1);
    // The chip is still listed, but serial number and description stay empty and readable is
    // false, since they could not be read from it.
    EXPECT_TRUE(Contains(list.out, "1,FT2232C/D,B,,usb:1-1,,false,true\r\n")) << list.out;
    const ProcessResult open = RunProcess(QUILLANE_CLI, {"read-temp"}, Bus("", "open=denied"));
    EXPECT_EQ(open.status, 3);

    const std::string advice = AccessAdvice(list.err);
    // Two missing messages would compare equal here; the loop below catches that, as an empty text
    // contains none of the parts.
    EXPECT_EQ(AccessAdvice(open.err), advice);
    for (const char* part : {"log in at the machine's seat", "join group plugdev", "and log in again",
                             "then plug the board in again", "/70-quillane.rules", "see README, \"Hardware\""}) {
        EXPECT_TRUE(Contains(advice, part)) << part << " missing from: " << advice;
    }
}

// The first process holds BOARD01:B from its first record to its last, two
// seconds later: time enough for the others even on a loaded machine.
TEST(QuillaneCliOnEmulatedBus, TwoProcessesAtOnce) {
    // Declared before the child process, so it is destroyed after it and the folder outlasts its
    // user.
    const ClaimsFolder claims;
    Environment bus = Bus("ft2232d:BOARD01,ft2232d:BOARD02");
    // All three runs get this same map; the common folder is how separate processes learn of each
    // other's claims.
    bus["QUILLANE_EMULATED_CLAIMS"] = claims.Path();
    // 40 rounds have 39 pauses of 0.05 s, about 1.95 s in all.
    ChildProcess first(QUILLANE_CLI, {"--device=BOARD01:B", "--repeat=40", "--interval=0.05", "read-temp"}, bus);
    // The first record proves that the board is open and held. Starting the others earlier would
    // leave it to chance which process claims it.
    ASSERT_TRUE(Contains(first.ReadLine(), "read-temp"));

    const ProcessResult otherBoard = RunProcess(QUILLANE_CLI, {"--device=BOARD02:B", "read-temp"}, bus);
    EXPECT_EQ(otherBoard.status, 0) << otherBoard.err;
    const ProcessResult sameBoard = RunProcess(QUILLANE_CLI, {"--device=BOARD01:B", "read-temp"}, bus);
    EXPECT_EQ(sameBoard.status, 3);
    EXPECT_TRUE(Contains(sameBoard.err, "busy")) << sameBoard.err;
    EXPECT_EQ(sameBoard.out, "");

    // The first run must finish all its rounds undisturbed by the refused attempt on its board.
    const ProcessResult& firstRun = first.Wait();
    EXPECT_EQ(firstRun.status, 0) << firstRun.err;
}
