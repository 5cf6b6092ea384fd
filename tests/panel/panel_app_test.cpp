// The application object: the panel as its main window, the program ending
// however the panel is closed, and the operator message it hosts.

#include "board/operator_message.h"
#include "support/modal_answer.h"
#include "panel_harness.h"

#include <QtTest>

#include <functional>

using namespace res;

using CloseAction = std::function<void(dialog::Dialog& panel)>;
// Lets QVariant carry the function, which the test's data table needs for addColumn and QFETCH.
// The macro specialises a Qt template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(CloseAction)

namespace {

QWidget* Control(dialog::Dialog& panel, int id) { return panel.Control(id); }

// Focuses the field first, as it would be for a user typing there, then sends Return to the field
// itself and not to the OK button.
void PressEnterIn(dialog::Dialog& panel, int id) {
    Control(panel, id)->setFocus();
    QTest::keyClick(Control(panel, id), Qt::Key_Return);
}

}  // namespace

class PanelAppTest : public QObject {
    Q_OBJECT

private slots:
    void everyWayOfClosingThePanelEndsTheProgram_data() {
        QTest::addColumn<CloseAction>("close");
        QTest::newRow("OK") << CloseAction([](dialog::Dialog& panel) {
            QTest::mouseClick(Control(panel, IDOK), Qt::LeftButton);
        });
        QTest::newRow("Enter in the A0 field") << CloseAction([](dialog::Dialog& panel) {
            PressEnterIn(panel, IDC_A0_VALUE);
        });
        QTest::newRow("Escape") << CloseAction([](dialog::Dialog& panel) {
            QTest::keyClick(Control(panel, IDC_READ_TEMP), Qt::Key_Escape);
        });
        QTest::newRow("close box") << CloseAction([](dialog::Dialog& panel) { panel.close(); });
        QTest::newRow("Alt+F4") << CloseAction([](dialog::Dialog& panel) {
            QTest::keyClick(Control(panel, IDOK), Qt::Key_F4, Qt::AltModifier);
        });
        // Takes the first action of the system menu as Close, so an entry put ahead of it would
        // break this row.
        QTest::newRow("system menu Close") << CloseAction([](dialog::Dialog& panel) {
            panel.GetSystemMenu()->Menu().actions().front()->trigger();
        });
    }
    // InitInstance shows the panel and comes back only once it is closed, so the answer is
    // registered beforehand and runs while the panel is up. A QVERIFY failing inside the lambda
    // leaves only the lambda; the two flags start false and are checked outside, so an answer that
    // stopped early or never ran still fails the test.
    void everyWayOfClosingThePanelEndsTheProgram() {
        QFETCH(CloseAction, close);
        PanelHarness harness;
        bool panelWasMainWindow = false;
        bool closed = false;
        AnswerModal([&](QWidget* modal) {
            auto* panel = dynamic_cast<dialog::Dialog*>(modal);
            QVERIFY(panel != nullptr);
            // Has to be read while the panel is open: the main window is expected to be null again
            // after InitInstance.
            panelWasMainWindow = harness.app.MainWindow() == panel && panel->TemplateId() == IDD_MAIN_PANEL;
            panel->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(panel));
            close(*panel);
            closed = !panel->isVisible();
        });
        QVERIFY(!harness.app.InitInstance());
        QVERIFY(closed);
        QVERIFY(panelWasMainWindow);
        QVERIFY(harness.app.MainWindow() == nullptr);
        QVERIFY(harness.messages.empty());
    }

    // OK with "x" in the A0 field must give one message and leave the panel up. The close() that
    // follows lets InitInstance return, and since the list must hold exactly one message, closing
    // this way must not complain about the letters again.
    void okWithLettersDoesNotEndTheProgram() {
        PanelHarness harness;
        AnswerModal([&](QWidget* modal) {
            auto* panel = dynamic_cast<dialog::Dialog*>(modal);
            QVERIFY(panel != nullptr);
            qobject_cast<QLineEdit*>(panel->Control(IDC_A0_VALUE))->setText(QStringLiteral("x"));
            QTest::mouseClick(panel->Control(IDOK), Qt::LeftButton);
            QVERIFY(panel->isVisible());
            panel->close();
        });
        QVERIFY(!harness.app.InitInstance());
        QCOMPARE(harness.messages, std::vector<QString>{QStringLiteral("Please enter an integer.")});
    }

    // No panel is opened here: constructing the harness is enough to route board messages. The
    // degree sign takes more than one byte in UTF-8 but must arrive as a single QChar.
    void boardMessagesReachTheMessageBox() {
        PanelHarness harness;
        board::ShowMessage("Timeout occurred");
        board::ShowMessage("77.1\u00B0 F");
        QCOMPARE(harness.messages,
                 (std::vector<QString>{QStringLiteral("Timeout occurred"), QStringLiteral("77.1\u00B0 F")}));
    }
};

QTEST_MAIN(PanelAppTest)
#include "panel_app_test.moc"
