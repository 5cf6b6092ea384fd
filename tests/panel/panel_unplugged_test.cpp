// The panel on the emulated chip through libftdi (the emulator preloaded
// into this test), its board pulled out while the panel is open and
// plugged in again, through the control socket and its script: each press
// shows the button's own message, and the backend says once that the chip
// went, as the operator's guide tells.

#include "panel_harness.h"
#include "support/child_process.h"
#include "support/emulator_controls.h"
#include "support/temporary_folder.h"
#include "ftdi/error_report.h"
#include "ftdi/real_backend.h"

#include <QtTest>

#include <algorithm>
#include <cstdlib>

using namespace res;

namespace {

const QString kGetBoardIdFailed = QStringLiteral("Torvane module not responding to commands.(12)");
constexpr const char* kUnplugged = "the chip no longer answers: was the board unplugged?";

}  // namespace

class PanelUnpluggedTest : public QObject {
    Q_OBJECT

private slots:
    // The bus starts at the first libusb call, with the control socket the
    // environment names then.
    void initTestCase() { setenv("QUILLANE_EMULATED_CONTROL", socket_.c_str(), 1); }

    void seesItsBoardUnpluggedAndReplugged() {
        Emulator emulator;
        QVERIFY2(emulator.Loaded(), "the chip emulator is not preloaded: run this test through ctest");
        PanelHarness harness(ftdi::MakeRealBackend());
        ScopedEmulatorClock emulatorClock(emulator);
        std::vector<std::string> errors;
        const auto errorSink = ftdi::errorSinkHook.Install([&](std::string_view line) { errors.emplace_back(line); });
        harness.Open();

        harness.Press(IDC_GET_BOARD_ID);
        QCOMPARE(harness.Edit(IDC_BOARD_ID)->text(), QStringLiteral("T2C-01"));
        QVERIFY(harness.messages.empty());

        QCOMPARE(Control("unplug 1"), 0);
        harness.Press(IDC_GET_BOARD_ID);
        QCOMPARE(harness.Edit(IDC_BOARD_ID)->text(), QString());
        QVERIFY(!harness.messages.empty());
        QCOMPARE(harness.messages.back(), kGetBoardIdFailed);
        QCOMPARE(Said(errors), 1);

        // Plugged in again, the chip is a new device: the panel's handle is
        // the old one's, so the press fails as before, without a second line.
        QCOMPARE(Control("plug 1"), 0);
        harness.messages.clear();
        harness.Press(IDC_GET_BOARD_ID);
        QCOMPARE(harness.Edit(IDC_BOARD_ID)->text(), QString());
        QCOMPARE(harness.messages.back(), kGetBoardIdFailed);
        QCOMPARE(Said(errors), 1);
    }

private:
    // The script runs without this process's preload: it is no libusb client.
    int Control(const std::string& command) {
        const ProcessResult run =
            RunProcess(QUILLANE_EMULATOR_CONTROL_SCRIPT, {socket_, command}, {{"LD_PRELOAD", ""}});
        if (run.status != 0) qWarning("%s%s", run.out.c_str(), run.err.c_str());
        return run.status;
    }

    static int Said(const std::vector<std::string>& errors) {
        return static_cast<int>(std::count_if(errors.begin(), errors.end(), [](const std::string& line) {
            return line.find(kUnplugged) != std::string::npos;
        }));
    }

    TemporaryFolder folder_{"quillane-panel"};
    std::string socket_ = folder_ / "control.sock";
};

QTEST_MAIN(PanelUnpluggedTest)
#include "panel_unplugged_test.moc"
