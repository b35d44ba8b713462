#include "app/commands/GeneralCmd.h"
#include "app/framework/LargeButton.h"
#include "app/framework/TextFit.h"
#include "kivo/NotificationSet.h"
#include "screens/status/PartStatusPage.h"
#include "tests/screens/status/StatusRig.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LongNames.h"
#include "tests/support/PanelMessage.h"
#include "tests/support/TestRegistry.h"

#include <QDir>
#include <QFontInfo>
#include <QKeySequence>
#include <QPushButton>
#include <QSet>
#include <QtTest>

namespace {

constexpr quint16 SwitchPartitionCommand = 0x09A0;
constexpr int GlobalKeypadActivity = 21;

// Three partitions: House ready, the second without a label and armed, the
// third (Garage) not reported yet. The page shows over the home page.
struct PartRig : StatusRig
{
    explicit PartRig(int partitions = 3)
        : StatusRig(partitions)
        , page(&manager, nullptr)
    {
        page.setup();
        partition(1)->updateLabel("House");
        partition(3)->updateLabel("Garage");
        status(1, 8);
        status(2, 0);
        // As after the panel's answer to a status request for all of them.
        emit manager.rig.panel.partStatusReady();
        manager.show();
        manager.showPage(&page);
        answerModelRequests();
    }

    void status(int number, int state) const
    {
        secpanel::Partition::Status record;
        record.armState = state;
        partition(number)->updateStatus(number, record);
    }
    QPushButton* button(int n) const { return page.findChild<QPushButton*>(QStringLiteral("m_btn%1").arg(n)); }
    // The switch requests the keypad wrote, as the partition numbers they carry.
    QList<int> switches() const
    {
        QList<int> targets;
        for (const QByteArray& message : manager.rig.lower.written)
            if (PanelMessage::commandOf(message) == SwitchPartitionCommand)
                targets << quint8(message.at(message.size() - 1));
        return targets;
    }
    void answer(quint8 code)
    {
        manager.rig.lower.inject(PanelMessage::commandResponse(manager.rig.lower.lastSequence(), code));
    }

    PartStatusPage page;
};

} // namespace

class TestPartStatusPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void itemsFollowThePartitions();
    void rebuiltOnStatusReady();
    void nameFollowsTheLabelAlone_data();
    void nameFollowsTheLabelAlone();
    void selectSwitchesAndGoesHome();
    void failedSwitchStays();
    void selectOfAPartitionThePanelLacksAsksThePanel();
    void backSwitchesToTheCurrentPartition_data();
    void backSwitchesToTheCurrentPartition();
    void eightNamesReadApart_data();
    void eightNamesReadApart();
    void lookAlikeNamesReadApart_data();
    void lookAlikeNamesReadApart();
    void picture();
};

void TestPartStatusPage::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

void TestPartStatusPage::cleanup()
{
    GeneralCmd::failAllPending();
}

void TestPartStatusPage::itemsFollowThePartitions()
{
    PartRig rig;
    QCOMPARE(rig.page.objectName(), QStringLiteral("PartStatusPage"));
    QCOMPARE(rig.button(1)->text(), QString("House\nReady to Arm"));
    QVERIFY(rig.button(1)->isEnabled());
    // No label: the number; state 0 has no text.
    QCOMPARE(rig.button(2)->text(), QString("Partition 2\n"));
    QVERIFY(rig.button(2)->isEnabled());
    // Not reported yet: the name alone, and no switch to it.
    QCOMPARE(rig.button(3)->text(), QString("Garage"));
    QVERIFY(!rig.button(3)->isEnabled());
    for (int n = 4; n <= 8; ++n)
        QVERIFY(rig.button(n)->isHidden());

    // A label padded with blanks shows without them; leading ones stay.
    rig.partition(1)->updateLabel("  House          ");
    rig.status(1, 10);
    QCOMPARE(rig.button(1)->text(), QString("  House\nNot Ready"));

    // An "&" of a label is shown, not taken for a shortcut mark.
    rig.partition(1)->updateLabel("Shop & Office");
    rig.status(1, 8);
    QCOMPARE(rig.button(1)->text(), QString("Shop && Office\nReady to Arm"));
    QVERIFY(QKeySequence::mnemonic(rig.button(1)->text()).isEmpty());

    // The padding of the first display line shows as one blank.
    rig.partition(1)->updateLabel("Main   House");
    rig.status(1, 10);
    QCOMPARE(rig.button(1)->text(), QString("Main House\nNot Ready"));
}

void TestPartStatusPage::rebuiltOnStatusReady()
{
    PartRig rig;
    rig.partition(3)->setValid(true);
    QVERIFY(!rig.button(3)->isEnabled());
    emit rig.manager.rig.panel.partStatusReady();
    QVERIFY(rig.button(3)->isEnabled());
    // No status reported yet: not ready.
    QCOMPARE(rig.button(3)->text(), QString("Garage\nNot Ready"));
}

void TestPartStatusPage::nameFollowsTheLabelAlone_data()
{
    StatusRig::labelRoutes();
}

// A new label with no change of state shows at once, the longest one
// whole in its two lines, and a partition not reported yet stays without a
// switch.
void TestPartStatusPage::nameFollowsTheLabelAlone()
{
    QFETCH(int, route);
    QFETCH(QString, label);
    QFETCH(QString, lines);
    KeypadLook look;
    PartRig rig;
    rig.relabel(route, 1, label);
    QCOMPARE(rig.button(1)->text(), lines + "\nReady to Arm");
    const LargeButton::Caption caption = qobject_cast<LargeButton*>(rig.button(1))->caption();
    const QString over =
        longnames::overflow(caption.text, QFontMetrics(caption.font), rig.button(1)->contentsRect().size(), false);
    QVERIFY2(over.isEmpty(), qPrintable(over));
    rig.relabel(route, 2, QStringLiteral("Shop & Office"));
    QCOMPARE(rig.button(2)->text(), QString("Shop && Office\n"));
    rig.relabel(route, 3, QStringLiteral("Barn"));
    QCOMPARE(rig.button(3)->text(), QString("Barn"));
    QVERIFY(!rig.button(3)->isEnabled());
    if (route == StatusRig::FromPanel)
        QVERIFY(keypadPicture(&rig.page).save(QDir::current().filePath("PartStatusPage-renamed.png")));
}

void TestPartStatusPage::selectSwitchesAndGoesHome()
{
    PartRig rig;
    QTest::mouseClick(rig.button(2), Qt::LeftButton);
    QTRY_COMPARE(rig.switches(), QList<int>{2});
    QCOMPARE(rig.manager.currentPage()->objectName(), QStringLiteral("StatusPageClass"));
    rig.answer(0);
    QTRY_COMPARE(rig.manager.currentPage(), &rig.home);
    QCOMPARE(rig.manager.alerts, QStringList());
}

void TestPartStatusPage::failedSwitchStays()
{
    PartRig rig;
    QTest::mouseClick(rig.button(1), Qt::LeftButton);
    QTRY_COMPARE(rig.switches(), QList<int>{1});
    rig.answer(1);
    QTRY_COMPARE(rig.manager.alerts, QStringList{"Partition Switch failure"});
    QTRY_COMPARE(rig.manager.currentPage(), &rig.page);
}

// A partition function key may name a partition the keypad does not have:
// the switch goes out all the same and the panel's refusal is shown.
void TestPartStatusPage::selectOfAPartitionThePanelLacksAsksThePanel()
{
    PartRig rig;
    rig.page.selectPart(7);
    QTRY_COMPARE(rig.switches(), QList<int>{8});
    QCOMPARE(rig.manager.currentPage()->objectName(), QStringLiteral("StatusPageClass"));
    constexpr quint8 InvalidPartition = 20;
    rig.answer(InvalidPartition);
    QTRY_COMPARE(rig.manager.alerts, QStringList{"Partition Switch failure"});
    QTRY_COMPARE(rig.manager.currentPage(), &rig.page);
}

void TestPartStatusPage::backSwitchesToTheCurrentPartition_data()
{
    QTest::addColumn<bool>("global");
    QTest::addColumn<int>("target");
    // The keypad stands on the second partition.
    QTest::newRow("keypad on partition 2") << false << 2;
    QTest::newRow("global keypad") << true << 0;
}

void TestPartStatusPage::backSwitchesToTheCurrentPartition()
{
    QFETCH(bool, global);
    QFETCH(int, target);
    PartRig rig;
    // Moved there by a switch the panel confirmed.
    rig.manager.rig.lower.inject(PanelMessage::command(0x0812, "01 02 03 02 00 00"));
    rig.manager.rig.lower.inject(PanelMessage::command(0x02A0, "0102"));
    rig.answerModelRequests();
    if (global)
        emit rig.manager.rig.app.notificationSet->activity(GlobalKeypadActivity << 16 | 1);
    QCOMPARE(rig.manager.panel()->isGlobalKeypad(), global);
    QCOMPARE(rig.current()->number(), 2);
    QTest::mouseClick(rig.page.findChild<QPushButton*>("m_btnBack"), Qt::LeftButton);
    QTRY_COMPARE(rig.switches(), QList<int>{target});
    // The page has gone; the command's popup is on top until the answer.
    QCOMPARE(rig.manager.currentPage()->objectName(), QStringLiteral("StatusPageClass"));
    rig.answer(0);
    QTRY_COMPARE(rig.manager.currentPage(), &rig.home);
}

void TestPartStatusPage::eightNamesReadApart_data()
{
    longnames::eightNames(longnames::LabelLength);
}

// Eight partitions whose names differ only in their last letter: each key
// shows its name whole, in its two lines where it has them, above its
// state, at a legible size within the key's face.
void TestPartStatusPage::eightNamesReadApart()
{
    QFETCH(QStringList, names);
    KeypadLook look;
    PartRig rig(8);
    for (int n = 1; n <= 8; ++n) {
        rig.partition(n)->updateLabel(names.at(n - 1));
        rig.status(n, 8);
    }
    emit rig.manager.rig.panel.partStatusReady();
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    QVERIFY(keypadPicture(&rig.page).save(QDir::current().filePath(QStringLiteral("PartStatusPage-%1.png").arg(tag))));

    QSet<QString> shown;
    for (int n = 1; n <= 8; ++n) {
        auto* key = qobject_cast<LargeButton*>(rig.button(n));
        QVERIFY(key);
        const LargeButton::Caption caption = key->caption();
        QVERIFY2(QFontInfo(caption.font).pixelSize() >= TextFit::LegiblePx,
                 qPrintable(QString::number(QFontInfo(caption.font).pixelSize())));
        const QString over = longnames::overflow(caption.text, QFontMetrics(caption.font), key->contentsRect().size(), false);
        QVERIFY2(over.isEmpty(), qPrintable(over));
        QStringList lines = caption.text.split(QLatin1Char('\n'));
        QCOMPARE(lines.takeLast(), QStringLiteral("Ready to Arm"));
        const QString fault = longnames::notReadApart(names.at(n - 1), lines.join(QLatin1Char('\n')));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        if (QByteArray(QTest::currentDataTag()) == "two lines")
            QCOMPARE(lines, QStringList({"North", "BuildingLoading Bay 0" + QString::number(n)}));
        shown.insert(caption.text);
    }
    QCOMPARE(shown.size(), 8);
}

void TestPartStatusPage::lookAlikeNamesReadApart_data()
{
    longnames::lookAlike();
}

// Eight partitions whose names look alike: each key reads as its own name
// and as no other above its state, in the name's two lines as the panel
// lays them out, whether the panel holds the names laid out or as written,
// at the grid's size within the key's face (the key less its top outline
// and its lip and shadow, the bottom 15 rows).
void TestPartStatusPage::lookAlikeNamesReadApart()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, asWritten);
    KeypadLook look;
    PartRig rig(8);
    for (int n = 1; n <= 8; ++n) {
        rig.partition(n)->updateLabel(names.at(n - 1));
        rig.status(n, 8);
    }
    emit rig.manager.rig.panel.partStatusReady();
    QStringList shown;
    for (int n = 1; n <= 8; ++n) {
        auto* key = qobject_cast<LargeButton*>(rig.button(n));
        QVERIFY(key);
        const LargeButton::Caption caption = key->caption();
        QCOMPARE(QFontInfo(caption.font).pixelSize(), 15);
        const QString over = longnames::overflow(caption.text, QFontMetrics(caption.font),
                                                 key->size() - QSize(30, 3 + 15), false);
        QVERIFY2(over.isEmpty(), qPrintable(over));
        QStringList lines = caption.text.split(QLatin1Char('\n'));
        QCOMPARE(lines.takeLast(), QStringLiteral("Ready to Arm"));
        shown << lines.join(QLatin1Char('\n'));
    }
    const QString fault = longnames::notApart(asWritten, shown);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    const QString tag =
        QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1String(", "), QLatin1String("-")).replace(' ', '-');
    QVERIFY(keypadPicture(&rig.page).save(
        QDir::current().filePath(QStringLiteral("PartStatusPage-alike-%1.png").arg(tag))));
}

void TestPartStatusPage::picture()
{
    KeypadLook look;
    PartRig rig;
    rig.page.retranslate();
    QVERIFY(keypadPicture(&rig.page).save(QDir::current().filePath("PartStatusPage.png")));
}

KEYPAD_TEST_MAIN(TestPartStatusPage)
#include "tst_PartStatusPage.moc"
