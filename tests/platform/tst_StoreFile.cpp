#include "platform/StoreFile.h"
#include "tests/support/EndedProcess.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NotAFile.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/WithoutFileOverride.h"

#include <QElapsedTimer>
#include <QSysInfo>
#include <QtTest>

#include <memory>

#include <sys/stat.h>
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
    void oddLockIsSetAsideBeforeEachReadAndWrite_data();
    void oddLockIsSetAsideBeforeEachReadAndWrite();
    void lockClosedToThisProcessIsSetAside_data();
    void lockClosedToThisProcessIsSetAside();
    void lockInAFolderClosedToThisProcessHoldsUpNoWrite_data();
    void lockInAFolderClosedToThisProcessHoldsUpNoWrite();
    void aCutWriteLeavesEveryFileButTheOwnLock_data();
    void aCutWriteLeavesEveryFileButTheOwnLock();

private:
    QString store() const { return m_root->path() + QStringLiteral("/home/.config/Varden/Kestrel.conf"); }

    std::unique_ptr<TempRoot> m_root;
};

void TestStoreFile::regularFileIsTakenWithinTheBound_data()
{
    QTest::addColumn<qint64>("size");   // -1: no file
    QTest::addColumn<QString>("message");

    QTest::newRow("no file yet") << qint64(-1) << "";
    QTest::newRow("empty") << qint64(0) << "";
    QTest::newRow("at the bound") << StoreFile::MaxBytes << "";
    QTest::newRow("a byte over the bound")
        << StoreFile::MaxBytes + 1
        << "Settings file %1 has 262145 bytes, more than 262144: set aside as %1.oversized, defaults used";
    // Past what 32-bit file offsets reach.
    QTest::newRow("3 GiB, sparse")
        << NotAFile::HugeBytes
        << "Settings file %1 has 3221225472 bytes, more than 262144: set aside as %1.oversized, defaults used";
}

void TestStoreFile::regularFileIsTakenWithinTheBound()
{
    QFETCH(qint64, size);
    QFETCH(QString, message);
    const bool huge = size == NotAFile::HugeBytes;
    const QByteArray content(huge ? 0 : int(qMax<qint64>(size, 0)), 'x');
    std::unique_ptr<NotAFile> sparse;
    if (huge) {
        QVERIFY(QDir().mkpath(QFileInfo(store()).path()));
        sparse.reset(new NotAFile(NotAFile::HugeFile, store()));
        QVERIFY(sparse->isValid());
    } else if (size >= 0) {
        QVERIFY(FileBytes::write(store(), content));
    }

    LogCapture log(QStringLiteral("platform.debug=true"));
    QVERIFY(StoreFile::admit(store()));
    QCOMPARE(log.lines(), message.isEmpty() ? QStringList() : QStringList(message.arg(store())));
    if (message.isEmpty()) {
        QCOMPARE(QFileInfo::exists(store()), size >= 0);
        QCOMPARE(FileBytes::read(store()), content);
    } else {
        QVERIFY(!QFileInfo::exists(store()));
        if (huge)
            QVERIFY(NotAFile::isAt(NotAFile::HugeFile, store() + ".oversized"));
        else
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
    QTest::addColumn<QString>("what");   // stands at the name: "FIFO", "oversized" or "FIFO lock"
    QTest::newRow("FIFO") << "FIFO";
    QTest::newRow("a byte over the bound") << "oversized";
    // The library would wait on it at the first write.
    QTest::newRow("a FIFO at its lock") << "FIFO lock";
}

void TestStoreFile::whatCannotBeSetAsideIsNotRead()
{
    QFETCH(QString, what);
    // Names with no room for the suffix: the renames fail.
    const bool lock = what == "FIFO lock";
    const QString path = m_root->path() + QLatin1Char('/') + QString(lock ? 245 : 250, QLatin1Char('k'));
    const QString planted = lock ? path + ".lock" : path;
    const QByteArray content(int(StoreFile::MaxBytes) + 1, 'x');
    std::unique_ptr<NotAFile> fifo;
    if (what == "oversized") {
        QVERIFY(FileBytes::write(path, content));
    } else {
        fifo.reset(new NotAFile(NotAFile::Fifo, planted));
        QVERIFY(fifo->isValid());
    }

    LogCapture log(QStringLiteral("platform.debug=true"));
    QElapsedTimer taken;
    taken.start();
    QVERIFY(!StoreFile::admit(path));
    if (lock)
        QVERIFY(!StoreFile::writable(path));
    if (fifo)
        QVERIFY2(taken.elapsed() < fifo->releaseAfterMs() / 2, qPrintable(QString::number(taken.elapsed())));
    const QString reason = what == "oversized"
                               ? QStringLiteral(" has 262145 bytes, more than 262144, and cannot be set aside")
                               : QStringLiteral(" is not a regular file and cannot be set aside");
    if (lock)
        QCOMPARE(log.lines(), QStringList({"Settings file lock " + planted + reason + ": not read or written, "
                                                                                    "defaults used",
                                           "Settings file lock " + planted + reason + ": not written, changes last "
                                                                                    "only until restart"}));
    else
        QCOMPARE(log.lines(), QStringList("Settings file " + path + reason + ": not read, defaults used"));
    if (what == "oversized")
        QCOMPARE(FileBytes::read(path), content);
    else
        QVERIFY(NotAFile::isAt(NotAFile::Fifo, planted));
}

void TestStoreFile::oddLockIsSetAsideBeforeEachReadAndWrite_data()
{
    QTest::addColumn<NotAFile::Kind>("kind");
    QTest::addColumn<QString>("name");   // of the lock, after the store's
    // Past the second name, locks of a gone writer at every name before it.
    for (const char* name : {".lock", ".lock.rmlock", ".lock.rmlock.rmlock"}) {
        for (const NotAFile::Kind kind : NotAFile::LockKinds)
            QTest::addRow("%s at %s", NotAFile::name(kind), name) << kind << QString::fromLatin1(name);
    }
}

// The settings library takes "<store>.lock" at each write (and, to remove a
// stale one, "<store>.lock.rmlock", and so on while it finds stale locks),
// reading what stands there whole and waiting on what it can neither read
// nor remove: anything there but a small regular file is set aside before
// the store is read, and again before each write. The keypad's own look at
// an interrupted write reads none of it.
void TestStoreFile::oddLockIsSetAsideBeforeEachReadAndWrite()
{
    QFETCH(NotAFile::Kind, kind);
    QFETCH(QString, name);
    const QString lock = store() + name;
    const QByteArray gone = QByteArray::number(endedProcess()) + "\nkestrel\n" + QSysInfo::machineHostName().toUtf8()
                            + "\n";
    // Past the second name the library gets there only through the stale
    // locks before it, which stay.
    QStringList kept;
    for (QString before = store() + ".lock"; name.count(".rmlock") > 1 && before != lock; before += ".rmlock")
        kept << before;
    for (const QString& before : kept)
        QVERIFY(FileBytes::write(before, gone));
    const QString suffix = kind == NotAFile::HugeFile ? ".oversized" : ".not-a-file";
    const QString reason = kind == NotAFile::HugeFile      ? " has 3221225472 bytes, more than 4096"
                           : kind == NotAFile::DanglingLink ? " links to " + NotAFile::danglingTarget(lock)
                                                                  + ", which does not exist"
                           : kind == NotAFile::EndlessLink  ? " links to what is not a regular file"
                                                            : " is not a regular file";
    QVERIFY(FileBytes::write(store(), "[General]\nlanguage=de\n"));

    for (const QString& aside : {lock + suffix, lock + suffix + "-1"}) {
        std::unique_ptr<NotAFile> planted(new NotAFile(kind, lock));
        QVERIFY(planted->isValid());
        LogCapture log(QStringLiteral("platform.debug=true"));
        QElapsedTimer taken;
        taken.start();
        const bool first = aside == lock + suffix;
        if (first) {
            StoreFile::removeLeftovers(store());
            QVERIFY(NotAFile::isAt(kind, lock));
            QVERIFY(StoreFile::admit(store()));
        } else {
            QVERIFY(StoreFile::writable(store()));
        }
        QVERIFY2(taken.elapsed() < planted->releaseAfterMs() / 2, qPrintable(QString::number(taken.elapsed())));
        QCOMPARE(log.lines(), QStringList("Settings file lock " + lock + reason + ": set aside as " + aside));
        QVERIFY(!QFileInfo::exists(lock) && !QFileInfo(lock).isSymLink());
        QVERIFY(NotAFile::isAt(kind, aside));
    }
    for (const QString& before : kept)
        QCOMPARE(FileBytes::read(before), gone);
    QCOMPARE(FileBytes::read(store()), QByteArray("[General]\nlanguage=de\n"));
}

void TestStoreFile::lockClosedToThisProcessIsSetAside_data()
{
    QTest::addColumn<QString>("name");   // of the lock, after the store's
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("closed");
    for (const char* name : {".lock", ".lock.rmlock"}) {
        QTest::addRow("mode 000 at %s", name) << QString::fromLatin1(name) << 0 << true;
        QTest::addRow("read-only at %s", name) << QString::fromLatin1(name) << 0444 << true;
        QTest::addRow("the writer's own at %s", name) << QString::fromLatin1(name) << 0644 << false;
    }
}

// The library takes a lock it finds stale over by opening it for writing,
// and waits for good on one it may not open so (another user's to a keypad
// that is not root, one of mode 000): such a lock is set aside before a
// write. The test's thread loses root's override while it looks, as a
// keypad not run as root has none.
void TestStoreFile::lockClosedToThisProcessIsSetAside()
{
    QFETCH(QString, name);
    QFETCH(int, mode);
    QFETCH(bool, closed);
    const QString lock = store() + name;
    const QByteArray gone = QByteArray::number(endedProcess()) + "\nkestrel\n" + QSysInfo::machineHostName().toUtf8()
                            + "\n";
    QVERIFY(FileBytes::write(store(), "[General]\nlanguage=de\n"));
    QVERIFY(FileBytes::write(lock, gone));
    QVERIFY(::chmod(QFile::encodeName(lock).constData(), mode_t(mode)) == 0);

    LogCapture log(QStringLiteral("platform.debug=true"));
    {
        const WithoutFileOverride asKeypadUser;
        QVERIFY(asKeypadUser.isValid());
        QVERIFY(StoreFile::writable(store()));
    }
    const QString aside = lock + ".unopenable";
    QCOMPARE(log.lines(), closed ? QStringList("Settings file lock " + lock + " cannot be opened for writing: set "
                                                                               "aside as " + aside)
                                 : QStringList());
    QCOMPARE(QFileInfo::exists(lock), !closed);
    QCOMPARE(FileBytes::read(closed ? aside : lock), gone);
}

void TestStoreFile::lockInAFolderClosedToThisProcessHoldsUpNoWrite_data()
{
    QTest::addColumn<bool>("locked");
    QTest::newRow("a lock of a gone writer") << true;
    QTest::newRow("no lock") << false;
}

// Where the process may not write the folder, the library can neither
// remove a lock there nor take one of its own, and retries for good: a
// store that stands there writable with a lock beside it is not written.
// It is still read, which takes no lock.
void TestStoreFile::lockInAFolderClosedToThisProcessHoldsUpNoWrite()
{
    QFETCH(bool, locked);
    const QString folder = QFileInfo(store()).path();
    const QString lock = store() + ".lock";
    QVERIFY(FileBytes::write(store(), "[General]\nlanguage=de\n"));
    if (locked)
        QVERIFY(FileBytes::write(lock, QByteArray::number(endedProcess()) + "\nkestrel\n"
                                           + QSysInfo::machineHostName().toUtf8() + "\n"));
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    LogCapture log(QStringLiteral("platform.debug=true"));
    bool read = false;
    bool written = false;
    {
        const WithoutFileOverride asKeypadUser;
        QVERIFY(asKeypadUser.isValid());
        read = StoreFile::admit(store());
        written = StoreFile::writable(store());
    }
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QVERIFY(read);
    QCOMPARE(written, !locked);
    QCOMPARE(log.lines(), locked ? QStringList("Settings file lock " + lock + " stands in a folder this process "
                                                                             "cannot write: not written, changes "
                                                                             "last only until restart")
                                 : QStringList());
    QCOMPARE(QFileInfo::exists(lock), locked);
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
