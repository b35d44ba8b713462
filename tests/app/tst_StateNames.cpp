#include "app/framework/Page.h"
#include "secpanel/CurPartition.h"
#include "tests/app/ShoutingTranslator.h"
#include "tests/support/LiveMainPage.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QAbstractButton>
#include <QtTest>

#include <memory>

using secpanel::Partition;

// The partition state names of the model are translated once the main
// window is built, before any page shows one, and again with every
// language; the partition status page shows the current partition's state
// after start-up and after a change of language.
class TestStateNames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void namesAfterStartUpAndLanguageChange();
};

namespace {

// The state line of the partition status page's button for partition n.
QString shownState(Page* page, const QString& partition)
{
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        const QStringList lines = button->text().split('\n');
        if (button->isVisible() && lines.size() == 2 && lines.first() == partition)
            return lines.last();
    }
    return QString();
}

} // namespace

void TestStateNames::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
}

void TestStateNames::namesAfterStartUpAndLanguageChange()
{
    // A process starts without them.
    QVERIFY(Partition::stateName(Partition::ReadyToArm).isEmpty());

    LiveMainPage keypad;
    QVERIFY(keypad.link.ok);
    for (int state = 0; state < Partition::StateCount; ++state)
        QVERIFY(!Partition::stateName(Partition::PartitionState(state)).isEmpty());
    QCOMPARE(Partition::stateName(Partition::ReadyToArm), QString("Ready to Arm"));

    QTRY_VERIFY_WITH_TIMEOUT(keypad.main->isReady(), testWait(10000));
    secpanel::CurPartition* current = keypad.main->curPartition();
    QTRY_COMPARE(current->status().armState, int(Partition::ReadyToArm));
    Page* status = keypad.main->partStatusPage();
    keypad.main->showPage(status);
    QTRY_COMPARE(shownState(status, current->label()), QString("Ready to Arm"));

    // Another language: the model's names and the page's line follow.
    ShoutingTranslator language({"secpanel::Partition", "PartStatusPage"});
    QCoreApplication::installTranslator(&language);
    QTRY_COMPARE(Partition::stateName(Partition::ReadyToArm), QString("Ready to Arm!"));
    QTRY_COMPARE(shownState(status, current->label()), QString("Ready to Arm!"));
    QCoreApplication::removeTranslator(&language);
    QTRY_COMPARE(Partition::stateName(Partition::ReadyToArm), QString("Ready to Arm"));
    keypad.main->goHome(true);
}

KEYPAD_TEST_MAIN(TestStateNames)
#include "tst_StateNames.moc"
