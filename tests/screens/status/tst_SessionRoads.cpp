#include "app/commands/GeneralCmd.h"
#include "kivo/ConnectionSet.h"
#include "screens/programming/SelectUserPage.h"
#include "screens/status/TroublePage.h"
#include "secpanel/CurPartition.h"
#include "tests/screens/programming/ModeRoadKeypad.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/TestRegistry.h"

#include <QAbstractButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QtTest>

// What the keypad holds open at the panel across a new session, a visit of
// the troubles and the panel's own end of a mode: a mode's pages close with
// its end whatever ended it, each open activity is ended once, and a move
// waits only while something is open.
class TestSessionRoads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sessionRoads_data();
    void sessionRoads();
};

namespace {

enum SessionRoad {
    TroublesThenMove,            // the troubles visited, then the panel moves the keypad
    MoveWaitsThenNewSession,     // user functions, a move waiting, then the session lost and renewed
    PanelEndsAccessCodes,        // the panel ends access-code programming under a user's menu
};

// The partitions the keypad's keep-alives name.
QList<int> keepAlivePartitions(const QStringList& lines)
{
    static const QRegularExpression keepAlive(QStringLiteral("K>P 0912 User Activity seq=\\d+ partition=([0-9]+) type=4 "));
    QList<int> numbers;
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = keepAlive.match(line);
        if (match.hasMatch())
            numbers << match.captured(1).toInt();
    }
    return numbers;
}

struct SessionKeypad : ModeKeypad
{
    using ModeKeypad::ModeKeypad;

    bool idle() const
    {
        return QTest::qWaitFor([] { return GeneralCmd::pendingList().isEmpty(); }, Road::bound(5000));
    }
    // The trouble indicator, the list, BACK: the troubles read and left.
    bool visitTroubles(const Road& road)
    {
        if (!QTest::qWaitFor([this] { return main->curPartition()->status().troubles; }, Road::bound(5000)))
            return false;
        auto* indicator = main->findChild<QStackedWidget*>("m_stkBtns");
        QTest::mouseClick(indicator->currentWidget()->findChild<QAbstractButton*>(), Qt::LeftButton);
        if (!road.reach(main->findChild<TroublePage*>()) || !idle())
            return false;
        const int before = cancels();
        tapBack();
        return QTest::qWaitFor([&] { return main->isAtHome() && cancels() == before + 1; }, Road::bound(5000)) && idle();
    }
};

} // namespace

void TestSessionRoads::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

void TestSessionRoads::sessionRoads_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<int>("own");   // the keypad's partition

    QTest::newRow("troubles visited, then a move") << int(TroublesThenMove) << 1;
    QTest::newRow("user functions, a move waiting, then a new session") << int(MoveWaitsThenNewSession) << 1;
    for (int own : {1, 2})
        QTest::addRow("panel ends access codes, keypad of %d", own) << int(PanelEndsAccessCodes) << own;
}

void TestSessionRoads::sessionRoads()
{
    QFETCH(int, way);
    QFETCH(int, own);

    KeypadLook look;
    const QString name = QStringLiteral("session-")
                         + QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^a-z0-9]+"), "-");
    panelsim::PanelModel model = modesPanel();
    model.keypadPartition = own;
    SessionKeypad keypad(model);
    Road road(keypad, name);
    panelsim::PanelSimulator& panel = keypad.link.simulator;
    const int other = own == 1 ? 2 : 1;
    road.step(QStringLiteral("start"));
    QVERIFY(ready(keypad, road));
    QCOMPARE(keypad.main->curPartition()->number(), own);

    switch (way) {
    case TroublesThenMove: {
        road.step(QStringLiteral("troubles"));
        QVERIFY(keypad.visitTroubles(road));
        road.step(QStringLiteral("moved"));
        QVERIFY(panel.setKeypadPartition(other));
        QTRY_COMPARE(keypad.main->curPartition()->number(), other);
        QTRY_COMPARE(keypad.label("m_lblArmPart"), panel.model().partition(other)->label);
        break;
    }
    case MoveWaitsThenNewSession: {
        road.step(QStringLiteral("user-functions"));
        QVERIFY(keypad.enterUserFunctions(road));
        QTRY_COMPARE(panel.model().partition(own)->mode, 2);
        road.step(QStringLiteral("move-waits"));
        QVERIFY(panel.setKeypadPartition(other));
        QVERIFY(road.settled());
        QCOMPARE(keypad.main->curPartition()->number(), own);
        road.grab();

        road.step(QStringLiteral("new-session"));
        const int lost = keypad.link.traffic.size();
        QVERIFY(keypad.link.app->connectionSet->disconnectSession());
        QVERIFY(road.started(Road::bound(10000), lost));
        // The mode the lost session left open ends once, naming its own
        // partition; the keypad stands where the panel moved it.
        QTRY_COMPARE(panel.model().partition(own)->mode, -1);
        QTRY_COMPARE(keypad.main->curPartition()->number(), other);
        QVERIFY(keypad.idle());
        keypad.main->keepPanelAlive();
        QTRY_VERIFY(!keepAlivePartitions(keypad.link.traffic.mid(lost)).isEmpty());
        QVERIFY(road.settled());
        const QStringList after = keypad.link.traffic.mid(lost);
        QVERIFY2(endedPartitions(after) == QList<int>{own}, qPrintable(after.join(QLatin1Char('\n'))));
        for (int number : keepAlivePartitions(after))
            QCOMPARE(number, other);
        break;
    }
    case PanelEndsAccessCodes: {
        road.step(QStringLiteral("user-programming"));
        keypad.main->doNav(PageManager::NavUserProgramming);
        QVERIFY(road.reach(keypad.code()));
        keypad.type(keypad.code(), "1234");
        QVERIFY(road.reach(keypad.main->findChild<SelectUserPage*>()));
        QVERIFY(keypad.idle());
        QVERIFY(keypad.openUser2(road));
        QVERIFY(keypad.idle());
        QTRY_COMPARE(panel.model().partition(own)->mode, 1);
        road.grab();

        road.step(QStringLiteral("panel-ends"));
        const int ended = keypad.link.traffic.size();
        QVERIFY(panel.endMode(own, true));
        // Home, the page under the mode's first page; nothing more goes to
        // the panel for the mode, also when the user goes home.
        QTRY_VERIFY_WITH_TIMEOUT(keypad.main->isAtHome(), Road::bound(3000));
        QVERIFY(!keypad.main->isInHistory(keypad.code()));
        keypad.pressHome();
        QVERIFY(keypad.idle());
        QVERIFY(road.settled());
        const QStringList after = keypad.link.traffic.mid(ended);
        QVERIFY2(after.filter(QRegularExpression(QStringLiteral("K>P (07|0912 .* type=3 )"))).isEmpty(),
                 qPrintable(after.join(QLatin1Char('\n'))));
        QVERIFY(keypad.flagsClear());
        break;
    }
    }
    road.grab();
}

KEYPAD_TEST_MAIN(TestSessionRoads)
#include "tst_SessionRoads.moc"
