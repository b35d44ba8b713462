/*
 * Checks boardRevision() against every shape the revision file can take under a TempRoot: absent,
 * a dangling link, kinds that are not regular files, well-formed and malformed contents, and a
 * huge file without a line end. Each row gives the expected revision, which falls back to 1, and
 * the one log message expected, with -1 for none; QTest::ignoreMessage makes the test fail if that
 * message is not logged. Every call must finish within 1500 ms.
 */
#include "platform/BoardRevision.h"
#include "tests/support/NotAFile.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QtTest>

#include <memory>

namespace {
// Absolute path that boardRevision reads; root.file gives the location where each row plants its
// file.
const QString RevisionFile = QStringLiteral("/sys/board_revision/heron_revision");
}

class TestBoardRevision : public QObject
{
    Q_OBJECT

private slots:
    void revision_data();
    void revision();
};

void TestBoardRevision::revision_data()
{
    QTest::addColumn<QString>("kind");   // "none", "file" or a NotAFile kind's name
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("messageType");
    QTest::addColumn<QString>("message");

    const int debug = QtDebugMsg;
    const int warning = QtWarningMsg;
    const QString invalid0 = QStringLiteral("Revision 0 is invalid");
    QTest::newRow("missing") << "none" << QByteArray() << 1 << debug
                             << "No revision file found, assuming rev 1";
    // %1 stands for the file's path.
    for (const NotAFile::Kind kind : {NotAFile::Directory, NotAFile::Fifo, NotAFile::DeviceLink})
        QTest::newRow(NotAFile::name(kind)) << NotAFile::name(kind) << QByteArray() << 1 << warning
                                            << "Unable to read the board revision file %1";
    // A dangling link counts as missing and logs at debug level, unlike the other kinds, which log
    // a warning.
    QTest::newRow("dangling link") << NotAFile::name(NotAFile::DanglingLink) << QByteArray() << 1 << debug
                                   << "No revision file found, assuming rev 1";
    QTest::newRow("sysfs line") << "file" << QByteArray("3\n") << 3 << -1 << QString();
    QTest::newRow("no line end") << "file" << QByteArray("4") << 4 << -1 << QString();
    QTest::newRow("only the first line") << "file" << QByteArray("2\n9\n") << 2 << -1 << QString();
    // Zero, empty, non-numeric and partly numeric contents all give 1 and the same message naming
    // revision 0.
    QTest::newRow("zero") << "file" << QByteArray("0\n") << 1 << warning << invalid0;
    QTest::newRow("negative") << "file" << QByteArray("-2\n") << 1 << warning
                              << "Revision -2 is invalid";
    QTest::newRow("empty") << "file" << QByteArray() << 1 << warning << invalid0;
    QTest::newRow("not a number") << "file" << QByteArray("rev3\n") << 1 << warning << invalid0;
    QTest::newRow("trailing garbage") << "file" << QByteArray("3a\n") << 1 << warning << invalid0;
    // Only a short line is read: a whole one would hold the tool for a minute.
    QTest::newRow("3 GiB without a line end") << NotAFile::name(NotAFile::HugeFile) << QByteArray() << 1 << warning
                                              << invalid0;
}

void TestBoardRevision::revision()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);
    QFETCH(int, expected);
    QFETCH(int, messageType);
    QFETCH(QString, message);

    TempRoot root;
    const QString path = root.file(RevisionFile);
    std::unique_ptr<NotAFile> planted;
    // Plants the NotAFile kind whose name matches the row; planted keeps it alive until the call
    // has run.
    for (const NotAFile::Kind other :
         {NotAFile::Directory, NotAFile::Fifo, NotAFile::DeviceLink, NotAFile::DanglingLink, NotAFile::HugeFile}) {
        if (kind == QLatin1String(NotAFile::name(other))) {
            planted.reset(new NotAFile(other, path, 3000));
            QVERIFY(planted->isValid());
        }
    }
    if (kind == QLatin1String("file")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    if (messageType >= 0)
        QTest::ignoreMessage(QtMsgType(messageType), qPrintable(message.contains("%1") ? message.arg(path) : message));

    QElapsedTimer took;
    took.start();
    QCOMPARE(boardRevision(), expected);
    // The time bound catches a read that blocks on a fifo or reads the huge file whole.
    QVERIFY(took.elapsed() < 1500);
}

KEYPAD_TEST_GUILESS_MAIN(TestBoardRevision)
#include "tst_BoardRevision.moc"
