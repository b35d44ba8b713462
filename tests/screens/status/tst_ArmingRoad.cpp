#include "app/ArmControl.h"
#include "app/Settings.h"
#include "screens/status/ArmButton.h"
#include "screens/status/CodePage.h"
#include "screens/status/DelayPage.h"
#include "screens/status/HomePageA.h"
#include "secpanel/CurPartition.h"
#include "secpanel/KivoPanel_kestrel.h"
#include "tests/panelsim/KeypadOverUdp.h"
#include "tests/screens/status/StatusRig.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/TempRoot.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

using secpanel::Partition;

namespace {

// Stands in for the main page: it builds the home, code and delay pages,
// serves code requests with the code page as the main page does, and turns
// the arm button's tap into an arm or disarm command.
class RoadManager : public StatusPageManager
{
public:
    explicit RoadManager(secpanel::Panel* panel)
        : StatusPageManager(panel)
        , home(this, nullptr)
        , code(this, nullptr)
        , delay(this, nullptr)
        , arming(this, this)
    {
        home.setObjectName("HomePageAClass");
        // The home navigation comes with the main page: no function buttons.
        home.setNavButtons({});
        code.setTimeout(30000);
        QObject::connect(&code, &CodePage::back, this, [this] { back(); });
        QObject::connect(&code, &CodePage::codeDone, &home, &HomePageA::setArmed);
        QObject::connect(&home, &HomePageA::arm, this, [this] {
            if (curPartition()->isArmed())
                arming.disarm();
            else
                arming.arm(2, 0);
        });
        setHistory({&home});
        setCurrentPage(&home);
    }

    void getCode(QObject* receiver, const char* codeSlot, const char* cancelSlot,
                 const QString& show, const QString& title) override
    {
        QObject::disconnect(&code, SIGNAL(codeEntered(const QString &)), receiver, codeSlot);
        QObject::connect(&code, SIGNAL(codeEntered(const QString &)), receiver, codeSlot);
        if (cancelSlot) {
            QObject::disconnect(&code, SIGNAL(cancelled()), receiver, cancelSlot);
            QObject::connect(&code, SIGNAL(cancelled()), receiver, cancelSlot);
            QObject::disconnect(&code, SIGNAL(keepCmdAlive()), receiver, SIGNAL(keepAlive()));
            QObject::connect(&code, SIGNAL(keepCmdAlive()), receiver, SIGNAL(keepAlive()));
        }
        code.showIcon(false);
        code.setTitle(title, show);
        showPage(&code);
    }
    void notifyInvalidCode() override { code.resetCodeEntered(); }

    HomePageA home;
    CodePage code;
    DelayPage delay;
    ArmControl arming;
};

// The keypad in-process on UDP against the simulated panel: protocol stack,
// panel model, settings and the pages of the arming road.
struct Keypad
{
    Keypad()
    {
        link.simulator.setExitDelay(1500);
        panel = std::make_unique<secpanel::KivoPanel_kestrel>(link.app.get(), nullptr);
        panel->setConnectRetry(20);
        panel->setConnectGuard(3000);
        settings = std::make_unique<Settings>(panel.get());
        manager = std::make_unique<RoadManager>(panel.get());
        manager->show();
    }

    // A label of the home page.
    QString label(const char* name) const
    {
        return manager->home.findChild<QLabel*>(name)->text();
    }
    void tapArmButton() const
    {
        QTest::mouseClick(manager->home.armButton()->findChild<QPushButton*>("m_btnArm"),
                          Qt::LeftButton, {}, QPoint(200, 55));
    }
    void type(const QString& digits) const
    {
        for (QChar digit : digits)
            QTest::mouseClick(manager->code.findChild<QPushButton*>(QStringLiteral("m_btn") + digit),
                              Qt::LeftButton);
    }
    void typeOnDelayPage(const QString& digits) const
    {
        for (QChar digit : digits)
            QTest::mouseClick(manager->delay.findChild<QPushButton*>(QStringLiteral("m_btn") + digit),
                              Qt::LeftButton);
    }
    void grab(const QString& name) const
    {
        QVERIFY(keypadPicture(manager.get()).save(QDir::current().filePath("ArmingRoad-" + name + ".png")));
    }
    Page* top() const { return manager->currentPage(); }

    TempRoot root;
    KeypadOverUdp link;
    std::unique_ptr<secpanel::KivoPanel_kestrel> panel;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<RoadManager> manager;
};

} // namespace

class TestArmingRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void armAndDisarmWithTheMouse();
};

void TestArmingRoad::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    QLoggingCategory::setFilterRules(
        QStringLiteral("kivo.debug=false\nsecpanel.debug=false\npanelsim.debug=false\napp.debug=false"));
}

void TestArmingRoad::armAndDisarmWithTheMouse()
{
    KeypadLook look;
    Keypad keypad;
    QVERIFY(keypad.link.ok);
    QSignalSpy ready(keypad.panel.get(), &secpanel::Panel::ready);
    QVERIFY(ready.wait(5000));
    keypad.manager->delay.setup();
    secpanel::CurPartition* partition = keypad.manager->curPartition();
    const int number = partition->number();
    QVERIFY(number > 0);

    // The home page shows the simulator's partition ready.
    QTRY_COMPARE(partition->status().armState, int(Partition::ReadyToArm));
    QTRY_COMPARE(keypad.label("m_lblArmStatus"), QString("Ready to Arm"));
    QCOMPARE(keypad.label("m_lblArmAction"), QString("Away Arm"));
    QCOMPARE(keypad.label("m_lblArmPart"), partition->label());
    keypad.grab("1-ready");

    // Tapping the arm button: the panel wants a code, the code page asks.
    keypad.tapArmButton();
    QTRY_COMPARE(keypad.top(), &keypad.manager->code);
    QCOMPARE(keypad.manager->code.findChild<QLabel*>("m_lblTitle")->text(), QString("Enter User Code"));
    keypad.grab("2-code");

    // The code arms; the exit delay takes the screen.
    keypad.type("1234");
    QTRY_COMPARE(keypad.top(), &keypad.manager->delay);
    QCOMPARE(keypad.manager->delay.findChild<QLabel*>("m_lblTitle")->text(),
             QString("Exit Delay in Progress"));
    keypad.grab("3-exit-delay");

    // At its end the home page shows the partition armed.
    QTRY_COMPARE_WITH_TIMEOUT(keypad.top(), &keypad.manager->home, 8000);
    QTRY_VERIFY(partition->isArmed());
    QTRY_COMPARE(keypad.manager->home.findChild<QStackedWidget*>("m_state")->currentIndex(), 1);
    QCOMPARE(keypad.label("m_lblDisarmStatus"), QString("Away Armed"));
    QVERIFY(keypad.link.simulator.model().partition(number)->isArmed());
    keypad.grab("4-armed");

    // A wrong code is refused and asked for again.
    keypad.tapArmButton();
    QTRY_COMPARE(keypad.top(), &keypad.manager->code);
    keypad.type("9999");
    QTRY_VERIFY(keypad.manager->alerts.contains("Invalid Code"));
    QCOMPARE(keypad.top(), &keypad.manager->code);
    QVERIFY(partition->isArmed());
    keypad.grab("5-invalid-code");

    // The right code disarms: ready again.
    keypad.type("1234");
    QTRY_COMPARE(partition->status().armState, int(Partition::ReadyToArm));
    QTRY_COMPARE(keypad.top(), &keypad.manager->home);
    QTRY_COMPARE(keypad.label("m_lblArmStatus"), QString("Ready to Arm"));
    QCOMPARE(keypad.manager->home.findChild<QStackedWidget*>("m_state")->currentIndex(), 0);
    QVERIFY(!keypad.link.simulator.model().partition(number)->isArmed());
    keypad.grab("6-disarmed");
}

QTEST_MAIN(TestArmingRoad)
#include "tst_ArmingRoad.moc"
