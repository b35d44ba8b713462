#include "platform/StoreFile.h"
#include "tests/support/EndedProcess.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NotAFile.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"

#include <QElapsedTimer>
#include <QSysInfo>
#include <QtTest>

#include <memory>

#include <sys/wait.h>
#include <unistd.h>

namespace {

bool setModified(const QString& path, const QDateTime& when)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(when, QFileDevice::FileModificationTime);
}

} // namespace

class TestStoreFile : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_root.reset(new TempRoot); }
    void cleanup() { m_root.reset(); }

    void regularFileIsTakenWithinTheBound_data();
    void regularFileIsTakenWithinTheBound();
    void anythingElseIsSetAsideAtOnce_data();
    void anythingElseIsSetAsideAtOnce();
    void whatCannotBeSetAsideIsNotRead_data();
    void whatCannotBeSetAsideIsNotRead();
    void linkToAMissingPathIsNeitherReadNorWritten();
    void aCutWriteLeavesEveryFileButTheOwnLock_data();
    void aCutWriteLeavesEveryFileButTheOwnLock();

private:
    QString store() const { return m_root->path() + QStringLiteral("/home/.config/Varden/Kestrel.conf"); }

    std::unique_ptr<TempRoot> m_root;
};

void TestStoreFile::regularFileIsTakenWithinTheBound_data()
{
    QTest::addColumn<int>("size");   // -1: no file
    QTest::addColumn<QString>("message");

    QTest::newRow("no file yet") << -1 << "";
    QTest::newRow("empty") << 0 << "";
    QTest::newRow("at the bound") << int(StoreFile::MaxBytes) << "";
    QTest::newRow("a byte over the bound")
        << int(StoreFile::MaxBytes) + 1
        << "Settings file %1 has 262145 bytes, more than 262144: set aside as %1.oversized, defaults used";
}

void TestStoreFile::regularFileIsTakenWithinTheBound()
{
    QFETCH(int, size);
    QFETCH(QString, message);
    const QByteArray content(qMax(size, 0), 'x');
    if (size >= 0)
        QVERIFY(FileBytes::write(store(), content));

    LogCapture log(QStringLiteral("platform.debug=true"));
    QVERIFY(StoreFile::admit(store()));
    QCOMPARE(log.lines(), message.isEmpty() ? QStringList() : QStringList(message.arg(store())));
    if (message.isEmpty()) {
        QCOMPARE(QFileInfo::exists(store()), size >= 0);
        QCOMPARE(FileBytes::read(store()), content);
    } else {
        QVERIFY(!QFileInfo::exists(store()));
        QCOMPARE(FileBytes::read(store() + ".oversized"), content);
    }
}

void TestStoreFile::anythingElseIsSetAsideAtOnce_data()
{
    NotAFile::addRows();
}

void TestStoreFile::anythingElseIsSetAsideAtOnce()
{
    QFETCH(NotAFile::Kind, kind);
    const NotAFile planted(kind, store());
    QVERIFY(planted.isValid());
    // An earlier one set aside stays.
    QVERIFY(FileBytes::write(store() + ".not-a-file", "earlier"));

    LogCapture log(QStringLiteral("platform.debug=true"));
    QElapsedTimer taken;
    taken.start();
    QVERIFY(StoreFile::admit(store()));
    QVERIFY2(taken.elapsed() < planted.releaseAfterMs() / 2, qPrintable(QString::number(taken.elapsed())));
    QCOMPARE(log.lines(), QStringList("Settings file " + store() + " is not a regular file: set aside as " + store()
                                      + ".not-a-file-1, defaults used"));
    QVERIFY(!QFileInfo::exists(store()) && !QFileInfo(store()).isSymLink());
    QVERIFY(NotAFile::isAt(kind, store() + ".not-a-file-1"));
    QCOMPARE(FileBytes::read(store() + ".not-a-file"), QByteArray("earlier"));
}

void TestStoreFile::whatCannotBeSetAsideIsNotRead_data()
{
    QTest::addColumn<bool>("oversized");   // else a FIFO
    QTest::newRow("FIFO") << false;
    QTest::newRow("a byte over the bound") << true;
}

void TestStoreFile::whatCannotBeSetAsideIsNotRead()
{
    QFETCH(bool, oversized);
    // A name with no room for the suffix: the rename fails.
    const QString path = m_root->path() + QLatin1Char('/') + QString(250, QLatin1Char('k'));
    const QByteArray content(int(StoreFile::MaxBytes) + 1, 'x');
    std::unique_ptr<NotAFile> planted;
    if (oversized) {
        QVERIFY(FileBytes::write(path, content));
    } else {
        planted.reset(new NotAFile(NotAFile::Fifo, path));
        QVERIFY(planted->isValid());
    }

    LogCapture log(QStringLiteral("platform.debug=true"));
    QElapsedTimer taken;
    taken.start();
    QVERIFY(!StoreFile::admit(path));
    if (planted)
        QVERIFY2(taken.elapsed() < planted->releaseAfterMs() / 2, qPrintable(QString::number(taken.elapsed())));
    const QString reason = oversized ? QStringLiteral(" has 262145 bytes, more than 262144, and cannot be set aside")
                                     : QStringLiteral(" is not a regular file and cannot be set aside");
    QCOMPARE(log.lines(), QStringList("Settings file " + path + reason + ": not read, defaults used"));
    if (oversized)
        QCOMPARE(FileBytes::read(path), content);
    else
        QVERIFY(NotAFile::isAt(NotAFile::Fifo, path));
}

void TestStoreFile::linkToAMissingPathIsNeitherReadNorWritten()
{
    // A write through the link would create what it names.
    const QString target = m_root->path() + QStringLiteral("/elsewhere/Kestrel.conf");
    QVERIFY(QDir().mkpath(QFileInfo(store()).path()));
    QVERIFY(QFile::link(target, store()));

    LogCapture log(QStringLiteral("platform.debug=true"));
    QVERIFY(!StoreFile::admit(store()));
    QVERIFY(!StoreFile::writable(store()));
    const QString link = "Settings file " + store() + " links to " + target + ", which does not exist";
    QCOMPARE(log.lines(), QStringList({link + ": not read or written, defaults used",
                                       link + ": not written, changes last only until restart"}));
    QVERIFY(QFileInfo(store()).isSymLink());
    QVERIFY(!QFileInfo::exists(QFileInfo(target).path()));

    // Once what it names is there, the link is a store like any other.
    QVERIFY(FileBytes::write(target, "[General]\n"));
    QVERIFY(StoreFile::admit(store()));
    QVERIFY(StoreFile::writable(store()));
}

void TestStoreFile::aCutWriteLeavesEveryFileButTheOwnLock_data()
{
    QTest::addColumn<QString>("writer");   // of the lock beside the store: none, this, ended or running
    QTest::addColumn<QString>("name");     // beside the store
    QTest::addColumn<int>("age");          // seconds after the lock was taken
    QTest::addColumn<bool>("counted");     // as what the cut write may have left

    // The settings library takes "<store>.lock", then writes "<store>." and
    // six letters; a kill between the two leaves both. Neither its name nor
    // a person's can be told apart by their form: both stay.
    QTest::newRow("a kill, an earlier run of this id") << "this" << "Kestrel.conf.qwErTy" << 1 << true;
    QTest::newRow("a kill, the writer ended") << "ended" << "Kestrel.conf.AbCdEf" << 0 << true;
    QTest::newRow("a write going on") << "running" << "Kestrel.conf.AbCdEf" << 1 << false;
    // Someone's files.
    QTest::newRow("a backup, no lock") << "none" << "Kestrel.conf.backup" << 1 << false;
    QTest::newRow("a backup made after the cut write") << "ended" << "Kestrel.conf.backup" << 1 << true;
    QTest::newRow("a backup made before the cut write") << "this" << "Kestrel.conf.backup" << -60 << false;
    QTest::newRow("digits") << "this" << "Kestrel.conf.AbC123" << 1 << false;
    QTest::newRow("seven letters") << "this" << "Kestrel.conf.backups" << 1 << false;
    QTest::newRow("another store's name") << "this" << "Other.conf.AbCdEf" << 1 << false;
}

void TestStoreFile::aCutWriteLeavesEveryFileButTheOwnLock()
{
    QFETCH(QString, writer);
    QFETCH(QString, name);
    QFETCH(int, age);
    QFETCH(bool, counted);
    const QString folder = QFileInfo(store()).path();
    const QString lock = store() + ".lock";
    const QString leftover = folder + "/" + name;
    QVERIFY(FileBytes::write(store(), "[General]\nlanguage=de\n"));
    QVERIFY(FileBytes::write(leftover, "[General]\nlanguage=fr\n"));
    const QDateTime taken = QDateTime::currentDateTime().addSecs(-600);
    QVERIFY(setModified(leftover, taken.addSecs(age)));
    if (writer != "none") {
        const qint64 pid = writer == "this"    ? QCoreApplication::applicationPid()
                           : writer == "ended" ? endedProcess()
                                               : qint64(::getppid());
        QVERIFY(FileBytes::write(lock, QByteArray::number(pid) + "\nkestrel\n"
                                           + QSysInfo::machineHostName().toUtf8() + "\n"));
        QVERIFY(setModified(lock, taken));
    }

    LogCapture log(QStringLiteral("platform.debug=true"));
    StoreFile::removeLeftovers(store());
    QCOMPARE(FileBytes::read(leftover), QByteArray("[General]\nlanguage=fr\n"));
    // The lock goes only when it names this process; another process's is
    // the library's to take over.
    QCOMPARE(QFileInfo::exists(lock), writer == "ended" || writer == "running");
    QStringList lines;
    if (writer == "this")
        lines << "Removed " + lock + ", left by an interrupted settings write";
    if (counted)
        lines << "Settings file " + store() + ": kept 1 file beside it that an interrupted settings write may have left";
    QCOMPARE(log.lines(), lines);
    QCOMPARE(FileBytes::read(store()), QByteArray("[General]\nlanguage=de\n"));
}

KEYPAD_TEST_GUILESS_MAIN(TestStoreFile)
#include "tst_StoreFile.moc"
