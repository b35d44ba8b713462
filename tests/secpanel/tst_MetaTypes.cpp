#include "secpanel/Activity.h"
#include "secpanel/Panel.h"
#include "secpanel/Partition.h"

#include <QMetaMethod>
#include <QtTest>

Q_DECLARE_METATYPE(const QMetaObject*)

class TestMetaTypes : public QObject
{
    Q_OBJECT

private slots:
    void everySignalArgumentTypeIsRegistered_data();
    void everySignalArgumentTypeIsRegistered();
    void referenceArgumentsResolveToTheirValueTypes();
};

void TestMetaTypes::everySignalArgumentTypeIsRegistered_data()
{
    QTest::addColumn<const QMetaObject*>("meta");
    QTest::addColumn<int>("ownSignals");

    QTest::newRow("Panel") << &secpanel::Panel::staticMetaObject << 55;
    QTest::newRow("Partition") << &secpanel::Partition::staticMetaObject << 28;
    QTest::newRow("Activity") << &secpanel::Activity::staticMetaObject << 5;
}

void TestMetaTypes::everySignalArgumentTypeIsRegistered()
{
    // No object is created: the library registers its types at start-up.
    QFETCH(const QMetaObject*, meta);
    QFETCH(int, ownSignals);

    int own = 0;
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal)
            continue;
        if (i >= meta->methodOffset())
            ++own;
        for (const QByteArray& type : method.parameterTypes()) {
            if (QMetaType::type(type.constData()) == QMetaType::UnknownType)
                QFAIL(qPrintable(QString("%1: %2 is not registered")
                                     .arg(QString::fromLatin1(method.methodSignature()),
                                          QString::fromLatin1(type))));
        }
    }
    QCOMPARE(own, ownSignals);
}

void TestMetaTypes::referenceArgumentsResolveToTheirValueTypes()
{
    QCOMPARE(QMetaType::type("QByteArray&"), int(QMetaType::QByteArray));
    QCOMPARE(QMetaType::type("QString&"), int(QMetaType::QString));
    QCOMPARE(QMetaType::type("Banner"), qMetaTypeId<secpanel::Banner>());
    QCOMPARE(QMetaType::type("Partition*"), qMetaTypeId<secpanel::Partition*>());
}

QTEST_GUILESS_MAIN(TestMetaTypes)
#include "tst_MetaTypes.moc"
