// The main panel against the simulated board: its handlers, field transfer,
// system menu, About box, layout, names, fitting read-outs and painting
// when minimised.

#include "dialog/dialog_units.h"
#include "dialog/help_engine.h"
#include "dialog/module_names.h"
#include "support/modal_answer.h"
#include "panel/minimised_icon.h"
#include "panel_harness.h"
#include "board/reply_decoding.h"
#include "res/dialog_templates.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QLabel>
#include <QSet>
#include <QtTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace res;

using Messages = std::vector<QString>;
using Bytes = std::vector<std::uint8_t>;
// Lets the test tables carry lists of expected messages and expected wire bytes as columns; QFETCH
// must then name the same type as addColumn.
Q_DECLARE_METATYPE(Messages)
Q_DECLARE_METATYPE(Bytes)

namespace {

// The texts of the message boxes, compared whole with what the harness collected, so wording,
// punctuation and order of the messages are all fixed by the tests.
const QString kNotResponding = QStringLiteral("Torvane module not responding to commands.");
const QString kTimeout = QStringLiteral("Timeout occurred");
const QString kEnterInteger = QStringLiteral("Please enter an integer.");

// The number follows the full stop without a space: Failure(125) is "Torvane module not responding
// to commands.(125)".
QString Failure(int number) { return kNotResponding + QStringLiteral("(%1)").arg(number); }

// What a decoder shows for every 16-bit reading in the reply's first two
// bytes.
template <std::size_t N>
QStringList EveryReading(board::Reading (*decode)(const std::uint8_t (&)[N])) {
    QStringList texts;
    // The counter is wider than 16 bits on purpose: a 16-bit one would wrap from 0xFFFF to 0 and
    // the loop would never end. It makes 65536 texts.
    for (unsigned word = 0; word <= 0xFFFF; ++word) {
        // The low byte comes first: the word 0x1234 is stored as 0x34, 0x12. N is deduced from the
        // decoder's parameter, so decoders of different reply lengths fit, and the bytes after the
        // second are zero.
        std::uint8_t reply[N] = {static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8)};
        texts << QString::fromStdString(decode(reply).text);
    }
    return texts;
}

// Board IDs of six equal bytes, for every byte that shows as a character.
QStringList SixOfEveryCharacter() {
    QStringList texts;
    // Byte 0 is left out, and bytes whose text does not begin with a printable character are
    // dropped below. front() needs a text that is not empty.
    for (unsigned byte = 1; byte <= 0xFF; ++byte) {
        const auto b = static_cast<std::uint8_t>(byte);
        const std::uint8_t reply[6] = {b, b, b, b, b, b};
        const QString text = QString::fromStdString(board::DecodeBoardId(reply));
        if (text.front().isPrint()) texts << text;
    }
    return texts;
}

// Measures in the edit's own font, since the widest text depends on it and not on the number of
// characters. Of equally wide texts the first is kept, and an empty list gives an empty string.
QString Widest(const QLineEdit& edit, const QStringList& texts) {
    QString widest;
    for (const QString& text : texts) {
        if (edit.fontMetrics().horizontalAdvance(text) > edit.fontMetrics().horizontalAdvance(widest)) widest = text;
    }
    return widest;
}

// Where the edit draws its cursor: after painting, which is when it decides
// how far to scroll its text.
int CursorX(QLineEdit& edit, int position) {
    edit.setCursorPosition(position);
    // grab() paints the edit at once into a pixmap that is thrown away. Only the painting matters:
    // without it the rectangle read next would still belong to the old scroll position.
    edit.grab();
    return edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
}

// The whole text shows when putting the cursor at its end scrolls nothing.
bool ShowsWhole(QLineEdit& edit, const QString& text) {
    edit.setText(text);
    const int start = CursorX(edit, 0);
    const int end = CursorX(edit, static_cast<int>(text.size()));
    // If nothing scrolled, the cursor has moved by exactly the width of the text: starting at 4, a
    // text 50 pixels wide must end at 54. Scrolling would move the end back and make the
    // difference smaller. The second condition keeps the cursor at the end inside the edit.
    return end - start == edit.fontMetrics().horizontalAdvance(text) && end < edit.width();
}

// The panel's client area drawn without its controls.
QImage Background(QWidget& panel) {
    // The flags leave out DrawChildren, so just the window background and what the panel itself
    // paints land in the image. It starts out transparent, so a spot left unpainted would differ
    // from the window colour.
    QImage image(panel.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    panel.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

// Remembers the text an edit had each time it was painted.
class PaintWatch : public QObject {
public:
    // The filter sees an event before the edit does, so the text recorded is the one about to be
    // painted. The edit is not owned and has to outlive the watch; when the watch goes, Qt drops
    // the filter by itself.
    explicit PaintWatch(QLineEdit* edit) : edit_(edit) { edit->installEventFilter(this); }
    QStringList painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == edit_ && event->type() == QEvent::Paint) painted << edit_->text();
        // Returning false passes the event on. With true the edit would never be painted.
        return false;
    }

private:
    QLineEdit* edit_;
};

}  // namespace

// Runs the panel in this process against a simulated board. Most tests make a PanelHarness of
// their own, with settings for the board where it should misbehave, open the panel, press buttons
// and then look at three things: the texts in the edits, the message boxes in harness.messages and
// the bytes sent in harness.Wire(). No panel state passes from one test to the next. The later
// tests compare the layout, names, icon and painting with the dialog template and with images
// built here.
class MainPanelTest : public QObject {
    Q_OBJECT

private slots:
    void opensWithZeroAndTheFocusOnOk() {
        PanelHarness harness;
        harness.Open();
        QCOMPARE(harness.Edit(IDC_A0_VALUE)->text(), QStringLiteral("0"));
        // The read-outs start empty, unlike the A0 field, which holds a number from the start.
        for (int id : {IDC_BOARD_ID, IDC_AD_CH5, IDC_TEMPERATURE, IDC_CONVERT_A0_VALUE}) {
            QVERIFY(harness.Edit(id)->text().isEmpty());
        }
        QCOMPARE(harness.Panel().focusWidget(), harness.Button(IDOK));
        QVERIFY(harness.messages.empty());
    }

    void failedOpenIsShownBeforeThePanelWithItsIconsSet() {
        PanelHarness harness("absent");
        // Both flags start with the value that fails the test, so it also fails if the message
        // never comes.
        bool panelShown = true;
        bool iconSet = false;
        // The message is raised inside Open(), so the callback has to be in place before that
        // call. It runs while the message is up and notes what the panel looks like at that
        // moment.
        harness.onMessage = [&] {
            panelShown = harness.Panel().isVisible();
            iconSet = !harness.Panel().windowIcon().isNull();
        };
        harness.Open();
        QCOMPARE(harness.messages, Messages{QStringLiteral("Error: Could not open a device")});
        QVERIFY(!panelShown);
        QVERIFY(iconSet);
        // The failure does not end the program: once the message has been answered the panel opens
        // as usual, with its zero in the A0 field.
        QVERIFY(harness.Panel().isVisible());
        QCOMPARE(harness.Edit(IDC_A0_VALUE)->text(), QStringLiteral("0"));
    }

    // The expected texts are the readings of the harness's default board, each going through its
    // decoder to the edit that belongs to the button.
    void readoutShowsTheOperationsText_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("edit");
        QTest::addColumn<QString>("text");
        QTest::newRow("Get Board ID") << IDC_GET_BOARD_ID << IDC_BOARD_ID << QStringLiteral("T2C-01");
        QTest::newRow("Read A/D Ch5") << IDC_READ_AD_CH5 << IDC_AD_CH5 << QStringLiteral("2.50");
        QTest::newRow("Convert A0") << IDC_CONVERT_A0 << IDC_CONVERT_A0_VALUE << QStringLiteral("7");
        QTest::newRow("Read Temp") << IDC_READ_TEMP << IDC_TEMPERATURE << QStringLiteral("77.1\u00B0 F");
    }
    void readoutShowsTheOperationsText() {
        QFETCH(int, button);
        QFETCH(int, edit);
        QFETCH(QString, text);
        PanelHarness harness;
        harness.Open();
        harness.Press(button);
        QCOMPARE(harness.Edit(edit)->text(), text);
        QCOMPARE(harness.Edit(edit)->cursorPosition(), 0);  // the start of a long text shows
        QVERIFY(harness.messages.empty());
    }

    // Shows which messages each kind of failure brings. A board that never acknowledges gives the
    // timeout message first and then the failure with a number, and that number depends on the
    // operation: 1284 for Read Temp, 1287 for Read A/D Ch5. A reply that is missing or short gives
    // the failure text without a number.
    void failedReadoutLeavesTheFieldEmpty_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("edit");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<Messages>("expected");
        QTest::newRow("Read Temp, silent board")
            << IDC_READ_TEMP << IDC_TEMPERATURE << "ack=none" << Messages{kTimeout, Failure(1284)};
        QTest::newRow("Read Temp, no reply") << IDC_READ_TEMP << IDC_TEMPERATURE << "reply=none"
                                             << Messages{kNotResponding};
        QTest::newRow("Get Board ID, refused") << IDC_GET_BOARD_ID << IDC_BOARD_ID << "ack=0xAA"
                                               << Messages{Failure(12)};
        QTest::newRow("Read A/D Ch5, silent board")
            << IDC_READ_AD_CH5 << IDC_AD_CH5 << "ack=none" << Messages{kTimeout, Failure(1287)};
        QTest::newRow("Convert A0, short reply") << IDC_CONVERT_A0 << IDC_CONVERT_A0_VALUE << "reply=short"
                                                 << Messages{kNotResponding};
    }
    void failedReadoutLeavesTheFieldEmpty() {
        QFETCH(int, button);
        QFETCH(int, edit);
        QFETCH(QString, settings);
        QFETCH(Messages, expected);
        PanelHarness harness(settings.toStdString());
        harness.Open();
        // Text left from before must go as well, so that an old reading cannot be taken for the
        // result of the failed one.
        harness.Edit(edit)->setText(QStringLiteral("shown before"));
        harness.Press(button);
        QVERIFY(harness.Edit(edit)->text().isEmpty());
        QCOMPARE(harness.messages, expected);
    }

    // The press handler talks to the board without returning to the event loop, so a repaint
    // merely scheduled would come after the exchange. The test looks in from beforeWrite, in the
    // middle of the handler, and asks that the field has been both emptied and painted empty by
    // then.
    void clearedFieldIsOnScreenWhileTheBoardWorks() {
        PanelHarness harness;
        harness.Open();
        QLineEdit* temperature = harness.Edit(IDC_TEMPERATURE);
        harness.Press(IDC_READ_TEMP);
        QCOMPARE(temperature->text(), QStringLiteral("77.1\u00B0 F"));

        // Created after the first reading, so it records the paints of the second press and not
        // those that showed the first result.
        PaintWatch watch(temperature);
        // Placeholders that differ from the expected empty text: if the hook never runs, or
        // nothing was painted by then, the comparisons below fail.
        QString textDuringExchange = QStringLiteral("not looked at");
        QString paintedDuringExchange = QStringLiteral("not painted");
        harness.Backend().beforeWrite = [&] {
            textDuringExchange = temperature->text();
            if (!watch.painted.isEmpty()) paintedDuringExchange = watch.painted.last();
        };
        harness.Press(IDC_READ_TEMP);
        QCOMPARE(textDuringExchange, QString());
        QCOMPARE(paintedDuringExchange, QString());
        QCOMPARE(temperature->text(), QStringLiteral("77.1\u00B0 F"));
    }

    void readA0ShowsTheReplyByte() {
        PanelHarness harness("a0=201");
        harness.Open();
        harness.Edit(IDC_A0_VALUE)->setText(QStringLiteral("42"));
        harness.Press(IDC_READ_A0);
        QCOMPARE(harness.Edit(IDC_A0_VALUE)->text(), QStringLiteral("201"));
        QVERIFY(harness.messages.empty());
    }

    // The A0 field is also an input, so a failed read leaves the operator's number alone, while
    // the read-outs are emptied by the same failure.
    void failedReadA0KeepsWhatTheFieldShows() {
        PanelHarness harness("ack=none");
        harness.Open();
        harness.Edit(IDC_A0_VALUE)->setText(QStringLiteral("42"));
        harness.Press(IDC_READ_A0);
        QCOMPARE(harness.Edit(IDC_A0_VALUE)->text(), QStringLiteral("42"));
        QCOMPARE(harness.messages, (Messages{kTimeout, Failure(127)}));
    }

    void operationsWithoutResultSendTheirFrameAndShowNothing_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<Bytes>("frame");
        QTest::newRow("Make E0 High") << IDC_MAKE_E0_HIGH << Bytes{0x03, 0xA6, 0x48, 0x01, 0xEC};
        QTest::newRow("Make E0 Low") << IDC_MAKE_E0_LOW << Bytes{0x03, 0xA6, 0x48, 0x00, 0xED};
        QTest::newRow("Setup A/D") << IDC_SETUP_AD << Bytes{0x03, 0xA8, 0x00, 0x07, 0xAC};
        QTest::newRow("Setup Digital") << IDC_SETUP_DIGITAL << Bytes{0x03, 0xA8, 0x07, 0x00, 0xAC};
    }
    void operationsWithoutResultSendTheirFrameAndShowNothing() {
        QFETCH(int, button);
        QFETCH(Bytes, frame);
        PanelHarness harness;
        harness.Open();
        harness.Press(button);
        // The whole wire is compared, so opening the panel must have sent nothing and the press
        // must have sent this one frame.
        QCOMPARE(harness.Wire(), frame);
        QVERIFY(harness.messages.empty());
        QCOMPARE(harness.Edit(IDC_A0_VALUE)->text(), QStringLiteral("0"));
    }

    // One click writes when the backup is stored; otherwise the operator is
    // asked first, and No writes nothing.
    void writeDefaultEeDataProgramsTheChip_data() {
        // Spec and stateHomeIsFile choose which step of the backup fails: reading the EEPROM or
        // storing the image. The answer matters just in the rows with a reason; the first row has
        // answerYes false and the chip is programmed all the same.
        QTest::addColumn<QString>("spec");
        QTest::addColumn<bool>("stateHomeIsFile");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<QString>("reason");  // empty: nobody is asked
        QTest::addColumn<bool>("programmed");
        QTest::addColumn<int>("backups");
        const QString unreadable = "the EEPROM could not be read (driver status 11)";
        QTest::newRow("backed up first") << "" << false << false << "" << true << 1;
        QTest::newRow("unreadable EEPROM, Yes") << "eeprom=unreadable" << false << true << unreadable << true << 0;
        QTest::newRow("unreadable EEPROM, No") << "eeprom=unreadable" << false << false << unreadable << false << 0;
        QTest::newRow("backup not stored, Yes") << "" << true << true << "could not open" << true << 0;
        QTest::newRow("backup not stored, No") << "" << true << false << "could not open" << false << 0;
    }
    void writeDefaultEeDataProgramsTheChip() {
        QFETCH(QString, spec);
        QFETCH(bool, stateHomeIsFile);
        QFETCH(bool, answerYes);
        QFETCH(QString, reason);
        QFETCH(bool, programmed);
        QFETCH(int, backups);
        PanelHarness harness(spec.toStdString());
        const std::filesystem::path file = harness.stateHome.Root() / "a-file";
        if (stateHomeIsFile) {
            // The temporary stream is destroyed at the end of the statement, which closes the
            // file. With XDG_STATE_HOME naming a plain file, no folder can be made below it and
            // the backup cannot be stored.
            std::ofstream{file} << "not a folder";
            setenv("XDG_STATE_HOME", file.c_str(), 1);
        }
        harness.answerYes = answerYes;
        harness.Open();
        harness.Press(IDC_WRITE_DEFAULT_EE_DATA);
        QCOMPARE(harness.Backend().Sim().LastProgrammed().has_value(), programmed);
        // Programming the EEPROM goes through the driver and not over the board's wire, so no
        // frame may appear there.
        QVERIFY(harness.Wire().empty());
        QVERIFY(harness.messages.empty());
        // The variable belongs to the whole process, so it is pointed back at the harness's own
        // folder before the backups are counted.
        if (stateHomeIsFile) setenv("XDG_STATE_HOME", harness.stateHome.Root().c_str(), 1);
        QCOMPARE(static_cast<int>(harness.stateHome.Backups().size()), backups);
        if (reason.isEmpty()) {
            QVERIFY(harness.questions.empty());
            // Without a question, the one notice is how the operator learns where the backup is.
            QCOMPARE(harness.notices.lines.size(), std::size_t{1});
            QVERIFY(QString::fromStdString(harness.notices.lines[0]).startsWith("the EEPROM image was backed up to "));
            return;
        }
        QCOMPARE(harness.questions.size(), std::size_t{1});
        const QString& question = harness.questions[0];
        // The question has three parts: a fixed beginning, the reason the backup failed and the
        // fixed choice at the end. Just the start of the reason is compared, as the rest may hold
        // a path.
        QVERIFY2(question.startsWith("No backup of the EEPROM could be made: " + reason), qPrintable(question));
        QVERIFY2(question.endsWith(". Write the default data anyway?"), qPrintable(question));
    }

    void failedCommandShowsItsMessage() {
        PanelHarness harness("absent");
        harness.Open();
        // Opening without a device has already shown a message of its own, which must not count as
        // the button's.
        harness.messages.clear();
        harness.Press(IDC_MAKE_E0_HIGH);
        QCOMPARE(harness.messages, Messages{Failure(125)});
    }

    // The number is 125 whether the device is absent, refuses the write or times out; the timeout
    // alone brings a message before it.
    void failedWriteOfMakeE0HighShowsItsMessages_data() {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<Messages>("expected");
        QTest::newRow("write refused") << "write=refuse" << Messages{Failure(125)};
        QTest::newRow("write timed out") << "write=timeout" << Messages{kTimeout, Failure(125)};
    }
    void failedWriteOfMakeE0HighShowsItsMessages() {
        QFETCH(QString, settings);
        QFETCH(Messages, expected);
        PanelHarness harness(settings.toStdString());
        harness.Open();
        harness.Press(IDC_MAKE_E0_HIGH);
        QCOMPARE(harness.messages, expected);
    }

    // The message once, the operation all the same, and the last good number
    // back in the field; the fields after A0 are not read at the failure.
    void lettersInTheA0FieldThenGetBoardId() {
        PanelHarness harness;
        harness.Open();
        // This read puts 90 into the field and so sets the last good number, which the failed
        // conversion of abc must bring back later.
        harness.Press(IDC_READ_A0);
        harness.Edit(IDC_A0_VALUE)->setText(QStringLiteral("abc"));
        harness.Edit(IDC_AD_CH5)->setText(QStringLiteral("typed"));
        // Read A0 has already sent bytes. The length before the press marks where those of Get
        // Board ID begin.
        const std::size_t before = harness.Wire().size();
        harness.Press(IDC_GET_BOARD_ID);
        QCOMPARE(harness.messages, Messages{kEnterInteger});
        QCOMPARE(Bytes(harness.Wire().begin() + static_cast<std::ptrdiff_t>(before), harness.Wire().end()),
                 (Bytes{0x01, 0xA7, 0xA6}));
        QCOMPARE(harness.Edit(IDC_A0_VALUE)->text(), QStringLiteral("90"));
        QCOMPARE(harness.Edit(IDC_BOARD_ID)->text(), QStringLiteral("T2C-01"));
        // The panel had not taken over the typed text, because reading the fields stopped at A0.
        // When it writes its values back, the edit returns to the empty one it still holds.
        QCOMPARE(harness.Edit(IDC_AD_CH5)->text(), QString());
    }

    // Here the A0 field is valid, so the typed text is read in and written back unchanged.
    // QLineEdit's setText would move the cursor to the end even for the same text; the cursor
    // still at 2 shows that the edit was skipped.
    void pushLeavesAnEditWithTheSameTextAlone() {
        PanelHarness harness;
        harness.Open();
        QLineEdit* adCh5 = harness.Edit(IDC_AD_CH5);
        adCh5->setText(QStringLiteral("typed"));
        adCh5->setCursorPosition(2);
        harness.Press(IDC_GET_BOARD_ID);
        QCOMPARE(adCh5->text(), QStringLiteral("typed"));
        QCOMPARE(adCh5->cursorPosition(), 2);
    }

    // Digits followed by letters are no integer, so OK is refused, and the field gets the focus
    // with its text selected, ready to be typed over. Escape does not check the fields: the panel
    // closes with the bad text still there and the number of messages stays at one.
    void okWithLettersKeepsThePanelOpenAndEscapeClosesIt() {
        PanelHarness harness;
        harness.Open();
        QLineEdit* a0 = harness.Edit(IDC_A0_VALUE);
        a0->setText(QStringLiteral("12abc"));
        QTest::mouseClick(harness.Button(IDOK), Qt::LeftButton);
        QCOMPARE(harness.messages, Messages{kEnterInteger});
        QVERIFY(harness.Panel().isVisible());
        QCOMPARE(QApplication::focusWidget(), a0);
        QCOMPARE(a0->selectedText(), QStringLiteral("12abc"));

        QTest::keyClick(a0, Qt::Key_Escape);
        QVERIFY(!harness.Panel().isVisible());
        QCOMPARE(harness.Panel().result(), dialog::kIdCancel);
        QCOMPARE(harness.messages.size(), std::size_t{1});
    }

    // OK is the default button, so Enter in an edit must act as a click on it, in a read-out too.
    void okAndEnterCloseWithAnInteger_data() {
        QTest::addColumn<int>("focus");
        QTest::addColumn<bool>("click");
        QTest::newRow("OK clicked") << IDOK << true;
        QTest::newRow("Enter on OK") << IDOK << false;
        QTest::newRow("Enter in the A0 field") << IDC_A0_VALUE << false;
        QTest::newRow("Enter in a read-out") << IDC_BOARD_ID << false;
    }
    void okAndEnterCloseWithAnInteger() {
        QFETCH(int, focus);
        QFETCH(bool, click);
        PanelHarness harness;
        harness.Open();
        // The spaces around the number and the minus sign are all accepted.
        harness.Edit(IDC_A0_VALUE)->setText(QStringLiteral(" -17 "));
        QWidget* target = harness.Panel().Control(focus);
        target->setFocus();
        if (click) QTest::mouseClick(target, Qt::LeftButton);
        else QTest::keyClick(target, Qt::Key_Return);
        QVERIFY(!harness.Panel().isVisible());
        QCOMPARE(harness.Panel().result(), dialog::kIdOk);
        QVERIFY(harness.messages.empty());
    }

    // Enter goes to the button with the focus instead of the default one: its frame is sent and
    // the panel does not close.
    void enterOnAnotherButtonPressesThatButton() {
        PanelHarness harness;
        harness.Open();
        QPushButton* makeHigh = harness.Button(IDC_MAKE_E0_HIGH);
        makeHigh->setFocus();
        QTest::keyClick(makeHigh, Qt::Key_Return);
        QCOMPARE(harness.Wire(), (Bytes{0x03, 0xA6, 0x48, 0x01, 0xEC}));
        QVERIFY(harness.Panel().isVisible());
    }

    void systemMenuEndsWithTheAboutItem() {
        PanelHarness harness;
        harness.Open();
        // The tab in the first item's text separates the caption from the shortcut, which Qt shows
        // at the right. The command behind an item is read from the action itself, so the test
        // does not rely on the caption.
        const QList<QAction*> items = harness.Panel().GetSystemMenu()->Menu().actions();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0]->text(), QStringLiteral("&Close\tAlt+F4"));
        QCOMPARE(dialog::SystemMenu::CommandId(*items[0]), dialog::kScClose);
        QVERIFY(items[1]->isSeparator());
        QCOMPARE(items[2]->text(), QStringLiteral("&About Quillane..."));
        QCOMPARE(dialog::SystemMenu::CommandId(*items[2]), IDM_ABOUTBOX);
    }

    void systemMenuOpensWithAltSpaceAndOnTheBackground() {
        PanelHarness harness;
        harness.Open();
        const QMenu& menu = harness.Panel().GetSystemMenu()->Menu();
        // Space alone would press the focused button. With Alt it must open the menu, which may
        // need the event loop first, hence the QTRY form of the check.
        QTest::keyClick(harness.Button(IDOK), Qt::Key_Space, Qt::AltModifier);
        QTRY_VERIFY(menu.isVisible());
        QCOMPARE(harness.Wire().size(), std::size_t{0});
        const_cast<QMenu&>(menu).close();

        QWidget* button = harness.Button(IDC_READ_TEMP);
        // Qt offers a context menu event that a widget ignores to its parent, so a right click on
        // a button can reach the panel. The menu must open for the background only.
        QContextMenuEvent onButton(QContextMenuEvent::Mouse, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(button, &onButton);
        QVERIFY(!menu.isVisible());
        const QPoint background(3, 3);
        QContextMenuEvent onBackground(QContextMenuEvent::Mouse, background,
                                       harness.Panel().mapToGlobal(background));
        QApplication::sendEvent(&harness.Panel(), &onBackground);
        QTRY_VERIFY(menu.isVisible());
        const_cast<QMenu&>(menu).close();
    }

    void aboutBoxOpensOverThePanelAndCloses_data() {
        QTest::addColumn<unsigned>("command");
        QTest::newRow("About item") << IDM_ABOUTBOX;
        // Windows keeps the low four bits of a system command for itself, so the panel has to
        // ignore them when it compares the command. With all four set, the About box must still
        // open.
        QTest::newRow("low bits set") << (IDM_ABOUTBOX | 0xFu);
    }
    void aboutBoxOpensOverThePanelAndCloses() {
        QFETCH(unsigned, command);
        PanelHarness harness;
        panel::CMainPanel& panel = harness.Open();
        QWidget* about = nullptr;
        // Starts as true, so that the check after the box has closed fails if the callback never
        // got as far as the click.
        bool panelTookClick = true;
        // Set up before the command is sent, because SystemCommand returns only after the box has
        // been closed. The callback looks at the box while it is open and closes it at the end.
        AnswerModal([&](QWidget* modal) {
            about = modal;
            QCOMPARE(modal->windowTitle(), QStringLiteral("About Quillane"));
            // One pixel of difference is allowed, since halving an odd width or height rounds.
            QVERIFY(qAbs(modal->geometry().center().x() - panel.geometry().center().x()) <= 1);
            QVERIFY(qAbs(modal->geometry().center().y() - panel.geometry().center().y()) <= 1);
            const QStringList texts = [modal] {
                QStringList all;
                for (const QLabel* label : modal->findChildren<QLabel*>()) all << label->text();
                return all;
            }();
            QVERIFY(texts.contains(QStringLiteral("Quillane Version 1.0")));
            QWidget* makeHigh = harness.Button(IDC_MAKE_E0_HIGH);
            // The click is sent to the panel's window and not to the button widget, so that it
            // takes the path on which Qt blocks input to windows behind a modal one. Sent straight
            // to the widget, it would go past that block.
            QTest::mouseClick(panel.windowHandle(), Qt::LeftButton, {},
                              makeHigh->mapTo(&panel, makeHigh->rect().center()));
            panelTookClick = !harness.Wire().empty();
            QTest::mouseClick(modal->findChild<QPushButton*>(), Qt::LeftButton);
        });
        panel.SystemCommand(command);
        QVERIFY(about != nullptr);
        QVERIFY(!panelTookClick);
        QVERIFY(panel.isVisible());
        QVERIFY(harness.Wire().empty());
        QVERIFY(harness.messages.empty());
    }

    void otherSystemCommandsDoNotOpenTheAboutBox() {
        PanelHarness harness;
        panel::CMainPanel& panel = harness.Open();
        // Its low four bits are clear, so leaving them out of the comparison does not change it,
        // and it must not pass for the About command.
        panel.SystemCommand(0x0020);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(panel.isVisible());
    }

    void f1AsksForThePanelsHelpTopic() {
        PanelHarness harness;
        harness.Open();
        QString askedFile;
        unsigned askedContext = 0;
        {
            const auto engine = dialog::helpEngineHook.Install([&](const QString& file, unsigned context) {
                askedFile = file;
                askedContext = context;
                return false;
            });
            QTest::keyClick(harness.Button(IDOK), Qt::Key_F1);
            QTest::keyClick(harness.Button(IDOK), Qt::Key_F1, Qt::ShiftModifier);
        }
        QCOMPARE(askedContext, 0x20000u + 102u);
        QCOMPARE(askedFile, dialog::HelpFilePath());
        QVERIFY(askedFile.endsWith(QStringLiteral(".HLP")));
        // Exactly one message for two key presses: F1 alone asks for help, while F1 with Shift
        // does nothing.
        QCOMPARE(harness.messages, Messages{QStringLiteral("Failed to launch help.")});
    }

    void controlsSitWhereTheTemplatePutsThemAndCaptionsFit() {
        PanelHarness harness;
        panel::CMainPanel& panel = harness.Open();
        const dialog::DialogTemplate& layout = LoadDialogTemplate(IDD_MAIN_PANEL);
        // Dialog units depend on the font, so the expected pixels are worked out from the font the
        // panel really has and not from fixed numbers.
        const dialog::DialogUnits units(panel.font());
        QCOMPARE(panel.size(), units.ToPixels(layout.width, layout.height));
        for (const dialog::ControlTemplate& control : layout.controls) {
            QWidget* widget = panel.Control(control.id);
            QCOMPARE(widget->geometry(), units.ToPixels(control.rect));
            auto* button = qobject_cast<QPushButton*>(widget);
            if (button == nullptr) continue;
            // Four pixels at each side: a caption 60 pixels wide needs a button of at least 68.
            // The edits have no caption and are passed over above.
            const int margins = 2 * 4;
            QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) + margins <= button->width(),
                     qPrintable(button->text()));
        }
    }

    void tabOrderIsTemplateOrder() {
        PanelHarness harness;
        panel::CMainPanel& panel = harness.Open();
        const dialog::DialogTemplate& layout = LoadDialogTemplate(IDD_MAIN_PANEL);
        QWidget* widget = panel.Control(layout.controls.front().id);
        // Follows the focus chain from the first control and expects the template's next control
        // at every step, so a widget in between would fail the test as much as a wrong order.
        for (const dialog::ControlTemplate& control : layout.controls) {
            QCOMPARE(widget, panel.Control(control.id));
            widget = widget->nextInFocusChain();
        }
    }

    void everyControlHasItsAccessibleName_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        const std::pair<int, const char*> names[] = {
            {IDOK, "OK"},
            {IDC_MAKE_E0_HIGH, "Make E0 High"},
            {IDC_MAKE_E0_LOW, "Make E0 Low"},
            {IDC_READ_A0, "Read A0"},
            {IDC_A0_VALUE, "A0 value"},
            {IDC_GET_BOARD_ID, "Get Board ID"},
            {IDC_BOARD_ID, "Board ID"},
            {IDC_SETUP_AD, "Setup A/D"},
            {IDC_READ_AD_CH5, "Read A/D Ch5"},
            {IDC_AD_CH5, "A/D Ch5"},
            {IDC_SETUP_DIGITAL, "Setup Digital"},
            {IDC_CONVERT_A0, "Convert A0"},
            {IDC_READ_TEMP, "Read Temp"},
            {IDC_TEMPERATURE, "Temperature"},
            {IDC_CONVERT_A0_VALUE, "Convert A0"},
            {IDC_WRITE_DEFAULT_EE_DATA, "Write Default EE Data"},
        };
        // The rows are named by control ID, because the name Convert A0 occurs twice, for the
        // button and for its read-out. An edit has no caption of its own to be announced by, so
        // its name has to be given to it.
        for (const auto& [id, name] : names) QTest::addRow("%d", id) << id << QString::fromUtf8(name);
    }
    void everyControlHasItsAccessibleName() {
        QFETCH(int, id);
        QFETCH(QString, name);
        PanelHarness harness;
        panel::CMainPanel& panel = harness.Open();
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(panel.Control(id));
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->text(QAccessible::Name), name);
    }

    void iconHasBothSizesInSixteenColours() {
        PanelHarness harness;
        panel::CMainPanel& panel = harness.Open();
        const QIcon* dragIcon = panel.QueryDragIcon();
        QVERIFY(dragIcon != nullptr);
        for (const QSize size : {QSize(32, 32), QSize(16, 16)}) {
            QVERIFY(dragIcon->availableSizes().contains(size));
            QVERIFY(panel.windowIcon().availableSizes().contains(size));
            const QImage image = dragIcon->pixmap(size).toImage();
            // A set counts each colour once. Fully transparent pixels are passed over, since the
            // colour stored in them is never seen.
            QSet<QRgb> colours;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (qAlpha(image.pixel(x, y)) != 0) colours.insert(image.pixel(x, y));
                }
            }
            QVERIFY(colours.size() <= 16);
        }
    }

    // The candidate texts come from the decoders themselves where a reading can take many values,
    // so a change in how a reading is written is measured here too.
    void readoutsShowTheirWidestText_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("Board ID, six wide letters") << IDC_BOARD_ID << QStringList{QStringLiteral("WWWWWW")};
        QTest::newRow("Board ID, six of every character") << IDC_BOARD_ID << SixOfEveryCharacter();
        QTest::newRow("A/D Ch5, every reading") << IDC_AD_CH5 << EveryReading(board::DecodeAdVolts);
        QTest::newRow("Temperature, every sensor word") << IDC_TEMPERATURE << EveryReading(board::DecodeTemperature);
        QTest::newRow("Convert A0, largest byte") << IDC_CONVERT_A0_VALUE << QStringList{QStringLiteral("255")};
        // Read A0 writes a byte; longer typed numbers scroll, as typing does.
        QTest::newRow("A0, largest byte") << IDC_A0_VALUE << QStringList{QStringLiteral("255")};
    }
    void readoutsShowTheirWidestText() {
        QFETCH(int, id);
        QFETCH(QStringList, texts);
        PanelHarness harness;
        harness.Open();
        QLineEdit& edit = *harness.Edit(id);
        // Testing the widest text is enough for the row: the narrower ones fit if it does.
        const QString widest = Widest(edit, texts);
        QVERIFY2(ShowsWhole(edit, widest), qPrintable(QStringLiteral("%1 (%2 px) in %3 px")
                                                           .arg(widest)
                                                           .arg(edit.fontMetrics().horizontalAdvance(widest))
                                                           .arg(edit.width())));
    }

    void paintingDrawsTheIconOnlyWhenMinimised_data() {
        QTest::addColumn<bool>("minimised");
        QTest::newRow("shown normally") << false;
        QTest::newRow("minimised") << true;
    }
    void paintingDrawsTheIconOnlyWhenMinimised() {
        QFETCH(bool, minimised);
        PanelHarness harness;
        panel::CMainPanel& panel = harness.Open();
        // Set after Open(), so the panel already has its final size when the two images are
        // compared.
        if (minimised) panel.setWindowState(Qt::WindowMinimized);
        const QImage painted = Background(panel);

        QImage expected(panel.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(panel.palette().window().color());
        const QSize icon(32, 32);
        // The 1 is added before halving, so an odd difference is rounded up: in a width of 35 the
        // icon starts at (35 - 32 + 1) / 2 = 2.
        const QPoint at((panel.width() - icon.width() + 1) / 2, (panel.height() - icon.height() + 1) / 2);
        // The temporary painter ends with the statement, so the image is finished before it is
        // compared.
        if (minimised) QPainter(&expected).drawPixmap(at, panel.QueryDragIcon()->pixmap(icon));
        QCOMPARE(painted, expected);
    }

    // Worked with the same sum: 304 gives 273 / 2 = 136 and 231 gives 200 / 2 = 100. The last row
    // tells truncating from rounding down: 20 gives -11 / 2, which is -5 and not -6, while a
    // height of 1 gives -30 / 2 = -15.
    void minimisedIconIsCentredTruncatingTowardsZero_data() {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("panel size") << QSize(304, 231) << QPoint(136, 100);
        QTest::newRow("odd difference") << QSize(35, 34) << QPoint(2, 1);
        QTest::newRow("exactly the icon") << QSize(32, 32) << QPoint(0, 0);
        QTest::newRow("smaller than the icon") << QSize(20, 1) << QPoint(-5, -15);
    }
    void minimisedIconIsCentredTruncatingTowardsZero() {
        QFETCH(QSize, client);
        QFETCH(QPoint, expected);
        QCOMPARE(panel::MinimisedIconPosition(client, QSize(32, 32)), expected);
    }
};

// Makes these tests a program of their own, with its own main() and a QApplication that exists
// before the first panel is created.
QTEST_MAIN(MainPanelTest)
#include "main_panel_test.moc"
