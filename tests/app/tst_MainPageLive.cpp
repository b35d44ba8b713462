#include "app/KeypadProgram.h"
#include "app/MainPage.h"
#include "kivo/UDPSocket.h"
#include "secpanel/CurPartition.h"
#include "secpanel/KivoPanel.h"
#include "secpanel/SecpanelMetaTypes.h"
#include "tests/support/KeypadLook.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"
#include "tools/panelsim/PanelConfig.h"
#include "tools/panelsim/PanelLink.h"
#include "tools/panelsim/PanelSimulator.h"
#include "tests/support/Slowness.h"

#include <QHostAddress>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

// The keypad program as start-up builds it, on the UDP link to the panel
// simulator on 127.0.0.1: the session stands, the model is read, the main
// page sets itself up and the home page names the simulator's partition.
class TestMainPageLive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keypadReachesReadyAndShowsHome();
};

void TestMainPageLive::initTestCase()
{
    Q_INIT_RESOURCE(resources);
    secpanel::registerMetaTypes();
}

void TestMainPageLive::keypadReachesReadyAndShowsHome()
{
    TempRoot root;
    KeypadLook look;
    const QHostAddress local(QHostAddress::LocalHost);
    panelsim::PanelSimulator simulator(panelsim::PanelConfig::builtIn());
    QVERIFY(simulator.listen(local, 0));
    auto udp = std::make_unique<kivo::UDPSocket>(nullptr, local, 0, local, simulator.link()->boundPort());
    QVERIFY(udp->boundPort() != 0);
    simulator.setPeer(local, udp->boundPort());
    simulator.setAnnounceInterval(0);

    KeypadProgram program(std::move(udp));
    MainPage* main = program.mainPage();
    QVERIFY(main);
    QSignalSpy ready(program.panel(), &secpanel::Panel::ready);
    main->showFullScreen();
    QVERIFY(QTest::qWaitForWindowExposed(main));

    QVERIFY(ready.wait(testWait(15000)));
    QVERIFY(main->isReady());
    QVERIFY(main->isAtHome());
    QCOMPARE(main->findChild<QStackedWidget*>("m_pages")->currentWidget()->objectName(),
             QStringLiteral("HomePageAClass"));
    // The home page's arm button names the current partition as the simulator
    // calls it.
    QLabel* title = main->home()->findChild<QLabel*>("m_lblArmPart");
    QVERIFY(title);
    const QStringList simulatorNames = {QStringLiteral("House"), QStringLiteral("Garage")};
    QTRY_VERIFY_WITH_TIMEOUT(simulatorNames.contains(title->text()), testWait(10000));
    QCOMPARE(title->text(), main->curPartition()->label());

    QVERIFY(main->grab().save(QDir::current().filePath("kestrel-home-live.png")));
}

KEYPAD_TEST_MAIN(TestMainPageLive)
#include "tst_MainPageLive.moc"
