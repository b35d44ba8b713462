#include "tests/support/KeypadWalk.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/Road.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

namespace {

// The seeds the suite walks (tests/walk/CMakeLists.txt names them too):
// each walks its steps without a break today; docs/testing.md says which
// fault each catches when its mend is taken back.
const quint32 kFixedSeeds[] = {27, 28, 14, 91, 50, 34, 19};

// Steps of a fixed seed on a plain build: a few minutes at most on a busy
// two-core machine; fewer under the sanitizers and emulation.
constexpr int FixedSteps = 30;

} // namespace

// Random walks of a person's actions and the panel's events: after every
// step the screen and what the keypad holds open at the panel agree with
// the panel. KESTREL_WALK_SEED walks that seed alone, KESTREL_WALK_STEPS
// sets the number of steps.
class TestKeypadWalk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void walkKeepsTheRules_data();
    void walkKeepsTheRules();
};

void TestKeypadWalk::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QLoggingCategory::setFilterRules(
        QStringLiteral("kivo.debug=false\nsecpanel.debug=false\npanelsim.debug=false\napp.debug=false\nscreens.debug=false"));
}

void TestKeypadWalk::walkKeepsTheRules_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("steps");

    const int asked = qEnvironmentVariableIntValue("KESTREL_WALK_STEPS");
    const int steps = asked > 0 ? asked : qMax(8, FixedSteps / testBuildSlowness());
    if (qEnvironmentVariableIsSet("KESTREL_WALK_SEED")) {
        const quint32 seed = qEnvironmentVariable("KESTREL_WALK_SEED").toUInt();
        QTest::addRow("seed %u", seed) << seed << steps;
        return;
    }
    for (const quint32 seed : kFixedSeeds)
        QTest::addRow("seed %u", seed) << seed << steps;
}

void TestKeypadWalk::walkKeepsTheRules()
{
    QFETCH(quint32, seed);
    QFETCH(int, steps);

    KeypadLook look;
    LiveMainPage keypad(KeypadWalk::panelFor(seed));
    const QString name = QStringLiteral("walk-%1").arg(seed);
    Road road(keypad, name);
    QSignalSpy ready(keypad.panel.get(), &secpanel::Panel::ready);
    QVERIFY(keypad.link.ok);
    QVERIFY(QTest::qWaitFor([&] { return !ready.isEmpty(); }, Road::bound(5000)));
    QVERIFY(road.started());
    QTRY_VERIFY(keypad.main->isReady());

    KeypadWalk walk(keypad, seed);
    if (!walk.walk(steps)) {
        road.grab();
        // Whole: a failure's own message is cut short.
        QTest::qWarn(qPrintable(walk.failure()));
        QFAIL(qPrintable(walk.summary()));
    }
}

KEYPAD_TEST_MAIN(TestKeypadWalk)
#include "tst_KeypadWalk.moc"
