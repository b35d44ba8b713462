/*
 * Checks that a ButtonItem resolves its definition's member string to a method of the receiver and
 * that invoke() runs that method, handing the checked state to a method that takes one bool. The
 * data rows cover slots, signals and Q_INVOKABLE methods, spaced signatures, and members that must
 * not match; a member that does not match is expected to log a warning starting "ButtonItem:
 * Receiver". A second test covers a receiver deleted after lookup and a null receiver.
 */
#include "app/framework/ButtonItem.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

// What a list page's items call.
class Receiver : public QObject
{
    Q_OBJECT

public:
    // Each call appends one entry, so the test can compare both what ran and in what order.
    QStringList calls;

    // Reachable only through the meta-object because it is Q_INVOKABLE; it is not a slot.
    Q_INVOKABLE void invokable(bool checked) { calls << QString("invokable(%1)").arg(checked ? "true" : "false"); }

public slots:
    void onToggled(bool checked) { calls << QString("onToggled(%1)").arg(checked ? "true" : "false"); }
    void onPressed() { calls << "onPressed()"; }
    // Takes an int, so it must not be taken as a method that receives the checked state.
    void wrongType(int) { calls << "wrongType"; }

signals:
    // A signal has no body that logs, so the test connects a lambda that records each emission.
    void picked(bool checked);
};

class TestButtonItem : public QObject
{
    Q_OBJECT

private slots:
    void methodLookup_data();
    void methodLookup();
    void receiverGoneRunsNothing();
};

void TestButtonItem::methodLookup_data()
{
    QTest::addColumn<QByteArray>("member");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("slot with checked") << QByteArray(SLOT(onToggled(bool))) << true
                                       << QStringList{"onToggled(true)"};
    // SLOT keeps the spaces as written, so lookup has to normalise the signature before it can
    // match onToggled(bool).
    QTest::newRow("slot, signature not normalised") << QByteArray(SLOT( onToggled ( bool ) )) << true
                                                    << QStringList{"onToggled(true)"};
    QTest::newRow("slot without checked") << QByteArray(SLOT(onPressed())) << true
                                          << QStringList{"onPressed()"};
    QTest::newRow("signal") << QByteArray(SIGNAL(picked(bool))) << true << QStringList{"picked(true)"};
    QTest::newRow("invokable method") << QByteArray("invokable(bool)") << true
                                      << QStringList{"invokable(true)"};
    // No onToggled overload without arguments exists, so this must fail rather than fall back to
    // the bool one.
    QTest::newRow("checked left out of the signature") << QByteArray(SLOT(onToggled())) << false
                                                       << QStringList{};
    QTest::newRow("no such slot") << QByteArray(SLOT(missing(bool))) << false << QStringList{};
    // SLOT and SIGNAL prefix different codes, so picked written as a slot must not match the
    // signal.
    QTest::newRow("signal written as a slot") << QByteArray(SLOT(picked(bool))) << false << QStringList{};
    QTest::newRow("argument that is not the checked state") << QByteArray(SLOT(wrongType(int))) << false
                                                            << QStringList{};
    QTest::newRow("no member") << QByteArray() << false << QStringList{};
}

void TestButtonItem::methodLookup()
{
    QFETCH(QByteArray, member);
    QFETCH(bool, found);
    QFETCH(QStringList, calls);

    Receiver receiver;
    connect(&receiver, &Receiver::picked, &receiver,
            [&](bool checked) { receiver.calls << QString("picked(%1)").arg(checked ? "true" : "false"); });
    // Only a named member that fails to match warns; a missing member fails quietly.
    if (!found && !member.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^ButtonItem: Receiver"));

    // An empty member is passed as nullptr, not as an empty string.
    ButtonItem item({"Zones", &receiver, member.isEmpty() ? nullptr : member.constData(), true, false});
    QCOMPARE(item.method >= 0, found);
    QCOMPARE(item.invoke(), found);
    QCOMPARE(receiver.calls, calls);
}

void TestButtonItem::receiverGoneRunsNothing()
{
    auto* receiver = new Receiver;
    ButtonItem item({"Zones", receiver, SLOT(onPressed())});
    QVERIFY(item.method >= 0);
    // After this the item still holds a method index but must not call it on the deleted object.
    delete receiver;
    QVERIFY(!item.invoke());

    ButtonItem withoutReceiver({"Zones", nullptr, SLOT(onPressed())});
    // Without a receiver there is nothing to look the member up on, so the index stays -1.
    QCOMPARE(withoutReceiver.method, -1);
}

KEYPAD_TEST_MAIN(TestButtonItem)
#include "tst_ButtonItem.moc"
