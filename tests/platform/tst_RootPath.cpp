/*
 * Checks how RootPath::map places a board path under the directory named by KEYPAD_ROOT, with each
 * row setting, emptying or clearing that variable first. An unset, empty or "/" root leaves the
 * path as it is, a trailing slash on the root is not doubled, and a relative path is not prefixed.
 */
#include "platform/RootPath.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

class TestRootPath : public QObject
{
    Q_OBJECT

private slots:
    void map_data();
    void map();
};

void TestRootPath::map_data()
{
    QTest::addColumn<QByteArray>("root");
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    QTest::newRow("unset leaves board path") << QByteArray() << false << "/dev/ttySP0" << "/dev/ttySP0";
    QTest::newRow("empty leaves board path") << QByteArray() << true << "/dev/ttySP0" << "/dev/ttySP0";
    QTest::newRow("prefixed") << QByteArray("/tmp/r") << true << "/dev/ttySP0" << "/tmp/r/dev/ttySP0";
    QTest::newRow("trailing slash not doubled") << QByteArray("/tmp/r/") << true
                                                << "/usr/lib/panel/udp.ini" << "/tmp/r/usr/lib/panel/udp.ini";
    QTest::newRow("root of / leaves board path") << QByteArray("/") << true << "/dev/ttySP0" << "/dev/ttySP0";
    QTest::newRow("relative path untouched") << QByteArray("/tmp/r") << true << "style.css" << "style.css";
}

void TestRootPath::map()
{
    QFETCH(QByteArray, root);
    QFETCH(bool, set);
    QFETCH(QString, path);
    QFETCH(QString, expected);

    // The variable is restored after the check; if it was unset at the start it comes back empty,
    // which the empty row shows map treats like unset.
    const QByteArray saved = qgetenv("KEYPAD_ROOT");
    if (set)
        qputenv("KEYPAD_ROOT", root);
    else
        qunsetenv("KEYPAD_ROOT");
    QCOMPARE(RootPath::map(path), expected);
    qputenv("KEYPAD_ROOT", saved);
}

KEYPAD_TEST_GUILESS_MAIN(TestRootPath)
#include "tst_RootPath.moc"
