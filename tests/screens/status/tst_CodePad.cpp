/*
 * Tests the digit code pad by clicking its keys with the mouse. Each test builds a PadRig, types
 * digits through keys named "m_btn" plus the digit, and checks the pad's signals, its display
 * label and its clear and back keys. The rig emits the code length through the stub panel,
 * shortens the back key's hold time and shows the pad. Signal spies count complete, curCodeLength,
 * buttonPressed and cancelled. Other tests capture log lines or save a picture of the pad in the
 * current directory.
 */
#include "app/framework/Settings.h"
#include "screens/status/CodePad.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StubPageManager.h"
#include "tests/support/TestRegistry.h"

#include <QPushButton>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The pad with the settings object that holds the panel's code length.
struct PadRig
{
    // Members are built in declaration order, so the stub panel exists before settings takes its
    // address. The length is emitted in the body, after the pad exists too.
    explicit PadRig(int codeLength = 4)
        : settings(&panel.panel)
    {
        emit panel.panel.codeLengthChanged(codeLength);
        // A 20 ms hold lets backKeyRestsAfterCompletion see the back key return within
        // QTRY_VERIFY's polling.
        pad.setBackKeyHoldMs(20);
        pad.show();
    }

    // Finds a key by object name and returns null if the pad has no such child.
    QPushButton* key(const QString& name) const
    {
        return pad.findChild<QPushButton*>(name);
    }
    QLabel* display() const { return pad.findChild<QLabel*>("m_lblDisp"); }
    void type(const QString& digits) const
    {
        // One click per character, so every character must be a digit with a matching "m_btn" key.
        for (QChar digit : digits)
            QTest::mouseClick(key(QStringLiteral("m_btn") + digit), Qt::LeftButton);
    }

    StubPanel panel;
    Settings settings;
    CodePad pad;
};

} // namespace

class TestCodePad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void form();
    void lastDigitCompletesOnce_data();
    void lastDigitCompletesOnce();
    void display_data();
    void display();
    void promptShowsUntilFirstDigit();
    void clearKeyEmptiesThePad();
    void backClearsBeforeCancelling();
    void backKeyRestsAfterCompletion();
    void backKeyHiddenByPageStaysHidden();
    void disabledKeysLeaveBackUsable();
    void logsNoDigit();
    void picture();
};

void TestCodePad::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

void TestCodePad::form()
{
    PadRig rig;
    // The pad has a fixed name and size, and each digit key shows the last character of its name,
    // e.g. "m_btn7" shows "7".
    QCOMPARE(rig.pad.objectName(), QString("CodePadClass"));
    QCOMPARE(rig.pad.size(), QSize(547, 445));
    for (const char* name : {"m_btn1", "m_btn2", "m_btn3", "m_btn4", "m_btn5", "m_btn6",
                                "m_btn7", "m_btn8", "m_btn9", "m_btn0"})
        QCOMPARE(rig.key(name)->text(), QString(name).right(1));
    QCOMPARE(rig.key("m_btnCancel")->text(), QString("BACK"));
    QCOMPARE(rig.key("m_btnCancel")->metaObject()->className(), "CancelButton");
    QCOMPARE(rig.key("m_btnClear")->text(), QString("C"));
    QCOMPARE(rig.key("m_btn5")->metaObject()->className(), "SmallButton");
}

void TestCodePad::lastDigitCompletesOnce_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("code");

    // Each row types one digit past the length; the extra digit must be dropped, not start a new
    // code.
    QTest::newRow("four digits, a fifth ignored") << 4 << "12345" << "1234";
    QTest::newRow("six digits") << 6 << "9081726" << "908172";
    QTest::newRow("eight digits") << 8 << "000000009" << "00000000";
}

void TestCodePad::lastDigitCompletesOnce()
{
    QFETCH(int, length);
    QFETCH(QString, typed);
    QFETCH(QString, code);

    PadRig rig(length);
    QSignalSpy complete(&rig.pad, &CodePad::complete);
    QSignalSpy lengths(&rig.pad, &CodePad::curCodeLength);
    QSignalSpy pressed(&rig.pad, &CodePad::buttonPressed);

    // For length 6 and "9081726", "90817" must not complete; "26" then completes on the 2, and the
    // trailing 6 is dropped.
    rig.type(typed.left(length - 1));
    QCOMPARE(complete.count(), 0);
    rig.type(typed.mid(length - 1));
    QCOMPARE(complete.count(), 1);
    QCOMPARE(complete.at(0).at(0).toString(), code);
    QCOMPARE(complete.at(0).at(1).toInt(), length);
    QCOMPARE(rig.pad.code(), code);
    // Every key press counts as activity, even the ignored one.
    QCOMPARE(pressed.count(), typed.size());
    // curCodeLength fires once per accepted digit, 1 up to the length, and not for the dropped
    // extra digit.
    QList<int> expected;
    for (int n = 1; n <= length; ++n)
        expected << n;
    QList<int> seen;
    for (const QList<QVariant>& emitted : lengths)
        seen << emitted.at(0).toInt();
    QCOMPARE(seen, expected);
}

void TestCodePad::display_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QChar>("mask");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("font");

    // Any non-null mask shows stars. A null QChar shows the digits, and only that case with eight
    // digits uses the smaller 40px font.
    QTest::newRow("masked") << 4 << QChar('*') << "***" << "font: 45px;";
    QTest::newRow("other mask still shows stars") << 4 << QChar('#') << "***" << "font: 45px;";
    QTest::newRow("clear, four") << 4 << QChar() << "123" << "font: 45px;";
    QTest::newRow("clear, eight") << 8 << QChar() << "123" << "font: 40px;";
    QTest::newRow("masked, eight") << 8 << QChar('*') << "***" << "font: 45px;";
}

void TestCodePad::display()
{
    QFETCH(int, length);
    QFETCH(QChar, mask);
    QFETCH(QString, shown);
    QFETCH(QString, font);

    PadRig rig(length);
    rig.pad.passwordChar(mask);
    // clear() applies the font for the current mask and length, so the style sheet is checked
    // before and after typing.
    rig.pad.clear();
    QCOMPARE(rig.display()->styleSheet(), font);
    rig.type("123");
    QCOMPARE(rig.display()->text(), shown);
    QCOMPARE(rig.display()->styleSheet(), font);
}

void TestCodePad::promptShowsUntilFirstDigit()
{
    PadRig rig;
    // The prompt is shown as plain text, so its markup is not rendered. The first digit replaces
    // it and shows masked, since the rig sets no mask of its own.
    rig.pad.clear("<i>Code</i>");
    QCOMPARE(rig.display()->text(), QString("<i>Code</i>"));
    QCOMPARE(rig.display()->textFormat(), Qt::PlainText);
    rig.type("7");
    QCOMPARE(rig.display()->text(), QString("*"));
}

void TestCodePad::clearKeyEmptiesThePad()
{
    PadRig rig;
    QSignalSpy complete(&rig.pad, &CodePad::complete);
    QSignalSpy lengths(&rig.pad, &CodePad::curCodeLength);
    rig.type("12");
    QTest::mouseClick(rig.key("m_btnClear"), Qt::LeftButton);
    // The clear key reports length 0 and empties the display. Four new digits then complete once
    // with only those digits.
    QCOMPARE(lengths.last().at(0).toInt(), 0);
    QCOMPARE(rig.display()->text(), QString());
    rig.type("5678");
    QCOMPARE(complete.count(), 1);
    QCOMPARE(complete.at(0).at(0).toString(), QString("5678"));
}

void TestCodePad::backClearsBeforeCancelling()
{
    PadRig rig;
    rig.type("12");
    QStringList order;
    // The lambdas record the order of events. Back with digits typed first reports length 0, and
    // code() is already empty when cancelled fires.
    connect(&rig.pad, &CodePad::curCodeLength, this,
            [&](int n) { order << QStringLiteral("length %1").arg(n); });
    connect(&rig.pad, &CodePad::cancelled, this, [&] {
        order << QStringLiteral("cancelled, %1 digits").arg(rig.pad.code().size());
    });
    QTest::mouseClick(rig.key("m_btnCancel"), Qt::LeftButton);
    QCOMPARE(order, QStringList({"length 0", "cancelled, 0 digits"}));
}

void TestCodePad::backKeyRestsAfterCompletion()
{
    PadRig rig;
    QPushButton* back = rig.key("m_btnCancel");
    rig.type("1234");
    // Right after completion the back key is hidden, and it returns once the hold time passes.
    QVERIFY(back->isHidden());
    QTRY_VERIFY(!back->isHidden());
}

void TestCodePad::backKeyHiddenByPageStaysHidden()
{
    PadRig rig;
    // Once the page hides the back key, restoreBackButton after a completion leaves it hidden.
    rig.pad.showBackButton(false);
    rig.type("1234");
    rig.pad.restoreBackButton();
    QVERIFY(rig.key("m_btnCancel")->isHidden());
}

void TestCodePad::disabledKeysLeaveBackUsable()
{
    PadRig rig;
    QSignalSpy complete(&rig.pad, &CodePad::complete);
    QSignalSpy cancelled(&rig.pad, &CodePad::cancelled);
    // With the keys disabled, neither the digits nor clear count, but back stays enabled and still
    // cancels. After enabling them again, four digits complete exactly once.
    rig.pad.setCodepadButton(false);
    rig.type("1234");
    QTest::mouseClick(rig.key("m_btnClear"), Qt::LeftButton);
    QCOMPARE(complete.count(), 0);
    QVERIFY(rig.key("m_btnCancel")->isEnabled());
    QTest::mouseClick(rig.key("m_btnCancel"), Qt::LeftButton);
    QCOMPARE(cancelled.count(), 1);

    rig.pad.setCodepadButton(true);
    rig.type("1234");
    QCOMPARE(complete.count(), 1);
}

void TestCodePad::logsNoDigit()
{
    // The rule enables the screens debug category so the pad's debug lines are captured.
    LogCapture log("screens.debug=true");
    PadRig rig(4);
    rig.type("9898");
    QVERIFY(!log.matching("emit complete() len: 4").isEmpty());
    // The pad's own lines ("CodePad::", not the test's folder, which other
    // lines may name) hold lengths (1 to 4) only, no digit typed; no line
    // anywhere holds the code.
    const QString own = log.matching("CodePad::").join('\n');
    // The typed digits are only 8 and 9, and the lengths 1 to 4 hold neither, so any 8 or 9 here
    // would be a typed digit.
    QVERIFY2(!own.contains('8') && !own.contains('9'), qPrintable(own));
    const QStringList withCode = log.matching("9898");
    QVERIFY2(withCode.isEmpty(), qPrintable(withCode.join('\n')));
}

void TestCodePad::picture()
{
    KeypadLook look;
    PadRig rig;
    rig.type("12");
    // Saves CodePad.png with two digits typed, while the KeypadLook object is alive.
    QVERIFY(keypadPicture(&rig.pad).save(QDir::current().filePath("CodePad.png")));
}

KEYPAD_TEST_MAIN(TestCodePad)
#include "tst_CodePad.moc"
