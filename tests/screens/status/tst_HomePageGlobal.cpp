/*
 * Checks the global home page, which shows up to eight partition buttons with captions below them
 * plus Arm All and Disarm All keys, driven by a StatusRig that feeds partition statuses and
 * labels. GlobalRig sets the page up inside the rig's manager, shows it and answers the model's
 * requests before any test acts, so each test starts from a page that has seen no status. Tests
 * push a status record through status() and then read back each button's enabled state, its look
 * (the stylesheet picture plus the icon, checked by hasLook), the captions' text and font size,
 * the blink timer, and the arm requests the lower link wrote. Several tests also save a picture of
 * the page to the working directory.
 */
#include "app/commands/GeneralCmd.h"
#include "app/framework/TextFit.h"
#include "screens/status/HomePageGlobal.h"
#include "tests/screens/status/StatusRig.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LongNames.h"
#include "tests/support/PanelMessage.h"
#include "tests/support/ScreenLook.h"
#include "tests/support/TestRegistry.h"

#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using Look = HomePageGlobal::Look;

namespace {

// Command word that arms() matches against each written message; messages with any other command
// are ignored.
constexpr quint16 ArmCommand = 0x0900;

struct GlobalRig : StatusRig
{
    // The count is passed on to StatusRig as the number of partitions the rig's panel has; the
    // page gets the manager but no parent.
    explicit GlobalRig(int partitions = 1)
        : StatusRig(partitions)
        , page(&manager, nullptr)
    {
        // Setup comes before showPage, so the page's named children exist before the manager first
        // shows it and before any findChild lookup below.
        page.setup();
        manager.show();
        manager.showPage(&page);
        // Replies to the model requests still pending from the start; tapRouting calls it again
        // after answering a command.
        answerModelRequests();
    }
    // The arm commands have no parent: none may outlive the manager.
    ~GlobalRig() { GeneralCmd::failAllPending(); }

    // Builds one partition's status record and hands it to that partition as the panel would. In
    // the rows below, state 2 or 6 is armed, 8 or 9 ready, 10 or 11 not ready; delay 1 is the exit
    // delay and 2 the entry delay.
    void status(int number, int state, int delay = 0, bool alarm = false) const
    {
        secpanel::Partition::Status record;
        record.armState = state;
        record.delayState = delay;
        record.alarm = alarm;
        // The number both picks the partition and is passed along with the record.
        partition(number)->updateStatus(number, record);
    }
    // Buttons and captions are found by object name and numbered from 1 to 8; a number with no
    // such child gives null.
    QPushButton* button(int n) const { return page.findChild<QPushButton*>(QStringLiteral("m_btnNav%1").arg(n)); }
    QLabel* caption(int n) const { return page.findChild<QLabel*>(QStringLiteral("m_lblNav%1").arg(n)); }
    QPushButton* armAll() const { return page.findChild<QPushButton*>("m_btnArmAll"); }
    QPushButton* disarmAll() const { return page.findChild<QPushButton*>("m_btnDisarmAll"); }
    QTimer* blink() const { return page.findChild<QTimer*>("m_blinkTimer"); }
    // The arm requests the keypad wrote, as "partition mode".
    QStringList arms() const
    {
        QStringList found;
        // Messages are walked in the order they were written, so the last entry of the list is the
        // newest arm request.
        for (const QByteArray& message : manager.rig.lower.written)
            if (PanelMessage::commandOf(message) == ArmCommand)
                found << QString::fromLatin1(message.mid(3).toHex(' '));
        return found;
    }

    // Declared in the derived rig, so it is built after the manager it is given and destroyed
    // before it.
    HomePageGlobal page;
};

// The button shows the look's border picture and icon.
bool hasLook(const QPushButton* button, Look look)
{
    // The look's border picture must appear somewhere in the button's stylesheet.
    if (!button->styleSheet().contains(HomePageGlobal::lookImage(look)))
        return false;
    const QString icon = HomePageGlobal::lookIcon(look);
    // A look with no icon passes only if the button carries no icon at all.
    if (icon.isEmpty())
        return button->icon().isNull();
    // Icons are compared by their rendered 96x96 image, not by identity, so a new QIcon made from
    // the same file still matches.
    return !button->icon().isNull()
           && button->icon().pixmap(96, 96).toImage() == QIcon(icon).pixmap(96, 96).toImage();
}

} // namespace

// Each slot builds its own rig, so no page, partition or pending command carries over from one
// test to the next; GlobalRig's destructor fails whatever commands are left.
class TestHomePageGlobal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void form();
    void missingPartitionsDisabledFromConstruction();
    void looks_data();
    void looks();
    void alarmBlinks();
    void tapRouting();
    void tapOnAPartitionThePanelLacksDoesNothing();
    void armAllAndDisarmAll();
    void labelLosesItsPaddingNotItsLeadingBlanks();
    void longestNamesShowWholeAndApart_data();
    void longestNamesShowWholeAndApart();
    void lookAlikeNamesReadApart_data();
    void lookAlikeNamesReadApart();
    void captionsShareOneSize_data();
    void captionsShareOneSize();
    void captionFollowsTheLabelAlone_data();
    void captionFollowsTheLabelAlone();
    void resetButtonsDisablesUntilStatus();
    void keysStandOutFromThePage();
    void reportAgainRestylesNothing();
    void outOfSightCatchesUpWhenShown();
    void picture();
};

void TestHomePageGlobal::initTestCase()
{
    // Registers the resource collection, so the ":/" images and icons the page loads and hasLook
    // compares can be found.
    Q_INIT_RESOURCE(resources);
}

void TestHomePageGlobal::form()
{
    GlobalRig rig;
    QCOMPARE(rig.page.objectName(), QStringLiteral("HomePageGlobalClass"));
    QCOMPARE(rig.page.size(), QSize(688, 480));
    for (int n = 1; n <= 8; ++n) {
        // className() returns a C string, which QCOMPARE compares by content.
        QCOMPARE(rig.button(n)->metaObject()->className(), "NavButton");
        QCOMPARE(rig.button(n)->iconSize(), QSize(130, 130));
        // Plain text, so any markup in a partition's label shows literally, as
        // labelLosesItsPaddingNotItsLeadingBlanks relies on.
        QCOMPARE(rig.caption(n)->textFormat(), Qt::PlainText);
    }
    QCOMPARE(rig.armAll()->iconSize(), QSize(70, 55));
    QVERIFY(!rig.armAll()->icon().isNull());
    QVERIFY(rig.armAll()->text().isEmpty());
    QVERIFY(rig.disarmAll()->styleSheet().contains("url(\":/images/GLobalPage_StandardBtn down.png\")"));
    for (const char* name : {"m_lblIndoor", "m_lblTempIndoor", "m_lblOutdoor", "m_lblTempOutdoor"})
        QVERIFY(rig.page.findChild<QWidget*>(name)->isHidden());
    QCOMPARE(rig.blink()->interval(), 500);
}

void TestHomePageGlobal::missingPartitionsDisabledFromConstruction()
{
    // Two partitions are configured but none has reported yet, so every button, including 1 and 2,
    // starts disabled in the Disabled look.
    GlobalRig rig(2);
    for (int n = 1; n <= 8; ++n) {
        QVERIFY(!rig.button(n)->isEnabled());
        QVERIFY(hasLook(rig.button(n), HomePageGlobal::Disabled));
    }
    // A status enables only its own button; buttons 3 to 8 have no partition and keep empty
    // captions.
    rig.status(1, 8);
    rig.status(2, 10);
    QVERIFY(rig.button(1)->isEnabled());
    QVERIFY(rig.button(2)->isEnabled());
    for (int n = 3; n <= 8; ++n) {
        QVERIFY(!rig.button(n)->isEnabled());
        QVERIFY(rig.caption(n)->text().isEmpty());
    }
}

void TestHomePageGlobal::looks_data()
{
    // Each row gives one status for partition 1 and what the page must then show: the button's
    // look, whether Arm All and Disarm All are enabled, and whether globalDisarmInProgress(false)
    // was emitted.
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("delay");
    QTest::addColumn<bool>("alarm");
    QTest::addColumn<int>("look");
    QTest::addColumn<bool>("armAll");
    QTest::addColumn<bool>("disarmAll");
    QTest::addColumn<bool>("noDisarmInProgress");   // globalDisarmInProgress(false) emitted

    QTest::newRow("not valid") << false << 0 << 0 << false << int(HomePageGlobal::Disabled) << false << false
                               << true;
    // Alarm wins over everything; its look comes with the blink.
    QTest::newRow("alarm while armed") << true << 2 << 1 << true << int(HomePageGlobal::AlarmA) << false << true
                                       << false;
    QTest::newRow("exit delay") << true << 2 << 1 << false << int(HomePageGlobal::ExitDelay) << false << true
                                << false;
    QTest::newRow("entry delay") << true << 2 << 2 << false << int(HomePageGlobal::EntryDelay) << false << true
                                 << false;
    // States 2 and 6 with no delay both read as Armed; every armed row enables Disarm All only and
    // expects no end of disarm.
    QTest::newRow("armed") << true << 2 << 0 << false << int(HomePageGlobal::Armed) << false << true << false;
    QTest::newRow("armed, no delay") << true << 6 << 0 << false << int(HomePageGlobal::Armed) << false << true
                                     << false;
    // States 8 and 9 both read as Ready, and 10 and 11 both as NotReady; with nothing armed, only
    // Arm All is enabled and the page reports that no disarm is in progress.
    QTest::newRow("ready to arm") << true << 8 << 0 << false << int(HomePageGlobal::Ready) << true << false << true;
    QTest::newRow("ready to force arm") << true << 9 << 0 << false << int(HomePageGlobal::Ready) << true << false
                                        << true;
    QTest::newRow("not ready") << true << 10 << 0 << false << int(HomePageGlobal::NotReady) << true << false
                               << true;
    QTest::newRow("walk test") << true << 11 << 0 << false << int(HomePageGlobal::NotReady) << true << false
                               << true;
}

void TestHomePageGlobal::looks()
{
    QFETCH(bool, valid);
    QFETCH(int, state);
    QFETCH(int, delay);
    QFETCH(bool, alarm);
    QFETCH(int, look);
    QFETCH(bool, armAll);
    QFETCH(bool, disarmAll);
    QFETCH(bool, noDisarmInProgress);

    GlobalRig rig;
    // The spy is attached before the status, so an emission caused by the status itself is
    // counted.
    QSignalSpy inProgress(&rig.page, &HomePageGlobal::globalDisarmInProgress);
    if (valid)
        rig.status(1, state, delay, alarm);
    // A direct refresh as well; for the "not valid" row it is the only one.
    rig.page.setButtonStatus();
    // In alarm the page keeps its old look until the blink's first step; one forced timeout brings
    // AlarmA, the look the row expects.
    if (alarm) {
        QVERIFY(rig.blink()->isActive());
        QMetaObject::invokeMethod(rig.blink(), "timeout");
    }
    QVERIFY(hasLook(rig.button(1), Look(look)));
    QCOMPARE(rig.button(1)->isEnabled(), valid);
    QCOMPARE(rig.armAll()->isEnabled(), armAll);
    QCOMPARE(rig.disarmAll()->isEnabled(), disarmAll);
    // A status alone may end a disarm but never start one; only a Disarm All tap emits true.
    QCOMPARE(inProgress.contains(QVariantList{false}), noDisarmInProgress);
    QVERIFY(!inProgress.contains(QVariantList{true}));
}

void TestHomePageGlobal::alarmBlinks()
{
    // Partition 2 reports first and stays ready, so its button shows whether partition 1's blink
    // reaches any other button.
    GlobalRig rig(2);
    rig.status(2, 8);
    rig.status(1, 8);
    QVERIFY(hasLook(rig.button(1), HomePageGlobal::Ready));
    rig.status(1, 8, 0, true);
    // The previous look until the first step.
    QVERIFY(rig.blink()->isActive());
    QVERIFY(hasLook(rig.button(1), HomePageGlobal::Ready));
    // Each forced timeout alternates AlarmA and AlarmB, starting with AlarmA, while button 2 keeps
    // Ready throughout.
    const Look steps[] = {HomePageGlobal::AlarmA, HomePageGlobal::AlarmB, HomePageGlobal::AlarmA};
    for (Look step : steps) {
        QMetaObject::invokeMethod(rig.blink(), "timeout");
        QVERIFY(hasLook(rig.button(1), step));
        QVERIFY(hasLook(rig.button(2), HomePageGlobal::Ready));
    }
    // Out of alarm: the blink stops at the refresh.
    rig.status(1, 8, 0, false);
    QVERIFY(!rig.blink()->isActive());
    QVERIFY(hasLook(rig.button(1), HomePageGlobal::Ready));
}

void TestHomePageGlobal::tapRouting()
{
    GlobalRig rig(3);
    rig.status(1, 8);    // ready: arm it
    rig.status(2, 10);   // not ready: switch to it
    rig.status(3, 2);    // armed: the panel decides
    QSignalSpy select(&rig.page, &HomePageGlobal::selectPart);

    // A not-ready partition's tap emits selectPart with 1 for button 2 and sends no arm.
    QTest::mouseClick(rig.button(2), Qt::LeftButton);
    QCOMPARE(select.count(), 1);
    QCOMPARE(select.first().first().toInt(), 1);
    // A short wait, so an arm request written after the click would still be seen.
    QTest::qWait(10);
    QCOMPARE(rig.arms(), QStringList());

    QTest::mouseClick(rig.button(1), Qt::LeftButton);
    // Partition 1, away mode 2, no code.
    QTRY_COMPARE(rig.arms(), QStringList{"01 01 02"});
    // Answers the arm with result 0 under its own sequence, so that command has ended before the
    // next tap.
    rig.manager.rig.lower.inject(PanelMessage::commandResponse(rig.manager.rig.lower.lastSequence(), 0));
    rig.answerModelRequests();
    // An armed partition's tap also goes out as an arm with the same mode, this time for partition
    // 3, and still emits no selectPart.
    QTest::mouseClick(rig.button(3), Qt::LeftButton);
    QTRY_COMPARE(rig.arms().size(), 2);
    QCOMPARE(rig.arms().last(), QString("01 03 02"));
    QCOMPARE(select.count(), 1);
}

void TestHomePageGlobal::tapOnAPartitionThePanelLacksDoesNothing()
{
    GlobalRig rig(2);
    // Turns debug logging on for the screens category, so the page's message about the missing
    // partition can be counted.
    LogCapture log(QStringLiteral("screens.debug=true"));
    QSignalSpy select(&rig.page, &HomePageGlobal::selectPart);
    // Index 5 goes straight to the slot; the log names partition 6, so the index is one below the
    // partition number.
    rig.page.onButtonClicked(5);
    QTest::qWait(10);
    QCOMPARE(select.count(), 0);
    QCOMPARE(rig.arms(), QStringList());
    QCOMPARE(log.matching("no partition 6").size(), 1);
}

void TestHomePageGlobal::armAllAndDisarmAll()
{
    // One armed and one ready partition enable both keys at the same time.
    GlobalRig rig(2);
    rig.status(1, 2);
    rig.status(2, 8);
    QSignalSpy inProgress(&rig.page, &HomePageGlobal::globalDisarmInProgress);
    QVERIFY(rig.armAll()->isEnabled());
    QVERIFY(rig.disarmAll()->isEnabled());
    // Both keys hand the request to the manager as navigation actions, in the order they were
    // tapped.
    QTest::mouseClick(rig.armAll(), Qt::LeftButton);
    QCOMPARE(rig.manager.navActions, QList<int>{PageManager::NavGlobalArm});
    QTest::mouseClick(rig.disarmAll(), Qt::LeftButton);
    QCOMPARE(rig.manager.navActions, (QList<int>{PageManager::NavGlobalArm, PageManager::NavGlobalDisarm}));
    // Only Disarm All announces a disarm in progress: once, and with true.
    QCOMPARE(inProgress.count(), 1);
    QCOMPARE(inProgress.first().first().toBool(), true);
}

void TestHomePageGlobal::labelLosesItsPaddingNotItsLeadingBlanks()
{
    GlobalRig rig;
    // A leading blank, markup and ten trailing blanks; only the trailing blanks go.
    rig.partition(1)->updateLabel(QStringLiteral(" <b>Home</b>") + QString(10, QLatin1Char(' ')));
    rig.status(1, 8);
    QCOMPARE(rig.caption(1)->text(), QString(" <b>Home</b>"));
    // The padding of the first display line shows as one blank.
    rig.partition(1)->updateLabel(QStringLiteral("Main   House"));
    rig.status(1, 10);
    QCOMPARE(rig.caption(1)->text(), QString("Main House"));
}

void TestHomePageGlobal::longestNamesShowWholeAndApart_data()
{
    // longnames::rows declares the name column and its own rows; the three rows below add to them.
    longnames::rows(longnames::PartitionLength);
    QTest::newRow("numbered") << QStringLiteral("Warehouse MW 1");
    QTest::newRow("W of two lines") << QString(longnames::LabelLength, QLatin1Char('W'));
    QTest::newRow("two lines run together") << QStringLiteral("North BuildingLoading Bay 01");
}

// Eight partitions with long names, all different: partition 1 has the
// row's name, every other one the name with its number as the last letter.
// Each caption shows its name at a legible size within its button's width,
// clear of its neighbours, whole or with an ellipsis inside that leaves its
// end, so no two read alike.
void TestHomePageGlobal::longestNamesShowWholeAndApart()
{
    QFETCH(QString, name);
    KeypadLook look;
    GlobalRig rig(8);
    QStringList names;
    for (int n = 1; n <= 8; ++n) {
        // With "Warehouse MW 1", partition 3 gets "Warehouse MW 3": the names differ only in their
        // last character, so cutting a name at its end would make them read alike.
        names << (n == 1 ? name : name.chopped(1) + QString::number(n));
        rig.partition(n)->updateLabel(names.last());
        // Odd partitions ready and even ones armed, so neighbouring buttons carry different looks.
        rig.status(n, n % 2 ? 8 : 2);
    }
    // Blanks in the data tag become dashes in the picture's file name.
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    QVERIFY(keypadPicture(&rig.page).save(QDir::current().filePath(QStringLiteral("HomePageGlobal-%1.png").arg(tag))));

    QRect previous;
    QSet<QString> shown;
    for (int n = 1; n <= 8; ++n) {
        const QLabel* caption = rig.caption(n);
        const QPushButton* button = rig.button(n);
        const QFontMetrics metrics(caption->font());
        const QString text = caption->text();
        // The text must fit the button's width and the caption's own height, and must still read
        // as the name it stands for; the two fault texts are joined into one message.
        const QString fault =
            longnames::overflow(text, metrics, QSize(button->width(), caption->contentsRect().height()), false)
            + longnames::notReadApart(names.at(n - 1), text);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY2(QFontInfo(caption->font()).pixelSize() >= TextFit::LegiblePx, qPrintable(text));
        QVERIFY(caption->font().bold());
        // Where the text really lands: the caption's contents rectangle in page coordinates, laid
        // out with the caption's alignment.
        const QRect area = metrics.boundingRect(caption->contentsRect().translated(caption->pos()),
                                                int(caption->alignment()), text);
        QVERIFY2(area.left() >= button->geometry().left() && area.right() <= button->geometry().right(),
                 qPrintable(QStringLiteral("caption %1 spans %2..%3").arg(n).arg(area.left()).arg(area.right())));
        // Captions of one row stand apart.
        if (n != 5)
            QVERIFY(!area.intersects(previous));
        previous = area;
        shown.insert(text);
    }
    // Eight distinct texts: no two captions read the same.
    QCOMPARE(shown.size(), 8);

    // Names that fit take the captions' full size again.
    for (int n = 1; n <= 8; ++n) {
        rig.partition(n)->updateLabel(QStringLiteral("Shed %1").arg(n));
        rig.status(n, 8);
    }
    // "Shed 2" fits and shows unchanged, and every caption is back at 16 px, so the shrink for
    // long names does not stay.
    QCOMPARE(rig.caption(2)->text(), QStringLiteral("Shed 2"));
    for (int n = 1; n <= 8; ++n)
        QCOMPARE(QFontInfo(rig.caption(n)->font()).pixelSize(), 16);
}

void TestHomePageGlobal::captionsShareOneSize_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::newRow("one long name among short ones")
        << QStringList{"House", "Warehouse East Loading Dock", "Barn", "Shed"};
    QTest::newRow("two long names")
        << QStringList{"North Building Loading Bay", "Office", "Warehouse East Loading Dock", "Garage", "Pool"};
    QTest::newRow("short names") << QStringList{"House", "Barn", "Shed"};
}

// The captions under the buttons read as one row: each at the size the
// longest of them takes alone, the largest at which every one fits.
void TestHomePageGlobal::captionsShareOneSize()
{
    QFETCH(QStringList, names);
    KeypadLook look;
    // least ends as the smallest size any single name gets on its own; if "House" fits at 16 px
    // and the long name needs 12, every caption in the shared row must show at 12.
    int least = INT_MAX;
    for (const QString& name : names) {
        // A fresh one-partition rig for each name, so each size is measured with no other caption
        // on the page.
        GlobalRig alone(1);
        alone.partition(1)->updateLabel(name);
        alone.status(1, 8);
        least = qMin(least, QFontInfo(alone.caption(1)->font()).pixelSize());
    }
    GlobalRig rig(names.size());
    for (int n = 1; n <= names.size(); ++n) {
        rig.partition(n)->updateLabel(names.at(n - 1));
        rig.status(n, n % 2 ? 8 : 2);
    }
    for (int n = 1; n <= names.size(); ++n)
        QVERIFY2(QFontInfo(rig.caption(n)->font()).pixelSize() == least,
                 qPrintable(QStringLiteral("%1: %2 px, not %3")
                                .arg(rig.caption(n)->text())
                                .arg(QFontInfo(rig.caption(n)->font()).pixelSize())
                                .arg(least)));
}

void TestHomePageGlobal::lookAlikeNamesReadApart_data()
{
    longnames::lookAlike();
}

// Eight partitions whose names look alike: each caption reads as its own
// name and as no other, within its button's width, whether the panel holds
// the names laid out or as written.
void TestHomePageGlobal::lookAlikeNamesReadApart()
{
    QFETCH(QStringList, names);
    // asWritten holds the names as the panel holds them; notApart checks the shown texts against
    // those.
    QFETCH(QStringList, asWritten);
    KeypadLook look;
    GlobalRig rig(8);
    for (int n = 1; n <= 8; ++n) {
        rig.partition(n)->updateLabel(names.at(n - 1));
        rig.status(n, n % 2 ? 8 : 2);
    }
    QStringList shown;
    for (int n = 1; n <= 8; ++n) {
        const QLabel* caption = rig.caption(n);
        shown << caption->text();
        const QString over = longnames::overflow(caption->text(), caption->fontMetrics(),
                                                 QSize(rig.button(n)->width(), caption->contentsRect().height()), false);
        QVERIFY2(over.isEmpty(), qPrintable(over));
        QVERIFY2(QFontInfo(caption->font()).pixelSize() >= TextFit::LegiblePx, qPrintable(caption->text()));
    }
    const QString fault = longnames::notApart(asWritten, shown);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // Commas and blanks in the data tag become dashes for the picture's file name.
    const QString tag =
        QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1String(", "), QLatin1String("-")).replace(' ', '-');
    QVERIFY(keypadPicture(&rig.page).save(
        QDir::current().filePath(QStringLiteral("HomePageGlobal-alike-%1.png").arg(tag))));
}

void TestHomePageGlobal::captionFollowsTheLabelAlone_data()
{
    StatusRig::labelRoutes();
}

// A new label with no change of state shows at once under its button, one
// wider than the button elided within it; the looks stay as they were.
void TestHomePageGlobal::captionFollowsTheLabelAlone()
{
    // route picks how the new label reaches the partition; labelRoutes supplies it together with
    // the label and the text expected under the button.
    QFETCH(int, route);
    QFETCH(QString, label);
    QFETCH(QString, shown);
    KeypadLook look;
    GlobalRig rig(3);
    rig.partition(1)->updateLabel(QStringLiteral("House"));
    rig.status(1, 8);
    rig.status(2, 2);
    QCOMPARE(rig.caption(1)->text(), QString("House"));

    rig.relabel(route, 1, QStringLiteral("Barn"));
    QCOMPARE(rig.caption(1)->text(), QString("Barn"));
    rig.relabel(route, 2, label);
    const QString caption = rig.caption(2)->text();
    const QString fault = longnames::notReadApart(shown, caption);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY2(QFontInfo(rig.caption(2)->font()).pixelSize() >= TextFit::LegiblePx, qPrintable(caption));
    // The caption, elided or not, must fit the button's width in the caption's own font.
    QVERIFY(rig.caption(2)->fontMetrics().horizontalAdvance(caption) <= rig.button(2)->width());
    // Not reported yet: the name all the same.
    rig.relabel(route, 3, QStringLiteral("Shed"));
    QCOMPARE(rig.caption(3)->text(), QString("Shed"));
    // The relabels changed no look: each button keeps what its status gave it, and partition 3,
    // which never reported, stays Disabled.
    QVERIFY(hasLook(rig.button(1), HomePageGlobal::Ready));
    QVERIFY(hasLook(rig.button(2), HomePageGlobal::Armed));
    QVERIFY(hasLook(rig.button(3), HomePageGlobal::Disabled));
    if (route == StatusRig::FromPanel)
        QVERIFY(keypadPicture(&rig.page).save(QDir::current().filePath("HomePageGlobal-renamed.png")));
}

void TestHomePageGlobal::resetButtonsDisablesUntilStatus()
{
    GlobalRig rig;
    rig.status(1, 8);
    QVERIFY(rig.button(1)->isEnabled());
    // resetButtons puts every button back to Disabled; the partitions keep their statuses, so the
    // panel's partStatusReady alone brings Ready back.
    rig.page.resetButtons();
    QVERIFY(!rig.button(1)->isEnabled());
    QVERIFY(hasLook(rig.button(1), HomePageGlobal::Disabled));
    emit rig.manager.rig.panel.partStatusReady();
    QVERIFY(hasLook(rig.button(1), HomePageGlobal::Ready));
}

// Each partition's key in each of its looks, and the arm-all and
// disarm-all keys, stand out at 3:1 from the page around them on every side,
// measured from the page's picture.
void TestHomePageGlobal::keysStandOutFromThePage()
{
    KeypadLook look;
    GlobalRig rig(6);
    rig.status(1, 2);         // armed
    rig.status(2, 8);         // ready
    rig.status(3, 10);        // not ready
    rig.status(4, 2, 1);      // exit delay
    rig.status(5, 2, 2);      // entry delay
    rig.status(6, 2, 0, true);  // alarm
    // One blink step, so partition 6 shows AlarmA in the picture.
    QMetaObject::invokeMethod(rig.blink(), "timeout");
    const QImage picture = keypadPicture(&rig.page).toImage().convertToFormat(QImage::Format_RGB32);
    picture.save(QDir::current().filePath("HomePageGlobal-keys.png"));
    QList<QPushButton*> keys = {rig.armAll(), rig.disarmAll()};
    for (int n = 1; n <= 6; ++n)
        keys << rig.button(n);
    QStringList faint;
    // Disabled keys are not measured.
    for (QPushButton* key : keys) {
        if (!key->isEnabled())
            continue;
        const screenlook::Edge edge = screenlook::edgeContrast(picture, key->geometry());
        // edgeContrast gives the key's faintest side; any key below screenlook's minimum is listed
        // with that side, its colours and the ratio.
        if (edge.contrast < screenlook::MinShapeContrast)
            faint << QString("%1: %2 edge %3 on %4, %5:1")
                         .arg(key->objectName(), edge.side, QColor(edge.edge).name(), QColor(edge.page).name())
                         .arg(edge.contrast, 0, 'f', 2);
    }
    QVERIFY2(faint.isEmpty(), qPrintable(faint.join("; ")));
}

void TestHomePageGlobal::reportAgainRestylesNothing()
{
    // Every status report sets every button's look again: a look that did
    // not change is left as it is (a new sheet styled the button anew, a
    // new icon was made), one that changed is shown.
    GlobalRig rig(2);
    rig.status(1, 8);
    rig.status(2, 8);
    const QString sheet = rig.button(1)->styleSheet();
    // The cache key changes with each icon made anew, even one that draws the same.
    const qint64 icon = rig.button(1)->icon().cacheKey();
    QVERIFY(!rig.button(1)->icon().isNull());
    // A report for every partition in which nothing changed for partition 1.
    emit rig.manager.rig.panel.partStatusReady();
    rig.status(2, 2);
    QCOMPARE(rig.button(1)->icon().cacheKey(), icon);
    // isSharedWith holds only when the very same string data was kept, so even an equal sheet set
    // again would fail here.
    QVERIFY(rig.button(1)->styleSheet().isSharedWith(sheet));
    rig.status(1, 2);
    QVERIFY(hasLook(rig.button(1), HomePageGlobal::Armed));
    // A look that changed does get a new icon.
    QVERIFY(rig.button(1)->icon().cacheKey() != icon);
}

// Out of sight on a keypad that is not global the reports and the labels
// leave the buttons' looks and captions as they are; the page shows them as
// they are now when it shows, while Arm All, Disarm All and the disarm's
// end follow each report at once.
void TestHomePageGlobal::outOfSightCatchesUpWhenShown()
{
    GlobalRig rig(3);
    rig.partition(1)->updateLabel(QStringLiteral("House"));
    rig.status(1, 8);
    rig.status(2, 8);
    QVERIFY(hasLook(rig.button(1), HomePageGlobal::Ready));
    rig.page.hide();
    QSignalSpy inProgress(&rig.page, &HomePageGlobal::globalDisarmInProgress);
    const QString sheet = rig.button(1)->styleSheet();
    // While the page is hidden, partition 1 arms, partition 2 goes into alarm, partition 3 reports
    // for the first time and partition 1 is relabelled.
    rig.status(1, 2);
    rig.status(2, 2, 0, true);
    rig.status(3, 10);
    rig.partition(1)->updateLabel(QStringLiteral("Barn"));
    // Still the very same sheet string as before: button 1 was not restyled.
    QVERIFY(rig.button(1)->styleSheet().isSharedWith(sheet));
    QCOMPARE(rig.caption(1)->text(), QString("House"));
    QVERIFY(!rig.button(3)->isEnabled());
    QVERIFY(rig.armAll()->isEnabled());
    QVERIFY(rig.disarmAll()->isEnabled());
    // The blink timer runs even while the page is hidden, since partition 2 is in alarm.
    QVERIFY(rig.blink()->isActive());
    // Once everything is disarmed, Disarm All turns off and the end of the disarm is emitted while
    // the page is still hidden.
    rig.status(1, 8);
    rig.status(2, 8);
    QVERIFY(!rig.disarmAll()->isEnabled());
    QVERIFY(inProgress.contains(QVariantList{false}));
    // The state the page must catch up to when shown: 1 armed, 2 in alarm, 3 not ready.
    rig.status(1, 2);
    rig.status(2, 2, 0, true);

    rig.page.show();
    QCOMPARE(rig.caption(1)->text(), QString("Barn"));
    QVERIFY(hasLook(rig.button(1), HomePageGlobal::Armed));
    // Button 2 still shows Ready, because the alarm look comes only with the blink's next step.
    QVERIFY(hasLook(rig.button(2), HomePageGlobal::Ready));
    QVERIFY(hasLook(rig.button(3), HomePageGlobal::NotReady));
    QVERIFY(rig.button(3)->isEnabled());
    QMetaObject::invokeMethod(rig.blink(), "timeout");
    QVERIFY(hasLook(rig.button(2), HomePageGlobal::AlarmA));
}

void TestHomePageGlobal::picture()
{
    KeypadLook look;
    GlobalRig rig(6);
    const char* labels[] = {"House", "Garage", "Office", "Shed", "Studio", "Cellar"};
    for (int n = 1; n <= 6; ++n)
        rig.partition(n)->updateLabel(labels[n - 1]);
    rig.status(1, 2);
    rig.status(2, 8);
    rig.status(3, 10);
    rig.status(4, 2, 1);
    rig.status(5, 8, 0, true);
    // One blink step, so partition 5 appears in AlarmA in the saved picture.
    QMetaObject::invokeMethod(rig.blink(), "timeout");
    rig.page.retranslate();
    QVERIFY(keypadPicture(&rig.page).save(QDir::current().filePath("HomePageGlobal.png")));
}

KEYPAD_TEST_MAIN(TestHomePageGlobal)
#include "tst_HomePageGlobal.moc"
