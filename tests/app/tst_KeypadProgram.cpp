#include "app/KeypadProgram.h"
#include "kivo/Application.h"
#include "secpanel/KivoPanel.h"
#include "secpanel/KivoPanel_kestrel.h"
#include "tests/support/FakePacketDevice.h"
#include "tests/support/PanelMessage.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"

#include <QPointer>
#include <QtTest>

#include <memory>

// The program object on a fake link: what it builds, that the model talks
// through the link, and the order in which the parts go.
class TestKeypadProgram : public QObject
{
    Q_OBJECT

private slots:
    void buildsStackAndModelOnTheLink();
    void partsGoInReverseOrderOfBuilding();
};

void TestKeypadProgram::buildsStackAndModelOnTheLink()
{
    TempRoot root;
    auto fake = std::make_unique<FakePacketDevice>();
    FakePacketDevice* lower = fake.get();
    KeypadProgram program(std::move(fake));

    QCOMPARE(program.link(), static_cast<QObject*>(lower));
    QCOMPARE(program.application()->lowerDevice(), static_cast<kivo::PacketDevice*>(lower));
    QVERIFY(qobject_cast<secpanel::KivoPanel_kestrel*>(program.panel()));
    QCOMPARE(program.panel()->application(), program.application());
    QCOMPARE(program.panel()->parent(), nullptr);

    // The model opens the session through the link once the event loop runs.
    QVERIFY(lower->written.isEmpty());
    program.panel()->setConnectRetry(0);
    QTRY_VERIFY(!lower->written.isEmpty());
    QCOMPARE(PanelMessage::commandOf(lower->written.first()), quint16(0x060A));
}

void TestKeypadProgram::partsGoInReverseOrderOfBuilding()
{
    TempRoot root;
    QStringList gone;
    auto program = std::make_unique<KeypadProgram>(std::make_unique<FakePacketDevice>());
    const QList<QPair<QObject*, QString>> parts{
        {program->link(), "link"}, {program->application(), "application"}, {program->panel(), "panel"}};
    for (const auto& part : parts)
        connect(part.first, &QObject::destroyed, this, [&gone, name = part.second] { gone << name; });

    program.reset();
    QCOMPARE(gone, (QStringList{"panel", "application", "link"}));
}

KEYPAD_TEST_MAIN(TestKeypadProgram)
#include "tst_KeypadProgram.moc"
