/*
 * Checks the kestrel keypad panel: partitions built after a capabilities report must be the
 * kestrel partition type, and createPartition called through a plain KivoPanel reference must also
 * build that type. Both tests build an application over a fake packet device and set the connect
 * retry to 24 * 3600 * 1000 = 86,400,000, one day if counted in milliseconds, so that no retry
 * comes due while the test runs.
 */
#include "kivo/Application.h"
#include "kivo/ConnectionSet.h"
#include "secpanel/KivoPanel_kestrel.h"
#include "secpanel/KivoPartition_kestrel.h"
#include "secpanel/UserFunctions.h"
#include "tests/support/FakePacketDevice.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

using secpanel::KivoPanel_kestrel;
using secpanel::KivoPartition;
using secpanel::KivoPartition_kestrel;
using secpanel::Panel;
using secpanel::Partition;

class TestKivoPanel_kestrel : public QObject
{
    Q_OBJECT

private slots:
    void partitionsFromTheCapabilitiesAreOfThisKeypadModel();
    void createPartitionBuildsThisKeypadsPartition();
};

void TestKivoPanel_kestrel::partitionsFromTheCapabilitiesAreOfThisKeypadModel()
{
    TempRoot root;
    FakePacketDevice lower;
    kivo::Application app(&lower, nullptr);
    KivoPanel_kestrel panel(&app, nullptr);
    QCOMPARE(panel.parent(), static_cast<QObject*>(nullptr));
    panel.setConnectRetry(24 * 3600 * 1000);

    // The base constructor built the system partition before the override
    // applied.
    QPointer<Partition> system = panel.currentPartition();
    QVERIFY(qobject_cast<KivoPartition*>(system));
    QVERIFY(!qobject_cast<KivoPartition_kestrel*>(system));
    QCOMPARE(system->number(), 0);

    QSignalSpy ready(&panel, &Panel::ready);
    // The checks below tie the first argument (8) to the zone count, the third (3) to the
    // partition count and the last (2) to the outputs of each partition.
    emit app.connectionSet->caps(8, 4, 3, 0, 0, 2);
    QCOMPARE(ready.count(), 1);
    QCOMPARE(panel.m_partitions.size(), 3);
    for (int i = 0; i < 3; ++i) {
        auto* partition = qobject_cast<KivoPartition_kestrel*>(panel.m_partitions.at(i));
        QVERIFY(partition);
        QCOMPARE(partition->number(), i + 1);
        QCOMPARE(partition->outputs().size(), 2);
        QCOMPARE(partition->parent(), &panel);
        QCOMPARE(partition->kivoPanel(), &panel);
        // The user functions of this keypad model offer both capabilities.
        QVERIFY(partition->userFunctions());
        QVERIFY(partition->userFunctions()->flag18());
        QVERIFY(partition->userFunctions()->flag26());
    }
    QCOMPARE(panel.m_zones.size(), 8);
    // Once partitions exist, the first of them replaces the system partition as the current one.
    QCOMPARE(panel.currentPartition(), panel.m_partitions.at(0));
    // The replaced system partition may be destroyed only when the event loop runs, so QTRY polls
    // until the QPointer clears.
    QTRY_VERIFY(system.isNull());
}

void TestKivoPanel_kestrel::createPartitionBuildsThisKeypadsPartition()
{
    TempRoot root;
    FakePacketDevice lower;
    kivo::Application app(&lower, nullptr);
    KivoPanel_kestrel panel(&app, nullptr);
    panel.setConnectRetry(24 * 3600 * 1000);

    secpanel::KivoPanel& base = panel;
    // The call goes through the base class reference, so only the virtual override can produce the
    // kestrel partition.
    Partition* partition = base.createPartition(5, 1);
    // The exact class name is compared because a qobject_cast to a base would also succeed for
    // subclasses.
    QCOMPARE(partition->metaObject()->className(), "secpanel::KivoPartition_kestrel");
    QCOMPARE(partition->number(), 5);
    QCOMPARE(partition->outputs().size(), 1);
    QCOMPARE(partition->parent(), &panel);
    QCOMPARE(panel.metaObject()->className(), "secpanel::KivoPanel_kestrel");
}

KEYPAD_TEST_GUILESS_MAIN(TestKivoPanel_kestrel)
#include "tst_KivoPanel_kestrel.moc"
