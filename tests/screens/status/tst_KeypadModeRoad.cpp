#include "screens/status/VirtualKeypadPage.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LiveMainPage.h"
#include "tests/support/Road.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTextEdit>
#include <QtTest>

namespace {

struct KeypadModeRoadKeypad : LiveMainPage
{
    VirtualKeypadPage* vk() const { return main->findChild<VirtualKeypadPage*>(); }
    QString line(int n) const { return vk()->displayLine(n)->toPlainText(); }
    void press(const char* key) const { QTest::mouseClick(vk()->findChild<QPushButton*>(key), Qt::LeftButton); }
    // The column of the underlined character of a line, -1 for none.
    int cursorColumn(int n) const
    {
        QTextEdit* edit = vk()->displayLine(n);
        for (int col = 0; col < edit->toPlainText().size(); ++col) {
            QTextCursor cursor(edit->document());
            cursor.setPosition(col + 1);
            if (cursor.charFormat().fontUnderline())
                return col;
        }
        return -1;
    }
};

} // namespace

// The panel's text keypad from the home page with the mouse, against the
// simulated panel's menu.
class TestKeypadModeRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void displayAndCursorFollowTheKeys();
};

void TestKeypadModeRoad::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QLoggingCategory::setFilterRules(
        QStringLiteral("kivo.debug=false\nsecpanel.debug=false\npanelsim.debug=false\napp.debug=false\nscreens.debug=false"));
}

void TestKeypadModeRoad::displayAndCursorFollowTheKeys()
{
    KeypadLook look;
    KeypadModeRoadKeypad keypad;
    Road road(keypad, QStringLiteral("text-keypad"));
    QVERIFY(keypad.link.ok);
    QSignalSpy ready(keypad.panel.get(), &secpanel::Panel::ready);
    QVERIFY(ready.wait(testWait(5000)));
    QVERIFY(road.started());

    // OPTIONS, KeypadModeRoadKeypad Mode.
    road.step(QStringLiteral("keypad"));
    QTest::mouseClick(keypad.main->findChild<QAbstractButton*>("m_btnOptions"), Qt::LeftButton);
    QTRY_VERIFY(road.button(QStringLiteral("Keypad Mode")));
    QVERIFY(road.tap(QStringLiteral("Keypad Mode")));

    // The panel switches its keypad on and shows its display.
    QTRY_COMPARE(keypad.top(), static_cast<Page*>(keypad.vk()));
    QVERIFY(keypad.main->vkMode());
    QVERIFY(!keypad.traffic("K>P 0F00 Virtual Keypad Enable seq=\\d+ state=2").isEmpty());
    QTRY_COMPARE(keypad.line(1), QStringLiteral("Enter Your Code "));
    QTRY_COMPARE(keypad.line(2), QString(16, QLatin1Char(' ')));
    QTRY_COMPARE(keypad.cursorColumn(2), 0);
    QVERIFY(keypad.vk()->blinkTimer()->isActive());
    road.grab();

    // Digits show masked, the cursor after them.
    road.step(QStringLiteral("digits"));
    keypad.press("m_btn1");
    keypad.press("m_btn2");
    keypad.press("m_btn3");
    QTRY_COMPARE(keypad.line(2), QStringLiteral("***             "));
    QTRY_COMPARE(keypad.cursorColumn(2), 3);
    QCOMPARE(keypad.cursorColumn(1), -1);
    keypad.vk()->cursorBlinkTimeout();
    if (!keypad.vk()->blinkOn())
        keypad.vk()->cursorBlinkTimeout();
    road.grab();
    // The simulator's lines show that keys went, never which.
    QTRY_COMPARE(keypad.traffic("K>P 0F01 Key Press key=hidden").size(), 3);

    // '*' opens the second screen, without a cursor; '#' goes back, cleared.
    road.step(QStringLiteral("second-screen"));
    keypad.press("m_btnAsterix");
    QTRY_COMPARE(keypad.line(1), QStringLiteral("Function Menu   "));
    QTRY_COMPARE(keypad.line(2), QStringLiteral("Press # to Exit "));
    QTRY_VERIFY(!keypad.vk()->blinkTimer()->isActive());
    QCOMPARE(keypad.cursorColumn(1), -1);
    QCOMPARE(keypad.cursorColumn(2), -1);
    road.grab();
    road.step(QStringLiteral("first-screen"));
    keypad.press("m_btnPound");
    QTRY_COMPARE(keypad.line(1), QStringLiteral("Enter Your Code "));
    QTRY_COMPARE(keypad.line(2), QString(16, QLatin1Char(' ')));
    QTRY_COMPARE(keypad.cursorColumn(2), 0);

    // BACK: the panel switches its keypad off, then the mode ends and the
    // options menu it came from is back.
    road.step(QStringLiteral("options"));
    keypad.press("m_btnClose");
    QTRY_VERIFY(keypad.top() && keypad.top()->objectName() == QLatin1String("OptionsPage"));
    QTRY_VERIFY(!keypad.main->vkMode());
    QVERIFY(!keypad.traffic("K>P 0F00 Virtual Keypad Enable seq=\\d+ state=0").isEmpty());
    QVERIFY(!keypad.link.simulator.keypadMenu().isOn());
    road.grab();
}

KEYPAD_TEST_MAIN(TestKeypadModeRoad)
#include "tst_KeypadModeRoad.moc"
