/*
 * Tests the emergency page, which sends a fire, medical or panic alarm request once its key has
 * been held for two seconds and then returns to the home page. EmergencyRig shows the page over a
 * command page manager whose request log records the ops sent and lets a case answer them. Each
 * key has its own named hold timer, and cases fire these timers at once by invoking their timeout
 * signal instead of waiting them out. Other cases cover the 30 s exit timer, the back key, which
 * keys the emergency options show, how an unsent alarm is alerted and logged, and that the keys
 * draw like style-sheeted nav keys.
 */
#include "app/framework/NavButton.h"
#include "app/framework/Settings.h"
#include "screens/status/EmergencyPage.h"
#include "tests/support/CommandPageManager.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestRegistry.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// The page over a home page, on a current partition that records the alarm
// requests the test answers.
struct EmergencyRig
{
    // Settings is built on the manager's model, which works because manager is declared before
    // settings; the page is declared last, after the manager it is given.
    EmergencyRig()
        : settings(&manager.model)
        , page(&manager, nullptr)
    {
        // The page is added and the manager sized to 688×480 before it is shown; showing the page
        // then puts it on top, which entering() finds in emergency mode with the exit timer
        // running.
        manager.addPage(&page);
        manager.resize(688, 480);
        manager.show();
        manager.showPage(&page);
    }

    QPushButton* key(const char* name) const { return page.findChild<QPushButton*>(QLatin1String(name)); }
    QTimer* timer(const char* name) const { return page.findChild<QTimer*>(QLatin1String(name)); }
    // Emits the timer's timeout by name straight away, so a hold or the exit is tested without its
    // real delay.
    static void step(QTimer* timer) { QMetaObject::invokeMethod(timer, "timeout"); }
    // The op names of the requests the page has sent through the manager.
    QStringList sent() { return manager.requests().ops(); }
    bool shown() const { return manager.currentPage() == &page; }

    CommandPageManager manager;
    Settings settings;
    EmergencyPage page;
};

} // namespace

class TestEmergencyPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void form();
    void entering();
    void releasedBeforeTwoSecondsSendsNothing();
    void heldTwoSecondsSendsOnceAndLeaves_data();
    void heldTwoSecondsSendsOnceAndLeaves();
    void aRealHoldSends();
    void twoKeysHeldSendOne();
    void keyPressRestartsThePageTimer();
    void pageTimerAndBackLeaveWithoutSending();
    void options_data();
    void options();
    void alarmNotSentIsTold_data();
    void alarmNotSentIsTold();
    void keysLookAsTheirSheetsDrewThem();
    void picture();
};

void TestEmergencyPage::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

void TestEmergencyPage::form()
{
    EmergencyRig rig;
    QCOMPARE(rig.page.objectName(), QStringLiteral("EmergencyPageClass"));
    QCOMPARE(rig.page.size(), QSize(688, 480));
    // Per key: its object name, its icon size, its caption label and the caption text.
    const struct
    {
        const char* key;
        QSize icon;
        const char* caption;
        const char* text;
    } keys[] = {{"m_btnF", {38, 60}, "m_lblF", "Fire"},
                {"m_btnA", {47, 47}, "m_lblA", "Medical"},
                {"m_btnP", {47, 53}, "m_lblP", "Panic"}};
    for (const auto& key : keys) {
        QCOMPARE(rig.key(key.key)->metaObject()->className(), "NavButton");
        QCOMPARE(rig.key(key.key)->iconSize(), key.icon);
        QCOMPARE(rig.page.findChild<QLabel*>(key.caption)->text(), QString(key.text));
    }
    QCOMPARE(rig.page.findChild<QLabel*>("label")->text(),
             QString("Hold button for two seconds to activate alarm."));
    QCOMPARE(rig.timer("m_fireTimer")->interval(), 2000);
    // 30000 ms is the exit timer that leaves the page when it is unattended.
    QCOMPARE(rig.timer("m_exitTimer")->interval(), 30000);
    QVERIFY(rig.timer("m_fireTimer")->isSingleShot());
}

void TestEmergencyPage::entering()
{
    EmergencyRig rig;
    QVERIFY(rig.manager.emergencyMode());
    QVERIFY(rig.timer("m_exitTimer")->isActive());
}

void TestEmergencyPage::releasedBeforeTwoSecondsSendsNothing()
{
    EmergencyRig rig;
    QTest::mousePress(rig.key("m_btnA"), Qt::LeftButton);
    // A press starts that key's own hold timer, and the release stops it before it fires. Nothing
    // is sent and the page stays in emergency mode.
    QVERIFY(rig.timer("m_auxTimer")->isActive());
    QTest::mouseRelease(rig.key("m_btnA"), Qt::LeftButton);
    QVERIFY(!rig.timer("m_auxTimer")->isActive());
    QCOMPARE(rig.sent(), QStringList());
    QVERIFY(rig.shown());
    QVERIFY(rig.manager.emergencyMode());
}

void TestEmergencyPage::heldTwoSecondsSendsOnceAndLeaves_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("timer");
    QTest::addColumn<QString>("request");
    QTest::newRow("fire") << "m_btnF" << "m_fireTimer" << "fireAlarm";
    QTest::newRow("medical") << "m_btnA" << "m_auxTimer" << "auxAlarm";
    QTest::newRow("panic") << "m_btnP" << "m_panicTimer" << "panicAlarm";
}

void TestEmergencyPage::heldTwoSecondsSendsOnceAndLeaves()
{
    QFETCH(QString, key);
    QFETCH(QString, timer);
    QFETCH(QString, request);
    EmergencyRig rig;
    QTest::mousePress(rig.key(qPrintable(key)), Qt::LeftButton);
    // Firing the timer stands for two seconds held. One request goes out and the page returns to
    // the home page, ending emergency mode.
    EmergencyRig::step(rig.timer(qPrintable(timer)));
    QCOMPARE(rig.sent(), QStringList{request});
    QVERIFY(!rig.shown());
    QCOMPARE(rig.manager.currentPage(), rig.manager.home);
    QVERIFY(!rig.manager.emergencyMode());
    // A release after leaving sends no second request.
    QTest::mouseRelease(rig.key(qPrintable(key)), Qt::LeftButton);
    QCOMPARE(rig.sent().size(), 1);
    // The panel raised it: nothing more to say.
    QVERIFY(rig.manager.requests().answer(0));
    // The short wait lets any queued handling of the answer run before the alert list is read.
    QTest::qWait(10);
    QCOMPARE(rig.manager.alerts, QStringList());
}

void TestEmergencyPage::aRealHoldSends()
{
    EmergencyRig rig;
    // A 20 ms hold lets the real timer fire within QTRY_COMPARE's wait.
    rig.page.setHoldInterval(20);
    QTest::mousePress(rig.key("m_btnP"), Qt::LeftButton);
    QTRY_COMPARE(rig.sent(), QStringList{"panicAlarm"});
    QTest::mouseRelease(rig.key("m_btnP"), Qt::LeftButton);
}

void TestEmergencyPage::twoKeysHeldSendOne()
{
    EmergencyRig rig;
    QTest::mousePress(rig.key("m_btnF"), Qt::LeftButton);
    // A second finger: the press goes to the other key on its own.
    emit rig.key("m_btnP")->pressed();
    QVERIFY(rig.timer("m_fireTimer")->isActive());
    QVERIFY(rig.timer("m_panicTimer")->isActive());
    // The panic hold fires first and is the only request sent.
    EmergencyRig::step(rig.timer("m_panicTimer"));
    QCOMPARE(rig.sent(), QStringList{"panicAlarm"});
    // Leaving stopped the other hold.
    QVERIFY(!rig.timer("m_fireTimer")->isActive());
    QVERIFY(!rig.timer("m_exitTimer")->isActive());
}

void TestEmergencyPage::keyPressRestartsThePageTimer()
{
    EmergencyRig rig;
    // The exit timer is stopped first, so the press itself must restart it at its full 30 s.
    rig.timer("m_exitTimer")->stop();
    QTest::mousePress(rig.key("m_btnF"), Qt::LeftButton);
    QVERIFY(rig.timer("m_exitTimer")->isActive());
    QCOMPARE(rig.timer("m_exitTimer")->interval(), 30000);
    QTest::mouseRelease(rig.key("m_btnF"), Qt::LeftButton);
}

void TestEmergencyPage::pageTimerAndBackLeaveWithoutSending()
{
    {
        EmergencyRig rig;
        EmergencyRig::step(rig.timer("m_exitTimer"));
        QVERIFY(!rig.shown());
        QVERIFY(!rig.manager.emergencyMode());
    }
    EmergencyRig rig;
    QTest::mousePress(rig.key("m_btnF"), Qt::LeftButton);
    // Back during a hold stops that hold's timer, so no alarm follows.
    QTest::mouseClick(rig.page.findChild<QPushButton*>("m_btnBack"), Qt::LeftButton);
    QVERIFY(!rig.shown());
    QVERIFY(!rig.timer("m_fireTimer")->isActive());
    QCOMPARE(rig.sent(), QStringList());
}

void TestEmergencyPage::options_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("shown");   // Fire, Medical, Panic
    QTest::newRow("none") << 0 << "000";
    // Options are a bit mask in the order given: bit 0 fire, bit 1 medical, bit 2 panic. 5 is
    // binary 101, so fire and panic show.
    QTest::newRow("fire and panic") << 5 << "101";
    QTest::newRow("all") << 7 << "111";
    QTest::newRow("medical") << 2 << "010";
}

void TestEmergencyPage::options()
{
    QFETCH(int, options);
    QFETCH(QString, shown);
    EmergencyRig rig;
    // Options set on the live page apply at once, and each key's caption must show or hide with
    // its key.
    rig.settings.setEmergencyOptions(options);
    QString visible;
    for (const char* key : {"m_btnF", "m_btnA", "m_btnP"})
        visible += rig.key(key)->isVisible() ? '1' : '0';
    QCOMPARE(visible, shown);
    QString captions;
    for (const char* caption : {"m_lblF", "m_lblA", "m_lblP"})
        captions += rig.page.findChild<QLabel*>(caption)->isVisible() ? '1' : '0';
    QCOMPARE(captions, shown);
}

void TestEmergencyPage::alarmNotSentIsTold_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("logged");

    // With accepted false the request is refused when sent and the alert comes without an answer;
    // the other rows are answered with the result shown.
    QTest::newRow("refused by the partition") << false << 0 << "Failed to activate alarm!";
    QTest::newRow("invalid alarm type") << true << 1 << "invalid alarm type (result 1)";
    QTest::newRow("invalid partition") << true << 20 << "invalid partition (result 20)";
    QTest::newRow("no reply in time") << true << -2 << "communication error -2";
    QTest::newRow("protocol reset") << true << -3 << "communication error -3";
    QTest::newRow("unexpected") << true << 99 << "unexpected result 99";
}

void TestEmergencyPage::alarmNotSentIsTold()
{
    QFETCH(bool, accepted);
    QFETCH(int, result);
    QFETCH(QString, logged);
    EmergencyRig rig;
    LogCapture log(QStringLiteral("screens.debug=true"));
    // Decides whether the request log takes the request when the page sends it.
    rig.manager.requests().accept = accepted;
    QTest::mousePress(rig.key("m_btnF"), Qt::LeftButton);
    EmergencyRig::step(rig.timer("m_fireTimer"));
    // The page leaves as for a raised alarm.
    QVERIFY(!rig.shown());
    if (accepted) {
        QCOMPARE(rig.manager.alerts, QStringList());
        // No alert comes before the answer; then the failing result is logged with its text.
        QVERIFY(rig.manager.requests().answer(result));
    }
    // QTRY is used because the alert may arrive after the answer has been handled.
    QTRY_COMPARE(rig.manager.alerts, QStringList{"Alarm Not Sent"});
    QCOMPARE(log.matching(logged).size(), 1);
    QTest::mouseRelease(rig.key("m_btnF"), Qt::LeftButton);
}

void TestEmergencyPage::keysLookAsTheirSheetsDrewThem()
{
    // Each key draws its own pictures, released and held, as a nav key did
    // whose sheet gave them as border images.
    KeypadLook look;
    EmergencyRig rig;
    const struct
    {
        const char* key;
        const char* picture;
    } keys[] = {{"m_btnF", "F-Key"}, {"m_btnA", "A-Key"}, {"m_btnP", "P-Key"}};
    // Renders a widget with its children over a fixed fill colour. Two widgets that paint the same
    // pixels, transparency included, then give equal images.
    const auto drawn = [](QWidget* widget) {
        QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(1, 2, 3));
        QPainter painter(&image);
        widget->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    for (const auto& key : keys) {
        // The sheet key copies the drawn key's text, icon, icon size and size, so only the face
        // pictures can differ.
        QPushButton* drawsItself = rig.key(key.key);
        QWidget host;
        auto* sheet = new NavButton(drawsItself->text(), &host);
        // The border-image slice numbers 10 16 21 16 are top, right, bottom and left, in pixels.
        sheet->setStyleSheet(QStringLiteral("NavButton { border-image: url(:/images/%1.png) 10 16 21 16; }"
                                            "NavButton:pressed { border-image: url(:/images/%1-down.png) 10 16 21 16; }")
                                 .arg(QLatin1String(key.picture)));
        sheet->setIcon(drawsItself->icon());
        sheet->setIconSize(drawsItself->iconSize());
        sheet->resize(drawsItself->size());
        // Each key is compared released and then held, and is released afterwards so that the next
        // key starts up.
        for (bool down : {false, true}) {
            drawsItself->setDown(down);
            sheet->setDown(down);
            QVERIFY2(drawn(drawsItself) == drawn(sheet), qPrintable(QStringLiteral("%1 %2").arg(key.key).arg(down)));
        }
        drawsItself->setDown(false);
    }
}

void TestEmergencyPage::picture()
{
    KeypadLook look;
    EmergencyRig rig;
    // Retranslated before the first picture, so the picture shows the page's own texts.
    rig.page.retranslate();
    QVERIFY(keypadPicture(&rig.page).save(QDir::current().filePath("EmergencyPage.png")));
    QTest::mousePress(rig.key("m_btnA"), Qt::LeftButton);
    QVERIFY(keypadPicture(&rig.page).save(QDir::current().filePath("EmergencyPage-held.png")));
    QTest::mouseRelease(rig.key("m_btnA"), Qt::LeftButton);
    // Options 5 hides the medical key and its caption in the last picture.
    rig.settings.setEmergencyOptions(5);
    QVERIFY(keypadPicture(&rig.page).save(QDir::current().filePath("EmergencyPage-options5.png")));
}

KEYPAD_TEST_MAIN(TestEmergencyPage)
#include "tst_EmergencyPage.moc"
