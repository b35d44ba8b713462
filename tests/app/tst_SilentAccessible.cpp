/*
 * Checks that once SilentAccessible is installed, Qt's accessibility lookup returns a
 * SilentAccessible for each kind of widget tried, while the application object and a plain QObject
 * still get some other interface. The widget test creates a label, button or bare widget, shows it
 * and changes it. It then checks that the interface is invalid, names the widget, has no children
 * or name, and is returned again on a second query.
 */
#include "app/framework/SilentAccessible.h"
#include "tests/support/TestRegistry.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

class TestSilentAccessible : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void widgetsGetTheEmptyInterface_data();
    void widgetsGetTheEmptyInterface();
    void otherObjectsKeepQtsInterface();
};

void TestSilentAccessible::initTestCase()
{
    // Accessibility must still be inactive here, and the second install call must not fail the
    // test.
    QVERIFY(!QAccessible::isActive());
    SilentAccessible::install();
    SilentAccessible::install();
}

void TestSilentAccessible::widgetsGetTheEmptyInterface_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("label") << QStringLiteral("label");
    QTest::newRow("button") << QStringLiteral("button");
    QTest::newRow("plain widget") << QStringLiteral("widget");
}

void TestSilentAccessible::widgetsGetTheEmptyInterface()
{
    QFETCH(QString, kind);
    QWidget window;
    QWidget* widget = nullptr;
    if (kind == QLatin1String("label"))
        widget = new QLabel(QStringLiteral("first"), &window);
    else if (kind == QLatin1String("button"))
        widget = new QPushButton(QStringLiteral("first"), &window);
    else
        widget = new QWidget(&window);
    // The change is made only after the window is exposed, so it happens on a shown widget.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A change that Qt reports: the interface it looked up is the empty one,
    // which reports nothing.
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(QStringLiteral("second"));
    else if (auto* button = qobject_cast<QPushButton*>(widget))
        button->setText(QStringLiteral("second"));
    else
        widget->setEnabled(false);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(face);
    QVERIFY(dynamic_cast<SilentAccessible*>(face));
    QVERIFY(!face->isValid());
    QCOMPARE(face->object(), widget);
    QCOMPARE(face->childCount(), 0);
    QVERIFY(face->text(QAccessible::Name).isEmpty());
    // The same one for the widget's whole life.
    QCOMPARE(QAccessible::queryAccessibleInterface(widget), face);
}

void TestSilentAccessible::otherObjectsKeepQtsInterface()
{
    QAccessibleInterface* app = QAccessible::queryAccessibleInterface(qApp);
    QVERIFY(app);
    QVERIFY(!dynamic_cast<SilentAccessible*>(app));
    QObject plain;
    // A null result also passes, since dynamic_cast of a null pointer yields null.
    QVERIFY(!dynamic_cast<SilentAccessible*>(QAccessible::queryAccessibleInterface(&plain)));
}

KEYPAD_TEST_MAIN(TestSilentAccessible)
#include "tst_SilentAccessible.moc"
