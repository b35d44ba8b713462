/*
 * Exercises the remote reset page's digit pad. The prompt shows the reset code, and the typed
 * digits are handed out through codeDigitComplete as soon as as many have been typed as the code
 * has. A five-digit reply gets a trailing 0. Clear empties the entry, and with no reset code
 * nothing is handed out and every key is logged. The rig connects the signal before the page is
 * shown, so every reply lands in sent.
 */
#include "screens/programming/RemoteResetPage.h"
#include "tests/screens/programming/UserFunctionsRig.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestRegistry.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

struct RemoteResetPageRig
{
    // A null code means setResetCode is never called, which is the case noResetCodeNoReply tests.
    explicit RemoteResetPageRig(const QString& code)
        : page(new RemoteResetPage(&manager, &manager))
    {
        // Each reply is appended to sent in the order it was handed out.
        QObject::connect(page, &RemoteResetPage::codeDigitComplete, [this](QString& code) { sent << code; });
        manager.show();
        if (!code.isNull())
            page->setResetCode(code);
        manager.showPage(page);
    }

    QString display() const { return page->findChild<QLabel*>("m_lblDisp")->text(); }
    void type(const QString& digits)
    {
        // Each character names its key as m_btn followed by the digit, so only digits can be
        // typed.
        for (QChar digit : digits)
            QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("m_btn") + digit), Qt::LeftButton);
    }

    UserFunctionsManager manager;
    RemoteResetPage* page;
    QStringList sent;   // the replies handed over
};

} // namespace

class TestRemoteResetPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void promptShowsTheResetCode();
    void replies_data();
    void replies();
    void clearEmptiesTheEntry();
    void noResetCodeNoReply();
    void onlyTheDigitPad();
};

void TestRemoteResetPage::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

void TestRemoteResetPage::promptShowsTheResetCode()
{
    RemoteResetPageRig rig(QStringLiteral("12345"));
    QCOMPARE(rig.page->objectName(), QStringLiteral("RemoteResetPage"));
    auto* prompt = rig.page->findChild<QLabel*>("m_lblTxt");
    QCOMPARE(prompt->text(), QStringLiteral("Remote Reset\nRequired\n\nCode 12345"));
    QCOMPARE(prompt->textFormat(), Qt::PlainText);
    // The digit count follows the code's length: five for "12345".
    QCOMPARE(rig.page->digitCount(), 5);
}

void TestRemoteResetPage::replies_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("shown");

    QTest::newRow("4 digits as typed") << "1234" << "4321" << QStringList{"4321"} << "4321";
    // Whole bytes for the panel: one 0 more; the display keeps the typed five.
    QTest::newRow("5 digits and a 0") << "12345" << "54321" << QStringList{"543210"} << "54321";
    // With a four-digit code, "4321" completes and is handed out. The 9 starts a new entry, so
    // only "9" is shown.
    QTest::newRow("a fifth digit starts again") << "1234" << "43219" << QStringList{"4321"} << "9";
    // Eight digits against a four-digit code give two replies.
    QTest::newRow("a new entry completes too") << "1234" << "43215678" << QStringList{"4321", "5678"} << "5678";
    QTest::newRow("not complete yet") << "12345" << "543" << QStringList() << "543";
}

void TestRemoteResetPage::replies()
{
    QFETCH(QString, code);
    QFETCH(QString, typed);
    QFETCH(QStringList, sent);
    QFETCH(QString, shown);

    RemoteResetPageRig rig(code);
    // Debug logging is on, so the check below would catch a reply written at debug level.
    LogCapture log(QStringLiteral("screens.debug=true"));
    rig.type(typed);
    QCOMPARE(rig.sent, sent);
    QCOMPARE(rig.display(), shown);
    // The reply itself never reaches the log.
    for (const QString& reply : sent)
        QVERIFY(log.matching(reply).isEmpty());
}

void TestRemoteResetPage::clearEmptiesTheEntry()
{
    RemoteResetPageRig rig(QStringLiteral("1234"));
    rig.type("12");
    QTest::mouseClick(rig.page->findChild<QPushButton*>("m_btnClear"), Qt::LeftButton);
    // Clear empties the display without handing anything out, and the next four digits make a
    // fresh reply.
    QCOMPARE(rig.display(), QString());
    QVERIFY(rig.sent.isEmpty());
    rig.type("5678");
    QCOMPARE(rig.sent, QStringList{"5678"});
}

void TestRemoteResetPage::noResetCodeNoReply()
{
    RemoteResetPageRig rig{QString()};
    LogCapture log(QStringLiteral("screens.debug=false"));
    rig.type("1234");
    QVERIFY(rig.sent.isEmpty());
    QCOMPARE(rig.display(), QString());
    // Each of the four keys logs once that there is no reset code, so the count is 4.
    QCOMPARE(log.matching(QStringLiteral("no reset code")).size(), 4);
}

void TestRemoteResetPage::onlyTheDigitPad()
{
    RemoteResetPageRig rig(QStringLiteral("1234"));
    QVERIFY(rig.page->findChild<QPushButton*>("m_btnSave")->isHidden());
    QVERIFY(!rig.page->findChild<QPushButton*>("m_btnSave")->isEnabled());
    QVERIFY(rig.page->findChild<QPushButton*>("m_btnCancel")->isHidden());
    // Every key beeps (keep-alive, home timer, key tone).
    const int before = rig.manager.beeps;
    rig.type("1");
    QTest::mouseClick(rig.page->findChild<QPushButton*>("m_btnClear"), Qt::LeftButton);
    // The digit key and Clear each add one beep, so the count is before plus 2.
    QCOMPARE(rig.manager.beeps, before + 2);
}

KEYPAD_TEST_MAIN(TestRemoteResetPage)
#include "tst_RemoteResetPage.moc"
