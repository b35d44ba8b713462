/*
 * Checks that an Application built on a fake byte device creates the nine command sets as its own
 * children, each registered under its group, and that registering again replaces every set.
 * expectedSets pairs each set field with its group and class name in registration order.
 * verifyRegistry walks that list, compares it with the application's children that implement
 * ICommandSet, and checks that every other group of the 256 has no set.
 */
#include "kivo/AccessLevelSet.h"
#include "kivo/Application.h"
#include "kivo/ConfigurationSet.h"
#include "kivo/ConnectionSet.h"
#include "kivo/FirmwareUpdate.h"
#include "kivo/LoggingSet.h"
#include "kivo/ModuleControlSet.h"
#include "kivo/ModuleStatusSet.h"
#include "kivo/NotificationSet.h"
#include "kivo/VirtualKeypadSet.h"
#include "tests/support/FakeByteDevice.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

using kivo::Application;

namespace {

struct Expected
{
    // The Application's field as read when expectedSets runs, so it is null if that set was not
    // created.
    QObject* set;
    quint8 group;
    const char* className;
};

// The nine sets in registration order, with their groups.
QList<Expected> expectedSets(const Application& app)
{
    // The order of this list is the creation order that verifyRegistry expects of the children.
    return {{app.connectionSet, 0x06, "kivo::ConnectionSet"},
            {app.loggingSet, 0x01, "kivo::LoggingSet"},
            {app.notificationSet, 0x02, "kivo::NotificationSet"},
            {app.moduleStatusSet, 0x08, "kivo::ModuleStatusSet"},
            {app.moduleControlSet, 0x09, "kivo::ModuleControlSet"},
            {app.configurationSet, 0x07, "kivo::ConfigurationSet"},
            {app.virtualKeypadSet, 0x0F, "kivo::VirtualKeypadSet"},
            {app.accessLevelSet, 0x04, "kivo::AccessLevelSet"},
            {app.firmwareUpdate, 0x03, "kivo::FirmwareUpdate"}};
}

// The application's children that are command sets, in creation order.
QList<QObject*> setChildren(const Application& app)
{
    QList<QObject*> sets;
    for (QObject* child : app.children()) {
        // qobject_cast to an interface succeeds only for classes that declare it as a Qt
        // interface, so other children are skipped.
        if (qobject_cast<Application::ICommandSet*>(child))
            sets.append(child);
    }
    return sets;
}

} // namespace

// The application object as the keypad builds it, on a serial device.
class TestCommandSets : public QObject
{
    Q_OBJECT

private slots:
    void applicationHasAllNineSetsUnderTheirGroupsInOrder();
    void registeringAgainReplacesEverySet();

private:
    static void verifyRegistry(const Application& app);
};

void TestCommandSets::verifyRegistry(const Application& app)
{
    const QList<Expected> expected = expectedSets(app);
    QList<QObject*> inOrder;
    QList<quint8> groups;
    for (const Expected& e : expected) {
        // A null field fails here, named by its class, before the checks below dereference it.
        QVERIFY2(e.set, e.className);
        QCOMPARE(e.set->metaObject()->className(), e.className);
        QCOMPARE(e.set->parent(), &app);
        auto* asSet = qobject_cast<Application::ICommandSet*>(e.set);
        QVERIFY2(asSet, e.className);
        // Lookup by group must return the same object, seen through its interface.
        QCOMPARE(app.commandSet(e.group), asSet);
        inOrder.append(e.set);
        groups.append(e.group);
    }
    // Created in registration order, and nothing else registered.
    QCOMPARE(setChildren(app), inOrder);
    // Every byte value that is not one of the nine groups must map to no set; a failure shows the
    // group in hex.
    for (int group = 0; group < 256; ++group) {
        if (!groups.contains(static_cast<quint8>(group)))
            QVERIFY2(!app.commandSet(static_cast<quint8>(group)), qPrintable(QString::number(group, 16)));
    }
    // The reply bit does not change the group.
    QCOMPARE(Application::groupOf(0x4101), quint8(0x01));
    QCOMPARE(Application::groupOf(0x4F00), quint8(0x0F));
}

void TestCommandSets::applicationHasAllNineSetsUnderTheirGroupsInOrder()
{
    FakeByteDevice line;
    Application app(&line, nullptr);
    verifyRegistry(app);
}

void TestCommandSets::registeringAgainReplacesEverySet()
{
    FakeByteDevice line;
    Application app(&line, nullptr);
    // QPointer becomes null when the set it tracks is deleted.
    QPointer<QObject> oldLogging = app.loggingSet;
    QPointer<QObject> oldFirmware = app.firmwareUpdate;
    // Registering again deletes the old sets, as the two checks below show, and the full registry
    // check must then hold for the new ones.
    app.registerCommandSets();
    QVERIFY(!oldLogging);
    QVERIFY(!oldFirmware);
    verifyRegistry(app);
}

KEYPAD_TEST_GUILESS_MAIN(TestCommandSets)
#include "tst_CommandSets.moc"
