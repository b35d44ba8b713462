/*
 * Checks the global keypad's lock page, a single flat button that shows a prompt. A touch, or one
 * particular tag status, switches it to a wait text, disables it and makes the keypad write an
 * unlock request. LockRig places the page as the manager's only history entry and current page,
 * counts the unlock requests among the messages the lower link wrote, and answers the newest
 * request by its sequence with a result code. Whatever the result, the page returns to the prompt
 * and stays current. Pending commands are failed after each test, so none outlives its rig.
 */
#include "app/commands/GeneralCmd.h"
#include "screens/status/HomePageKeypad.h"
#include "secpanel/Interface.h"
#include "tests/screens/status/StatusRig.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/PanelMessage.h"
#include "tests/support/TestRegistry.h"

#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

namespace {

// unlocks() matches this command word together with the message's last byte.
constexpr quint16 UserActivityCommand = 0x0912;
// Exact button texts; the line breaks are part of each compared string.
const QString kPrompt = QStringLiteral("Global Keypad\n\nPresent Tag or\nTouch to Unlock");
const QString kWait = QStringLiteral("Global Keypad\n\nPlease Wait");

struct LockRig : StatusRig
{
    LockRig()
        : page(&manager, nullptr)
    {
        // With the page as the only history entry and current page, currentPage() shows whether a
        // result moved the keypad away from it.
        manager.setHistory({&page});
        manager.setCurrentPage(&page);
        manager.show();
        answerModelRequests();
    }

    QPushButton* button() const { return page.findChild<QPushButton*>("btn_gkpd"); }
    // The unlock requests the keypad wrote (user activity 24).
    int unlocks() const
    {
        int count = 0;
        for (const QByteArray& message : manager.rig.lower.written)
            count += PanelMessage::commandOf(message) == UserActivityCommand && message.endsWith(char(24));
        return count;
    }
    void answer(quint8 code)
    {
        // Replies under the newest sequence the keypad wrote, so it must be called only after the
        // request has gone out, as the tests make sure with QTRY first.
        manager.rig.lower.inject(PanelMessage::commandResponse(manager.rig.lower.lastSequence(), code));
    }

    HomePageKeypad page;
};

} // namespace

class TestHomePageKeypad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void form();
    void touchUnlocksAndWaits_data();
    void touchUnlocksAndWaits();
    void tagStatusNineUnlocksLikeATouch();
    void otherTagStatusesDoNothing();
    void picture();
    void boxStandsWherePopupsStand();
};

void TestHomePageKeypad::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

void TestHomePageKeypad::cleanup()
{
    // Fails any command still waiting, so none outlives the rig that sent it.
    GeneralCmd::failAllPending();
}

void TestHomePageKeypad::form()
{
    LockRig rig;
    QCOMPARE(rig.page.objectName(), QStringLiteral("HomePageKeypadClass"));
    QCOMPARE(rig.page.size(), QSize(688, 480));
    QCOMPARE(rig.button()->text(), kPrompt);
    QVERIFY(rig.button()->isFlat());
    QVERIFY(!rig.button()->isDefault());
    // No key beep on the lock page.
    const int beeps = rig.manager.beeps;
    QTest::mouseClick(rig.button(), Qt::LeftButton);
    QCOMPARE(rig.manager.beeps, beeps);
}

void TestHomePageKeypad::touchUnlocksAndWaits_data()
{
    QTest::addColumn<int>("result");
    QTest::newRow("unlocked") << 0;
    // Success (0) and refusal (23) must both bring the prompt back.
    QTest::newRow("refused") << 23;
}

void TestHomePageKeypad::touchUnlocksAndWaits()
{
    QFETCH(int, result);
    LockRig rig;
    QTest::mouseClick(rig.button(), Qt::LeftButton);
    QCOMPARE(rig.button()->text(), kWait);
    QVERIFY(!rig.button()->isEnabled());
    // Polled, since the request may be written after the click returns.
    QTRY_COMPARE(rig.unlocks(), 1);
    QCOMPARE(rig.button()->text(), kWait);
    rig.answer(quint8(result));
    // Whatever the outcome, the prompt again; the page stays.
    QTRY_VERIFY(rig.button()->isEnabled());
    QCOMPARE(rig.button()->text(), kPrompt);
    QCOMPARE(rig.manager.currentPage(), &rig.page);
}

void TestHomePageKeypad::tagStatusNineUnlocksLikeATouch()
{
    LockRig rig;
    // This tag status alone starts an unlock, just as a touch does.
    emit rig.manager.rig.panel.proxSwiped(secpanel::ProxStatusAcceptedInitUnlockGlobalKeypad);
    QCOMPARE(rig.button()->text(), kWait);
    QTRY_COMPARE(rig.unlocks(), 1);
    rig.answer(0);
    QTRY_COMPARE(rig.button()->text(), kPrompt);
}

void TestHomePageKeypad::otherTagStatusesDoNothing()
{
    LockRig rig;
    // No other tag status may start an unlock; the 20 ms wait gives a request time to appear.
    for (int status : {0, 2, 3, 6, 7, 8, 10})
        emit rig.manager.rig.panel.proxSwiped(status);
    QTest::qWait(20);
    QCOMPARE(rig.unlocks(), 0);
    QCOMPARE(rig.button()->text(), kPrompt);
    QVERIFY(rig.button()->isEnabled());
}

void TestHomePageKeypad::picture()
{
    KeypadLook look;
    LockRig rig;
    QVERIFY(keypadPicture(&rig.page).save(QDir::current().filePath("HomePageKeypad.png")));
    QTest::mouseClick(rig.button(), Qt::LeftButton);
    QVERIFY(keypadPicture(&rig.page).save(QDir::current().filePath("HomePageKeypad-wait.png")));
}

// The lock button's box is the popups' box at the popups' place (200, 90 in
// the page area), so a popup over the lock page covers it edge for edge.
void TestHomePageKeypad::boxStandsWherePopupsStand()
{
    KeypadLook look;
    LockRig rig;
    const QImage lock = keypadPicture(&rig.page).toImage().convertToFormat(QImage::Format_RGB32);
    QPixmap expected(rig.page.size());
    {
        QPainter painter(&expected);
        painter.drawPixmap(expected.rect(), QPixmap(":/images/background.png"));
        painter.drawPixmap(200, 90, QPixmap(":/images/popup-background.png"));
    }
    const QImage popup = expected.toImage().convertToFormat(QImage::Format_RGB32);
    // The box's edges and shadow, around the text inside.
    const QRect box = QRect(200, 90, 289, 286).adjusted(-12, -12, 12, 12);
    const QRect text = box.adjusted(40, 40, -40, -40);
    int worst = 0;
    QPoint where;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (text.contains(x, y))
                continue;
            const QRgb a = lock.pixel(x, y);
            const QRgb b = popup.pixel(x, y);
            // The largest channel difference at each pixel; across the whole ring the worst must
            // stay within 2.
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
            if (d > worst) {
                worst = d;
                where = QPoint(x, y);
            }
        }
    }
    QVERIFY2(worst <= 2, qPrintable(QStringLiteral("%1 at %2, %3").arg(worst).arg(where.x()).arg(where.y())));
}

KEYPAD_TEST_MAIN(TestHomePageKeypad)
#include "tst_HomePageKeypad.moc"
