#include "app/framework/LargeButton.h"
#include "app/framework/Settings.h"
#include "app/framework/StatusPage.h"
#include "screens/programming/PhoneEditPage.h"
#include "screens/programming/SmsProgPage.h"
#include "tests/screens/programming/UserFunctionsRig.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/TestRegistry.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

struct SmsProgPageRig
{
    SmsProgPageRig()
        : settings(&manager.rig.panel)
        , page(new SmsProgPage(&manager, &manager))
    {
        manager.show();
        manager.answerCancels();
        // The list belongs to user functions, entered at the panel.
        manager.partition().functions.setState(secpanel::Activity::Entered);
    }

    ModelRequests& requests() { return manager.requests(); }
    // Enters the page and answers the nine reads with numbers.
    void open(const QStringList& numbers)
    {
        const int before = requests().requests.size();
        manager.showPage(page);
        for (int i = 0; i < numbers.size(); ++i) {
            QTRY_COMPARE(requests().requests.size(), before + i + 1);
            QCOMPARE(requests().requests.last().args, QVariantList{i + 1});
            QVERIFY(requests().answer(0, {numbers.at(i)}));
        }
        QTRY_VERIFY(GeneralCmd::pendingList().isEmpty());
    }
    // The list's button of item index on the first screen.
    QPushButton* item(int index) const
    {
        return qobject_cast<QPushButton*>(page->findChild<QButtonGroup*>()->button(index));
    }
    // The panel answers the page's own cancel of the user activity.
    void answerCancel()
    {
        QTRY_VERIFY(requests().ops().contains(QStringLiteral("cancel.enter")));
        QVERIFY(requests().answer(0, {}, requests().ops().indexOf(QStringLiteral("cancel.enter"))));
    }
    PhoneEditPage* editor() const { return page->editor(); }
    QString display() const { return editor()->findChild<QLabel*>("m_lblDisp")->text(); }
    QString heading() const { return editor()->findChild<QLabel*>("m_lblTxt")->text(); }
    void type(const QString& digits)
    {
        for (QChar digit : digits)
            QTest::mouseClick(editor()->findChild<QPushButton*>(QStringLiteral("m_btn") + digit), Qt::LeftButton);
    }
    void save() { QTest::mouseClick(editor()->findChild<QPushButton*>("m_btnSave"), Qt::LeftButton); }

    UserFunctionsManager manager;
    Settings settings;
    SmsProgPage* page;
};

QStringList nine(const QString& fill = QString())
{
    return QStringList() << "5550100FFFFFFFFFFFFFFFFFFFFFFFFF" << "5550102ffffffffffffffffffffffffff" << fill << fill
                         << fill << fill << fill << fill << "5550199FFFFFFFFFFFFFFFFFFFFFFFFF";
}

} // namespace

class TestSmsProgPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void entryReadsAllNineIntoTheList();
    void aFailedReadEndsTheActivityAndThePage();
    void anEmptyAnswerKeepsTheCachedNumber();
    void typingStartsANewNumberOfAtMost32Digits();
    void everyNumberShowsWholeOnItsKey_data();
    void everyNumberShowsWholeOnItsKey();
    void saveWritesAChangedNumberOverTheList();
    void anUnchangedNumberSendsNothing();
    void backWaitsForTheCommandPopup();
    void leavingDeletesTheEditorAndEndsTheActivity_data();
    void leavingDeletesTheEditorAndEndsTheActivity();
    void leavingWhileReadingStopsTheReads();
};

void TestSmsProgPage::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

void TestSmsProgPage::cleanup()
{
    GeneralCmd::failAllPending();
}

void TestSmsProgPage::entryReadsAllNineIntoTheList()
{
    SmsProgPageRig rig;
    QCOMPARE(rig.page->objectName(), QStringLiteral("SmsProgPage"));
    rig.open(nine());
    QCOMPARE(rig.requests().ops(), QVector<QString>(9, QStringLiteral("getPhoneNumber")).toList());
    // F and f filled the numbers up; the list shows the cache.
    QCOMPARE(rig.settings.phoneNumber(1), QStringLiteral("5550100"));
    QCOMPARE(rig.settings.phoneNumber(2), QStringLiteral("5550102"));
    QCOMPARE(rig.item(0)->text(), QStringLiteral("Phone # 1\n5550100"));
    QCOMPARE(rig.item(1)->text(), QStringLiteral("Phone # 2\n5550102"));
    // Two lines in the 15 px font of the other two-line lists.
    rig.item(0)->ensurePolished();
    QCOMPARE(rig.item(0)->font().pixelSize(), 15);
    // No return home while reading, 30 s once read.
    QCOMPARE(rig.manager.homeTimeouts, (QList<int>{-1, SmsProgPage::PageTimeoutMs}));

    // The cellular number on the next screen: shown, not to be opened.
    rig.page->pageDown();
    QPushButton* cellular = nullptr;
    for (QAbstractButton* button : rig.page->findChild<QButtonGroup*>()->buttons())
        if (button->text().startsWith(QStringLiteral("Cellular Phone # ")))
            cellular = qobject_cast<QPushButton*>(button);
    QVERIFY(cellular);
    QCOMPARE(cellular->text(), QStringLiteral("Cellular Phone # \n5550199"));
    QVERIFY(!cellular->isEnabled());
}

void TestSmsProgPage::aFailedReadEndsTheActivityAndThePage()
{
    SmsProgPageRig rig;
    rig.manager.showPage(rig.page);
    QVERIFY(rig.requests().answer(0, {QStringLiteral("5550100")}));
    QTRY_COMPARE(rig.requests().requests.size(), 2);
    QVERIFY(rig.requests().answer(0, {QStringLiteral("5550102")}));
    QTRY_COMPARE(rig.requests().requests.size(), 3);
    QVERIFY(rig.requests().answer(-2, {QString()}));

    // The user activity is cancelled, once, and the page closes; what was
    // read stays.
    rig.answerCancel();
    QTRY_VERIFY(!rig.manager.isInHistory(rig.page));
    QTest::qWait(100);
    QCOMPARE(rig.requests().ops().mid(3), QStringList{"cancel.enter"});
    QCOMPARE(rig.settings.phoneNumber(1), QStringLiteral("5550100"));
    QCOMPARE(rig.settings.phoneNumber(2), QStringLiteral("5550102"));
    QCOMPARE(rig.manager.alerts.first(), QStringLiteral("Failed to Get Phone Number"));
}

void TestSmsProgPage::anEmptyAnswerKeepsTheCachedNumber()
{
    SmsProgPageRig rig;
    rig.open(nine());
    rig.manager.goHome();
    // The next entry: number 1 answers empty.
    QStringList second = nine();
    second[0] = QString();
    rig.open(second);
    QCOMPARE(rig.settings.phoneNumber(1), QStringLiteral("5550100"));
    QCOMPARE(rig.item(0)->text(), QStringLiteral("Phone # 1\n5550100"));
}

void TestSmsProgPage::typingStartsANewNumberOfAtMost32Digits()
{
    SmsProgPageRig rig;
    rig.open(nine());
    QTest::mouseClick(rig.item(0), Qt::LeftButton);
    QVERIFY(rig.editor());
    QCOMPARE(rig.manager.currentPage(), rig.editor());
    QCOMPARE(rig.display(), QStringLiteral("5550100"));
    QCOMPARE(rig.heading(), QStringLiteral("Phone # 1\n5550100"));
    QVERIFY(rig.editor()->isFresh());

    // The first digit replaces the stored number.
    rig.type("1");
    QCOMPARE(rig.display(), QStringLiteral("1"));
    rig.type("234567890123456");
    QCOMPARE(rig.display(), QStringLiteral("1234567890123456"));
    rig.type("7");
    // From the 17th digit on: two lines, the first of 16.
    QCOMPARE(rig.display(), QStringLiteral("1234567890123456\n7"));
    QCOMPARE(rig.editor()->findChild<QLabel*>("m_lblDisp")->alignment() & Qt::AlignLeft, Qt::AlignLeft);
    rig.type("890123456789012");
    QCOMPARE(rig.display(), QStringLiteral("1234567890123456\n7890123456789012"));
    // The 33rd digit is not taken.
    rig.type("9");
    QCOMPARE(rig.display(), QStringLiteral("1234567890123456\n7890123456789012"));

    QTest::mouseClick(rig.editor()->findChild<QPushButton*>("m_btnClear"), Qt::LeftButton);
    QCOMPARE(rig.display(), QString());
    // BACK is not there: Save is the way out.
    QVERIFY(rig.editor()->findChild<QPushButton*>("m_btnCancel")->isHidden());
}

void TestSmsProgPage::everyNumberShowsWholeOnItsKey_data()
{
    QTest::addColumn<QString>("number");

    const QString digits = "12345678901234567890123456789012";
    QTest::newRow("7 digits") << digits.left(7);
    QTest::newRow("16 digits") << digits.left(16);
    QTest::newRow("32 digits, the most the pad takes") << digits;
}

void TestSmsProgPage::everyNumberShowsWholeOnItsKey()
{
    QFETCH(QString, number);

    KeypadLook look;
    SmsProgPageRig rig;
    QStringList numbers = nine();
    numbers[0] = number;
    rig.open(numbers);
    // Read from the panel, and typed on the pad and saved.
    QTest::mouseClick(rig.item(1), Qt::LeftButton);
    rig.type(number);
    rig.save();
    QVERIFY(rig.requests().answer(0));
    QTRY_COMPARE(rig.manager.currentPage(), rig.page);

    for (int item : {0, 1}) {
        auto* key = qobject_cast<LargeButton*>(rig.item(item));
        QVERIFY(key);
        const QString text = QStringLiteral("Phone # %1\n%2").arg(item + 1).arg(number);
        QCOMPARE(key->text(), text);
        // Drawn whole: no line shortened, in no smaller a font than needed.
        const LargeButton::Caption caption = key->caption();
        QCOMPARE(caption.text, text);
        QVERIFY(QFontInfo(caption.font).pixelSize() >= 12);
    }
    if (number.size() == PhoneEditPage::MaxDigits)
        QVERIFY(keypadPicture(rig.page).save("SmsProgPage-32-digits.png"));
}

void TestSmsProgPage::saveWritesAChangedNumberOverTheList()
{
    SmsProgPageRig rig;
    rig.open(nine());
    QTest::mouseClick(rig.item(1), Qt::LeftButton);
    rig.type("5551234");
    rig.save();
    // The pad is gone; the command's popup is over the list.
    QVERIFY(!rig.manager.isInHistory(rig.editor()));
    QCOMPARE(rig.manager.currentPage(), GeneralCmd::statusPage());
    QCOMPARE(rig.manager.historyNames().mid(1), (QStringList{"SmsProgPage", "StatusPageClass"}));
    QCOMPARE(rig.requests().ops().last(), QStringLiteral("setPhoneNumber"));
    QCOMPARE(rig.requests().requests.last().args, (QVariantList{2, "5551234"}));

    QVERIFY(rig.requests().answer(0));
    QTRY_COMPARE(rig.manager.currentPage(), rig.page);
    QCOMPARE(rig.manager.alerts, QStringList{"Phone Number Set"});
    QCOMPARE(rig.settings.phoneNumber(2), QStringLiteral("5551234"));
    QCOMPARE(rig.item(1)->text(), QStringLiteral("Phone # 2\n5551234"));
}

void TestSmsProgPage::anUnchangedNumberSendsNothing()
{
    SmsProgPageRig rig;
    rig.open(nine());
    const int reads = rig.requests().requests.size();
    QTest::mouseClick(rig.item(0), Qt::LeftButton);
    rig.save();
    QCOMPARE(rig.requests().requests.size(), reads);
    QCOMPARE(rig.manager.currentPage(), rig.page);

    // Typed again as it was: nothing either.
    QTest::mouseClick(rig.item(0), Qt::LeftButton);
    rig.type("5550100");
    rig.save();
    QCOMPARE(rig.requests().requests.size(), reads);
    QCOMPARE(rig.manager.currentPage(), rig.page);
}

void TestSmsProgPage::backWaitsForTheCommandPopup()
{
    {
        SmsProgPageRig rig;
        rig.manager.showPage(rig.page);
        // The first read's popup is on top: BACK does nothing.
        QCOMPARE(rig.manager.currentPageName(), QStringLiteral("StatusPageClass"));
        rig.page->goBack();
        QVERIFY(rig.manager.isInHistory(rig.page));
        GeneralCmd::failAllPending();
        rig.answerCancel();
        QTRY_VERIFY(!rig.manager.isInHistory(rig.page));   // the failed read closes it
    }
    SmsProgPageRig rig;
    rig.open(nine());
    QTest::mouseClick(rig.page->findChild<QWidget*>("m_title")->findChild<QPushButton*>(), Qt::LeftButton);
    QVERIFY(!rig.manager.isInHistory(rig.page));
    QCOMPARE(rig.requests().ops().last(), QStringLiteral("cancel.enter"));
}

void TestSmsProgPage::leavingDeletesTheEditorAndEndsTheActivity_data()
{
    QTest::addColumn<bool>("modeOpen");   // user functions still open when the list is left

    QTest::newRow("user functions open") << true;
    // Already over (the panel's lead-out, or the keypad's own end of them
    // when an alarm moved it away): nothing left to end.
    QTest::newRow("user functions over") << false;
}

void TestSmsProgPage::leavingDeletesTheEditorAndEndsTheActivity()
{
    QFETCH(bool, modeOpen);

    SmsProgPageRig rig;
    rig.open(nine());
    QTest::mouseClick(rig.item(0), Qt::LeftButton);
    QPointer<PhoneEditPage> editor = rig.editor();
    QVERIFY(editor);
    if (!modeOpen)
        rig.manager.partition().functions.setState(secpanel::Activity::Idle);
    rig.manager.goHome();
    QTRY_VERIFY(!editor);
    QVERIFY(!rig.page->editor());
    QCOMPARE(rig.requests().ops().last(), modeOpen ? QStringLiteral("cancel.enter") : QStringLiteral("getPhoneNumber"));
    QCOMPARE(rig.requests().ops().count(QStringLiteral("cancel.enter")), modeOpen ? 1 : 0);
    QCOMPARE(rig.manager.historyNames(), QStringList{"HomePage"});
}

void TestSmsProgPage::leavingWhileReadingStopsTheReads()
{
    SmsProgPageRig rig;
    rig.manager.showPage(rig.page);
    QTRY_COMPARE(rig.requests().ops(), QStringList{"getPhoneNumber"});

    // Going home while the first number is read: the cancel of the user
    // activity waits behind that read, and the panel answers both.
    QTimer answers;
    bool readAnswered = false;
    bool cancelAnswered = false;
    connect(&answers, &QTimer::timeout, [&] {
        if (!readAnswered)
            readAnswered = rig.requests().answer(0, {QStringLiteral("5550100")}, 0);
        const int cancel = rig.requests().ops().indexOf(QStringLiteral("cancel.enter"));
        if (cancel >= 0 && !cancelAnswered)
            cancelAnswered = rig.requests().answer(0, {}, cancel);
    });
    answers.start(1);
    rig.manager.goHome();
    answers.stop();
    QVERIFY(readAnswered);
    QVERIFY(cancelAnswered);
    QCOMPARE(rig.manager.historyNames(), QStringList{"HomePage"});

    // The page is gone: no further number is asked for, no popup comes up.
    QTest::qWait(50);
    QCOMPARE(rig.requests().ops(), (QStringList{"getPhoneNumber", "cancel.enter"}));
    QVERIFY(GeneralCmd::pendingList().isEmpty());
    QCOMPARE(rig.manager.historyNames(), QStringList{"HomePage"});
}

KEYPAD_TEST_MAIN(TestSmsProgPage)
#include "tst_SmsProgPage.moc"
