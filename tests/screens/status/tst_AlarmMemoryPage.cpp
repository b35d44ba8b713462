/*
 * Checks the alarm memory page's history over a fake partition's alarm memory. AlarmRig sets the
 * fire and CO labels and three zones on a MessagesManager's model, builds the page, and shows it
 * over a list of entry numbers. Tests press the arrow buttons or emit the model's bell
 * notifications, then compare the label's text and which arrows are enabled. Others drive the
 * memory's Activity state or the manager's back() to check when the page closes and which requests
 * go out. Several save keypad pictures to the working directory, and the long-name tests measure
 * the text against the label's box.
 */
#include "screens/status/AlarmMemoryPage.h"
#include "tests/screens/status/MessagesRig.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LongNames.h"
#include "tests/support/TestRegistry.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QtTest>

#include <memory>

using secpanel::Activity;

namespace {

// The alarm history over the current partition's alarm memory, whose zones
// are 1 "Front Door", 2 "Back<>Door" and 25 without a label; the fire label
// has 28 characters, the CO label a "<>".
struct AlarmRig
{
    // Zone 25 has an empty label, so the page falls back on its number. The zone list holds no
    // zone 45, which the entry-text table uses as a zone outside the partition.
    AlarmRig()
        : door(1, QStringLiteral("Front Door"))
        , backDoor(2, QStringLiteral("Back<>Door"))
        , shed(25, QString())
    {
        manager.model.fire = QStringLiteral("Kitchen Smoke Detector No. 2");
        manager.model.co = QStringLiteral("CO<> Basement");
        manager.model.first.zoneList = {&door, &backDoor, &shed};
        page = std::make_unique<AlarmMemoryPage>(&manager, nullptr);
        manager.resize(688, 480);
    }

    FakeAlarmMemory& memory() { return manager.partition().memory; }
    QString text() const { return page->findChild<QLabel*>("m_lblAlarm")->text(); }
    QAbstractButton* left() const { return page->findChild<QAbstractButton*>("m_btnLeft"); }
    QAbstractButton* right() const { return page->findChild<QAbstractButton*>("m_btnRight"); }
    // Which arrows can be pressed: "<>", "<", ">" or "".
    QString arrows() const
    {
        // Example: on the first of three entries only the right arrow is enabled, giving ">"; on
        // the middle one both are, giving "<>".
        return QString(left()->isEnabled() ? "<" : "") + QString(right()->isEnabled() ? ">" : "");
    }
    // The entries are set before the page shows, so it opens on the first of them; showing it
    // again after back() starts over from the new list.
    void show(const QVector<int>& entries)
    {
        memory().setEntries(entries);
        manager.showPage(page.get());
    }

    MessagesManager manager;
    LabelledZone door;
    LabelledZone backDoor;
    LabelledZone shed;
    std::unique_ptr<AlarmMemoryPage> page;
};

// The expected texts as the page lays them out: burglary verified keeps the space before its line
// break, and the 28-character fire label splits between words into two lines.
const QString kBurglary = QStringLiteral("Burglary \nVerified");
const QString kFire = QStringLiteral("Kitchen Smoke\nDetector No. 2");

} // namespace

class TestAlarmMemoryPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void stepsByTheDirectionRule();
    void entryTexts_data();
    void entryTexts();
    void bellReportRewinds();
    void emptyMemoryShowsNothing();
    void leavingEndsTheModeAndTheModesEndCloses();
    void backOnAGlobalKeypadCancelsFirst_data();
    void backOnAGlobalKeypadCancelsFirst();
    void followsTheCurrentPartition();
    void longestLabelsShowWhole_data();
    void longestLabelsShowWhole();
    void lookAlikeNamesReadApart_data();
    void lookAlikeNamesReadApart();
};

void TestAlarmMemoryPage::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    // Debug output of every category is off, so only warnings reach the log that entryTexts
    // counts.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
}

void TestAlarmMemoryPage::stepsByTheDirectionRule()
{
    KeypadLook look;
    AlarmRig rig;
    // Zone 1, fire, burglary verified.
    rig.show({256, 3, 1});
    QCOMPARE(rig.text(), QStringLiteral("Front Door\n"));
    QCOMPARE(rig.arrows(), QStringLiteral(">"));
    // Plain text, so a label's characters are drawn as written rather than read as markup.
    QCOMPARE(rig.page->findChild<QLabel*>("m_lblAlarm")->textFormat(), Qt::PlainText);
    QVERIFY(keypadPicture(&rig.manager).save(QDir::current().filePath("AlarmMemoryPage-zone.png")));

    QTest::mouseClick(rig.right(), Qt::LeftButton);
    QCOMPARE(rig.text(), kFire);
    QCOMPARE(rig.arrows(), QStringLiteral("<>"));
    QTest::mouseClick(rig.right(), Qt::LeftButton);
    QCOMPARE(rig.text(), kBurglary);
    QCOMPARE(rig.arrows(), QStringLiteral("<"));
    QVERIFY(keypadPicture(&rig.manager).save(QDir::current().filePath("AlarmMemoryPage-burglary.png")));
    // Back: the fire alarm again, not the burglary twice.
    QTest::mouseClick(rig.left(), Qt::LeftButton);
    QCOMPARE(rig.text(), kFire);
    QCOMPARE(rig.arrows(), QStringLiteral("<>"));
    QTest::mouseClick(rig.left(), Qt::LeftButton);
    QCOMPARE(rig.text(), QStringLiteral("Front Door\n"));
    QCOMPARE(rig.arrows(), QStringLiteral(">"));
    // Forward again from the first entry lands on fire, the second entry.
    QTest::mouseClick(rig.right(), Qt::LeftButton);
    QCOMPARE(rig.text(), kFire);
}

void TestAlarmMemoryPage::entryTexts_data()
{
    // Entries below 256 are alarm types: 3 fire, 5 CO, 1 burglary verified, 7 high temperature.
    // From 256 they are zones: 256 reads as zone 1, 280 as zone 25 and 300 as zone 45. Types 2,
    // 24, 25 and 255 have no text and log nothing. 26, 100 and -5 have no text either and log one
    // warning each.
    QTest::addColumn<int>("entry");
    QTest::addColumn<bool>("fireBell");
    QTest::addColumn<bool>("coBell");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("warns");

    QTest::newRow("fire, 28 characters in two lines") << 3 << false << false << kFire << false;
    // Silencing the fire bell appends "Bell Silenced" to the fire text only; the CO bell does the
    // same for CO, as the rows below check.
    QTest::newRow("fire, bell silenced") << 3 << true << false << kFire + "Bell Silenced" << false;
    QTest::newRow("fire, only the CO bell silenced") << 3 << false << true << kFire << false;
    // The "<>" in a label is dropped, here from the CO label and below from zone 2's.
    QTest::newRow("CO, without <>") << 5 << false << false << "CO Basement\n" << false;
    QTest::newRow("CO, bell silenced") << 5 << false << true << "CO Basement\nBell Silenced" << false;
    QTest::newRow("burglary verified") << 1 << false << false << kBurglary << false;
    QTest::newRow("high temperature") << 7 << false << false << "Alarm\nHigh Temperature" << false;
    QTest::newRow("alarm type without a text") << 2 << false << false << "" << false;
    QTest::newRow("255") << 255 << false << false << "" << false;
    QTest::newRow("24") << 24 << false << false << "" << false;
    QTest::newRow("25") << 25 << false << false << "" << false;
    QTest::newRow("zone label with <>") << 257 << false << false << "BackDoor\n" << false;
    // A zone without a label, or one outside the partition's zone list, reads as "Zone" and its
    // number, without the trailing line break of a labelled zone.
    QTest::newRow("280: zone 25 without a label") << 280 << false << false << "Zone 25" << false;
    QTest::newRow("zone not in the partition") << 300 << false << false << "Zone 45" << false;
    QTest::newRow("100: between the types and the zones") << 100 << false << false << "" << true;
    QTest::newRow("26") << 26 << false << false << "" << true;
    QTest::newRow("-5") << -5 << false << false << "" << true;
}

void TestAlarmMemoryPage::entryTexts()
{
    QFETCH(int, entry);
    QFETCH(bool, fireBell);
    QFETCH(bool, coBell);
    QFETCH(QString, text);
    QFETCH(bool, warns);

    AlarmRig rig;
    // Both bell states are set before the log capture starts, so anything they log is not counted.
    emit rig.manager.model.fireAlarmDataNotification(fireBell ? 1 : 0);
    emit rig.manager.model.coAlarmDataNotification(coBell ? 1 : 0);
    LogCapture log(QStringLiteral("screens.debug=false"));
    QCOMPARE(rig.page->entryText(entry), text);
    // The space after the number keeps a search for entry 2 from also matching a warning about
    // entry 25.
    const QStringList warnings = log.matching(QStringLiteral("entry %1 ").arg(entry));
    QCOMPARE(warnings.size(), warns ? 1 : 0);
}

void TestAlarmMemoryPage::bellReportRewinds()
{
    AlarmRig rig;
    rig.show({256, 3, 1});
    QTest::mouseClick(rig.right(), Qt::LeftButton);
    QTest::mouseClick(rig.right(), Qt::LeftButton);
    QCOMPARE(rig.text(), kBurglary);
    // A fire bell report while the third entry shows sends the page back to the first entry,
    // arrows as at the start; the fire entry then carries the new bell state.
    emit rig.manager.model.fireAlarmDataNotification(1);
    QCOMPARE(rig.text(), QStringLiteral("Front Door\n"));
    QCOMPARE(rig.arrows(), QStringLiteral(">"));
    QTest::mouseClick(rig.right(), Qt::LeftButton);
    QCOMPARE(rig.text(), kFire + "Bell Silenced");
    // The bell no longer silenced: the same rewind.
    emit rig.manager.model.fireAlarmDataNotification(0);
    QCOMPARE(rig.text(), QStringLiteral("Front Door\n"));
    QTest::mouseClick(rig.right(), Qt::LeftButton);
    QCOMPARE(rig.text(), kFire);
}

void TestAlarmMemoryPage::emptyMemoryShowsNothing()
{
    AlarmRig rig;
    // With no entries the label is empty and neither arrow can be pressed.
    rig.show({});
    QCOMPARE(rig.text(), QString());
    QCOMPARE(rig.arrows(), QString());
}

void TestAlarmMemoryPage::leavingEndsTheModeAndTheModesEndCloses()
{
    AlarmRig rig;
    // The mode is entered before the page shows, so leaving the page has a mode to end.
    rig.memory().setState(Activity::Entered);
    rig.show({256});
    // BACK takes the page home, asks once to leave alarm memory, and leaves the manager's
    // homeTimeout at -1.
    QTest::mouseClick(rig.page->findChild<QAbstractButton*>("m_btnBack"), Qt::LeftButton);
    QCOMPARE(rig.manager.currentPageName(), QStringLiteral("HomePage"));
    QCOMPARE(rig.manager.requests().ops(), QStringList{"alarmMemory.exit"});
    QCOMPARE(rig.manager.homeTimeout, -1);

    // The panel leaves the mode while the page shows: the page goes.
    rig.show({256});
    rig.memory().setState(Activity::Idle);
    QCOMPARE(rig.manager.currentPageName(), QStringLiteral("HomePage"));
    // Still one exit: when the panel ends the mode itself, the page closes without asking again.
    QCOMPARE(rig.manager.requests().ops(), QStringList{"alarmMemory.exit"});
}

void TestAlarmMemoryPage::backOnAGlobalKeypadCancelsFirst_data()
{
    QTest::addColumn<bool>("global");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<int>("cancels");
    QTest::addColumn<QString>("top");

    // On a global keypad, back() first asks for a cancel: taken, the page goes home; refused, the
    // page stays on top. A keypad that is not global goes home without asking.
    QTest::newRow("global, cancel taken") << true << true << 1 << "HomePage";
    QTest::newRow("global, cancel refused") << true << false << 1 << "AlarmMemoryPage";
    QTest::newRow("not global") << false << false << 0 << "HomePage";
}

void TestAlarmMemoryPage::backOnAGlobalKeypadCancelsFirst()
{
    QFETCH(bool, global);
    QFETCH(bool, cancelled);
    QFETCH(int, cancels);
    QFETCH(QString, top);

    AlarmRig rig;
    rig.manager.model.global = global;
    rig.manager.cancelSucceeds = cancelled;
    rig.show({256});
    rig.manager.back();
    QCOMPARE(rig.manager.cancels, cancels);
    QCOMPARE(rig.manager.currentPageName(), top);
}

void TestAlarmMemoryPage::followsTheCurrentPartition()
{
    AlarmRig rig;
    // Both partitions are in alarm memory and the page shows over partition 2, so only partition
    // 2's mode ending closes it.
    rig.manager.model.first.memory.setState(Activity::Entered);
    rig.manager.model.second.memory.setState(Activity::Entered);
    rig.manager.model.switchTo(2);
    rig.show({});
    // The first partition's mode ending is not this page's.
    rig.manager.model.first.memory.setState(Activity::Idle);
    QCOMPARE(rig.manager.currentPageName(), QStringLiteral("AlarmMemoryPage"));
    rig.manager.model.second.memory.setState(Activity::Idle);
    QCOMPARE(rig.manager.currentPageName(), QStringLiteral("HomePage"));
}

void TestAlarmMemoryPage::longestLabelsShowWhole_data()
{
    // The rows come from longnames, each giving a name column at the longest label length.
    longnames::rows(longnames::LabelLength);
}

// A fire label and a zone label of the longest length, the fire bell
// silenced and not: each entry's text shows whole (its two lines of 14
// letters, "Bell Silenced" after the second) inside the text's box, in the
// font the box draws in.
void TestAlarmMemoryPage::longestLabelsShowWhole()
{
    QFETCH(QString, name);
    KeypadLook look;
    AlarmRig rig;
    rig.manager.model.fire = name;
    rig.door.text = name;
    const auto* label = rig.page->findChild<QLabel*>("m_lblAlarm");
    // The data tag with spaces turned into hyphens names the pictures.
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    for (const bool silenced : {false, true}) {
        emit rig.manager.model.fireAlarmDataNotification(silenced ? 1 : 0);
        // Each round sets the bell state, then shows the fire entry followed by zone 1, whose
        // label is the same long name.
        rig.show({3, 256});
        for (const int entry : {3, 256}) {
            // The entry's text is measured in the label's own font, contents box and wrapping; an
            // empty result passes.
            const QString fault = longnames::fault(rig.page->entryText(entry), rig.text(), label->fontMetrics(),
                                                   label->contentsRect().size(), label->wordWrap());
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("entry %1: %2").arg(entry).arg(fault)));
            // U+2026 is the ellipsis, which would mean the text was cut short.
            QVERIFY2(!rig.text().endsWith(QChar(0x2026)), qPrintable(rig.text()));
            const QString picture =
                QStringLiteral("AlarmMemoryPage-fire-%1%2.png").arg(tag, silenced ? "-silenced" : "");
            if (entry == 3)
                QVERIFY(keypadPicture(&rig.manager).save(QDir::current().filePath(picture)));
            // The arrow steps on to the zone entry for the loop's second pass.
            QTest::mouseClick(rig.right(), Qt::LeftButton);
        }
        // back() leaves the page, so the next round's show() opens it again from its first entry.
        rig.manager.back();
    }
}

void TestAlarmMemoryPage::lookAlikeNamesReadApart_data()
{
    longnames::lookAlike();
}

// Eight zones whose names look alike, the fire label the first of them and
// the CO label the second: stepping through the history, each entry reads
// as its own name (lines broken between words, never inside one) and as no
// other, inside the text's box.
void TestAlarmMemoryPage::lookAlikeNamesReadApart()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, asWritten);
    KeypadLook look;
    AlarmRig rig;
    // The zones are owned here for the whole test, since the zone list holds only raw pointers to
    // them.
    std::vector<std::unique_ptr<LabelledZone>> zones;
    rig.manager.model.first.zoneList.clear();
    // Entries 3 (fire) and 5 (CO) come first, expected as the first two names as written; each
    // zone n follows at ZoneOffset + n.
    QVector<int> entries{3, 5};
    QStringList expected{asWritten.at(0), asWritten.at(1)};
    // Example: with eight names the entries are 3, 5, then ZoneOffset + 1 to ZoneOffset + 8, ten
    // steps in all.
    for (int n = 1; n <= names.size(); ++n) {
        zones.push_back(std::make_unique<LabelledZone>(n, names.at(n - 1)));
        rig.manager.model.first.zoneList.append(zones.back().get());
        entries << AlarmMemoryPage::ZoneOffset + n;
        expected << asWritten.at(n - 1);
    }
    rig.manager.model.fire = names.at(0);
    rig.manager.model.co = names.at(1);
    rig.show(entries);
    const auto* label = rig.page->findChild<QLabel*>("m_lblAlarm");
    QStringList shown;
    for (int i = 0; i < entries.size(); ++i) {
        const QString over =
            longnames::overflow(rig.text(), label->fontMetrics(), label->contentsRect().size(), label->wordWrap());
        QVERIFY2(over.isEmpty(), qPrintable(over));
        // A name of one line keeps an empty second.
        shown << rig.text().trimmed();
        // Pictures for one row only: the fire entry at step 0 and the first zone at step 2.
        if ((i == 0 || i == 2) && QByteArray(QTest::currentDataTag()) == "differing inside, as written") {
            const QString picture = QStringLiteral("AlarmMemoryPage-look-alike-%1.png").arg(i == 0 ? "fire" : "zone");
            QVERIFY(keypadPicture(&rig.manager).save(QDir::current().filePath(picture)));
        }
        QTest::mouseClick(rig.right(), Qt::LeftButton);
    }
    // Each shown text must read as its expected name and as no other shown.
    const QString fault = longnames::notApart(expected, shown);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

KEYPAD_TEST_MAIN(TestAlarmMemoryPage)
#include "tst_AlarmMemoryPage.moc"
