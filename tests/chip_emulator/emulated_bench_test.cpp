// A station of emulated chips as a bench file describes it: each chip its
// own board and EEPROM file, the layering of the board settings, the file's
// faults, and the control socket's answers. quillane-cli is the program
// that runs on the bench, a new process each time, as at a test station.

#include "support/emulated_bench.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string ValueOf(const std::string& record) {
    const std::string key = R"("value":")";
    const std::size_t start = record.find(key);
    if (start == std::string::npos) return "(no value in " + record + ")";
    const std::size_t from = start + key.size();
    return record.substr(from, record.find('"', from) - from);
}

ProcessResult Cli(const EmulatedBench& bench, const std::vector<std::string>& arguments) {
    return RunProcess(QUILLANE_CLI, arguments, bench.Environment());
}

std::string Bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

const std::string kThreeBoards = BenchChip("ft2232d", "BOARD01", "a0=11") + BenchChip("ft2232h", "BOARD02", "a0=22") +
                                 BenchChip("ft2232d", "BOARD03", "a0=30,temp=0xFC90");

}  // namespace

// The bench file's board for each chip, QUILLANE_EMULATED_BOARD beneath it
// for all, QUILLANE_EMULATED_BOARD_<SERIAL> over it for one.
TEST(EmulatedBench, EveryChipHasItsOwnBoard) {
    const EmulatedBench bench(kThreeBoards, {{"QUILLANE_EMULATED_BOARD", "convert=99"},
                                             {"QUILLANE_EMULATED_BOARD_BOARD03", "a0=33"}});
    const struct {
        const char* device;
        const char* operation;
        const char* value;
    } rows[] = {
        {"BOARD01:B", "read-a0", "11"},      {"BOARD02:B", "read-a0", "22"},
        {"BOARD03:B", "read-a0", "33"},      {"BOARD03:B", "read-temp", "-67.0° F"},
        {"BOARD02:B", "convert-a0", "99"},   {"usb:1-2:B", "read-a0", "22"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.device) + " " + row.operation);
        const ProcessResult run = Cli(bench, {"--format=json", std::string("--device=") + row.device, row.operation});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ValueOf(run.out), row.value);
    }
}

// A chip whose board is absent leaves its port empty; the others stay where
// the file puts them.
TEST(EmulatedBench, AnAbsentBoardLeavesItsPortEmpty) {
    const EmulatedBench bench(kThreeBoards, {{"QUILLANE_EMULATED_BOARD_BOARD02", "absent"}});
    const ProcessResult run = Cli(bench, {"--list-devices", "--format=csv"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, "BOARD01")) << run.out;
    EXPECT_FALSE(Contains(run.out, "BOARD02")) << run.out;
    EXPECT_TRUE(Contains(run.out, "1-3")) << run.out;
}

TEST(EmulatedBench, AFaultyFileIsNamedAndLeavesTheBusEmpty) {
    const struct {
        const char* name;
        std::string toml;
        const char* expected;
    } rows[] = {
        {"no chip", "title = \"bench\"\n", "holds no [[chip]] table: one is needed for each port"},
        {"not TOML", "[[chip]\ntype = \"ft2232d\"\n", "bench.toml, line 1: "},
        {"unknown type", BenchChip("ft4232h", "X1"), "chip 1: expected TYPE:SERIAL with TYPE one of ft2232d, ft2232h, ft232r"},
        {"no serial number", "[[chip]]\ntype = \"ft2232d\"\n", "chip 1: expected TYPE:SERIAL"},
        {"unknown key", BenchChip("ft2232d", "X1") + "speed = \"high\"\n",
         "chip 1: unknown key speed (expected type, serial, board, eeprom)"},
        {"a number for a text", BenchChip("ft2232d", "X1") + BenchChip("ft2232d", "X2") + "board = 5\n",
         "chip 2: board must be a text in double quotes"},
        {"bad board item", BenchChip("ft2232d", "X1", "temp=hot"), "the board behind X1: "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const EmulatedBench bench(row.toml);
        const ProcessResult run = Cli(bench, {"--list-devices"});
        EXPECT_TRUE(Contains(run.err, "quillane chip emulator: ")) << run.err;
        EXPECT_TRUE(Contains(run.err, row.expected)) << run.err;
        EXPECT_TRUE(Contains(run.out, "No devices found.")) << run.out;
    }
}

// Each chip's EEPROM in its own file: by serial number, by port for twins,
// or where the bench file says (beside the file).
TEST(EmulatedBench, EveryChipKeepsItsEepromInItsOwnFile) {
    const std::string toml = BenchChip("ft2232d", "BOARD01") + BenchChip("ft2232d", "TWIN") +
                             BenchChip("ft2232d", "TWIN") + BenchChip("ft2232h", "BOARD04", "", "own.eeprom");
    TemporaryFolder eeproms;
    const EmulatedBench bench(toml, {{"QUILLANE_EMULATED_EEPROM_DIR", eeproms.Path().string()}});
    for (const char* device : {"usb:1-3:B", "BOARD04:B", "BOARD01:B"}) {
        SCOPED_TRACE(device);
        const ProcessResult run = Cli(bench, {std::string("--device=") + device, "write-default-ee"});
        EXPECT_EQ(run.status, 0) << run.err;
    }
    for (const std::string& file : {eeproms / "BOARD01.eeprom", eeproms / "port-3.eeprom", bench.Folder() / "own.eeprom"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(Bytes(file).size(), 256u);
        EXPECT_TRUE(Contains(Bytes(file), std::string("T\0o\0r\0v\0a\0n\0e\0", 14)));
    }
    EXPECT_FALSE(std::filesystem::exists(eeproms / "port-2.eeprom"));
    EXPECT_FALSE(std::filesystem::exists(eeproms / "TWIN.eeprom"));
    // A new process finds them: the twin in port 3 shows the new identity,
    // the one in port 2 its factory image.
    const ProcessResult list = Cli(bench, {"--list-devices", "--format=csv"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_TRUE(Contains(list.out, "TWIN,usb:1-3,Torvane-2C")) << list.out;
    EXPECT_TRUE(Contains(list.out, "TWIN,usb:1-2,Dual RS232")) << list.out;
}

// The image goes to a new file that replaces the old one whole: a reader
// that opened the file before a write still reads the whole old image, and
// no temporary file is left beside it.
TEST(EmulatedBench, AnEepromWriteReplacesTheFileWhole) {
    TemporaryFolder eeproms;
    const EmulatedBench bench(BenchChip("ft2232d", "BOARD01"), {{"QUILLANE_EMULATED_EEPROM_DIR", eeproms.Path().string()}});
    const std::string factory = bench.Folder() / "factory.bin";
    ASSERT_EQ(Cli(bench, {"eeprom", "save", factory}).status, 0);
    ASSERT_EQ(Cli(bench, {"write-default-ee"}).status, 0);
    const std::string file = eeproms / "BOARD01.eeprom";
    const std::string programmed = Bytes(file);
    std::ifstream before(file, std::ios::binary);
    const ProcessResult restore = Cli(bench, {"eeprom", "restore", factory});
    ASSERT_EQ(restore.status, 0) << restore.err;
    const std::string heldOpen{std::istreambuf_iterator<char>(before), std::istreambuf_iterator<char>()};
    EXPECT_EQ(heldOpen, programmed);
    EXPECT_EQ(Bytes(file), Bytes(factory));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(eeproms.Path()), std::filesystem::directory_iterator()), 1);
}

// The control socket answers each command as it takes it; refused ones
// change nothing, accepted ones change the board from its next command on.
TEST(EmulatedBench, TheControlSocketAnswersEachCommand) {
    const EmulatedBench bench(kThreeBoards);
    ChildProcess cli(QUILLANE_CLI, {"--format=json", "--device=BOARD01:B", "--repeat=200", "--interval=0.02", "read-a0"},
                     bench.Environment());
    ASSERT_EQ(ValueOf(cli.ReadLine()), "11");
    const struct {
        const char* command;
        const char* answer;
    } rows[] = {
        {"set 1 a0=12", "ok"},
        {"set 2 a0=200", "ok"},
        {"plug 3", "ok"},
        {"unplug 4", "error: bad port \"4\": the bus has ports 1 to 3"},
        {"unplug", "error: bad port \"\": the bus has ports 1 to 3"},
        {"set 1 a0", "error: set takes one KEY=VALUE item of the simulated board, or pins=BYTE (unplug takes a board out)"},
        {"set 1 a0=1,temp=2", "error: set takes one KEY=VALUE item of the simulated board, or pins=BYTE (unplug takes a board out)"},
        {"set 1 a0=300", "error: "},
        {"set 1 pins=0x3C", "ok"},
        {"set 1 pins=0x300", "error: bad emulated chip item \"pins=0x300\""},
        {"unplug 1 now", "error: bad command \"unplug 1 now\": expected unplug PORT, plug PORT or set PORT KEY=VALUE"},
        {"eject 1", "error: unknown command \"eject\": expected unplug PORT, plug PORT or set PORT KEY=VALUE"},
    };
    std::vector<std::string> commands;
    for (const auto& row : rows) commands.emplace_back(row.command);
    const ProcessResult control = bench.Control(commands);
    EXPECT_EQ(control.status, 1) << control.err;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        EXPECT_TRUE(Contains(control.out, std::string(row.command) + ": " + row.answer + "")) << control.out;
    }
    std::string record;
    for (int i = 0; i < 50 && ValueOf(record) != "12"; ++i) record = cli.ReadLine();
    EXPECT_EQ(ValueOf(record), "12");
    cli.Kill();
}

TEST(EmulatedBench, TheControlScriptSaysWhenNoProgramListens) {
    const EmulatedBench bench(kThreeBoards);
    const ProcessResult control = bench.Control({"unplug 1"});
    EXPECT_EQ(control.status, 2);
    EXPECT_TRUE(Contains(control.err, "emulator-control: cannot reach the control socket " + bench.ControlSocket()))
        << control.err;
}
