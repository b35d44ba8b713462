/*
 * Tests the virtual keypad page: how panel display bytes decode to text, how display and cursor
 * updates land on its two text lines, which code each key sends, and how the page sets return-home
 * timeouts and enters and leaves keypad mode. KeypadRig builds a stub page manager with a home
 * page and the page under test. It raises the panel's lcdUpdate and lcdCursorUpdate signals the
 * way panel traffic would, and reads back the messages written to the lower link. KeypadManager
 * records every timeout passed to setHomeTimeout so tests can compare the sequence. formatAt and
 * marked read per-character formats to find the cursor's mark.
 */
#include "kivo/VirtualKeypadSet.h"
#include "screens/status/DisplayText.h"
#include "screens/status/VirtualKeypadPage.h"
#include "app/commands/GeneralCmd.h"
#include "secpanel/CurPartition.h"
#include "tests/support/Hex.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PanelMessage.h"
#include "tests/support/StubPageManager.h"
#include "tests/support/TestRegistry.h"

#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

namespace {

// A page manager whose return-home time-outs the test reads.
class KeypadManager : public StubPageManager
{
public:
    // Every value passed to setHomeTimeout, in call order; tests clear it just before the step
    // whose timeouts they compare.
    QList<int> timeouts;

    void setHomeTimeout(int ms) override
    {
        timeouts << ms;
        // Forwards to PageManager's own implementation after recording, so the page manager still
        // acts on the timeout.
        PageManager::setHomeTimeout(ms);
    }
};

// Owns the manager, a home page and the keypad page; the manager is declared first, so it is built
// before both pages that take its address and destroyed after them.
struct KeypadRig
{
    // Registers the keypad page but shows home, so each test starts off the keypad page and calls
    // showPage itself when it needs the page current.
    KeypadRig()
        : home(&manager, nullptr, true)
        , page(&manager, nullptr)
    {
        home.setObjectName("HomePage");
        manager.addPage(&page);
        manager.showPage(&home);
    }

    QTextEdit* line(int n) const { return page.displayLine(n); }
    // What the panel's display command does, through the panel's signal.
    void display(int line, const QByteArray& bytes, quint32 type = 0, int col = 0)
    {
        QByteArray text = bytes;
        // Type defaults to 0, the only type that changes the text; col defaults to 0, and
        // displayUpdates shows that any column still replaces the whole line.
        emit manager.rig.panel.lcdUpdate(type, line, col, text);
    }
    // Encodes the text two bytes per character, so "Menu" becomes 8 bytes.
    void display(int line, const QString& text) { display(line, utf16(text)); }
    // Type is one of the page's SteadyCursor, BlinkingCursor or NoCursor values; line and col
    // choose the cell.
    void cursor(int type, int line, int col) { emit manager.rig.panel.lcdCursorUpdate(type, line, col); }
    QPushButton* key(const char* name) const { return page.findChild<QPushButton*>(name); }
    // Key presses the keypad sent, by their code.
    QList<int> keysSent() const
    {
        // Walks every message written to the lower link, keeps only key-press commands and takes
        // each one's last byte as the key code, in the order sent.
        QList<int> codes;
        for (const QByteArray& message : manager.rig.lower.written) {
            if (PanelMessage::commandOf(message) == kivo::VirtualKeypadSet::KeyPressCommand)
                codes << quint8(message.back());
        }
        return codes;
    }

    // Big-endian UTF-16, high byte first: "A" gives 00 41. A character outside the basic plane is
    // two QChar units, so it adds four bytes.
    static QByteArray utf16(const QString& text)
    {
        QByteArray bytes;
        for (QChar c : text) {
            bytes.append(char(c.unicode() >> 8));
            bytes.append(char(c.unicode() & 0xFF));
        }
        return bytes;
    }

    // Declared before home and page on purpose; see the struct comment on construction order.
    KeypadManager manager;
    Page home;
    VirtualKeypadPage page;
};

// The format of the character at column col of a display line.
QTextCharFormat formatAt(QTextEdit* edit, int col)
{
    // A QTextCursor reports the format of the character before its position, so position col + 1
    // gives the character at col: col 3 reads the fourth character.
    QTextCursor cursor(edit->document());
    cursor.setPosition(col + 1);
    return cursor.charFormat();
}

bool marked(QTextEdit* edit)
{
    // True if any character of the line is underlined, which is how the tests detect any cursor
    // mark; an empty line is never marked.
    for (int col = 0; col < edit->toPlainText().size(); ++col) {
        if (formatAt(edit, col).fontUnderline())
            return true;
    }
    return false;
}

} // namespace

// Each slot builds its own KeypadRig, so no page or timer state carries over between tests.
class TestVirtualKeypadPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void displayTextDecodes_data();
    void displayTextDecodes();
    void displayUpdates_data();
    void displayUpdates();
    void steadyCursorIsAnUnderline();
    void blinkingCursorTogglesWithTheTimer();
    void newCursorClearsTheOtherLine();
    void cursorOffTheDisplayIsIgnored_data();
    void cursorOffTheDisplayIsIgnored();
    void cursorAfterTheTextClearsAndMarksNothing_data();
    void cursorAfterTheTextClearsAndMarksNothing();
    void everyKeySendsItsCode();
    void keysGiveNoToneAndNoKeypadKeepAlive();
    void homeTimeoutAfterAKey_data();
    void homeTimeoutAfterAKey();
    void leadInAndOutOnlyInKeypadMode();
    void interactiveServiceTimeout();
    void enteringSetsTheModeAndLeavingSwitchesTheKeypadOff_data();
    void enteringSetsTheModeAndLeavingSwitchesTheKeypadOff();
    void leavingStopsTheBlink();
    void backButtonFollowsTheMainPage();
    void noLogLineCarriesKeysOrDisplayText();
    void picture();
};

void TestVirtualKeypadPage::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

// Rows cover empty input, a lone trailing byte that is dropped, byte order, and control characters
// turned into blanks.
void TestVirtualKeypadPage::displayTextDecodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("nothing") << QByteArray() << QString();
    QTest::newRow("one byte") << hex("41") << QString();
    QTest::newRow("one character") << hex("0041") << QStringLiteral("A");
    QTest::newRow("most significant byte first") << hex("00E9 4E2D") << QStringLiteral("\u00E9\u4E2D");
    QTest::newRow("odd count: whole characters") << hex("0041 0042 00") << QStringLiteral("AB");
    // Each code below 0x20 becomes a space, and 0020 stays a space, giving "A B" followed by four
    // spaces: seven characters from seven pairs.
    QTest::newRow("control characters blank") << hex("0041 000A 0042 000D 0000 001F 0020")
                                              << QStringLiteral("A B    ");
    // A full line of 32 bytes decodes to 16 characters.
    QTest::newRow("32 bytes, 16 characters") << KeypadRig::utf16(QStringLiteral("Enter Your Code!"))
                                             << QStringLiteral("Enter Your Code!");
}

void TestVirtualKeypadPage::displayTextDecodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(DisplayText::decode(bytes), text);
}

// warned is true only for line numbers outside 1 and 2; a type-1 update is dropped without the
// "ignored" log line.
void TestVirtualKeypadPage::displayUpdates_data()
{
    QTest::addColumn<quint32>("type");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("line1");
    QTest::addColumn<QString>("line2");
    QTest::addColumn<bool>("warned");

    QTest::newRow("line 1") << 0u << 1 << 0 << "New Text" << "Second Line" << false;
    QTest::newRow("line 2 column 5 replaces the whole line") << 0u << 2 << 5 << "First Line" << "New Text" << false;
    QTest::newRow("type 1 ignored") << 1u << 1 << 0 << "First Line" << "Second Line" << false;
    QTest::newRow("line 0 ignored") << 0u << 0 << 0 << "First Line" << "Second Line" << true;
    QTest::newRow("line 3 ignored") << 0u << 3 << 0 << "First Line" << "Second Line" << true;
}

void TestVirtualKeypadPage::displayUpdates()
{
    QFETCH(quint32, type);
    QFETCH(int, line);
    QFETCH(int, col);
    QFETCH(QString, line1);
    QFETCH(QString, line2);
    QFETCH(bool, warned);

    KeypadRig rig;
    rig.display(1, QStringLiteral("First Line"));
    rig.display(2, QStringLiteral("Second Line"));
    // Capturing starts after the setup lines, so only the update under test can produce an
    // "ignored" match.
    LogCapture log(QStringLiteral("*.debug=false"));
    rig.display(line, KeypadRig::utf16(QStringLiteral("New Text")), type, col);
    QCOMPARE(rig.line(1)->toPlainText(), line1);
    QCOMPARE(rig.line(2)->toPlainText(), line2);
    QCOMPARE(!log.matching(QStringLiteral("ignored")).isEmpty(), warned);
    // The displayed text itself never reaches the log.
    QVERIFY(log.matching(QStringLiteral("New Text")).isEmpty());
    // The lines show text as text.
    QVERIFY(!rig.line(1)->acceptRichText());
    QVERIFY(rig.line(1)->isReadOnly());
    QCOMPARE(rig.line(1)->textInteractionFlags(), Qt::NoTextInteraction);
}

void TestVirtualKeypadPage::steadyCursorIsAnUnderline()
{
    KeypadRig rig;
    rig.display(1, QStringLiteral("Enter Your Code"));
    // A steady cursor underlines only column 3, with no background, and starts no blink timer.
    rig.cursor(VirtualKeypadPage::SteadyCursor, 1, 3);
    QVERIFY(formatAt(rig.line(1), 3).fontUnderline());
    QCOMPARE(formatAt(rig.line(1), 3).background().style(), Qt::NoBrush);
    QVERIFY(!formatAt(rig.line(1), 2).fontUnderline());
    QVERIFY(!formatAt(rig.line(1), 4).fontUnderline());
    QVERIFY(!rig.page.blinkTimer()->isActive());

    // New text on the line takes the mark away.
    rig.display(1, QStringLiteral("Enter Your Code"));
    QVERIFY(!marked(rig.line(1)));
}

void TestVirtualKeypadPage::blinkingCursorTogglesWithTheTimer()
{
    KeypadRig rig;
    rig.display(2, QStringLiteral("****"));
    // A blinking cursor starts the timer at CursorBlinkMs and begins in the off phase.
    rig.cursor(VirtualKeypadPage::BlinkingCursor, 2, 0);
    QVERIFY(rig.page.blinkTimer()->isActive());
    QCOMPARE(rig.page.blinkTimer()->interval(), VirtualKeypadPage::CursorBlinkMs);

    // Off phase: underlined only; on phase: black and bold as well.
    QVERIFY(!rig.page.blinkOn());
    QVERIFY(formatAt(rig.line(2), 0).fontUnderline());
    QCOMPARE(formatAt(rig.line(2), 0).background().style(), Qt::NoBrush);
    // Calls the timer's slot directly instead of waiting; each call flips the phase.
    rig.page.cursorBlinkTimeout();
    QVERIFY(rig.page.blinkOn());
    QVERIFY(formatAt(rig.line(2), 0).fontUnderline());
    QCOMPARE(formatAt(rig.line(2), 0).background().color(), QColor(Qt::black));
    QCOMPARE(formatAt(rig.line(2), 0).fontWeight(), 63);
    rig.page.cursorBlinkTimeout();
    QVERIFY(formatAt(rig.line(2), 0).fontUnderline());
    QCOMPARE(formatAt(rig.line(2), 0).background().style(), Qt::NoBrush);
    QVERIFY(formatAt(rig.line(2), 0).fontWeight() != 63);

    // Type 0 stops the blinking and clears every mark, whatever line it names.
    rig.page.cursorBlinkTimeout();
    rig.cursor(VirtualKeypadPage::NoCursor, 0, 0);
    QVERIFY(!rig.page.blinkTimer()->isActive());
    QVERIFY(!marked(rig.line(1)));
    QVERIFY(!marked(rig.line(2)));
    QCOMPARE(formatAt(rig.line(2), 0).background().style(), Qt::NoBrush);

    // A later tick draws nothing.
    rig.page.cursorBlinkTimeout();
    QVERIFY(!marked(rig.line(2)));
}

void TestVirtualKeypadPage::newCursorClearsTheOtherLine()
{
    KeypadRig rig;
    rig.display(1, QStringLiteral("Enter Your Code"));
    rig.display(2, QStringLiteral("**  "));
    rig.cursor(VirtualKeypadPage::BlinkingCursor, 2, 2);
    rig.page.cursorBlinkTimeout();
    QVERIFY(marked(rig.line(2)));

    // A cursor on another line stops the blink and clears the old cell's underline and background.
    rig.cursor(VirtualKeypadPage::SteadyCursor, 1, 0);
    QVERIFY(!rig.page.blinkTimer()->isActive());
    QVERIFY(!marked(rig.line(2)));
    QCOMPARE(formatAt(rig.line(2), 2).background().style(), Qt::NoBrush);
    QVERIFY(formatAt(rig.line(1), 0).fontUnderline());
}

void TestVirtualKeypadPage::cursorOffTheDisplayIsIgnored_data()
{
    QTest::addColumn<int>("line");

    QTest::newRow("line 0") << 0;
    QTest::newRow("line 3") << 3;
}

void TestVirtualKeypadPage::cursorOffTheDisplayIsIgnored()
{
    QFETCH(int, line);

    KeypadRig rig;
    rig.display(1, QStringLiteral("Menu"));
    rig.display(2, QStringLiteral("Item"));
    rig.cursor(VirtualKeypadPage::SteadyCursor, 1, 1);
    LogCapture log(QStringLiteral("*.debug=false"));
    // A line outside 1 and 2 is logged once as ignored, without the line's text, and leaves the
    // earlier steady cursor where it was.
    rig.cursor(VirtualKeypadPage::BlinkingCursor, line, 0);
    QCOMPARE(log.matching(QStringLiteral("ignored")).size(), 1);
    QVERIFY(log.matching(QStringLiteral("Menu")).isEmpty());
    // Nothing changed: the earlier cursor stays, nothing blinks.
    QVERIFY(formatAt(rig.line(1), 1).fontUnderline());
    QVERIFY(!rig.page.blinkTimer()->isActive());
    QCOMPARE(rig.line(1)->toPlainText(), QStringLiteral("Menu"));
    QCOMPARE(rig.line(2)->toPlainText(), QStringLiteral("Item"));
}

void TestVirtualKeypadPage::cursorAfterTheTextClearsAndMarksNothing_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("col");

    QTest::newRow("steady, just after the text") << int(VirtualKeypadPage::SteadyCursor) << 1;
    QTest::newRow("blinking, just after the text") << int(VirtualKeypadPage::BlinkingCursor) << 1;
    QTest::newRow("steady, far past the text") << int(VirtualKeypadPage::SteadyCursor) << 200;
}

// A display update of fewer than 32 bytes leaves the line short, and the
// cursor may stand just after its text. The old mark goes, also from the
// other line, and no cell is marked, in any blink phase.
void TestVirtualKeypadPage::cursorAfterTheTextClearsAndMarksNothing()
{
    QFETCH(int, type);
    QFETCH(int, col);

    KeypadRig rig;
    rig.display(1, QStringLiteral("ABCD"));
    rig.display(2, QStringLiteral("1"));
    rig.cursor(VirtualKeypadPage::BlinkingCursor, 1, 2);
    rig.page.cursorBlinkTimeout();
    QVERIFY(formatAt(rig.line(1), 2).fontUnderline());

    rig.cursor(type, 2, col);
    QVERIFY(!marked(rig.line(1)));
    QCOMPARE(formatAt(rig.line(1), 2).background().style(), Qt::NoBrush);
    QVERIFY(!marked(rig.line(2)));
    // A blinking cursor still runs the timer though no cell is marked; the two ticks below cover
    // both phases.
    QCOMPARE(rig.page.blinkTimer()->isActive(), type == VirtualKeypadPage::BlinkingCursor);
    rig.page.cursorBlinkTimeout();
    rig.page.cursorBlinkTimeout();
    QVERIFY(!marked(rig.line(1)));
    QVERIFY(!marked(rig.line(2)));
    QCOMPARE(rig.line(1)->toPlainText(), QStringLiteral("ABCD"));
    QCOMPARE(rig.line(2)->toPlainText(), QStringLiteral("1"));
}

void TestVirtualKeypadPage::everyKeySendsItsCode()
{
    KeypadRig rig;
    // Digits map to themselves, * to 10, # to 11, F1 to F5 to 15 through 19, Right to 20 and Left
    // to 21.
    const QList<QPair<const char*, int>> keys = {
        {"m_btn1", 1}, {"m_btn2", 2}, {"m_btn3", 3}, {"m_btn4", 4}, {"m_btn5", 5}, {"m_btn6", 6},
        {"m_btn7", 7}, {"m_btn8", 8}, {"m_btn9", 9}, {"m_btn0", 0}, {"m_btnAsterix", 10},
        {"m_btnPound", 11}, {"m_btnF1", 15}, {"m_btnF2", 16}, {"m_btnF3", 17}, {"m_btnF4", 18},
        {"m_btnF5", 19}, {"m_btnRight", 20}, {"m_btnLeft", 21},
    };
    QList<int> expected;
    for (const auto& key : keys) {
        QCOMPARE(rig.page.keyCode(rig.key(key.first)), key.second);
        // click() works on the hidden page, so the codes are checked without showing it.
        rig.key(key.first)->click();
        expected << key.second;
    }
    // QTRY because the messages reach the lower link asynchronously.
    QTRY_COMPARE(rig.keysSent(), expected);
    // Each went as 0F01 00 <number 0> <key>, without waiting for an answer.
    QCOMPARE(rig.manager.rig.lower.written.first(), hex("0F01 00 0100 01"));
    // The function keys are there but never shown.
    QVERIFY(rig.page.findChild<QWidget*>("m_grpFunc")->isHidden());
    // No alert is raised, since no answer to a key press is awaited.
    QVERIFY(rig.manager.alerts.isEmpty());
}

void TestVirtualKeypadPage::keysGiveNoToneAndNoKeypadKeepAlive()
{
    KeypadRig rig;
    // The page is made current first, so the check covers keys pressed on a shown keypad page.
    rig.manager.showPage(&rig.page);
    QTest::mouseClick(rig.key("m_btn7"), Qt::LeftButton);
    QTRY_COMPARE(rig.keysSent(), QList<int>{7});
    QCOMPARE(rig.manager.beeps, 0);
    // Waits until no general command is left pending from the press.
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
}

void TestVirtualKeypadPage::homeTimeoutAfterAKey_data()
{
    QTest::addColumn<bool>("service");
    QTest::addColumn<bool>("installerLeadIn");
    QTest::addColumn<QList<int>>("timeouts");

    // In interactive service a key restarts the service timeout.
    QTest::newRow("interactive service") << true << false << QList<int>{VirtualKeypadPage::ServiceTimeoutMs};
    // During installer programming a key sets no timeout at all.
    QTest::newRow("installer programming: keys leave it off") << false << true << QList<int>{};
    // Otherwise a key restarts PageTimeoutMs.
    QTest::newRow("otherwise") << false << false << QList<int>{VirtualKeypadPage::PageTimeoutMs};
}

void TestVirtualKeypadPage::homeTimeoutAfterAKey()
{
    QFETCH(bool, service);
    QFETCH(bool, installerLeadIn);
    QFETCH(QList<int>, timeouts);

    KeypadRig rig;
    // Keypad mode is set first; leadInAndOutOnlyInKeypadMode shows that lead-in signals are
    // ignored outside it.
    rig.manager.modes()->setVkMode(true);
    if (service)
        emit rig.manager.rig.panel.interactiveServiceNotification(false);
    if (installerLeadIn) {
        // The installer lead-in sets a timeout of -1 and installer mode; after this, key presses
        // add nothing to timeouts.
        emit rig.manager.curPartition()->leadInChanged(VirtualKeypadPage::InstallerMode);
        QCOMPARE(rig.manager.timeouts.last(), -1);
        QVERIFY(rig.manager.installerMode());
    }
    rig.manager.timeouts.clear();
    QTest::mouseClick(rig.key("m_btn1"), Qt::LeftButton);
    QCOMPARE(rig.manager.timeouts, timeouts);

    if (installerLeadIn) {
        // After the lead-out the keys restart the 30 s again.
        emit rig.manager.curPartition()->leadOutChanged(VirtualKeypadPage::InstallerMode);
        QVERIFY(!rig.manager.installerMode());
        QCOMPARE(rig.manager.timeouts.last(), VirtualKeypadPage::PageTimeoutMs);
        rig.manager.timeouts.clear();
        QTest::mouseClick(rig.key("m_btn1"), Qt::LeftButton);
        QCOMPARE(rig.manager.timeouts, QList<int>{VirtualKeypadPage::PageTimeoutMs});
    }
    QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
}

void TestVirtualKeypadPage::leadInAndOutOnlyInKeypadMode()
{
    KeypadRig rig;
    secpanel::Partition* partition = rig.manager.curPartition();
    // Outside keypad mode, lead-ins 0 to 2 and the user-activity lead-in change no mode and set no
    // timeout.
    for (int mode : {0, 1, 2})
        emit partition->leadInChanged(mode);
    emit rig.manager.rig.panel.userActivityLeadIn();
    QVERIFY(!rig.manager.installerMode());
    QVERIFY(!rig.manager.userMode());
    QVERIFY(rig.manager.timeouts.isEmpty());

    rig.manager.modes()->setVkMode(true);
    // In keypad mode, lead-ins 1 and 2 turn user mode on and 3 does not; each lead-out turns it
    // off again.
    for (int mode : {1, 2, 3}) {
        emit partition->leadInChanged(mode);
        QCOMPARE(rig.manager.userMode(), mode != 3);
        emit partition->leadOutChanged(mode);
        QVERIFY(!rig.manager.userMode());
    }
    emit rig.manager.rig.panel.userActivityLeadIn();
    QVERIFY(rig.manager.userMode());
    emit rig.manager.rig.panel.userActivityLeadout();
    QVERIFY(!rig.manager.userMode());
    QVERIFY(!rig.manager.installerMode());
    QVERIFY(rig.manager.timeouts.isEmpty());
}

void TestVirtualKeypadPage::interactiveServiceTimeout()
{
    KeypadRig rig;
    // A notification of false starts interactive service with ServiceTimeoutMs; true ends it and
    // restores PageTimeoutMs.
    emit rig.manager.rig.panel.interactiveServiceNotification(false);
    QCOMPARE(rig.manager.timeouts.last(), VirtualKeypadPage::ServiceTimeoutMs);
    QVERIFY(rig.page.interactiveService());
    emit rig.manager.rig.panel.interactiveServiceNotification(true);
    QCOMPARE(rig.manager.timeouts.last(), VirtualKeypadPage::PageTimeoutMs);
    QVERIFY(!rig.page.interactiveService());
}

void TestVirtualKeypadPage::enteringSetsTheModeAndLeavingSwitchesTheKeypadOff_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("modeLeft");
    QTest::addColumn<QString>("alert");

    // Result 0 is the panel's acceptance; the nonzero result of the next row is a refusal that
    // must raise the alert.
    QTest::newRow("panel switches it off") << 0 << true << QString();
    QTest::newRow("panel refuses") << 24 << false << QStringLiteral("Failed to Exit Keypad Mode");
}

void TestVirtualKeypadPage::enteringSetsTheModeAndLeavingSwitchesTheKeypadOff()
{
    QFETCH(int, result);
    QFETCH(bool, modeLeft);
    QFETCH(QString, alert);

    KeypadRig rig;
    // Showing the page emits inVKMode(true) exactly once.
    QSignalSpy mode(&rig.page, &VirtualKeypadPage::inVKMode);
    rig.manager.showPage(&rig.page);
    QCOMPARE(mode.count(), 1);
    QCOMPARE(mode.first().first().toBool(), true);
    rig.manager.modes()->setVkMode(true);
    rig.manager.setUserMode(true);

    // Close takes the page out of the history at once, but inVKMode(false) waits for the panel's
    // answer.
    QTest::mouseClick(rig.key("m_btnClose"), Qt::LeftButton);
    QVERIFY(!rig.manager.isInHistory(&rig.page));
    // Still in the mode until the panel has answered.
    QCOMPARE(mode.count(), 1);
    // Exactly one request is written; its first two bytes and everything from the fourth byte on
    // are compared, and the third is left unchecked.
    QTRY_COMPARE(rig.manager.rig.lower.written.size(), 1);
    QCOMPARE(rig.manager.rig.lower.written.first().left(2), hex("0F00"));
    QCOMPARE(rig.manager.rig.lower.written.first().mid(3), hex("0100 0100 00"));
    rig.manager.timeouts.clear();
    // The answer carries the request's last sequence number so it is matched to that request.
    rig.manager.rig.lower.inject(PanelMessage::commandResponse(rig.manager.rig.lower.lastSequence(), result));

    if (modeLeft) {
        // On acceptance inVKMode(false) follows, user mode ends and PageTimeoutMs is set once.
        QTRY_COMPARE(mode.count(), 2);
        QCOMPARE(mode.last().first().toBool(), false);
        QVERIFY(!rig.manager.userMode());
        QCOMPARE(rig.manager.timeouts, QList<int>{VirtualKeypadPage::PageTimeoutMs});
    } else {
        QTRY_COMPARE(rig.manager.alerts, QStringList{alert});
        // Processes pending events so that a late inVKMode emission would be counted before the
        // check.
        QCoreApplication::processEvents();
        QCOMPARE(mode.count(), 1);
        QVERIFY(rig.manager.userMode());
    }
}

// A blinking cursor left on the display when the page goes must not keep
// redrawing the hidden display until the next visit.
void TestVirtualKeypadPage::leavingStopsTheBlink()
{
    KeypadRig rig;
    // The page's object name is checked alongside the blink.
    QCOMPARE(rig.page.objectName(), QStringLiteral("VirtualKeypadClass"));
    rig.manager.showPage(&rig.page);
    rig.display(2, QStringLiteral("****"));
    rig.cursor(VirtualKeypadPage::BlinkingCursor, 2, 1);
    QVERIFY(rig.page.blinkTimer()->isActive());
    // Going home removes the page from the history and must also stop its blink timer.
    rig.manager.goHome();
    QVERIFY(!rig.manager.isInHistory(&rig.page));
    QVERIFY(!rig.page.blinkTimer()->isActive());
}

void TestVirtualKeypadPage::backButtonFollowsTheMainPage()
{
    KeypadRig rig;
    // As the main page connects it.
    QObject::connect(&rig.manager, &PageManager::vkShowBackButton, &rig.page, &VirtualKeypadPage::vkShowBackButton);
    rig.manager.showPage(&rig.page);
    emit rig.manager.vkShowBackButton(false);
    QVERIFY(rig.key("m_btnClose")->isHidden());
    emit rig.manager.vkShowBackButton(true);
    QVERIFY(!rig.key("m_btnClose")->isHidden());
}

void TestVirtualKeypadPage::noLogLineCarriesKeysOrDisplayText()
{
    KeypadRig rig;
    // Debug logging is switched on, so debug lines are checked too.
    LogCapture log(QStringLiteral("*.debug=true"));
    // The display text arrives as the panel sends it, through the
    // protocol stack.
    rig.manager.rig.lower.inject(hex("0F02 0100 0100 0100 02 00 12 00") + KeypadRig::utf16(QStringLiteral("Code 4711")));
    QCOMPARE(rig.line(2)->toPlainText(), QStringLiteral("Code 4711"));
    for (const char* key : {"m_btn4", "m_btn7", "m_btn1", "m_btn1"})
        QTest::mouseClick(rig.key(key), Qt::LeftButton);
    QTRY_COMPARE(rig.keysSent(), (QList<int>{4, 7, 1, 1}));

    QVERIFY(!log.lines().isEmpty());
    // Also searches for the hex dump of the UTF-16 bytes of "4711", space-separated as toHex(' ')
    // writes it, matched case-insensitively.
    const QString text = KeypadRig::utf16(QStringLiteral("4711")).toHex(' ');
    for (const QString& line : log.lines()) {
        QVERIFY2(!line.contains(QStringLiteral("4711")), qPrintable(line));
        QVERIFY2(!line.contains(text, Qt::CaseInsensitive), qPrintable(line));
        // No "Key value:" followed by a digit, so no pressed key's value appears in the log.
        QVERIFY2(!line.contains(QRegularExpression(QStringLiteral("Key value: *\\d"))), qPrintable(line));
    }
}

void TestVirtualKeypadPage::picture()
{
    KeypadLook look;
    KeypadRig rig;
    // The blinking cursor is set in its on phase at 688 by 480, and the image is saved to the
    // working directory.
    rig.page.resize(688, 480);
    rig.display(1, QStringLiteral("Enter Your Code"));
    rig.display(2, QStringLiteral("***             "));
    rig.cursor(VirtualKeypadPage::BlinkingCursor, 2, 3);
    rig.page.cursorBlinkTimeout();
    QVERIFY(rig.page.blinkOn());
    QVERIFY(keypadPicture(&rig.page).save(QDir::current().filePath("VirtualKeypadPage-cursor.png")));
}

KEYPAD_TEST_MAIN(TestVirtualKeypadPage)
#include "tst_VirtualKeypadPage.moc"
