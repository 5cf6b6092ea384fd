// quillane-cli test as a station runs it: the example plan on three
// emulated boards at once, one of them without a serial number and one too
// hot; their verdicts, the report files, the JUnit file (checked against
// the common JUnit schema), the runs in the results store and the blank
// board's new serial number. Then a board that does not open, and the
// usage errors that open nothing.

#include "board/default_ee_data.h"
#include "eeprom/image_file.h"
#include "support/emulated_bench.h"
#include "support/file_text.h"

#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const char* const kExamplePlan = R"(name = "Torvane end of line"
version = "3"              # copied into every report
stop_on_fail = true        # default: a failed step ends that board's run
serial_format = "TVN%04d"  # optional: serial numbers for boards that have none

[[step]]
operation = "board-id"
matches = "^T2C-"          # or equals = "T2C-01"

[[step]]
name = "board temperature" # default: the operation's name
operation = "read-temp"
min = 60.0
max = 90.0
marginal_min = 62.0        # optional: in limits but outside these is marginal
marginal_max = 88.0

[[step]]
operation = "read-ad5"
repeat = 10                # every sample is judged
interval = 1.0             # seconds between sample starts
min = 0.5
max = 4.5

[[step]]
operation = "write-default-ee"  # backed up first; keeps the serial, or assigns one
)";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A station: the plan, a counter at 42, and three boards, the third with a
// valid default record but no serial number, the second reading 104 °F.
class Station : public testing::Test {
protected:
    Station() {
        FT_PROGRAM_DATA unnumbered = board::DefaultEeConfig();
        unnumbered.SerialNumber = "";
        const eeprom::Image image = *eeprom::EncodeImage(unnumbered, 0x56);
        std::ofstream(bench_.Folder() / "blank.eeprom", std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        std::ofstream(folder_ / "plan.toml") << kExamplePlan;
        std::ofstream(folder_ / "counter") << "42\n";
        fs::create_directory(folder_ / "reports");
    }

    ProcessResult Test(const std::vector<std::string>& more) const {
        std::vector<std::string> arguments{"test", folder_ / "plan.toml"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        auto environment = bench_.Environment();
        environment["XDG_STATE_HOME"] = folder_ / "state";
        return RunProcess(QUILLANE_CLI, arguments, environment);
    }

    // The report files by unit id.
    std::map<std::string, nlohmann::json> Reports() const {
        std::map<std::string, nlohmann::json> reports;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_ / "reports")) {
            const nlohmann::json report = nlohmann::json::parse(testing_support::FileText(entry.path()));
            reports[report["unit"]] = report;
        }
        return reports;
    }

    const EmulatedBench bench_{BenchChip("ft2232d", "BOARD01") + BenchChip("ft2232h", "BOARD02", "temp=0x0280") +
                               BenchChip("ft2232d", "BLANK03", "", "blank.eeprom")};
    const TemporaryFolder folder_{"quillane-station"};
};

const std::vector<std::string> kThreeBoards{"--device=BOARD01:B", "--device=BOARD02:B", "--device=usb:1-3:B"};

}  // namespace

TEST_F(Station, RunsTheExamplePlanOnThreeBoardsAtOnce) {
    // Ten samples a second apart on each board: the boards run at once, so
    // this takes ten seconds, not thirty (bench/station_parallel.sh measures it).
    std::vector<std::string> arguments = kThreeBoards;
    arguments.insert(arguments.end(), {"--report-dir=" + folder_ / "reports", "--junit=" + folder_ / "junit.xml",
                                       "--serial-counter=" + folder_ / "counter", "--station=line-3",
                                       "--results=" + folder_ / "line.sqlite"});
    const ProcessResult run = Test(arguments);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(run.out.ends_with("3 boards: 2 pass, 1 fail\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "BOARD02  2 board temperature  FAIL  104.0° F  limits 60 .. 90")) << run.out;

    // The blank board took the counter's number, and the counter moved on.
    EXPECT_EQ(testing_support::FileText(folder_ / "counter"), "43\n");
    const common::Result<driver::EeRecord> numbered =
        eeprom::DecodeImage(*eeprom::LoadImageFile(bench_.Folder() / "blank.eeprom"));
    ASSERT_TRUE(numbered) << numbered.error();
    EXPECT_EQ(numbered->serialNumber, "TVN0042");

    const std::map<std::string, nlohmann::json> reports = Reports();
    ASSERT_EQ(reports.size(), 3u) << run.out;
    const struct {
        const char* unit;
        const char* verdict;
        std::size_t steps;
    } rows[] = {{"BOARD01", "pass", 4}, {"BOARD02", "fail", 2}, {"TVN0042", "pass", 4}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.unit);
        ASSERT_EQ(reports.count(row.unit), 1u);
        const nlohmann::json& report = reports.at(row.unit);
        EXPECT_EQ(report["verdict"], row.verdict);
        EXPECT_EQ(report["plan"], "Torvane end of line");
        EXPECT_EQ(report["version"], "3");
        EXPECT_EQ(report["station"], "line-3");
        ASSERT_EQ(report["steps"].size(), row.steps);
        EXPECT_EQ(report["steps"][1]["limits"], nlohmann::json({{"min", 60}, {"max", 90}, {"marginal_min", 62},
                                                               {"marginal_max", 88}}));
        if (row.steps == 4) {
            EXPECT_EQ(report["steps"][2]["samples"].size(), 10u);
        }
    }
    EXPECT_EQ(reports.at("TVN0042")["device"], "usb:1-3:B");
    EXPECT_EQ(reports.at("BOARD02")["steps"][1]["samples"][0]["number"], 104);

    const ProcessResult valid = RunProcess(QUILLANE_XMLLINT, {"--noout", "--schema", QUILLANE_JUNIT_XSD,
                                                                folder_ / "junit.xml"});
    EXPECT_EQ(valid.status, 0) << valid.err;
    const std::string junit = testing_support::FileText(folder_ / "junit.xml");
    EXPECT_TRUE(Contains(junit, R"(<testsuite name="BOARD02" package="Torvane end of line" id="1")")) << junit;
    EXPECT_TRUE(Contains(junit, R"x(<failure message="104.0° F (limits 60 .. 90, 62 .. 88 marginal)" type="fail")x"))
        << junit;
    EXPECT_TRUE(Contains(junit, R"(<property name="board temperature" value="77.1° F")")) << junit;
    // BOARD02 stopped at its failed second step; the two steps after it are
    // there, skipped.
    EXPECT_TRUE(Contains(junit, R"(tests="4" failures="1" errors="0" skipped="2")")) << junit;
    EXPECT_TRUE(Contains(junit, "<testcase name=\"read-ad5\" classname=\"Torvane end of line\" time=\"0\">\n"
                                "      <skipped message=\"not run: an earlier step failed\" />"))
        << junit;

    // The three boards, stored at once, each read back as its report file
    // holds it, to the last field.
    const ProcessResult stored =
        RunProcess(QUILLANE_CLI, {"results", "--format=json", "--results=" + folder_ / "line.sqlite"});
    ASSERT_EQ(stored.status, 0) << stored.err;
    std::istringstream lines(stored.out);
    std::map<std::string, nlohmann::json> documents;
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json document = nlohmann::json::parse(line);
        documents[document["unit"]] = document;
    }
    ASSERT_EQ(documents.size(), 3u) << stored.out;
    for (const auto& [unit, report] : reports) {
        SCOPED_TRACE(unit);
        EXPECT_EQ(documents[unit].dump(2), report.dump(2));
    }
}

TEST_F(Station, ABoardThatDoesNotOpenIsAnErrorAndTheOthersStillRun) {
    const ProcessResult run = Test({"--device=BOARD01:B", "--device=NOSUCH:B", "--format=json",
                                    "--junit=" + folder_ / "junit.xml", "--serial-counter=" + folder_ / "counter"});
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_TRUE(Contains(run.out, R"({"record":"board","unit":"NOSUCH","device":"NOSUCH:B","verdict":"error")"))
        << run.out;
    EXPECT_TRUE(Contains(run.out, R"({"record":"board","unit":"BOARD01","device":"BOARD01:B","verdict":"pass")"))
        << run.out;
    EXPECT_TRUE(Contains(run.err, "NOSUCH:B: ")) << run.err;
    const ProcessResult valid = RunProcess(QUILLANE_XMLLINT, {"--noout", "--schema", QUILLANE_JUNIT_XSD,
                                                                folder_ / "junit.xml"});
    EXPECT_EQ(valid.status, 0) << valid.err;
    EXPECT_TRUE(Contains(testing_support::FileText(folder_ / "junit.xml"), "<error message=\""));
}

// A usage error opens nothing: the counter and the blank board are left
// as they were, and no report is written.
TEST_F(Station, UsageErrorsOpenNothing) {
    const std::string reports = "--report-dir=" + folder_ / "reports";
    std::ofstream(folder_ / "bad.toml") << "name = \"x\"\n[[step]]\noperation = \"read-temp\"\nmin = 5\nmax = 1\n";
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string err;
    } rows[] = {
        {"no counter for the blank board", {"--device=usb:1-3:B", reports}, "--serial-counter=FILE says where the next number is kept"},
        {"--all with --device", {"--all", "--device=BOARD01:B", reports}, "--all and --device exclude each other"},
        {"a counter holding no number", {"--serial-counter=" + folder_ / "plan.toml", reports}, "holds no whole number"},
        {"a report folder that is not there", {"--report-dir=" + folder_ / "nowhere"}, "is no folder"},
        {"operations beside test", {"read-temp", reports}, "cannot be given with test"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ProcessResult run = Test(row.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(Contains(run.err, row.err)) << run.err;
        EXPECT_TRUE(fs::is_empty(folder_ / "reports"));
    }
    const ProcessResult bad = RunProcess(QUILLANE_CLI, {"test", folder_ / "bad.toml", "--simulate"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "quillane-cli: " + folder_ / "bad.toml" + ":4:7: min is above max\n");
    EXPECT_EQ(testing_support::FileText(folder_ / "counter"), "42\n");
}

// A board whose answer holds control characters, which XML cannot carry
// even as references: the JUnit file still loads, showing them as the
// station's lines do.
TEST(StationJunit, ABoardsControlCharactersLeaveTheFileReadable) {
    const TemporaryFolder folder{"quillane-junit-controls"};
    std::ofstream(folder / "plan.toml") << "name = \"p\"\n[[step]]\noperation = \"board-id\"\nmatches = \"^T2C-\"\n";
    const ProcessResult run = RunProcess(QUILLANE_CLI, {"--simulate=id=hex:5432011B3031", "test", folder / "plan.toml",
                                                        "--junit=" + folder / "junit.xml", "--results=none"});
    EXPECT_EQ(run.status, 1) << run.err;
    const ProcessResult valid =
        RunProcess(QUILLANE_XMLLINT, {"--noout", "--schema", QUILLANE_JUNIT_XSD, folder / "junit.xml"});
    EXPECT_EQ(valid.status, 0) << valid.err;
    const std::string junit = testing_support::FileText(folder / "junit.xml");
    EXPECT_TRUE(Contains(junit, R"x(<failure message="T2\x01\x1B01 (limits ~ ^T2C-)")x")) << junit;
}
