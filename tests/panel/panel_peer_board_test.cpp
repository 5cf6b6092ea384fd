// The panel on an external board: the firmware model in Python
// (tests/sim/firmware_model.py) behind channel B shows, button by button,
// what the built-in board shows; a peer that is not there gives a silent
// board's messages.

#include "panel_harness.h"
#include "res/dialog_templates.h"
#include "sim/peer_board.h"
#include "sim/simulated_backend.h"

#include "support/temporary_folder.h"

#include <QtTest>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace res;

namespace {

// Builds the setting that runs the model as a child command. Python's -S skips the site module,
// which shortens start-up.
std::string Model(const std::filesystem::path& pidFile) {
    return std::string("board=exec:") + QUILLANE_PYTHON3 + " -S " + QUILLANE_FIRMWARE_MODEL + " --pid-file " +
           pidFile.string();
}

// The model's start-up (tenths of a second on a busy machine) would
// otherwise count against the first press's time-out.
void WaitForModel(const std::filesystem::path& pidFile) {
    // The steady clock keeps the 30-second limit independent of changes to the system time. The
    // file is reopened on each pass; while it is missing or still empty, the extraction fails and
    // the loop sleeps 5 ms before trying again.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        std::ifstream file(pidFile);
        int pid = 0;
        if (file >> pid && pid > 0) return;
        if (std::chrono::steady_clock::now() > deadline) qFatal("the firmware model never started");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A button and the field read straight after it is pressed.
struct Press {
    int button;
    int edit;
};
// The order matters, since fields keep their text between presses. The last two entries are paired
// with the A0 field, so they record what it shows after those presses.
const Press kPresses[] = {{IDC_GET_BOARD_ID, IDC_BOARD_ID},
                          {IDC_READ_A0, IDC_A0_VALUE},
                          {IDC_READ_AD_CH5, IDC_AD_CH5},
                          {IDC_CONVERT_A0, IDC_CONVERT_A0_VALUE},
                          {IDC_READ_TEMP, IDC_TEMPERATURE},
                          {IDC_MAKE_E0_HIGH, IDC_A0_VALUE},
                          {IDC_SETUP_AD, IDC_A0_VALUE}};

// Bad settings abort the run through qFatal, so a typing mistake can't pass as a board that merely
// behaves differently.
std::unique_ptr<driver::DriverBackend> Board(const std::string& settings) {
    const common::Result<sim::BoardSettings> parsed = sim::ParseBoardSettings(settings);
    if (!parsed) qFatal("bad board settings: %s", parsed.error().c_str());
    return std::make_unique<sim::SimulatedBackend>(*parsed);
}

// Every read-out after each press, and every message, in order.
QStringList Session(PanelHarness& harness, const std::function<void()>& opened = [] {}) {
    harness.Open();
    opened();
    QStringList seen;
    for (const Press& press : kPresses) {
        harness.Press(press.button);
        seen << harness.Edit(press.edit)->text();
    }
    for (const QString& message : harness.messages) seen << message;
    return seen;
}

}  // namespace

class PanelPeerBoardTest : public QObject {
    Q_OBJECT

private slots:
    // The built-in session sits in its own block so that its harness, with its installed hooks, is
    // gone before the next one is built. The folder is declared ahead of the second harness and
    // therefore outlives it.
    void showsWhatTheBuiltInBoardShows() {
        std::vector<std::string> lines;
        const auto sink = sim::peerLineSinkHook.Install([&](std::string_view line) { lines.emplace_back(line); });
        QStringList builtIn;
        {
            PanelHarness harness(Board(""));
            builtIn = Session(harness);
        }
        const TemporaryFolder folder;
        const std::filesystem::path pidFile = folder.Path() / "model.pid";
        PanelHarness harness(Board(Model(pidFile)));
        QCOMPARE(Session(harness, [&] { WaitForModel(pidFile); }), builtIn);
        // With the lists already equal, no messages here means the built-in session had none
        // either: both hold just the seven read-outs.
        QVERIFY(harness.messages.empty());
        QVERIFY(lines.empty());
    }

    void aPeerNotThereIsASilentBoard() {
        std::vector<std::string> lines;
        const auto sink = sim::peerLineSinkHook.Install([&](std::string_view line) { lines.emplace_back(line); });
        QStringList silent;
        {
            PanelHarness harness(Board("ack=none"));
            silent = Session(harness);
        }
        PanelHarness harness(Board("board=unix:/nonexistent/firmware.sock"));
        QCOMPARE(Session(harness), silent);
        // One line for seven presses: the missing peer is reported once, not at each attempt. The
        // size is checked first because lines[0] needs an element.
        QCOMPARE(lines.size(), std::size_t{1});
        // rfind with position 0 tests the prefix only, leaving the rest of the line free.
        QVERIFY(lines[0].rfind("the board at unix:/nonexistent/firmware.sock is not there", 0) == 0);
    }
};

QTEST_MAIN(PanelPeerBoardTest)
#include "panel_peer_board_test.moc"
