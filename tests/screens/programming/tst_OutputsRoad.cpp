#include "screens/programming/OutputsPage.h"
#include "secpanel/CurPartition.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LiveMainPage.h"
#include "tests/support/Road.h"
#include "tests/support/TestRegistry.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The simulator's panel with two outputs a partition, the first of each
// labelled.
panelsim::PanelModel panelWithOutputs()
{
    panelsim::PanelModel model = panelsim::PanelConfig::builtIn();
    model.outputs = 2;
    model.partitions[0].outputLabels.insert(1, QStringLiteral("Porch Light"));
    model.partitions[1].outputLabels.insert(1, QStringLiteral("Garage Light"));
    return model;
}

struct OutputsRoadKeypad : LiveMainPage
{
    OutputsRoadKeypad()
        : LiveMainPage(panelWithOutputs())
    {
    }
    OutputsPage* outputs() const { return main->findChild<OutputsPage*>(); }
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
};

void TestOutputsRoad::initTestCase()
{
    Q_INIT_RESOURCE(resources);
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
    QVERIFY(ready.wait(5000));
    QVERIFY(road.settled());

    // The panel's label reaches the page; the other output is numbered.
    const int partition = keypad.main->curPartition()->number();
    const QString label = keypad.link.simulator.model().partition(partition)->outputLabels.value(1);
    QTRY_COMPARE(keypad.outputs()->outputNames(), (QStringList{label, "Command O/P 1"}));
    auto* menuButton = keypad.main->findChild<QAbstractButton*>("m_btnOutputs");
    QTRY_VERIFY(menuButton->isVisible() && menuButton->isEnabled());
    QTest::mouseClick(menuButton, Qt::LeftButton);
    QTRY_COMPARE(keypad.top(), static_cast<Page*>(keypad.outputs()));
    road.grab();
    road.step(QStringLiteral("activated"));

    QTest::mouseClick(keypad.outputs()->findChild<QPushButton*>("m_btn1"), Qt::LeftButton);
    QTRY_COMPARE(keypad.alert(), QStringLiteral("Output Activated"));
    QCOMPARE(keypad.traffic(QStringLiteral("K>P 0902 Activate Output seq=\\d+ partition=%1 output=1 state=0 code=none")
                                .arg(partition)).size(), 1);
    QCOMPARE(keypad.traffic(QStringLiteral("P>K 0244 Output Activation partitions=\\[%1\\] output=1 status=1")
                                .arg(partition)).size(), 1);
    QTRY_COMPARE(keypad.top(), static_cast<Page*>(keypad.outputs()));
    road.grab();
}

KEYPAD_TEST_MAIN(TestOutputsRoad)
#include "tst_OutputsRoad.moc"
