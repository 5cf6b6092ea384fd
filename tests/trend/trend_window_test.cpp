// The Trend window beside the panel on the simulated board: samples and
// presses fill its charts, failed readings leave marked gaps that tell
// what the board said, exports come back whole, the log preloads it, and a
// pause leaves the board alone.

#include "panel/panel_harness.h"
#include "support/modal_answer.h"
#include "records/press_log.h"
#include "records/record_log.h"
#include "records/record_reading.h"
#include "records/recorded_run.h"
#include "trend/csv_export.h"
#include "trend/log_preload.h"
#include "trend/sampler.h"
#include "trend/trend_chart.h"
#include "trend/trend_controls.h"
#include "trend/trend_window.h"

#include <QChartView>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLineSeries>
#include <QScatterSeries>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

#include <set>

using namespace res;

namespace {

const std::string kDevice = "SIM0001:B";
// Both messages of one failed reading, joined with " | " as the chart shows them.
const std::string kTimeout = "Timeout occurred | Torvane module not responding to commands.(1284)";

// Sampling only when a test says so.
trend::TrendOptions Manual(std::vector<std::string> operations = {"read-temp", "read-ad5"}) {
    // With an hour between ticks no timer sample falls into a test, so the counts depend only on
    // SampleNow and presses.
    return {std::move(operations), std::chrono::hours(1)};
}

// The board drops its answer to the writes numbered in `failing` (from 1).
void FailWrites(PanelHarness& harness, std::set<int> failing) {
    // The counter is shared because the hook outlives this call and may be copied; a plain local
    // would be gone by the first write. Numbering starts here, so the writes made while the panel
    // opened don't count.
    auto count = std::make_shared<int>(0);
    harness.Backend().afterWrite = [&harness, failing, count] {
        // The write itself goes through and only the waiting output is thrown away, so the reader
        // runs into its timeout.
        if (failing.count(++*count)) harness.Backend().Sim().Board().DiscardOutput();
    };
}

std::size_t Writes(PanelHarness& harness) {
    std::size_t writes = 0;
    // rfind with position 0 matches only at the start of the call's text, and the comparison adds
    // 1 or 0.
    for (const std::string& call : harness.Backend().calls) writes += call.rfind("Write ", 0) == 0;
    return writes;
}

// Adds up the points of all line series, since a gap splits one operation's readings over several
// lines.
int LinePoints(trend::TrendChart& chart) {
    int points = 0;
    for (QAbstractSeries* series : chart.View()->chart()->series()) {
        if (auto* line = qobject_cast<QLineSeries*>(series); line && !qobject_cast<QScatterSeries*>(series))
            points += static_cast<int>(line->count());
    }
    return points;
}

// A --log file holding `rows`, `ago` before now.
bool WriteLog(const std::string& path, std::chrono::seconds ago, const std::vector<records::Record>& rows) {
    // Opening appends to an existing file, so repeated calls on one path build up a log with
    // different ages. Call with the largest `ago` first to keep the rows in time order.
    common::Result<records::RecordLog> log = records::RecordLog::Open(path);
    if (!log) return false;
    // Each row is copied because its time is replaced; callers leave that field empty.
    for (records::Record row : rows) {
        row.time = records::IsoTime(std::chrono::system_clock::now() - ago);
        if (!log->Write(row)) return false;
    }
    return true;
}

// Returns the chart's first scatter series, or null when it has none; the callers use it without a
// check, after making sure that failures are shown.
QScatterSeries* Markers(trend::TrendChart& chart) {
    for (QAbstractSeries* series : chart.View()->chart()->series()) {
        if (auto* markers = qobject_cast<QScatterSeries*>(series)) return markers;
    }
    return nullptr;
}

}  // namespace

class TrendWindowTest : public QObject {
    Q_OBJECT

private slots:
    void samplesFillTheChartsWithMarkedGaps() {
        PanelHarness harness;
        harness.Open();
        trend::TrendWindow window(Manual(), kDevice, harness.Panel(), harness.Panel().BoardLink());
        // Read Temp goes out first each round: its 2nd and 4th readings fail.
        FailWrites(harness, {3, 7});
        // Two operations a round make writes 1 and 2 the first round, 3 and 4 the second. Writes 3
        // and 7 are therefore the temperature of rounds 2 and 4, at indexes 1 and 3.
        for (int round = 0; round < 5; ++round) window.SamplerOf().SampleNow();

        const trend::SampleSeries& temperature = window.Series()[0];
        QCOMPARE(temperature.Size(), std::size_t{5});
        QCOMPARE(window.Series()[1].Size(), std::size_t{5});
        for (std::size_t i = 0; i < 5; ++i) QCOMPARE(temperature[i].ok, i != 1 && i != 3);
        QCOMPARE(temperature.RecordAt(1).messages,
                 (std::vector<std::string>{"Timeout occurred", "Torvane module not responding to commands.(1284)"}));
        QCOMPARE(temperature.RecordAt(0).value, std::string("77.1\u00B0 F"));
        QVERIFY(harness.messages.empty());  // a sample's failure shows no box

        trend::TrendChart& chart = window.Chart(0);
        QVERIFY(!chart.Shown().failures.empty());
        // The samples come so close together that several may share a pixel column, so the number
        // of drawn points isn't fixed.
        QVERIFY(LinePoints(chart) >= 1);
        // Failures in one pixel column share a marker, so the count is compared with the decimated
        // trace and not with 2.
        QCOMPARE(Markers(chart)->count(), static_cast<qsizetype>(chart.Shown().failures.size()));
        QVERIFY2(chart.FiguresText().startsWith(QStringLiteral("Latest 77.1 \u00B0F   Min 77.1 \u00B0F   Max 77.1 \u00B0F")),
                 qPrintable(chart.FiguresText()));
        // Unlike the markers, the figures count each sample, whatever column it falls in: 5 rounds
        // less 2 failures leave 3 readings.
        QVERIFY2(chart.FiguresText().endsWith(QStringLiteral("(3 readings), 2 failed")), qPrintable(chart.FiguresText()));
        QCOMPARE(window.Chart(1).Shown().figures.readings, std::size_t{5});
        QVERIFY(window.Chart(1).FiguresText().startsWith(QStringLiteral("Latest 2.50 V")));

        // Hovering shows it; a click keeps it under the chart.
        const QPointF marker = Markers(chart)->at(0);
        QVERIFY2(chart.FailureAt(marker.x()).endsWith(QString::fromStdString(": " + kTimeout)),
                 qPrintable(chart.FailureAt(marker.x())));
        // The signal is emitted directly, so the test needs no pixel position for the marker.
        emit Markers(chart)->clicked(marker);
        QCOMPARE(chart.FailureText(), chart.FailureAt(marker.x()));
    }

    void theTimerSamplesEachOperationOnce() {
        PanelHarness harness;
        harness.Open();
        trend::TrendWindow window({{"read-a0", "convert-a0"}, std::chrono::milliseconds(100)}, kDevice,
                                  harness.Panel(), harness.Panel().BoardLink());
        // QTRY_VERIFY keeps the event loop running while it waits, which the sampler's timer needs
        // in order to fire.
        QTRY_VERIFY(window.Series()[0].Size() >= 2);
        // The wait can end between the two operations of a round, when the second series is still
        // one sample behind the first.
        QVERIFY(window.Series()[1].Size() + 1 >= window.Series()[0].Size());
        QCOMPARE(window.Series()[0].RecordAt(0).value, std::string("90"));
        QCOMPARE(window.Series()[1].RecordAt(0).value, std::string("7"));
    }

    void everyPressOfAChartedOperationIsASample() {
        PanelHarness harness;
        harness.Open();
        trend::TrendWindow window(Manual(), kDevice, harness.Panel(), harness.Panel().BoardLink());
        // SampleNow is never called here, so every sample counted below has come from a button
        // press: two temperatures and one A/D reading.
        harness.Press(IDC_READ_TEMP);
        harness.Press(IDC_READ_A0);  // not charted here
        harness.Press(IDC_READ_AD_CH5);
        harness.Press(IDC_READ_TEMP);
        QCOMPARE(window.Series()[0].Size(), std::size_t{2});
        QCOMPARE(window.Series()[1].Size(), std::size_t{1});
        QCOMPARE(window.Series()[1].RecordAt(0).value, std::string("2.50"));
        // Charting a press doesn't take the result away from the panel, whose edit still shows the
        // full value text.
        QCOMPARE(harness.Edit(IDC_TEMPERATURE)->text(), QStringLiteral("77.1\u00B0 F"));
    }

    // A press's message box runs an event loop; a tick then must not start
    // a second board operation in the middle of the first.
    void noSampleWhileAPressShowsItsMessage() {
        // Without acknowledgement the press fails with two messages, and each brings up its own
        // box.
        PanelHarness harness("ack=none");
        harness.Open();
        trend::TrendWindow window(Manual(), kDevice, harness.Panel(), harness.Panel().BoardLink());
        std::vector<std::size_t> writesAtBoxes;
        // This runs inside each box, in the middle of the press, and records how many writes a
        // sample attempt adds at that point.
        harness.onMessage = [&] {
            const std::size_t before = Writes(harness);
            window.SamplerOf().SampleNow();
            writesAtBoxes.push_back(Writes(harness) - before);
        };
        harness.Press(IDC_READ_TEMP);
        // Two boxes came up and neither attempt wrote to the board.
        QCOMPARE(writesAtBoxes, (std::vector<std::size_t>{0, 0}));
        // The refused attempts leave no sample behind; the single one is the press itself, with
        // both its messages.
        QCOMPARE(window.Series()[0].Size(), std::size_t{1});
        QCOMPARE(window.Series()[0].RecordAt(0).messages.size(), std::size_t{2});
    }

    void pauseLeavesTheBoardAlone() {
        PanelHarness harness;
        harness.Open();
        trend::TrendWindow window({{"read-temp"}, std::chrono::milliseconds(100)}, kDevice, harness.Panel(), harness.Panel().BoardLink());
        // Waits until the timer has really sampled, so that the silence after the pause can't come
        // from a sampler that had never started.
        QTRY_VERIFY(Writes(harness) >= 2);
        window.Controls().pause->click();
        QCOMPARE(window.Controls().pause->text(), QStringLiteral("&Resume"));
        harness.Backend().calls.clear();
        // 450 ms is room for four ticks of 100 ms, and one missed pause would show up as a call.
        QTest::qWait(450);
        QVERIFY2(harness.Backend().calls.empty(), harness.Backend().calls.front().c_str());
        // The same button resumes. The calls were cleared while paused, so a single new write
        // proves that sampling goes on.
        window.Controls().pause->click();
        QCOMPARE(window.Controls().pause->text(), QStringLiteral("&Pause"));
        QTRY_VERIFY(Writes(harness) >= 1);
    }

    void theIntervalControlSetsTheSampler() {
        PanelHarness harness;
        harness.Open();
        trend::TrendWindow window(Manual(), kDevice, harness.Panel(), harness.Panel().BoardLink());
        // The control holds seconds and the sampler milliseconds: 0.3 has to arrive as exactly
        // 300.
        window.Controls().interval->setValue(0.3);
        QCOMPARE(window.SamplerOf().Interval(), std::chrono::milliseconds(300));
    }

    void exportsComeBackWhole() {
        PanelHarness harness;
        harness.Open();
        trend::TrendWindow window(Manual(), kDevice, harness.Panel(), harness.Panel().BoardLink());
        // Write 2 is the A/D reading of the first round, so the export holds a failed row among
        // good ones.
        FailWrites(harness, {2});
        for (int round = 0; round < 3; ++round) window.SamplerOf().SampleNow();
        QTemporaryDir folder;
        const std::string csv = folder.filePath(QStringLiteral("samples.csv")).toStdString();
        QVERIFY(window.ExportCsvTo(csv).ok());
        const common::Result<std::vector<records::Record>> rows = records::ReadCsvRecords(csv);
        QVERIFY(rows.ok());
        // Three rounds of two operations give six rows, the failed one included.
        QCOMPARE(rows->size(), std::size_t{6});
        // Row 1 is the first round's A/D reading. Should it share its millisecond with the
        // temperature, the series order still puts it second.
        QCOMPARE((*rows)[1].operation, std::string("read-ad5"));
        QCOMPARE((*rows)[1].messages.back(), std::string("Torvane module not responding to commands.(1287)"));
        std::vector<trend::SampleSeries> back;
        back.emplace_back("read-temp", kDevice);
        back.emplace_back("read-ad5", kDevice);
        QVERIFY(trend::PreloadLog(csv, back).ok());
        // The reloaded series must export to the same text as the live ones, so neither times nor
        // messages may change on the way through the file.
        QCOMPARE(trend::SamplesCsv(back), trend::SamplesCsv(window.Series()));

        const std::string png = folder.filePath(QStringLiteral("charts.png")).toStdString();
        QVERIFY(window.ExportPngTo(png).ok());
        // The picture is read back from disk, which shows that the file is complete and decodable
        // and not merely present.
        const QImage image(QString::fromStdString(png));
        QVERIFY(!image.isNull());
        QCOMPARE(image.width(), window.Chart(0).width());
        const std::string svg = folder.filePath(QStringLiteral("charts.svg")).toStdString();
        QVERIFY(window.ExportSvgTo(svg).ok());
        QSvgRenderer renderer(QString::fromStdString(svg));
        QVERIFY(renderer.isValid());
        // The folder doesn't exist, so the export has to report a failure to its caller.
        QVERIFY(!window.ExportPngTo("/nonexistent/folder/c.png").ok());
    }

    void theLogPreloadsThisDevicesReadings() {
        QTemporaryDir folder;
        const std::string path = folder.filePath(QStringLiteral("log.csv")).toStdString();
        const std::vector<records::Record> rows{
            {"", kDevice, "read-temp", true, "80.0\u00B0 F", "", {}, 20, 80.0, "\u00B0F"},
            {"", "FTEMU001:B", "read-temp", true, "90.0\u00B0 F", "", {}, 20, 90.0, "\u00B0F"},
            {"", kDevice, "read-ad5", false, "", "", {"Timeout occurred"}, 220, std::nullopt, ""},
        };
        // Thirty seconds back puts the logged rows before any live sample, which keeps each series
        // in time order when SampleNow adds to it.
        QVERIFY(WriteLog(path, std::chrono::seconds(30), rows));
        PanelHarness harness;
        harness.Open();
        trend::TrendWindow window(Manual(), kDevice, harness.Panel(), harness.Panel().BoardLink());
        const common::Result<std::size_t> taken = window.Preload(path);
        QVERIFY(taken.ok());
        // The row from the other device is left out; the failed A/D row counts as taken.
        QCOMPARE(*taken, std::size_t{2});
        // 80.0 comes from this device's row. A 90.0 here would mean the other device's row got in.
        QCOMPARE(window.Chart(0).Shown().figures.latest, 80.0);
        window.SamplerOf().SampleNow();
        // The live 77.1 joins the logged 80.0 in one series, so the figures below span both
        // sources: minimum 77.1, maximum 80.0.
        QCOMPARE(window.Series()[0].Size(), std::size_t{2});
        QCOMPARE(window.Chart(0).Shown().figures.min, 77.1);
        QCOMPARE(window.Chart(0).Shown().figures.max, 80.0);
        // The single failure is the logged one, since the live A/D reading succeeded.
        QCOMPARE(window.Chart(1).Shown().figures.failures, std::size_t{1});
    }

    void failuresAreReachableFromTheKeyboard() {
        QTemporaryDir folder;
        const std::string path = folder.filePath(QStringLiteral("log.csv")).toStdString();
        // Each pass opens the same file again and adds one row, oldest first. The age is part of
        // the message, so the text tells which failure is selected.
        for (int ago : {30, 20, 10}) {
            const records::Record failed{"", kDevice, "read-temp", false, "", "", {"failed " + std::to_string(ago)}, 220, std::nullopt, ""};
            QVERIFY(WriteLog(path, std::chrono::seconds(ago), {failed}));
        }
        PanelHarness harness;
        harness.Open();
        trend::TrendWindow window(Manual({"read-temp"}), kDevice, harness.Panel(), harness.Panel().BoardLink());
        QVERIFY(window.Preload(path).ok());
        // At 10 s apart the three failures fall into separate pixel columns, so each has a marker
        // of its own to step to.
        QCOMPARE(window.Chart(0).Shown().failures.size(), std::size_t{3});
        // The newest first, then Left to older ones and Right back.
        const struct {
            Qt::Key key;
            const char* shown;
        } steps[] = {{Qt::Key_Right, "failed 10"}, {Qt::Key_Left, "failed 20"}, {Qt::Key_Left, "failed 30"},
                     {Qt::Key_Left, "failed 30"},  {Qt::Key_Right, "failed 20"}};
        // With nothing selected, Right picks the newest failure. The second Left at the oldest
        // stays on "failed 30" instead of wrapping round or clearing the text.
        for (const auto& step : steps) {
            QTest::keyClick(window.Chart(0).View(), step.key);
            QVERIFY2(window.Chart(0).FailureText().endsWith(QString::fromUtf8(step.shown)),
                     qPrintable(window.Chart(0).FailureText()));
        }
    }

    void theSpanAndClearChangeWhatIsShown() {
        PanelHarness harness;
        harness.Open();
        trend::TrendWindow window(Manual({"read-temp"}), kDevice, harness.Panel(), harness.Panel().BoardLink());
        QTemporaryDir folder;
        const std::string path = folder.filePath(QStringLiteral("log.csv")).toStdString();
        const std::vector<records::Record> logged{{"", kDevice, "read-temp", true, "60.0\u00B0 F", "", {}, 20, 60.0, "\u00B0F"}};
        // Half an hour lies outside the two short spans and inside the two long ones, which is
        // what the counts below rely on.
        QVERIFY(WriteLog(path, std::chrono::minutes(30), logged));
        QVERIFY(window.Preload(path).ok());
        // Adds a reading from now, so each span has at least one to show.
        window.SamplerOf().SampleNow();
        const struct {
            const char* span;
            std::size_t readings;
        } rows[] = {{"Last 1 min", 1}, {"Last 10 min", 1}, {"Last 1 h", 2}, {"All", 2}};
        for (const auto& row : rows) {
            // Changing the span alone must redraw the chart: 1 reading for 1 and 10 minutes, 2 for
            // an hour and for all.
            window.Controls().span->setCurrentText(QString::fromUtf8(row.span));
            QVERIFY2(window.Chart(0).Shown().figures.readings == row.readings, row.span);
        }
        window.Controls().clear->click();
        // Clear empties the stored series, not just the drawing, so a wider span can't bring the
        // samples back.
        QCOMPARE(window.Series()[0].Size(), std::size_t{0});
        QCOMPARE(window.Chart(0).FiguresText(), QStringLiteral("No readings shown"));
    }

    void everyControlAndChartIsNamedAndReachable() {
        PanelHarness harness;
        harness.Open();
        trend::TrendWindow window(Manual(), kDevice, harness.Panel(), harness.Panel().BoardLink());
        trend::TrendControls& controls = window.Controls();
        // A new control has to be added to this list by hand to be checked.
        const std::vector<QWidget*> reachable{controls.pause, controls.interval, controls.span, controls.clear,
                                              controls.exportCsv, controls.exportPng, controls.exportSvg,
                                              window.Chart(0).View(), window.Chart(1).View()};
        for (QWidget* widget : reachable) {
            // A widget without a name can't be reported by name, so its class goes into the
            // message.
            QVERIFY2(!widget->accessibleName().isEmpty(), widget->metaObject()->className());
            // Tests the Tab bit alone, so a policy that also takes focus by click or wheel passes
            // too.
            QVERIFY2(widget->focusPolicy() & Qt::TabFocus, qPrintable(widget->accessibleName()));
        }
        QCOMPARE(window.Chart(0).View()->accessibleName(), QStringLiteral("Read Temp trend"));
        QCOMPARE(window.Chart(1).View()->accessibleName(), QStringLiteral("Read A/D Ch5 trend"));
    }

    // The panel runs modally; the trend window is its own window, so the
    // modal run leaves it usable, and it goes when the panel closes.
    void theApplicationOpensItWithThePanel() {
        PanelHarness harness;
        // A QPointer turns null by itself when the window is destroyed, which lets the last check
        // ask whether it is gone.
        QPointer<QWidget> opened;
        // Has to be registered before InitInstance, which runs the panel and returns only after it
        // has closed.
        harness.app.OpenBeside(trend::TrendBeside(Manual(), kDevice, ""));
        // The answer is set up in advance, because InitInstance blocks in the modal run and this
        // code is called from within it.
        AnswerModal([&](QWidget* modal) {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (dynamic_cast<trend::TrendWindow*>(window) != nullptr) opened = window;
            }
            QVERIFY(opened && opened->isVisible());
            // With the panel as its parent, the window is destroyed along with it.
            QCOMPARE(opened->parentWidget(), modal);
            QVERIFY(dynamic_cast<trend::TrendWindow*>(opened.data())->SamplerOf().Running());
            // Ends the modal run, so that InitInstance can return.
            modal->close();
        });
        QVERIFY(!harness.app.InitInstance());
        QVERIFY(opened.isNull());
    }

    void itOpensBesideThePanelAndSamplesAtOnce() {
        PanelHarness harness;
        harness.Open();
        trend::TrendWindow window(Manual(), kDevice, harness.Panel(), harness.Panel().BoardLink());
        // The test never calls show(), so the constructor itself must have made the window visible
        // and started the sampler.
        QVERIFY(window.isVisible());
        QVERIFY(window.SamplerOf().Running());
        // Where the screen has no room beside the panel the two may overlap, but then the window
        // must reach the right edge of the available area.
        QVERIFY(!window.geometry().intersects(harness.Panel().frameGeometry()) ||
                window.x() + window.width() >= window.screen()->availableGeometry().right());
    }
};

// Supplies main() with an application object and runs each private slot as a test. The class is
// declared in a source file, so its moc output has to be included below.
QTEST_MAIN(TrendWindowTest)
#include "trend_window_test.moc"
