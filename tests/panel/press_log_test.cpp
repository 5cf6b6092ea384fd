// quillane --log: every button press that reaches the board is one row of
// the log, the row quillane-cli writes for that operation, while the
// operator still sees every message in its box.

#include "panel_harness.h"
#include "records/press_log.h"

#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <sstream>

using namespace res;

namespace {

// Binary mode keeps the CR LF pairs as they are on disk, which the split into lines depends on. A
// file that cannot be opened gives an empty text, so a missing log shows up as a wrong line count.
std::string Text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

// One test function runs once per data row: it installs a log, builds the panel on a board set up
// by the row's settings, presses one button, then reads the file back and counts the message
// boxes.
class PressLogTest : public QObject {
    Q_OBJECT

private slots:
    void everyButtonWritesItsRow_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("settings");
        // A part of the log line, not the whole: it leaves out the time, and the ms column, whose
        // value is not fixed.
        QTest::addColumn<QString>("row");  // after the time
        QTest::addColumn<int>("boxes");
        QTest::newRow("Make E0 High") << IDC_MAKE_E0_HIGH << "" << ",SIM0001:B,e0-high,true,,,," << 0;
        QTest::newRow("Make E0 Low") << IDC_MAKE_E0_LOW << "" << ",SIM0001:B,e0-low,true,,,," << 0;
        QTest::newRow("Read A0") << IDC_READ_A0 << "a0=42" << ",SIM0001:B,read-a0,true,42,2A,," << 0;
        QTest::newRow("Get Board ID") << IDC_GET_BOARD_ID << "" << ",SIM0001:B,board-id,true,T2C-01,5432432D3031,,"
                                      << 0;
        QTest::newRow("Setup A/D") << IDC_SETUP_AD << "" << ",SIM0001:B,setup-ad,true,,,," << 0;
        QTest::newRow("Setup Digital") << IDC_SETUP_DIGITAL << "" << ",SIM0001:B,setup-digital,true,,,," << 0;
        QTest::newRow("Read A/D Ch5") << IDC_READ_AD_CH5 << "" << ",SIM0001:B,read-ad5,true,2.50,0002,," << 0;
        // The ms column lies between messages and number, so one substring cannot span both. The
        // same press therefore has a second row that looks for the tail: 2.50 in the value column,
        // 2.5 and V at the end.
        QTest::newRow("Read A/D Ch5, its number") << IDC_READ_AD_CH5 << "" << ",2.5,V" << 0;
        QTest::newRow("Convert A0") << IDC_CONVERT_A0 << "" << ",SIM0001:B,convert-a0,true,7,07,," << 0;
        QTest::newRow("Read Temp") << IDC_READ_TEMP << "" << ",SIM0001:B,read-temp,true,77.1° F,9101FFFFFFFFFFFFFF,,"
                                   << 0;
        QTest::newRow("Read Temp, its number") << IDC_READ_TEMP << "" << ",77.1,°F" << 0;
        QTest::newRow("Write Default EE Data refused")
            << IDC_WRITE_DEFAULT_EE_DATA << "eeprom=refuse"
            << ",SIM0001:B,write-default-ee,false,,,Error: Could not write the EEPROM," << 1;
        // Two messages raised by one press share one cell of the log, joined by " | ", yet the
        // operator still gets two boxes.
        QTest::newRow("Read Temp, silent board")
            << IDC_READ_TEMP << "ack=none"
            << ",SIM0001:B,read-temp,false,,,Timeout occurred | Torvane module not responding to commands.(1284),"
            << 2;
    }
    void everyButtonWritesItsRow() {
        QFETCH(int, button);
        QFETCH(QString, settings);
        QFETCH(QString, row);
        QFETCH(int, boxes);
        QTemporaryDir folder;
        const std::string path = folder.filePath(QStringLiteral("presses.csv")).toStdString();
        common::Result<records::RecordLog> log = records::RecordLog::Open(path);
        QVERIFY(log.ok());
        // The hook is filled before the panel exists, so the press below finds the log. The log is
        // moved into the PressLog; the local one must not be used after this.
        const auto logged =
            records::pressLogHook.Install(std::make_shared<records::PressLog>(records::PressLog{std::move(*log)}));

        PanelHarness harness(settings.toStdString());
        harness.Open();
        harness.Press(button);

        // The last row ends in CR LF too, which would leave an empty third part without
        // SkipEmptyParts. The log is still open here, so the row has to be on disk by the time the
        // press returns.
        const QStringList lines = QString::fromStdString(Text(path)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // The header and one row: a press that wrote twice, or not at all, fails here before
        // lines[1] is read.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("time,device,operation,ok,value,reply,messages,ms,number,unit"));
        QVERIFY2(lines[1].contains(row), qPrintable(lines[1]));
        QCOMPARE(static_cast<int>(harness.messages.size()), boxes);
    }
};

QTEST_MAIN(PressLogTest)
#include "press_log_test.moc"
