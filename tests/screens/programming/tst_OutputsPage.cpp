#include "kivo/NotificationSet.h"
#include "app/framework/Settings.h"
#include "kivo/ConnectionSet.h"
#include "kivo/ModuleStatusSet.h"
#include "app/framework/LargeButton.h"
#include "screens/programming/OutputsPage.h"
#include "secpanel/CurPartition.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LongNames.h"
#include "tests/support/PanelMessage.h"
#include "tests/support/StubPageManager.h"
#include "tests/support/TestRegistry.h"

#include <QDir>
#include <QFontInfo>
#include <QPushButton>
#include <QtTest>

namespace {

class OutputsManager : public StubPageManager
{
public:
    QList<int> timeouts;

    void setHomeTimeout(int ms) override
    {
        timeouts << ms;
        PageManager::setHomeTimeout(ms);
    }
};

// Partitions with four outputs each, the settings with their label cache,
// and the outputs page over a home page.
struct OutputsRig
{
    explicit OutputsRig(int partitions = 1, int outputs = 4)
        : settings(&manager.rig.panel)
        , home(&manager, nullptr, true)
        , page(&manager, nullptr)
    {
        home.setObjectName("HomePage");
        manager.showPage(&home);
        manager.resize(688, 480);
        emit manager.rig.app.connectionSet->caps(8, 4, partitions, 0, 0, outputs);
        makeCurrent(1);
        // As the main page does.
        QObject::connect(manager.curPartition(), &secpanel::Partition::outputActivationChanged, &page,
                         &OutputsPage::outputActivationChanged);
        // What the panel model asked on its own is answered "not available",
        // so that a test's request goes out next.
        FakePacketDevice& lower = manager.rig.lower;
        for (int i = 0; i < 20 && manager.rig.app.queueSize() > 0; ++i)
            lower.inject(PanelMessage::commandResponse(lower.lastSequence(), 23));
        lower.written.clear();
    }

    void makeCurrent(int n) const
    {
        secpanel::Partition::Status status;
        status.armState = secpanel::Partition::ReadyToArm;
        emit manager.rig.app.moduleStatusSet->partitionStatus({{n, status}});
        // The panel confirms a switch there, which moves the keypad.
        emit manager.rig.app.notificationSet->partitionSwitched(n);
    }
    // The buttons shown, in order.
    QStringList buttons() const
    {
        QStringList texts;
        for (int n = 1; n <= 8; ++n) {
            auto* button = page.findChild<QPushButton*>(QStringLiteral("m_btn%1").arg(n));
            if (button && !button->isHidden())
                texts << button->text();
        }
        return texts;
    }
    QList<QByteArray> activations() const
    {
        QList<QByteArray> sent;
        for (const QByteArray& message : manager.rig.lower.written) {
            if (PanelMessage::commandOf(message) == 0x0902)
                sent << message;
        }
        return sent;
    }

    OutputsManager manager;
    Settings settings;
    Page home;
    OutputsPage page;
};

} // namespace

class TestOutputsPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void buttonNames_data();
    void buttonNames();
    void rebuiltOnPartitionChangeAndLabelChange();
    void pressActivatesTheOutputAndComesBack_data();
    void pressActivatesTheOutputAndComesBack();
    void indexOutsideTheListDoesNothing();
    void activationNoticeIsShown();
    void picture();
    void longestLabelsShowWhole_data();
    void longestLabelsShowWhole();
    void lookAlikeNamesReadApart_data();
    void lookAlikeNamesReadApart();
};

void TestOutputsPage::initTestCase()
{
    Q_INIT_RESOURCE(resources);
}

void TestOutputsPage::buttonNames_data()
{
    QTest::addColumn<int>("outputs");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("four, only the first labelled")
        << 4 << QStringList{"Porch Light"}
        << QStringList{"Porch Light", "Command O/P 1", "Command O/P 2", "Command O/P 3"};
    QTest::newRow("labels between unlabelled ones")
        << 4 << QStringList{"", "Gate", "", "Siren"}
        << QStringList{"Command O/P 1", "Gate", "Command O/P 2", "Siren"};
    QTest::newRow("an ampersand is shown, not a shortcut")
        << 1 << QStringList{"Gate & Garage"} << QStringList{"Gate && Garage"};
    QTest::newRow("none") << 0 << QStringList{} << QStringList{};
}

void TestOutputsPage::buttonNames()
{
    QFETCH(int, outputs);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, names);

    OutputsRig rig(1, outputs);
    for (int i = 0; i < labels.size(); ++i)
        rig.settings.setOutputLabel(1, i + 1, labels.at(i), true);
    rig.manager.showPage(&rig.page);
    QCOMPARE(rig.page.outputNames(), names);
    QCOMPARE(rig.buttons(), names);
}

void TestOutputsPage::rebuiltOnPartitionChangeAndLabelChange()
{
    OutputsRig rig(2, 2);
    rig.settings.setOutputLabel(2, 2, QStringLiteral("Shed Light"), true);
    QCOMPARE(rig.page.outputNames(), (QStringList{"Command O/P 1", "Command O/P 2"}));
    rig.makeCurrent(2);
    QCOMPARE(rig.page.outputNames(), (QStringList{"Command O/P 1", "Shed Light"}));
    rig.settings.setOutputLabel(2, 1, QStringLiteral("Gate"), true);
    QCOMPARE(rig.page.outputNames(), (QStringList{"Gate", "Shed Light"}));
    // The padding of a label's first display line shows as one blank.
    rig.settings.setOutputLabel(2, 1, QStringLiteral("Garage Door   Opener Relay"), true);
    QCOMPARE(rig.page.outputNames(), (QStringList{"Garage Door Opener Relay", "Shed Light"}));
    rig.makeCurrent(1);
    QCOMPARE(rig.page.outputNames(), (QStringList{"Command O/P 1", "Command O/P 2"}));
}

void TestOutputsPage::pressActivatesTheOutputAndComesBack_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("alerts");

    QTest::newRow("activated") << 0 << QStringList{};
    QTest::newRow("not defined") << 1 << QStringList{"Output not Defined"};
}

void TestOutputsPage::pressActivatesTheOutputAndComesBack()
{
    QFETCH(int, result);
    QFETCH(QStringList, alerts);

    OutputsRig rig;
    rig.manager.showPage(&rig.page);
    QCOMPARE(rig.manager.timeouts, QList<int>{OutputsPage::PageTimeoutMs});
    rig.manager.timeouts.clear();

    QTest::mouseClick(rig.page.findChild<QPushButton*>("m_btn3"), Qt::LeftButton);
    // Output 3 of partition 1, no code: 0902 seq 0101 0103 00.
    QCOMPARE(rig.activations().size(), 1);
    QCOMPARE(rig.activations().first().mid(3), QByteArray::fromHex("0101 0103 00"));
    // No return home while the activation runs.
    QCOMPARE(rig.manager.timeouts, QList<int>{-1});
    QVERIFY(rig.manager.currentPage() != &rig.page);   // the command's status popup

    rig.manager.rig.lower.inject(PanelMessage::commandResponse(rig.manager.rig.lower.lastSequence(), result));
    QTRY_COMPARE(rig.manager.currentPage(), &rig.page);
    QCOMPARE(rig.manager.timeouts, (QList<int>{-1, OutputsPage::PageTimeoutMs}));
    QCOMPARE(rig.manager.alerts, alerts);
}

void TestOutputsPage::indexOutsideTheListDoesNothing()
{
    OutputsRig rig(1, 2);
    rig.manager.showPage(&rig.page);
    rig.manager.timeouts.clear();
    LogCapture log(QStringLiteral("*.debug=false"));
    rig.page.btnClicked(2);
    rig.page.btnClicked(-1);
    QVERIFY(rig.activations().isEmpty());
    QVERIFY(rig.manager.timeouts.isEmpty());
    QCOMPARE(log.matching(QStringLiteral("does not exist")).size(), 2);
    QCOMPARE(rig.manager.currentPage(), &rig.page);
}

void TestOutputsPage::activationNoticeIsShown()
{
    OutputsRig rig;
    emit rig.manager.curPartition()->outputActivationChanged(true);
    emit rig.manager.curPartition()->outputActivationChanged(false);
    QCOMPARE(rig.manager.alerts, (QStringList{"Output Activated", "Output Deactivated"}));
}

void TestOutputsPage::picture()
{
    KeypadLook look;
    OutputsRig rig;
    rig.settings.setOutputLabel(1, 1, QStringLiteral("Porch Light"), true);
    rig.manager.showPage(&rig.page);
    QVERIFY(keypadPicture(&rig.page).save(QDir::current().filePath("OutputsPage.png")));
}

void TestOutputsPage::longestLabelsShowWhole_data()
{
    longnames::rows(longnames::LabelLength);
}

// Four outputs with labels of the longest length, all different: each key
// shows its label whole (in two lines where one does not hold it) within the
// key's face, in the font the key draws it in, never under the least size.
void TestOutputsPage::longestLabelsShowWhole()
{
    QFETCH(QString, name);
    KeypadLook look;
    OutputsRig rig;
    QStringList names;
    for (int o = 1; o <= 4; ++o) {
        names << name.left(longnames::LabelLength - 1) + QString::number(o);
        rig.settings.setOutputLabel(1, o, names.last(), true);
    }
    rig.manager.showPage(&rig.page);
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    QVERIFY(keypadPicture(&rig.page).save(QDir::current().filePath(QStringLiteral("OutputsPage-%1.png").arg(tag))));

    for (int o = 1; o <= 4; ++o) {
        auto* key = rig.page.findChild<LargeButton*>(QStringLiteral("m_btn%1").arg(o));
        const LargeButton::Caption caption = key->caption();
        // The face's room: 15 px each side; below its top outline and
        // above its lip and shadow, 3 px and 15 px, a margin of 3.
        const QSize face = key->size() - QSize(30, 24);
        const QString fault = longnames::fault(names.at(o - 1), caption.text, QFontMetrics(caption.font), face, false);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY(QFontInfo(caption.font).pixelSize() >= LargeButton::MinCaptionPx);
        // Whole wherever the face holds the panel's two lines of 14 at the
        // least size (in the fonts a keypad has, it does).
        QFont least = key->font();
        least.setPixelSize(LargeButton::MinCaptionPx);
        const QString lines = name.left(14) + QLatin1Char('\n') + name.mid(14);
        if (longnames::overflow(lines, QFontMetrics(least), face, false).isEmpty())
            QVERIFY2(!caption.text.endsWith(QChar(0x2026)), qPrintable(caption.text));
    }
}

void TestOutputsPage::lookAlikeNamesReadApart_data()
{
    longnames::lookAlike();
}

// Four outputs whose labels look alike: each key reads as its own label
// and as no other, whether the panel holds the labels laid out or as
// written.
void TestOutputsPage::lookAlikeNamesReadApart()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, asWritten);
    KeypadLook look;
    OutputsRig rig;
    for (int o = 1; o <= 4; ++o)
        rig.settings.setOutputLabel(1, o, names.at(o - 1), true);
    rig.manager.showPage(&rig.page);
    QStringList shown;
    for (int o = 1; o <= 4; ++o) {
        auto* key = rig.page.findChild<LargeButton*>(QStringLiteral("m_btn%1").arg(o));
        const LargeButton::Caption caption = key->caption();
        const QString over = longnames::overflow(caption.text, QFontMetrics(caption.font), key->size() - QSize(30, 24), false);
        QVERIFY2(over.isEmpty(), qPrintable(over));
        shown << caption.text;
    }
    const QString fault = longnames::notApart(asWritten.mid(0, 4), shown);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

KEYPAD_TEST_MAIN(TestOutputsPage)
#include "tst_OutputsPage.moc"
