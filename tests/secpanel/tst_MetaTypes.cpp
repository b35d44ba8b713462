/*
 * Guards the Qt meta-type registrations the secpanel model needs for signal arguments and queued
 * slot calls. One data-driven test walks each model class's meta-object, asks
 * unregisteredSignalArguments for signal argument types left unknown, and counts the signals the
 * class declares itself. Another checks that reference, pointer and unqualified type names resolve
 * to the registered ids. The last builds a kivo::Application on a FakePacketDevice so the command
 * sets register their types, then fails on the first slot parameter type Qt cannot resolve.
 */
#include "kivo/Application.h"
#include "secpanel/AccessCodes.h"
#include "secpanel/Activity.h"
#include "secpanel/AlarmMemory.h"
#include "secpanel/CurPartition.h"
#include "secpanel/InstallerFunctions.h"
#include "secpanel/Interface.h"
#include "secpanel/KivoAccessCodes.h"
#include "secpanel/KivoActivity.h"
#include "secpanel/KivoAlarmMemory.h"
#include "secpanel/KivoInstallerFunctions.h"
#include "secpanel/KivoInterface.h"
#include "secpanel/KivoLabels.h"
#include "secpanel/KivoOutput.h"
#include "secpanel/KivoPanel.h"
#include "secpanel/KivoPanel_kestrel.h"
#include "secpanel/KivoPartition.h"
#include "secpanel/KivoPartition_kestrel.h"
#include "secpanel/KivoSysTest.h"
#include "secpanel/KivoTrouble.h"
#include "secpanel/KivoTroubles.h"
#include "secpanel/KivoUserBypass.h"
#include "secpanel/KivoUserFunctions.h"
#include "secpanel/KivoZone.h"
#include "secpanel/Output.h"
#include "secpanel/Panel.h"
#include "secpanel/Partition.h"
#include "secpanel/SysTest.h"
#include "secpanel/Trouble.h"
#include "secpanel/Troubles.h"
#include "secpanel/UserBypass.h"
#include "secpanel/UserFunctions.h"
#include "secpanel/Zone.h"
#include "tests/support/FakePacketDevice.h"
#include "tests/support/MetaTypeCheck.h"
#include "tests/support/TestRegistry.h"

#include <QMetaMethod>
#include <QtTest>

// Lets a const QMetaObject pointer serve as a QTest data column; addColumn needs a meta-type id
// for the column type and would not compile without it.
Q_DECLARE_METATYPE(const QMetaObject*)

class TestMetaTypes : public QObject
{
    Q_OBJECT

private slots:
    void everySignalArgumentTypeIsRegistered_data();
    void everySignalArgumentTypeIsRegistered();
    void referenceArgumentsResolveToTheirValueTypes();
    void slotArgumentsOfTheBoundModelAreRegistered();
};

void TestMetaTypes::everySignalArgumentTypeIsRegistered_data()
{
    QTest::addColumn<const QMetaObject*>("meta");
    // ownSignals counts only the signals a class declares itself, not inherited ones, so adding or
    // removing a signal in a class breaks that class's row until its count is updated.
    QTest::addColumn<int>("ownSignals");

    QTest::newRow("Panel") << &secpanel::Panel::staticMetaObject << 55;
    QTest::newRow("Partition") << &secpanel::Partition::staticMetaObject << 28;
    QTest::newRow("Activity") << &secpanel::Activity::staticMetaObject << 5;
    QTest::newRow("Zone") << &secpanel::Zone::staticMetaObject << 10;
    QTest::newRow("Output") << &secpanel::Output::staticMetaObject << 2;
    QTest::newRow("Interface") << &secpanel::Interface::staticMetaObject << 5;
    QTest::newRow("KivoLabels") << &secpanel::KivoLabels::staticMetaObject << 1;
    QTest::newRow("KivoPanel") << &secpanel::KivoPanel::staticMetaObject << 1;
    QTest::newRow("KivoPartition") << &secpanel::KivoPartition::staticMetaObject << 1;
    QTest::newRow("KivoZone") << &secpanel::KivoZone::staticMetaObject << 1;
    // A row of 0 asserts that the class adds no signals of its own; its inherited signals are
    // checked in the rows of the classes that declare them.
    QTest::newRow("KivoActivity") << &secpanel::KivoActivity::staticMetaObject << 0;
    QTest::newRow("KivoOutput") << &secpanel::KivoOutput::staticMetaObject << 0;
    QTest::newRow("KivoInterface") << &secpanel::KivoInterface::staticMetaObject << 0;
    QTest::newRow("CurPartition") << &secpanel::CurPartition::staticMetaObject << 1;
    QTest::newRow("KivoPanel_kestrel") << &secpanel::KivoPanel_kestrel::staticMetaObject << 0;
    QTest::newRow("KivoPartition_kestrel") << &secpanel::KivoPartition_kestrel::staticMetaObject << 0;
    QTest::newRow("UserFunctions") << &secpanel::UserFunctions::staticMetaObject << 0;
    QTest::newRow("UserBypass") << &secpanel::UserBypass::staticMetaObject << 0;
    QTest::newRow("AlarmMemory") << &secpanel::AlarmMemory::staticMetaObject << 0;
    QTest::newRow("Troubles") << &secpanel::Troubles::staticMetaObject << 0;
    QTest::newRow("Trouble") << &secpanel::Trouble::staticMetaObject << 0;
    QTest::newRow("KivoUserFunctions") << &secpanel::KivoUserFunctions::staticMetaObject << 1;
    QTest::newRow("KivoUserBypass") << &secpanel::KivoUserBypass::staticMetaObject << 0;
    QTest::newRow("KivoAlarmMemory") << &secpanel::KivoAlarmMemory::staticMetaObject << 0;
    QTest::newRow("KivoTroubles") << &secpanel::KivoTroubles::staticMetaObject << 0;
    QTest::newRow("KivoTrouble") << &secpanel::KivoTrouble::staticMetaObject << 0;
    QTest::newRow("SysTest") << &secpanel::SysTest::staticMetaObject << 0;
    QTest::newRow("KivoSysTest") << &secpanel::KivoSysTest::staticMetaObject << 0;
    QTest::newRow("InstallerFunctions") << &secpanel::InstallerFunctions::staticMetaObject << 0;
    QTest::newRow("KivoInstallerFunctions") << &secpanel::KivoInstallerFunctions::staticMetaObject << 0;
    QTest::newRow("AccessCodes") << &secpanel::AccessCodes::staticMetaObject << 0;
    QTest::newRow("KivoAccessCodes") << &secpanel::KivoAccessCodes::staticMetaObject << 0;
}

void TestMetaTypes::everySignalArgumentTypeIsRegistered()
{
    // No object is created: the library registers its types at start-up.
    // Every class of the model is a row, so each signal is checked in the
    // class that declares it.
    QFETCH(const QMetaObject*, meta);
    QFETCH(int, ownSignals);

    // The expected result is an empty list: any name it returns is a signal argument type Qt could
    // not resolve.
    QCOMPARE(unregisteredSignalArguments(meta), QStringList());
    int own = 0;
    // Starting at methodOffset skips the methods inherited from base classes, so only this class's
    // own methods are counted.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        if (meta->method(i).methodType() == QMetaMethod::Signal)
            ++own;
    }
    QCOMPARE(own, ownSignals);
}

void TestMetaTypes::referenceArgumentsResolveToTheirValueTypes()
{
    // A reference type name must resolve to the id of its value type.
    QCOMPARE(QMetaType::type("QByteArray&"), int(QMetaType::QByteArray));
    QCOMPARE(QMetaType::type("QString&"), int(QMetaType::QString));
    // Names written without the secpanel namespace must resolve to the same ids as the qualified
    // types.
    QCOMPARE(QMetaType::type("Banner"), qMetaTypeId<secpanel::Banner>());
    QCOMPARE(QMetaType::type("Partition*"), qMetaTypeId<secpanel::Partition*>());
}

void TestMetaTypes::slotArgumentsOfTheBoundModelAreRegistered()
{
    // Callbacks reach these slots as queued calls; the command sets register
    // the types they deliver when they are built.
    FakePacketDevice lower;
    // lower is declared before app, so it is destroyed after app and stays valid for the
    // application's whole life; no second argument is given.
    kivo::Application app(&lower, nullptr);
    // Only the bound classes and CurPartition are walked here; the base classes from the signal
    // test are not.
    const QList<const QMetaObject*> metas{&secpanel::KivoPanel::staticMetaObject,
                                          &secpanel::KivoPartition::staticMetaObject,
                                          &secpanel::KivoZone::staticMetaObject,
                                          &secpanel::KivoActivity::staticMetaObject,
                                          &secpanel::KivoOutput::staticMetaObject,
                                          &secpanel::KivoInterface::staticMetaObject,
                                          &secpanel::KivoLabels::staticMetaObject,
                                          &secpanel::CurPartition::staticMetaObject,
                                          &secpanel::KivoUserFunctions::staticMetaObject,
                                          &secpanel::KivoUserBypass::staticMetaObject,
                                          &secpanel::KivoAlarmMemory::staticMetaObject,
                                          &secpanel::KivoTroubles::staticMetaObject,
                                          &secpanel::KivoTrouble::staticMetaObject,
                                          &secpanel::KivoSysTest::staticMetaObject,
                                          &secpanel::KivoInstallerFunctions::staticMetaObject,
                                          &secpanel::KivoAccessCodes::staticMetaObject};
    for (const QMetaObject* meta : metas) {
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            // Only slots are checked: signals are covered by the first test, and other methods are
            // skipped.
            if (method.methodType() != QMetaMethod::Slot)
                continue;
            for (const QByteArray& type : method.parameterTypes()) {
                // QFAIL stops at the first unknown type and names the class, the slot's signature
                // and the type.
                if (QMetaType::type(type.constData()) == QMetaType::UnknownType)
                    QFAIL(qPrintable(QString("%1::%2: %3 is not registered")
                                         .arg(meta->className(), QString::fromLatin1(method.methodSignature()),
                                              QString::fromLatin1(type))));
            }
        }
    }
}

KEYPAD_TEST_GUILESS_MAIN(TestMetaTypes)
#include "tst_MetaTypes.moc"
