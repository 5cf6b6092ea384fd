// Our dialog layer: the integer rule, dialog units, names taken from the
// executable, centring, how edits are drawn and the real message box.

#include "dialog/centring.h"
#include "dialog/control_factory.h"
#include "dialog/dialog.h"
#include "dialog/dialog_units.h"
#include "dialog/integer_field.h"
#include "dialog/message_box.h"
#include "dialog/module_names.h"
#include "support/modal_answer.h"

#include <QFontMetricsF>
#include <QIconEngine>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <optional>

namespace {

// An icon that counts how often a picture of it is rendered.
class CountingIconEngine : public QIconEngine {
public:
    // The counter belongs to the test and must outlive the icon and its copies, since the engine
    // keeps only the pointer.
    explicit CountingIconEngine(int* renders) : renders_(renders) {}
    // Each call counts as one rendering. The picture is filled because a new QPixmap of a given
    // size starts with undefined content.
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        ++*renders_;
        QPixmap picture(size);
        picture.fill(Qt::darkBlue);
        return picture;
    }
    // QIconEngine leaves paint and clone pure, so both need a body; drawing through paint is not
    // counted.
    void paint(QPainter*, const QRect&, QIcon::Mode, QIcon::State) override {}
    // A clone shares the same counter, so renderings by a detached copy of the icon are counted
    // too.
    QIconEngine* clone() const override { return new CountingIconEngine(renders_); }

private:
    int* renders_;
};

// Makes SetIcon callable from the test, on a dialog built from an empty template.
class IconDialog : public dialog::Dialog {
public:
    IconDialog() : dialog::Dialog(dialog::DialogTemplate{}) {}
    using dialog::Dialog::SetIcon;
};

}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once for each row and fetches the columns by name and type.
class DialogLayerTest : public QObject {
    Q_OBJECT

private slots:
    void setIconRendersEachPictureOnce() {
        // As a panel sets its icon: the large picture, then the small one.
        int renders = 0;
        // The QIcon takes ownership of the engine, so nothing here deletes it.
        const QIcon icon(new CountingIconEngine(&renders));
        IconDialog window;
        window.SetIcon(icon, true);
        window.SetIcon(icon, false);
        // Rendering the large picture again while setting the small one would make this three. The
        // two sizes checked next show that the second picture joins the first instead of replacing
        // it.
        QCOMPARE(renders, 2);
        QCOMPARE(window.windowIcon().availableSizes().size(), 2);
    }

    void integerRule_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("value");
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("blanks only") << " \t  " << false << 0;
        // A signed zero is refused although "0" and "000" are accepted, so zero is valid only
        // without a sign.
        QTest::newRow("+0") << "+0" << false << 0;
        QTest::newRow("-0") << "-0" << false << 0;
        QTest::newRow("sign only") << "-" << false << 0;
        QTest::newRow("letters") << "abc" << false << 0;
        QTest::newRow("0") << "0" << true << 0;
        QTest::newRow("000") << "000" << true << 0;
        QTest::newRow("12abc") << "12abc" << false << 0;
        QTest::newRow("1.5") << "1.5" << false << 0;
        QTest::newRow("0x10") << "0x10" << false << 0;
        QTest::newRow("blank inside") << "1 2" << false << 0;
        QTest::newRow("blank-padded") << " 42 " << true << 42;
        QTest::newRow("tab-padded") << "\t42\t" << true << 42;
        QTest::newRow("plus sign") << "+7" << true << 7;
        QTest::newRow("minus sign") << "-17" << true << -17;
        QTest::newRow("leading zeros") << "-0012" << true << -12;
        QTest::newRow("largest") << "2147483647" << true << 2147483647;
        // Written as a subtraction because 2147483648 does not fit an int, so its negation is no
        // int literal.
        QTest::newRow("smallest") << "-2147483648" << true << -2147483647 - 1;
        QTest::newRow("2147483648 clamped") << "2147483648" << true << 2147483647;
        QTest::newRow("-2147483649 clamped") << "-2147483649" << true << -2147483647 - 1;
        // Thirty digits are still within the 31 characters read, so this row tests the clamping
        // and not the cut.
        QTest::newRow("many digits clamped") << QString(30, u'9') << true << 2147483647;
        // 1 + 30 + 9 characters: the first 31 are the 7 and its blanks, so the x's, which would
        // make the text invalid, are never seen.
        QTest::newRow("40 characters cut at 31") << QStringLiteral("7") + QString(30, u' ') + QString(9, u'x')
                                                 << true << 7;
        // The 5 is character 32; the cut leaves 31 blanks, refused like any blank text.
        QTest::newRow("32nd character counts not") << QString(31, u' ') + QStringLiteral("5") << false << 0;
    }
    void integerRule() {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(int, value);
        const std::optional<int> parsed = dialog::ParseIntegerField(text);
        QCOMPARE(parsed.has_value(), accepted);
        // A refused text has no value to read, so the 0 in those rows is only a filler.
        if (accepted) QCOMPARE(*parsed, value);
    }

    void namesFromTheExecutable_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("helpFile");
        QTest::newRow("installed") << "/usr/bin/quillane" << "quillane" << "/usr/bin/quillane.HLP";
        QTest::newRow("Windows name") << "/opt/q/Quillane.EXE" << "Quillane" << "/opt/q/Quillane.HLP";
        // Only the last suffix goes: "panel.v2.bin" keeps "panel.v2".
        QTest::newRow("renamed copy") << "/tmp/panel.v2.bin" << "panel.v2" << "/tmp/panel.v2.HLP";
        // The dot before the last slash is no suffix; cutting there would leave "/home/a".
        QTest::newRow("dot in a directory") << "/home/a.b/quillane" << "quillane" << "/home/a.b/quillane.HLP";
    }
    void namesFromTheExecutable() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QFETCH(QString, helpFile);
        QCOMPARE(dialog::TitleFromModulePath(path), title);
        QCOMPARE(dialog::HelpFileFromModulePath(path), helpFile);
    }

    void dialogUnitsScaleWithTheFont() {
        // A horizontal unit is a quarter of the width, 6.4 / 4 = 1.6 pixels, and a vertical one an
        // eighth of the height, 12 / 8 = 1.5. So x is 14 * 1.6 = 22.4, rounded to 22, and y is 41
        // * 1.5 = 61.5, rounded to 62.
        const dialog::DialogUnits units(6.4, 12);
        QCOMPARE(units.ToPixels(dialog::DialogRect{14, 41, 50, 14}), QRect(22, 62, 80, 21));
        QCOMPARE(units.ToPixels(190, 154), QSize(304, 231));
    }

    void centring_data() {
        QTest::addColumn<QRect>("over");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("on the screen") << QRect(0, 0, 800, 600) << QPoint(300, 250);
        QTest::newRow("over a window") << QRect(100, 100, 300, 200) << QPoint(150, 150);
        // Centring the 200 by 100 window here would give (650, -50). The right edge allows x up to
        // 800 - 200 = 600, and the top allows no y below 0.
        QTest::newRow("kept on the screen") << QRect(700, -50, 100, 100) << QPoint(600, 0);
    }
    void centring() {
        QFETCH(QRect, over);
        QFETCH(QPoint, expected);
        QCOMPARE(dialog::CentredPosition(QSize(200, 100), over, QRect(0, 0, 800, 600)), expected);
    }

    // Read-only edits on the dialog face, edits one can type into on the
    // text background, both inside a 1-pixel border.
    void editBackground_data() {
        QTest::addColumn<unsigned>("flags");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("role");
        // The braces give each datum the exact type of its column, which Qt Test demands of a row.
        QTest::newRow("read-only") << unsigned{dialog::kReadOnly} << true << int{QPalette::Window};
        QTest::newRow("editable") << 0u << false << int{QPalette::Base};
    }
    void editBackground() {
        QFETCH(unsigned, flags);
        QFETCH(bool, readOnly);
        QFETCH(int, role);
        QWidget dialogWindow;
        // If the palette gave both roles one colour, the pixel checks could not tell a read-only
        // edit from an editable one.
        QVERIFY(dialogWindow.palette().color(QPalette::Window) != dialogWindow.palette().color(QPalette::Base));
        const dialog::ControlTemplate control{.id = 1025, .kind = dialog::ControlKind::Edit,
                                              .rect = {0, 0, 40, 14}, .flags = flags | dialog::kTabStop};
        // The edit is made as a child of dialogWindow, which deletes it. The cast gives null if
        // the factory made another kind of widget, hence the check before its first use.
        auto* edit = qobject_cast<QLineEdit*>(
            dialog::CreateControl(control, dialog::DialogUnits(6.0, 12), nullptr, &dialogWindow));
        QVERIFY(edit != nullptr);
        QCOMPARE(edit->isReadOnly(), readOnly);
        edit->setText(QStringLiteral("42"));

        // grab renders the widget into a picture without the window being shown.
        const QImage drawn = edit->grab().toImage();
        const QRgb background = dialogWindow.palette().color(static_cast<QPalette::ColorRole>(role)).rgb();
        const QRgb border = dialogWindow.palette().color(QPalette::Dark).rgb();
        QCOMPARE(drawn.pixel(drawn.width() - 3, 2), background);
        // Column 1 already has the background and column 0 the border, which pins the left border
        // to one pixel.
        QCOMPARE(drawn.pixel(1, drawn.height() / 2), background);
        QCOMPARE(drawn.pixel(0, drawn.height() / 2), border);
        QCOMPARE(drawn.pixel(drawn.width() - 1, 1), border);
    }

    void messageBoxIsAModalWarningWithOkCaptionedWithTheTitle() {
        SeenBox seen;
        // Armed before the box is opened, because ShowMessageBox returns only after the box has
        // been answered.
        AnswerBox(seen, [](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); });
        dialog::ShowMessageBox(QStringLiteral("Timeout occurred"));
        QCOMPARE(seen.caption, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        QCOMPARE(seen.caption, dialog::ApplicationTitle());
        QCOMPARE(seen.icon, QMessageBox::Warning);
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(seen.text, QStringLiteral("Timeout occurred"));
    }

    // The question's box is the message box with Yes and No, No the default,
    // so Enter or Escape writes nothing.
    void questionBoxAsksYesOrNoCaptionedWithTheTitle_data() {
        // 0 and 1 can stand for the keys because no QMessageBox standard button has the value 1,
        // and 0 is NoButton.
        QTest::addColumn<int>("pressed");  // 0: Enter, 1: Escape, else the button
        QTest::addColumn<bool>("answer");
        QTest::newRow("Yes") << int(QMessageBox::Yes) << true;
        QTest::newRow("No") << int(QMessageBox::No) << false;
        QTest::newRow("Enter") << 0 << false;
        QTest::newRow("Escape") << 1 << false;
    }
    void questionBoxAsksYesOrNoCaptionedWithTheTitle() {
        QFETCH(int, pressed);
        QFETCH(bool, answer);
        SeenBox seen;
        AnswerBox(seen, [pressed](QMessageBox* box) {
            if (pressed == 0) QTest::keyClick(box, Qt::Key_Return);
            else if (pressed == 1) QTest::keyClick(box, Qt::Key_Escape);
            else box->button(static_cast<QMessageBox::StandardButton>(pressed))->click();
        });
        // AskYesNo runs inside this comparison, so `seen` is filled only from here on.
        QCOMPARE(dialog::AskYesNo(QStringLiteral("Write the default data anyway?")), answer);
        QCOMPARE(seen.caption, dialog::ApplicationTitle());
        QCOMPARE(seen.icon, QMessageBox::Warning);
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No));
        QCOMPARE(seen.text, QStringLiteral("Write the default data anyway?"));
    }

private:
    // What the next message box showed, before `press` answered it.
    struct SeenBox {
        QString caption;
        // Starts as NoIcon so that a box that was never recorded fails the comparison with
        // Warning.
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        QString text;
    };
    // `seen` is captured by reference and has to live until the box is answered, after this
    // function has returned; `press` is moved into the closure for the same reason.
    static void AnswerBox(SeenBox& seen, std::function<void(QMessageBox*)> press) {
        AnswerModal([&seen, press = std::move(press)](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            // On failure this leaves only the lambda, not the test, and `seen` keeps its defaults.
            QVERIFY(box != nullptr);
            // Recorded before `press`, which closes the box.
            seen = {box->windowTitle(), box->icon(), box->standardButtons(), box->text()};
            press(box);
        });
    }
};

// Supplies a main that creates the application object widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(DialogLayerTest)
#include "dialog_layer_test.moc"
