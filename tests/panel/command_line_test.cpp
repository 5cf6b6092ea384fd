// quillane's command line: the parser, the device list, and the program
// itself run as the operator runs it.

#include "panel/command_line.h"
#include "records/device_table.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using Arguments = std::vector<std::string>;
// Registers the alias with Qt's meta-type system, so that a cell of the parse table can hold it:
// addColumn stores each value by its meta-type and QFETCH in parse() takes it out again under the
// same type.
Q_DECLARE_METATYPE(Arguments)
Q_DECLARE_METATYPE(panel::Action)

namespace {

// What one child process left behind. The status is the exit code, or -1 when the child did not
// end normally, so a crash or a kill cannot pass for one of the statuses 0, 1 and 2 the tests
// expect.
struct Run {
    int status;
    QString out;
    QString err;
};

// Blocks until the child has ended and then collects both streams whole. The environment given
// replaces the child's entirely rather than adding to it, so callers start from
// systemEnvironment() and change a copy.
Run RunProgram(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // The limit is 20000 ms, so a program that hangs cannot hold up the test run. After the kill,
    // the second wait lets the process end, so that its status and the rest of its output are
    // settled before they are read.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
    }
    // exitCode() means something only after a normal exit, hence the test of exitStatus() first.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// The default argument is evaluated at each call, so a run without an environment of its own sees
// the test process's variables as they are at that moment.
Run Quillane(const QStringList& arguments,
             const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    return RunProgram(QStringLiteral(QUILLANE_EXECUTABLE), arguments, environment);
}

// Under a file size limit of 1024 bytes, a write past it failing with EFBIG
// (SIGXFSZ ignored), as bash sets that up.
Run QuillaneLimitedTo1024Bytes(const QStringList& arguments) {
    // Bash takes the first word after the -c script as $0 and the rest as "$@", so the script runs
    // the executable with the caller's arguments untouched by quoting. An ignored signal stays
    // ignored across exec, which lets the write fail with an error instead of killing the program.
    // Because exec replaces bash, the status and output are the program's own.
    QStringList all{QStringLiteral("-c"), QStringLiteral("trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\""),
                    QStringLiteral(QUILLANE_EXECUTABLE)};
    all += arguments;
    return RunProgram(QStringLiteral("/bin/bash"), all, QProcessEnvironment::systemEnvironment());
}

}  // namespace

// Tests the command line at two levels. parse, trendIsOffUnlessAsked and deviceList call the
// functions in this process and look at the returned values; the tests built on Quillane() start
// the executable and look at its status and streams. QtTest runs the private slots and pairs a
// slot with the one of the same name ending in _data, whose rows it goes through one by one. In
// the runs here, status 0 is success, 2 a refused command line, log or trace, and 1 a display or
// device that cannot be used.
class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    // Each row is one command line and what must come of it. The fault column holds the start of
    // the message, so a row may leave out how the message goes on. In the UsageError rows
    // simulated is false even when a good --simulate comes before the fault: a refused command
    // line hands back no board.
    void parse_data() {
        QTest::addColumn<Arguments>("arguments");
        QTest::addColumn<panel::Action>("action");
        QTest::addColumn<bool>("simulated");
        QTest::addColumn<QString>("fault");
        using panel::Action;
        QTest::newRow("nothing: the real chip") << Arguments{} << Action::RunPanel << false << "";
        QTest::newRow("--simulate") << Arguments{"--simulate"} << Action::RunPanel << true << "";
        // The SPEC has equals signs of its own, so the argument must be split at the first one
        // only: the name is --simulate and the value is temp=0xFC90,ad=1023.
        QTest::newRow("--simulate=SPEC") << Arguments{"--simulate=temp=0xFC90,ad=1023"} << Action::RunPanel << true
                                         << "";
        QTest::newRow("empty SPEC") << Arguments{"--simulate="} << Action::RunPanel << true << "";
        // Help stays the action although --version follows, and the board asked for before it is
        // still recorded.
        QTest::newRow("--help wins") << Arguments{"--simulate", "--help", "--version"} << Action::Help << true
                                     << "";
        QTest::newRow("-h") << Arguments{"-h"} << Action::Help << false << "";
        QTest::newRow("--version") << Arguments{"--version"} << Action::Version << false << "";
        QTest::newRow("--list-devices") << Arguments{"--list-devices", "--simulate=absent"} << Action::ListDevices
                                        << true << "";
        // Qt's own options mixed with quillane's. The parser has to know which of them take a
        // value: -platform and -icon use up the next argument, while -reverse and -testability do
        // not. Without that, offscreen or q.png would be refused as an unexpected argument.
        QTest::newRow("Qt options pass") << Arguments{"-platform", "offscreen", "--style=fusion", "-reverse",
                                                      "--qwindowtitle", "x", "-icon", "q.png", "-testability",
                                                      "--simulate"}
                                         << Action::RunPanel << true << "";
        // The inline form is accepted for --style above but not for this option, and the fault
        // names the argument as a whole.
        QTest::newRow("inline value Qt does not read") << Arguments{"-platform=offscreen"} << Action::UsageError
                                                       << false << "unknown option '-platform=offscreen'";
        QTest::newRow("unknown option") << Arguments{"--simulate", "--bogus"} << Action::UsageError << false
                                        << "unknown option '--bogus'";
        // Names must match in full. A longer word that merely begins with --simulate is an unknown
        // option, not --simulate with something after it.
        QTest::newRow("look-alike") << Arguments{"--simulated"} << Action::UsageError << false
                                    << "unknown option '--simulated'";
        QTest::newRow("bad SPEC") << Arguments{"--simulate=temp=99999"} << Action::UsageError << false
                                  << "bad simulated board item \"temp=99999\"";
        // The value of --simulate is optional and therefore taken only inline, after an equals
        // sign. A separate word after it is an argument of its own, and quillane takes none. The
        // --trend row further down keeps the same rule.
        QTest::newRow("SPEC without =") << Arguments{"--simulate", "ack=none"} << Action::UsageError << false
                                        << "unexpected argument 'ack=none'";
        QTest::newRow("twice") << Arguments{"--simulate", "--simulate=ack=none"} << Action::UsageError << false
                               << "--simulate given twice";
        QTest::newRow("Qt option without value") << Arguments{"-style"} << Action::UsageError << false
                                                 << "option '-style' needs a value";
        QTest::newRow("--device, --log, --trace") << Arguments{"--device=FTEMU001:B", "--log", "l.csv", "--trace=-"}
                                                  << Action::RunPanel << false << "";
        QTest::newRow("bad selector") << Arguments{"--device=usb:1:B"} << Action::UsageError << false
                                      << "bad device selector 'usb:1:B'";
        QTest::newRow("--log without a value") << Arguments{"--log"} << Action::UsageError << false
                                               << "option '--log' needs a value";
        // An inline value that is empty is a missing value. The parser must not go on to take the
        // next argument, here 1, in its place.
        QTest::newRow("empty inline value") << Arguments{"--device=", "1"} << Action::UsageError << false
                                            << "option '--device' needs a value";
        QTest::newRow("empty value") << Arguments{"--trace", ""} << Action::UsageError << false
                                     << "option '--trace' needs a value";
        QTest::newRow("unknown option with =") << Arguments{"--bogus="} << Action::UsageError << false
                                               << "unknown option '--bogus=' (see --help)";
        // A flag may be repeated, since the second one changes nothing. --simulate, --device and
        // --trend are refused the second time, as the two could disagree.
        QTest::newRow("a flag given again") << Arguments{"-h", "--help"} << Action::Help << false << "";
        QTest::newRow("--device twice") << Arguments{"--device=1", "--device=2"} << Action::UsageError << false
                                        << "--device given twice";
        // The -- itself is accepted and ends the options. What follows it is a plain argument even
        // if it looks like an option, as the next row shows with --simulate.
        QTest::newRow("-- ends the options") << Arguments{"--simulate", "--"} << Action::RunPanel << true << "";
        QTest::newRow("an option after --") << Arguments{"--", "--simulate"} << Action::UsageError << false
                                            << "unexpected argument '--simulate'";
        QTest::newRow("--trend, --interval") << Arguments{"--simulate", "--trend=read-a0", "--interval", "0.5"}
                                             << Action::RunPanel << true << "";
        QTest::newRow("--interval without --trend") << Arguments{"--interval=2"} << Action::UsageError << false
                                                    << "--interval goes with --trend";
        QTest::newRow("--trend of no numeric operation") << Arguments{"--trend=board-id"} << Action::UsageError << false
                                                         << "--trend: 'board-id' is not a numeric operation";
        QTest::newRow("--trend's value only inline") << Arguments{"--trend", "read-a0"} << Action::UsageError << false
                                                     << "unexpected argument 'read-a0'";
        QTest::newRow("--trend twice") << Arguments{"--trend", "--trend=read-a0"} << Action::UsageError << false
                                       << "--trend given twice";
        // The lowest interval is 0.1 seconds, so 0.05 is refused rather than raised to the limit.
        QTest::newRow("interval too short") << Arguments{"--trend", "--interval=0.05"} << Action::UsageError << false
                                            << "--interval: at least 0.1 seconds";
    }

    // The trend is an optional that stays empty until --trend is given. Given bare, it takes two
    // operations and one second; given a list, it keeps the operations in the order typed. The
    // interval is read in seconds and held in milliseconds, so 0.25 becomes 250.
    void trendIsOffUnlessAsked() {
        QVERIFY(!panel::ParseCommandLine({"--simulate"}).trend.has_value());
        const panel::CommandLine plain = panel::ParseCommandLine({"--trend"});
        QVERIFY(plain.trend.has_value());
        QCOMPARE(plain.trend->operations, (std::vector<std::string>{"read-temp", "read-ad5"}));
        QCOMPARE(plain.trend->interval, std::chrono::milliseconds(1000));
        const panel::CommandLine chosen = panel::ParseCommandLine({"--trend=convert-a0,read-temp", "--interval=0.25"});
        QCOMPARE(chosen.trend->operations, (std::vector<std::string>{"convert-a0", "read-temp"}));
        QCOMPARE(chosen.trend->interval, std::chrono::milliseconds(250));
    }
    void parse() {
        QFETCH(Arguments, arguments);
        QFETCH(panel::Action, action);
        QFETCH(bool, simulated);
        QFETCH(QString, fault);
        const panel::CommandLine commandLine = panel::ParseCommandLine(arguments);
        QCOMPARE(commandLine.action, action);
        QCOMPARE(commandLine.device.simulatedBoard.has_value(), simulated);
        // Only the start is compared, and the full fault is printed when the row fails.
        QVERIFY2(QString::fromStdString(commandLine.fault).startsWith(fault), commandLine.fault.c_str());
    }

    // The hex digits 414200 make the bytes 0x41, 0x42 and 0x00, so id[1] must be 0x42. The comma
    // ends that item, and ack=none then leaves the board without an acknowledge byte, seen as an
    // empty optional.
    void specGoesToTheBoardUnchanged() {
        const panel::CommandLine commandLine = panel::ParseCommandLine({"--simulate=id=hex:414200,ack=none"});
        QVERIFY(commandLine.device.simulatedBoard.has_value());
        QCOMPARE(commandLine.device.simulatedBoard->id[1], std::uint8_t{0x42});
        QVERIFY(!commandLine.device.simulatedBoard->ack.has_value());
    }

    // Mixes values given as the next argument with values given inline; both must arrive the same.
    // SelectorText turns the parsed selector back into text, so the comparison covers the whole
    // way there and back. With no arguments the selector is index 1, the second device, as indexes
    // start at 0.
    void optionValuesAreKept() {
        const panel::CommandLine commandLine =
            panel::ParseCommandLine({"--device", "usb:1-2.3:A", "--log=l.csv", "--trace", "-", "-platform", "xcb"});
        QCOMPARE(driver::SelectorText(commandLine.device.selector), std::string("usb:1-2.3:A"));
        QCOMPARE(commandLine.log, std::string("l.csv"));
        QCOMPARE(commandLine.device.trace, std::string("-"));
        QVERIFY(commandLine.platformGiven);
        QCOMPARE(driver::SelectorText(panel::ParseCommandLine({}).device.selector), std::string("1"));
    }

    // The expected texts fix the layout to the character. A column is as wide as its longest cell
    // plus two spaces: FT2232D has 7 characters, so the chip column takes 9. The port 1-1 is shown
    // as usb:1-1, the form a selector is typed in.
    void deviceList_data() {
        QTest::addColumn<std::vector<driver::DeviceInfo>>("devices");
        QTest::addColumn<QString>("expected");
        QTest::newRow("dual-channel chip")
            << std::vector<driver::DeviceInfo>{{0, "FT2232D", 'A', "SIM0001", "Torvane-2C A", "1-1", true},
                                               {1, "FT2232D", 'B', "SIM0001", "Torvane-2C B", "1-1", true}}
            << "index  chip     channel  serial   port     description\n"
               "0      FT2232D  A        SIM0001  usb:1-1  Torvane-2C A\n"
               "1      FT2232D  B        SIM0001  usb:1-1  Torvane-2C B  <- quillane opens this one\n";
        // The only device has index 0 while index 1 is wanted, so no row carries the mark and a
        // closing line says that opening will fail.
        QTest::newRow("one channel only")
            << std::vector<driver::DeviceInfo>{{0, "FT232R", 'A', "A1", "Cable", "3-1.4", true}}
            << "index  chip    channel  serial  port       description\n"
               "0      FT232R  A        A1      usb:3-1.4  Cable\n"
               "No device at index 1: quillane will fail to open the board.\n";
        // Bytes from the device must not reach the operator's terminal as control codes: the
        // serial here would clear the screen. Escaping comes before the widths are measured, so
        // the 4 characters of the serial count as the 7 of \x1B[2J and the columns still line up.
        QTest::newRow("device strings with terminal controls")
            << std::vector<driver::DeviceInfo>{{0, "FT2232D", 'A', "\x1b[2J", "Evil\r\x07", "1-1", true}}
            << "index  chip     channel  serial   port     description\n"
               "0      FT2232D  A        \\x1B[2J  usb:1-1  Evil\\x0D\\x07\n"
               "No device at index 1: quillane will fail to open the board.\n";
        QTest::newRow("none") << std::vector<driver::DeviceInfo>{}
                              << "No devices found.\n"
                                 "No device at index 1: quillane will fail to open the board.\n";
    }
    void deviceList() {
        QFETCH(std::vector<driver::DeviceInfo>, devices);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(records::FormatDeviceList(devices, driver::AtIndex(1), "quillane")), expected);
    }

    void versionPrintsTheVersionRecord() {
        const Run run = Quillane({QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--version")});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QStringLiteral("quillane 1.0.0.1\nQuillane MFC Application\n"));
        QVERIFY(run.err.isEmpty());
    }

    void helpNamesTheOptions() {
        const Run run = Quillane({QStringLiteral("--help")});
        QCOMPARE(run.status, 0);
        // The newline and two spaces before a name pin it to the start of its own line in the
        // help. The space at the end keeps a longer name, such as --trace-format, from passing for
        // --trace.
        for (const char* option :
             {"\n  --device SEL ", "\n  --simulate [=SPEC] ", "\n  --log FILE ", "\n  --trace FILE ", "\n  --list-devices ",
              "\n  --trend [=OPERATIONS] ", "\n  --interval SECONDS ", "\n  -h,--help ", "\n  --version ",
              "-- ends the options", "\nExit status:\n"}) {
            QVERIFY2(run.out.contains(QLatin1String(option)), option);
        }
    }

    // The first two rows are refused for what the arguments say, the last two because the file
    // cannot be opened in a folder that does not exist. The operator must see the same kind of
    // refusal for both.
    void refusalIsOneLineAndStatusTwo_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("named");
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus")} << QStringLiteral("'--bogus'");
        QTest::newRow("bad SPEC") << QStringList{QStringLiteral("--simulate=ack=maybe")}
                                  << QStringLiteral("\"ack=maybe\"");
        QTest::newRow("log that cannot be opened")
            << QStringList{QStringLiteral("--simulate"), QStringLiteral("--log=/nonexistent/folder/l.csv")}
            << QStringLiteral("cannot open the log /nonexistent/folder/l.csv");
        QTest::newRow("trace that cannot be opened")
            << QStringList{QStringLiteral("--simulate"), QStringLiteral("--trace=/nonexistent/folder/t")}
            << QStringLiteral("cannot open the trace /nonexistent/folder/t");
    }
    void refusalIsOneLineAndStatusTwo() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, named);
        const Run run = Quillane(arguments);
        QCOMPARE(run.status, 2);
        QVERIFY(run.out.isEmpty());
        // Exactly one newline means one line that is also ended, with nothing from Qt or a usage
        // text around it.
        QCOMPARE(run.err.count(u'\n'), 1);
        QVERIFY2(run.err.startsWith(QStringLiteral("quillane: ")) && run.err.contains(named), qPrintable(run.err));
    }

    // Without these three variables Qt has neither a display to connect to nor a platform named
    // for it. The message must point to quillane-cli, which the operator can use instead.
    void withNoDisplayItSaysSoAndExitsOne() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            environment.remove(QLatin1String(variable));
        }
        const Run run = Quillane({QStringLiteral("--simulate")}, environment);
        QCOMPARE(run.status, 1);
        QVERIFY(run.out.isEmpty());
        QCOMPARE(run.err.count(u'\n'), 1);
        QVERIFY2(run.err.startsWith(QStringLiteral("quillane: no display")) && run.err.contains(QStringLiteral("quillane-cli")),
                 qPrintable(run.err));
        // Listing the devices needs no display and still succeeds. The run after it shows the
        // order of the checks: a log that cannot be opened is refused with status 2 before the
        // missing display is noticed, which would give 1.
        const Run listed = Quillane({QStringLiteral("--simulate"), QStringLiteral("--list-devices")}, environment);
        QCOMPARE(listed.status, 0);
        const Run refused =
            Quillane({QStringLiteral("--log=/nonexistent/folder/l.csv"), QStringLiteral("--simulate")}, environment);
        QCOMPARE(refused.status, 2);
        QVERIFY2(refused.err.startsWith(QStringLiteral("quillane: cannot open the log")), qPrintable(refused.err));
    }

    // Qt would print its lines and abort (status 134).
    void aDisplayNoServerAnswersIsOneLineAndStatusOne() {
        // Wayland and a platform named in the environment are taken out so that Qt goes by DISPLAY
        // and tries the X server there.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* variable : {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(QLatin1String(variable));
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":97"));
        // A local X server for display :97 listens on this socket. If it is there, the connection
        // might succeed and the panel would stay open until the time limit, so the test steps
        // aside.
        if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X97"))) QSKIP("an X server answers at :97");
        const Run run = Quillane({QStringLiteral("--simulate")}, environment);
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err.count(u'\n'), 1);
        QVERIFY2(run.err.startsWith(QStringLiteral("quillane: cannot start the display: ")) &&
                     run.err.contains(QStringLiteral(":97")),
                 qPrintable(run.err));
    }

    // Channel A is the device at index 0, so the mark must move away from the default, index 1.
    // The three lines are the heading and two devices, which makes lines[1] the first device.
    void listDevicesMarksTheChosenDevice() {
        const Run run = Quillane({QStringLiteral("--simulate"), QStringLiteral("--list-devices"),
                                  QStringLiteral("--device=usb:1-1:A")});
        QCOMPARE(run.status, 0);
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[1].startsWith(u'0') && lines[1].endsWith(QStringLiteral("<- quillane opens this one")),
                 qPrintable(run.out));
    }

    // The trace file named - is standard error, which leaves standard output to the list. The same
    // call is looked for in both formats; the raw string in the second check contains a real line
    // break, so the closing brace must end its line.
    void traceWrapsTheInstalledBackend() {
        const Run run = Quillane({QStringLiteral("--simulate"), QStringLiteral("--trace=-"), QStringLiteral("--list-devices")});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.err.contains(QRegularExpression(QStringLiteral(" - +list +ListDevices\\(found 2\\) -> 0\n"))),
                 qPrintable(run.err));
        const Run jsonl = Quillane({QStringLiteral("--simulate"), QStringLiteral("--trace=-"),
                                    QStringLiteral("--trace-format=jsonl"), QStringLiteral("--list-devices")});
        QCOMPARE(jsonl.status, 0);
        QVERIFY2(jsonl.err.contains(QStringLiteral(R"("kind":"call","call":"ListDevices","arguments":"found 2","status":0}
)")),
                 qPrintable(jsonl.err));
    }

    // A trace full before its first entry: the list still shows, and a line
    // says the trace was not written.
    void aTraceNotWrittenIsSaid() {
        QTemporaryDir folder;
        const QString trace = folder.filePath(QStringLiteral("t"));
        QFile file(trace);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is filled to exactly the limit of 1024 bytes. The program appends to it, so its
        // first entry already lies past the limit and the write fails. The file is closed before
        // the run so that all the bytes are on disk by then.
        file.write(QByteArray(1024, 'x'));
        file.close();
        const Run run = QuillaneLimitedTo1024Bytes(
            {QStringLiteral("--simulate"), QStringLiteral("--trace=") + trace, QStringLiteral("--list-devices")});
        QVERIFY2(run.out.contains(QStringLiteral("<- quillane opens this one")), qPrintable(run.out));
        QVERIFY2(run.err.contains(QStringLiteral("quillane: cannot write to the trace ") + trace + QStringLiteral(": File too large")),
                 qPrintable(run.err));
    }

    // Over the emulated chip, which cannot be opened to read its strings.
    void listWithoutAccessExitsOneWithAHint() {
        // LD_PRELOAD makes the dynamic linker load the emulator into the child ahead of its other
        // libraries. Both variables are set in the copy passed to the child, so the test process
        // is not affected. There is no --simulate here: the run has to go through the driver to be
        // denied.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(QUILLANE_EMULATOR_PRELOAD));
        environment.insert(QStringLiteral("QUILLANE_EMULATED_CHIP"), QStringLiteral("open=denied"));
        const Run run = Quillane({QStringLiteral("--list-devices")}, environment);
        QCOMPARE(run.status, 1);
        QVERIFY2(run.out.contains(QStringLiteral("<- quillane opens this one")), qPrintable(run.out));
        QVERIFY2(run.err.startsWith(QStringLiteral("quillane: ")), qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("access denied: log in at the machine's seat")), qPrintable(run.err));
    }

    // Without --device the mark is on index 1, the second device, which comes last after the
    // heading.
    void listDevicesShowsTheSimulatedChip() {
        const Run run = Quillane({QStringLiteral("--simulate"), QStringLiteral("--list-devices")});
        QCOMPARE(run.status, 0);
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[2].startsWith(u'1') && lines[2].endsWith(QStringLiteral("<- quillane opens this one")));
    }
};

// Supplies main() and the application object. The .moc file is included below because a class with
// Q_OBJECT defined in a .cpp file needs its generated code in the same file.
QTEST_MAIN(CommandLineTest)
#include "command_line_test.moc"
