#include "screens/programming/EventBufferPage.h"
#include "tests/screens/programming/UserFunctionsRig.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestRegistry.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

struct EventBufferPageRig
{
    EventBufferPageRig()
        : page(new EventBufferPage(&manager, &manager))
    {
        manager.show();
    }

    QString text(const char* name) const { return page->findChild<QLabel*>(QLatin1String(name))->text(); }
    QStringList lines() const { return {text("m_lblLine1"), text("m_lblLine2"), text("m_lblLine3")}; }
    QPushButton* arrow(const char* name) const { return page->findChild<QPushButton*>(QLatin1String(name)); }
    bool arrowsEnabled() const { return arrow("m_btnPrev")->isEnabled() && arrow("m_btnNext")->isEnabled(); }
    ModelRequests& requests() { return manager.requests(); }
    // The last request as "op first page".
    QString last() const
    {
        const ModelRequests::Request& request = const_cast<EventBufferPageRig*>(this)->requests().requests.last();
        return QStringLiteral("%1 %2 %3")
            .arg(request.op)
            .arg(request.args.at(0).toBool() ? "first" : "later")
            .arg(request.args.at(1).toInt());
    }
    // The panel answers the last request.
    void answer(int rsp, int page, int flag, const QString& text)
    {
        const int before = requests().requests.size();
        QVERIFY(requests().answer(rsp, {page, flag, text}));
        // The answer is handled, and a further page asked for if one follows.
        QTRY_VERIFY(handled(before));
    }
    bool handled(int before)
    {
        QCoreApplication::processEvents();
        return requests().requests.size() > before || arrowsEnabled() || !manager.alerts.isEmpty();
    }
    // The menu's way in.
    void open()
    {
        manager.showPage(page);
        page->setIterator(manager.partition().functions.eventIterator());
    }

    UserFunctionsManager manager;
    EventBufferPage* page;
};

} // namespace

class TestEventBufferPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void threePagesFillTheLinesInOrder();
    void aShortFirstPageIsAllNumber();
    void nextAndPreviousAskForPageOne();
    void failedAnswers_data();
    void failedAnswers();
    void theNextVisitAfterAnErrorAsksForPageOne();
    void panelTextIsPlain();
    void functionsThatWentAreNotAskedAgain();
    void answersAfterLeavingAskNothingMore_data();
    void answersAfterLeavingAskNothingMore();
};

void TestEventBufferPage::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

void TestEventBufferPage::threePagesFillTheLinesInOrder()
{
    EventBufferPageRig rig;
    QCOMPARE(rig.text("m_lblEventNum"), QStringLiteral("Event:"));
    rig.open();
    // "Getting Event" until the first answer; the arrows wait for the event.
    QCOMPARE(rig.manager.statuses, QStringList{"Getting Event"});
    QCOMPARE(rig.last(), QStringLiteral("event.next first 1"));
    QVERIFY(!rig.arrowsEnabled());

    rig.answer(0, 1, 0, QStringLiteral("0012Burglary Alarm"));
    QCOMPARE(rig.text("m_lblEventNum"), QStringLiteral("Event: 0012"));
    QCOMPARE(rig.lines(), (QStringList{"Burglary Alarm", "", ""}));
    // The further pages come through previous, whatever started the event.
    QCOMPARE(rig.last(), QStringLiteral("event.previous later 2"));
    QVERIFY(!rig.arrowsEnabled());

    rig.answer(0, 2, 0, QStringLiteral("  Zone 1 Hall  "));
    QCOMPARE(rig.last(), QStringLiteral("event.previous later 3"));
    QVERIFY(!rig.arrowsEnabled());

    rig.answer(0, 3, 1, QStringLiteral("\tPartition 1 House\n"));
    QCOMPARE(rig.lines(), (QStringList{"Burglary Alarm", "Zone 1 Hall", "Partition 1 House"}));
    QVERIFY(rig.arrowsEnabled());
    QCOMPARE(rig.page->expectedPage(), 1);
    QCOMPARE(rig.requests().requests.size(), 3);
    QVERIFY(rig.manager.alerts.isEmpty());
}

void TestEventBufferPage::aShortFirstPageIsAllNumber()
{
    EventBufferPageRig rig;
    rig.open();
    rig.answer(0, 1, 1, QStringLiteral("12"));
    QCOMPARE(rig.text("m_lblEventNum"), QStringLiteral("Event: 12"));
    QCOMPARE(rig.lines(), (QStringList{"", "", ""}));
    QVERIFY(rig.arrowsEnabled());
}

void TestEventBufferPage::nextAndPreviousAskForPageOne()
{
    EventBufferPageRig rig;
    rig.open();
    rig.answer(0, 1, 0, QStringLiteral("0012Burglary Alarm"));
    rig.answer(0, 2, 1, QStringLiteral("Zone 1"));

    QTest::mouseClick(rig.arrow("m_btnPrev"), Qt::LeftButton);
    QCOMPARE(rig.last(), QStringLiteral("event.previous later 1"));
    // The lines clear while the event is read; the number stays.
    QCOMPARE(rig.lines(), (QStringList{"", "", ""}));
    QCOMPARE(rig.text("m_lblEventNum"), QStringLiteral("Event: 0012"));
    QVERIFY(!rig.arrowsEnabled());
    rig.answer(0, 1, 1, QStringLiteral("0011Armed Away"));
    QVERIFY(rig.arrowsEnabled());

    QTest::mouseClick(rig.arrow("m_btnNext"), Qt::LeftButton);
    QCOMPARE(rig.last(), QStringLiteral("event.next later 1"));
    // No further "Getting Event": that was the first event's.
    QCOMPARE(rig.manager.statuses.size(), 1);
}

void TestEventBufferPage::failedAnswers_data()
{
    QTest::addColumn<int>("rsp");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("sent");

    QTest::newRow("result other than 0") << 1 << 1 << true;
    QTest::newRow("no reply in time") << -2 << 0 << true;
    QTest::newRow("page 2 instead of 1") << 0 << 2 << true;
    // Never answered: failed at once.
    QTest::newRow("not sent") << 0 << 0 << false;
}

void TestEventBufferPage::failedAnswers()
{
    QFETCH(int, rsp);
    QFETCH(int, page);
    QFETCH(bool, sent);

    EventBufferPageRig rig;
    rig.requests().accept = sent;
    LogCapture log(QStringLiteral("screens.debug=false"));
    rig.open();
    if (sent)
        rig.answer(rsp, page, 1, QStringLiteral("0012Burglary Alarm"));
    QCOMPARE(rig.manager.alerts, QStringList{"Failed to Get event"});
    QCOMPARE(log.matching(QStringLiteral("Event request failed, event cannot be shown")).size(), 1);
    // Nothing of the answer is shown, the arrows stay off, and the status
    // popup has gone (hidden once, with the first answer or the failure).
    QCOMPARE(rig.text("m_lblEventNum"), QStringLiteral("Event:"));
    QCOMPARE(rig.lines(), (QStringList{"", "", ""}));
    QVERIFY(!rig.arrowsEnabled());
    QCOMPARE(rig.requests().requests.size(), 1);
}

void TestEventBufferPage::theNextVisitAfterAnErrorAsksForPageOne()
{
    EventBufferPageRig rig;
    rig.open();
    rig.answer(0, 1, 0, QStringLiteral("0012Burglary Alarm"));
    QCOMPARE(rig.page->expectedPage(), 2);
    // The panel answers page 3 where page 2 was asked for.
    rig.answer(0, 3, 1, QStringLiteral("Partition 1"));
    QCOMPARE(rig.manager.alerts, QStringList{"Failed to Get event"});

    rig.manager.goHome();
    rig.open();
    QCOMPARE(rig.last(), QStringLiteral("event.next first 1"));
    rig.answer(0, 1, 1, QStringLiteral("0013Disarmed"));
    QCOMPARE(rig.text("m_lblEventNum"), QStringLiteral("Event: 0013"));
    QVERIFY(rig.arrowsEnabled());
}

void TestEventBufferPage::panelTextIsPlain()
{
    EventBufferPageRig rig;
    rig.open();
    rig.answer(0, 1, 1, QStringLiteral("<b>1<i>Zone &amp; <u>door</u>"));
    for (const char* name : {"m_lblEventNum", "m_lblLine1", "m_lblLine2", "m_lblLine3"})
        QCOMPARE(rig.page->findChild<QLabel*>(QLatin1String(name))->textFormat(), Qt::PlainText);
    QCOMPARE(rig.text("m_lblLine1"), QStringLiteral("<i>Zone &amp; <u>door</u>"));
}

void TestEventBufferPage::functionsThatWentAreNotAskedAgain()
{
    // The user functions of the panel's stand-in partition go when the
    // panel reports its capabilities, while their event log may be shown.
    EventBufferPageRig rig;
    auto* functions = new FakeUserFunctions(&rig.requests());
    rig.manager.showPage(rig.page);
    rig.page->setIterator(functions->eventIterator(), functions);
    rig.answer(0, 1, 1, QStringLiteral("0012Burglary Alarm"));
    QVERIFY(rig.arrowsEnabled());
    delete functions;

    LogCapture log(QStringLiteral("screens.debug=false"));
    QTest::mouseClick(rig.arrow("m_btnNext"), Qt::LeftButton);
    QCOMPARE(rig.requests().requests.size(), 1);
    QCOMPARE(rig.manager.alerts, QStringList{"Failed to Get event"});
}

void TestEventBufferPage::answersAfterLeavingAskNothingMore_data()
{
    QTest::addColumn<int>("rsp");

    QTest::newRow("a further page follows") << 0;
    QTest::newRow("failed") << 1;
}

void TestEventBufferPage::answersAfterLeavingAskNothingMore()
{
    QFETCH(int, rsp);

    EventBufferPageRig rig;
    rig.open();
    rig.answer(0, 1, 0, QStringLiteral("0012Burglary Alarm"));
    QCOMPARE(rig.last(), QStringLiteral("event.previous later 2"));

    // BACK while the event's second page is read; the panel answers after.
    rig.manager.back();
    QCOMPARE(rig.manager.historyNames(), QStringList{"HomePage"});
    QVERIFY(rig.requests().answer(rsp, {2, 0, QStringLiteral("Zone 1 Hall")}));
    QTest::qWait(50);

    // Nothing more is asked of the panel, and no failure comes up over the
    // pages that follow.
    QCOMPARE(rig.requests().requests.size(), 2);
    QVERIFY(rig.manager.alerts.isEmpty());
    QCOMPARE(rig.manager.historyNames(), QStringList{"HomePage"});

    // The next visit starts with the first page of the newest event.
    rig.open();
    QCOMPARE(rig.last(), QStringLiteral("event.next first 1"));
}

KEYPAD_TEST_MAIN(TestEventBufferPage)
#include "tst_EventBufferPage.moc"
