/*
 * Drives a whole keypad against the panel simulator to activate a command output from the side
 * menu, and checks the page, the alerts, the panel traffic and the home timer along the way.
 * OutputsRoadKeypad builds a live main page over a simulator model whose first output in each
 * partition is labelled, and it shortens the simulator's output time. The first test clicks its
 * way to OUTPUTS and activates output 1. The second loads a panel file in which outputs take a
 * code, so the activation goes through the code page with a wrong code and then the master's code.
 * Each test marks named steps on a Road and grabs the screen at each one.
 */
#include "screens/programming/OutputsPage.h"
#include "secpanel/CurPartition.h"
#include "tests/support/EventWait.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LiveMainPage.h"
#include "tests/support/Road.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// The simulator's panel with two outputs a partition, the first of each
// labelled.
panelsim::PanelModel panelWithOutputs()
{
    panelsim::PanelModel model = panelsim::PanelConfig::builtIn();
    model.outputs = 2;
    // Only output 1 is labelled in each partition. Output 2 therefore takes the first numbered
    // name, "Command O/P 1", which is what activateAnOutput expects.
    model.partitions[0].outputLabels.insert(1, QStringLiteral("Porch Light"));
    model.partitions[1].outputLabels.insert(1, QStringLiteral("Garage Light"));
    return model;
}

struct OutputsRoadKeypad : LiveMainPage
{
    // By default the model is built in code. anOutputThatTakesACode passes the model from a panel
    // file instead.
    explicit OutputsRoadKeypad(const panelsim::PanelModel& model = panelWithOutputs())
        : LiveMainPage(model)
    {
        // The panel reports the output off soon after, not 5 s later.
        link.simulator.setOutputTime(300 * slowness());
    }
    // This is looked up on every call: the first OutputsPage among the main page's children.
    OutputsPage* outputs() const { return main->findChild<OutputsPage*>(); }
    // The tests read this timer to see that the way home stops while the code page waits, and that
    // it runs again at 30 s afterwards.
    QTimer* homeTimer() const { return main->findChild<QTimer*>(QStringLiteral("m_homeTimer")); }

    // Waits for the session, then opens OUTPUTS from the side menu.
    bool openOutputs(const Road& road) const
    {
        // The spy is created before the wait. If the session is not ready within the bound, or the
        // road has not started, nothing is clicked and false is returned.
        QSignalSpy ready(panel.get(), &secpanel::Panel::ready);
        if (!ready.wait(Road::bound(5000)) || !road.started())
            return false;
        auto* menuButton = main->findChild<QAbstractButton*>("m_btnOutputs");
        // The click waits until the menu button is visible and enabled. A click on a hidden or
        // disabled button would do nothing.
        if (!waitUntil([&] { return menuButton->isVisible() && menuButton->isEnabled(); }, Road::bound(5000)))
            return false;
        QTest::mouseClick(menuButton, Qt::LeftButton);
        return road.reach(outputs());
    }
};

} // namespace

// An output activated from the side menu with the mouse, against the
// simulated panel.
class TestOutputsRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void activateAnOutput();
    void anOutputThatTakesACode();
};

void TestOutputsRoad::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    // Debug output from these logging categories stays off for every test in the class.
    QLoggingCategory::setFilterRules(
        QStringLiteral("kivo.debug=false\nsecpanel.debug=false\npanelsim.debug=false\napp.debug=false\nscreens.debug=false"));
}

void TestOutputsRoad::activateAnOutput()
{
    KeypadLook look;
    OutputsRoadKeypad keypad;
    Road road(keypad, QStringLiteral("activate-an-output"));
    road.step(QStringLiteral("outputs"));
    QVERIFY(keypad.link.ok);
    QSignalSpy ready(keypad.panel.get(), &secpanel::Panel::ready);
    QVERIFY(ready.wait(testWait(5000)));
    QVERIFY(road.started());

    // The panel's label reaches the page; the other output is numbered.
    const int partition = keypad.main->curPartition()->number();
    const QString label = keypad.link.simulator.model().partition(partition)->outputLabels.value(1);
    // QTRY is used because the labels arrive from the panel after the session starts. Output 1
    // shows its label, and the unlabelled output 2 is numbered 1.
    QTRY_COMPARE(keypad.outputs()->outputNames(), (QStringList{label, "Command O/P 1"}));
    auto* menuButton = keypad.main->findChild<QAbstractButton*>("m_btnOutputs");
    QTRY_VERIFY(menuButton->isVisible() && menuButton->isEnabled());
    QTest::mouseClick(menuButton, Qt::LeftButton);
    QTRY_COMPARE(keypad.top(), static_cast<Page*>(keypad.outputs()));
    road.grab();
    road.step(QStringLiteral("activated"));

    QTest::mouseClick(keypad.outputs()->findChild<QPushButton*>("m_btn1"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(keypad.alert(), QStringLiteral("Output Activated"), testWait(5000));
    // Exactly one activation goes out for output 1, with state 0 and no code.
    QCOMPARE(keypad.traffic(QStringLiteral("K>P 0902 Activate Output seq=\\d+ partition=%1 output=1 state=0 code=none")
                                .arg(partition)).size(), 1);
    // The panel reports output 1 on for this partition once, and after that the outputs page is on
    // top again.
    QCOMPARE(keypad.traffic(QStringLiteral("P>K 0244 Output Activation partitions=\\[%1\\] output=1 status=1")
                                .arg(partition)).size(), 1);
    QTRY_COMPARE(keypad.top(), static_cast<Page*>(keypad.outputs()));
    road.grab();
    road.step(QStringLiteral("deactivated"));

    // The panel ends the output's pulse: the page says so.
    QTRY_COMPARE_WITH_TIMEOUT(keypad.alert(), QStringLiteral("Output Deactivated"), testWait(5000));
    // The off report comes once the simulator's shortened output time has passed.
    QCOMPARE(keypad.traffic(QStringLiteral("P>K 0244 Output Activation partitions=\\[%1\\] output=1 status=0")
                                .arg(partition)).size(), 1);
    QCOMPARE(keypad.top(), static_cast<Page*>(keypad.outputs()));
    road.grab();
}

void TestOutputsRoad::anOutputThatTakesACode()
{
    KeypadLook look;
    // The panel file has two outputs, with a code needed for outputs, and labels output 1 in
    // partitions 1 and 2.
    OutputsRoadKeypad keypad(Road::panelFile(QStringLiteral("command-outputs"),
                                             {{QStringLiteral("panel/outputs"), 2},
                                              {QStringLiteral("panel/outputCode"), true},
                                              {QStringLiteral("partition1/output1"), QStringLiteral("Porch Light")},
                                              {QStringLiteral("partition2/output1"), QStringLiteral("Garage Light")}}));
    Road road(keypad, QStringLiteral("command-outputs"));
    road.step(QStringLiteral("outputs"));
    QVERIFY(keypad.link.ok);
    // This confirms that the simulator actually took the code setting from the file before
    // anything is tapped.
    QVERIFY(keypad.link.simulator.model().outputCode);
    QVERIFY(keypad.openOutputs(road));
    // The outputs page runs the home timer at 30000 ms.
    QCOMPARE(keypad.homeTimer()->interval(), 30000);
    QVERIFY(keypad.homeTimer()->isActive());
    const int partition = keypad.main->curPartition()->number();
    road.grab();
    road.step(QStringLiteral("code-asked"));

    // The panel wants a code: the code page asks for it, and the way home
    // does not run out while it waits.
    QVERIFY(road.tap(keypad.link.simulator.model().partition(partition)->outputLabels.value(1)));
    QVERIFY(road.reach(keypad.code()));
    // The first attempt still goes out with no code. The single command response seen here is what
    // leads to the code page.
    QCOMPARE(keypad.traffic(QStringLiteral("K>P 0902 Activate Output seq=\\d+ partition=%1 output=1 state=0 code=none")
                                .arg(partition)).size(), 1);
    QCOMPARE(keypad.traffic(QStringLiteral("P>K 0502 Command Response seq=\\d+ code=18")).size(), 1);
    // The home timer must stay stopped while the code is awaited, or the keypad could go home
    // mid-entry.
    QVERIFY(!keypad.homeTimer()->isActive());
    road.grab();
    road.step(QStringLiteral("invalid-code"));

    // A wrong code: "Invalid Code", and the code page again.
    keypad.type(keypad.code(), "9999");
    QTRY_COMPARE_WITH_TIMEOUT(keypad.alert(), QStringLiteral("Invalid Code"), testWait(5000));
    QVERIFY(road.reach(keypad.code()));
    QVERIFY(!keypad.homeTimer()->isActive());
    // After the wrong code the panel has reported no output change at all.
    QVERIFY(keypad.traffic(QStringLiteral("P>K 0244")).isEmpty());
    road.grab();
    road.step(QStringLiteral("activated"));

    // The master's code switches it on; back on OUTPUTS with the way home
    // running again.
    keypad.type(keypad.code(), "1234");
    QTRY_COMPARE_WITH_TIMEOUT(keypad.alert(), QStringLiteral("Output Activated"), testWait(5000));
    // Two activations carry a code: the wrong 9999 and the right 1234. The count is therefore 2.
    QCOMPARE(keypad.traffic(QStringLiteral("K>P 0902 Activate Output seq=\\d+ partition=%1 output=1 state=0 code=given")
                                .arg(partition)).size(), 2);
    QVERIFY(road.reach(keypad.outputs()));
    // QTRY is used because the timer restarts only after the page is back on top.
    QTRY_VERIFY(keypad.homeTimer()->isActive());
    QCOMPARE(keypad.homeTimer()->interval(), 30000);
    road.grab();
    road.step(QStringLiteral("deactivated"));

    QTRY_COMPARE_WITH_TIMEOUT(keypad.alert(), QStringLiteral("Output Deactivated"), testWait(5000));
    QCOMPARE(keypad.top(), static_cast<Page*>(keypad.outputs()));
    road.grab();
}

KEYPAD_TEST_MAIN(TestOutputsRoad)
#include "tst_OutputsRoad.moc"
