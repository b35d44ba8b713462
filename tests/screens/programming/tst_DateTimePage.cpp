/*
 * Tests the date and time page against a stub user-functions manager that logs every panel request
 * as an op name with its arguments. A rig shows the page, pins both editors to fixed values and
 * leaves by SAVE, BACK or going home. Each test then compares the logged ops, the written time and
 * when the page's complete signal fires. A write goes out as setDateTime while user functions are
 * entered, or through a fake loss-of-time trouble as trouble.setTime while the troubles mode is
 * entered and a trouble is set. cleanup fails any command still pending so no reply reaches the
 * next test.
 */
#include "screens/programming/DateTimeEdit.h"
#include "screens/programming/DateTimePage.h"
#include "tests/screens/programming/UserFunctionsRig.h"
#include "tests/support/TestRegistry.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using secpanel::Activity;

namespace {

// Members are built in declaration order, so the manager exists before the page takes it as parent
// and before the trouble takes its request log; the trouble's writes therefore land in the same
// ops list as the manager's.
struct DateTimePageRig
{
    DateTimePageRig()
        : page(new DateTimePage(&manager, &manager))
    {
        manager.show();
    }

    DateTimeEdit* editor(const char* name) const { return page->findChild<DateTimeEdit*>(QLatin1String(name)); }
    // Shows the page before setting the editors, because entry sets both to the current time. The
    // page combines the time editor's 10:20 with the date editor's 4 July, so the 1 January and
    // 23:00 parts never reach a write.
    void open()
    {
        manager.showPage(page);
        editor("m_time")->setDateTime(QDateTime(QDate(2026, 1, 1), QTime(10, 20)));
        editor("m_date")->setDateTime(QDateTime(QDate(2026, 7, 4), QTime(23, 0)));
    }
    void clickSave() { QTest::mouseClick(page->findChild<QPushButton*>("m_btnSave"), Qt::LeftButton); }
    void clickBack()
    {
        QWidget* bar = page->findChild<QWidget*>("m_title");
        QTest::mouseClick(bar->findChild<QPushButton*>(), Qt::LeftButton);
    }
    FakePartition& partition() { return manager.partition(); }
    QStringList ops() const { return const_cast<UserFunctionsManager&>(manager).requests().ops(); }

    // The time the page writes: the time editor's time on the date editor's date.
    static QDateTime written() { return QDateTime(QDate(2026, 7, 4), QTime(10, 20)); }

    UserFunctionsManager manager;
    DateTimePage* page;
    FakeLossOfTimeTrouble trouble{&manager.requests()};
};

} // namespace

class TestDateTimePage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void entryShowsTheKeypadClock();
    void exitWrites_data();
    void exitWrites();
    void backAndSaveBothSave_data();
    void backAndSaveBothSave();
    void saveInTroublesModeFinishesItAndGoesHome();
    void functionKeyLeavesTheCodePageToo();
    void failedOrUnsentWriteSaysSo_data();
    void failedOrUnsentWriteSaysSo();
};

void TestDateTimePage::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

void TestDateTimePage::cleanup()
{
    // Fails every command still waiting for a reply, so a request left open by one test cannot be
    // answered into the next.
    GeneralCmd::failAllPending();
}

void TestDateTimePage::entryShowsTheKeypadClock()
{
    DateTimePageRig rig;
    const QDateTime before = QDateTime::currentDateTime();
    rig.manager.showPage(rig.page);
    const QDateTime after = QDateTime::currentDateTime();
    for (const char* name : {"m_time", "m_date"}) {
        const QDateTime shown = rig.editor(name)->dateTime();
        // The lower bound drops before's milliseconds, so a shown time kept only to the second
        // still passes: before 10:20:05.750 allows 10:20:05.000.
        QVERIFY(shown >= before.addMSecs(-before.time().msec()) && shown <= after);
    }
    // Entry sets the page's own home time-out on the manager.
    QCOMPARE(rig.manager.homeTimeouts.last(), DateTimePage::PageTimeoutMs);
    // The two editors differ in mode(): set for the time editor, clear for the date one.
    QVERIFY(rig.editor("m_time")->mode());
    QVERIFY(!rig.editor("m_date")->mode());
}

void TestDateTimePage::exitWrites_data()
{
    // functions and troubles pick the partition's two activities, save picks SAVE over going home,
    // trouble sets a trouble on the page, and op is the one op expected, empty for none.
    QTest::addColumn<bool>("functions");
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("troubles");
    QTest::addColumn<bool>("trouble");
    QTest::addColumn<QString>("op");

    QTest::newRow("user functions, saved") << true << true << false << false << "setDateTime";
    // Going home (time-out, home key) writes nothing.
    QTest::newRow("user functions, not saved") << true << false << false << false << "";
    // The panel has left user functions: nothing to write through.
    QTest::newRow("saved after user functions ended") << false << true << false << false << "";
    QTest::newRow("trouble, saved") << false << true << true << true << "trouble.setTime";
    // Leaving the trouble's page in any way writes the time.
    QTest::newRow("trouble, not saved") << false << false << true << true << "trouble.setTime";
    QTest::newRow("troubles mode without a trouble") << false << true << true << false << "";
    // A trouble set while the troubles mode is idle writes nothing.
    QTest::newRow("nothing active") << false << false << false << true << "";
}

void TestDateTimePage::exitWrites()
{
    QFETCH(bool, functions);
    QFETCH(bool, save);
    QFETCH(bool, troubles);
    QFETCH(bool, trouble);
    QFETCH(QString, op);

    DateTimePageRig rig;
    rig.partition().functions.state = functions ? Activity::Entered : Activity::Idle;
    rig.partition().troublesActivity.state = troubles ? Activity::Entered : Activity::Idle;
    if (trouble)
        rig.page->setTrouble(&rig.trouble);
    rig.open();
    // The spy starts after open, so it counts only the completion caused by leaving.
    QSignalSpy complete(rig.page, &DateTimePage::complete);

    if (save)
        rig.page->onSave();
    else
        rig.manager.goHome();
    QVERIFY(!rig.manager.isInHistory(rig.page));

    // The end of the troubles mode after SAVE is tested on its own.
    QStringList ops = rig.ops();
    ops.removeAll(QStringLiteral("troubles.finish"));
    QCOMPARE(ops, op.isEmpty() ? QStringList() : QStringList{op});
    if (op == "setDateTime") {
        QCOMPARE(rig.manager.requests().requests.at(0).args.at(0).toDateTime(), DateTimePageRig::written());
        QCOMPARE(complete.size(), 1);
    } else if (op == "trouble.setTime") {
        // Through a trouble the request's arguments are the written time followed by an empty
        // string.
        QCOMPARE(rig.manager.requests().requests.at(0).args, (QVariantList{DateTimePageRig::written(), QString()}));
        // Done once the write through the trouble is.
        QCOMPARE(complete.size(), 0);
        // Answers the trouble's request, located by its position in the ops list, with result 0;
        // QTRY waits in case the completion is delivered later.
        QVERIFY(rig.manager.requests().answer(0, {}, rig.ops().indexOf(op)));
        QTRY_COMPARE(complete.size(), 1);
    } else {
        QCOMPARE(complete.size(), 1);
    }
}

void TestDateTimePage::backAndSaveBothSave_data()
{
    QTest::addColumn<bool>("back");
    QTest::newRow("SAVE") << false;
    QTest::newRow("BACK") << true;
}

void TestDateTimePage::backAndSaveBothSave()
{
    QFETCH(bool, back);

    DateTimePageRig rig;
    rig.partition().functions.state = Activity::Entered;
    rig.open();
    // Unchanged: the shown time is written all the same.
    if (back)
        rig.clickBack();
    else
        rig.clickSave();
    // BACK and SAVE both pop the page off the history without going home.
    QCOMPARE(rig.manager.historyNames(), QStringList{"HomePage"});
    QCOMPARE(rig.ops(), QStringList{"setDateTime"});
    QCOMPARE(rig.manager.requests().requests.at(0).args.at(0).toDateTime(), DateTimePageRig::written());
    QCOMPARE(rig.manager.goHomeCalls, 0);

    // The next visit, left by going home, writes nothing.
    rig.open();
    rig.manager.goHome();
    QCOMPARE(rig.ops(), QStringList{"setDateTime"});
}

void TestDateTimePage::saveInTroublesModeFinishesItAndGoesHome()
{
    DateTimePageRig rig;
    rig.partition().troublesActivity.state = Activity::Entered;
    rig.page->setTrouble(&rig.trouble);
    rig.open();
    QSignalSpy complete(rig.page, &DateTimePage::complete);
    rig.clickSave();
    // The write is queued first; the troubles mode ends right after it.
    QCOMPARE(rig.ops(), (QStringList{"trouble.setTime", "troubles.finish"}));
    // In the troubles mode SAVE goes home instead of popping the page.
    QCOMPARE(rig.manager.goHomeCalls, 1);
    QVERIFY(!rig.manager.isInHistory(rig.page));
    QVERIFY(rig.manager.requests().answer(0, {}, 0));
    QTRY_COMPARE(complete.size(), 1);
}

void TestDateTimePage::functionKeyLeavesTheCodePageToo()
{
    DateTimePageRig rig;
    rig.partition().functions.state = Activity::Entered;
    // setFunctionsCaller marks this visit as reached by the function key, so saving counts one
    // function-key exit on the manager.
    rig.page->setFunctionsCaller();
    rig.open();
    rig.clickSave();
    QCOMPARE(rig.manager.funcKeyExits, 1);
    // Once: the next visit came from the menu.
    rig.open();
    rig.clickSave();
    // The mark is spent by the first exit, so the count stays at 1.
    QCOMPARE(rig.manager.funcKeyExits, 1);
}

void TestDateTimePage::failedOrUnsentWriteSaysSo_data()
{
    // sent decides whether the request log accepts the request, result is the answer's code, and
    // alerts are the popups expected.
    QTest::addColumn<bool>("sent");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("alerts");

    QTest::newRow("set") << true << 0 << QStringList();
    QTest::newRow("refused by the panel") << true << 23 << QStringList{"Failed to Set Time"};
    QTest::newRow("no reply in time") << true << -2 << QStringList{"Failed to Set Time"};
    // Never sent, never answered: said at once.
    QTest::newRow("not sent") << false << 0 << QStringList{"Failed to Set Time"};
}

void TestDateTimePage::failedOrUnsentWriteSaysSo()
{
    QFETCH(bool, sent);
    QFETCH(int, result);
    QFETCH(QStringList, alerts);

    DateTimePageRig rig;
    // With accept false the request is refused when sent, so the page must fail without waiting
    // for an answer.
    rig.manager.requests().accept = sent;
    rig.partition().functions.state = Activity::Entered;
    rig.open();
    rig.clickSave();
    QCOMPARE(rig.ops(), QStringList{"setDateTime"});
    if (sent) {
        QVERIFY(rig.manager.requests().answer(result));
        // The answer's receiver goes once it has been called.
        QTRY_VERIFY(rig.manager.requests().requests.last().receiver.isNull());
    }
    QCOMPARE(rig.manager.alerts, alerts);
}

KEYPAD_TEST_MAIN(TestDateTimePage)
#include "tst_DateTimePage.moc"
