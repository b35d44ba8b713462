/*
 * Exercises UpdatePackage inside a temporary root where RootPath maps /media and /tmp, building
 * signed gannet_update scripts in media folders and calling UpdatePackage::find with the test
 * key's modulus. find is expected to walk the folders in name order and verify each package
 * against the .sig beside it. It copies the first accepted package into an owner-only directory
 * under /tmp and returns an object whose version() and start() run that copy. LogCapture records
 * the devices debug lines so each refusal is checked by its exact wording. init gives every test a
 * fresh root and cleanup drops it, so no test sees another's files.
 */
#include "devices/UpdatePackage.h"
#include "platform/RootPath.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SigningKey.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <clocale>
#include <memory>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Qt logging rule handed to LogCapture: it turns on the devices category's debug output, which
// carries the refusal lines compared below.
const QString UpdatePackageLogging = QStringLiteral("devices.debug=true");

// A package that answers "version" and otherwise records how it was
// started: its working directory, its own path and its argument count.
const QByteArray GoodPackage = "#!/bin/sh\n"
                               "if [ \"$1\" = version ]; then echo '  20240131 1.34.00'; exit 0; fi\n"
                               "{ pwd; echo \"$0\"; echo \"$#\"; } > started.tmp && mv started.tmp started\n";

// With no name this is the media folder itself, the one find searches; with a name it is one
// card's folder inside it.
QString updatePackageMedia(const QString& name = QString())
{
    return RootPath::map(QStringLiteral("/media/") + name);
}

} // namespace

class TestUpdatePackage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void findsFirstVerifiedPackageInNameOrder();
    void skipsUnusablePackages_data();
    void skipsUnusablePackages();
    void refusalNamesTheFolderEscaped();
    void noPackageIsNull();
    void packageAboveTheBoundIsRefusedUncopied();
    void largePackageKeepsTheEventLoopRunning();
    void copyFailureIsLoggedWithItsReason();

    void versionAnswers_data();
    void versionAnswers();
    void hungVersionRunIsKilled();

    void startRunsVerifiedCopyInMediaDirectory();
    void packageSwappedAfterCheckIsNotWhatRuns();
    void startFailsWithoutMediaDirectory();
    void builtInKeyRefusesTestPackages();

private:
    // D/gannet_update with script as its program, signed with the test key.
    void addPackage(const QString& dir, const QByteArray& script = GoodPackage,
                    const QString& digest = QStringLiteral("SHA256"));
    // The signature is expected beside the package, under the same path with .sig appended.
    QString package(const QString& dir) const { return updatePackageMedia(dir) + QStringLiteral("/gannet_update"); }

    // The key whose modulus find is given in most tests; addPackage always signs with it.
    std::unique_ptr<SigningKey> m_key;
    // Re-signing a package with this key leaves a well-formed signature that does not match m_key.
    std::unique_ptr<SigningKey> m_otherKey;
    // Replaced in init and dropped in cleanup, so media folders and /tmp entries never carry over
    // from one test to the next.
    std::unique_ptr<TempRoot> m_root;
};

void TestUpdatePackage::initTestCase()
{
    // The logged reasons are the C library's, in English whatever the
    // machine's language.
    std::setlocale(LC_MESSAGES, "C");
    // Both keys are made once for the whole run; an unusable key stops the test case with the
    // key's own error text.
    m_key.reset(new SigningKey);
    QVERIFY2(m_key->isValid(), qPrintable(m_key->error()));
    m_otherKey.reset(new SigningKey);
    QVERIFY2(m_otherKey->isValid(), qPrintable(m_otherKey->error()));
}

void TestUpdatePackage::init()
{
    m_root.reset(new TempRoot);
    // /tmp inside the root must exist before find runs, since the verified copy is placed there.
    QVERIFY(QDir().mkpath(RootPath::map("/tmp")));
    QVERIFY(QDir().mkpath(updatePackageMedia()));
}

void TestUpdatePackage::cleanup()
{
    m_root.reset();
}

void TestUpdatePackage::addPackage(const QString& dir, const QByteArray& script, const QString& digest)
{
    // The package is written first and then signed, so any later change to its bytes fails
    // verification unless it is signed again.
    QVERIFY(FileBytes::write(package(dir), script, true));
    // digest picks the signature's hash, SHA256 by default; the MD5 and SHA1 rows pass other
    // values and expect refusal.
    QVERIFY2(m_key->sign(package(dir), package(dir) + ".sig", digest), qPrintable(m_key->error()));
}

void TestUpdatePackage::findsFirstVerifiedPackageInNameOrder()
{
    // The folders are created out of name order, and only A-first has different bytes, so
    // comparing the copy's contents proves which folder was taken.
    addPackage("b-second");
    addPackage("C-third");
    addPackage("A-first", GoodPackage + "# first\n");

    // Declared outside the block so the path outlives found and its removal can be checked
    // afterwards.
    QString copyDir;
    {
        const UpdatePackage found = UpdatePackage::find(m_key->modulus());
        QVERIFY(!found.isNull());
        QCOMPARE(found.mediaDir(), updatePackageMedia("A-first"));
        QCOMPARE(FileBytes::read(found.copy().filePath()), FileBytes::read(package("A-first")));
        QCOMPARE(found.copy().fileName(), QStringLiteral("gannet_update"));
        QVERIFY(found.copy().filePath().startsWith(RootPath::map("/tmp/")));
        QVERIFY(found.copy().isExecutable());
        // Only the owner reaches the copy.
        copyDir = found.copy().path();
        // Qt reports the current user's bits separately, so masking them off leaves the owner,
        // group and other bits, of which only the owner's read, write and execute may be set.
        QCOMPARE(QFileInfo(copyDir).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // found was never started, so its destruction at the end of the block takes the whole copy
    // directory with it; after start the copy stays instead.
    QVERIFY(!QFileInfo::exists(copyDir));
}

void TestUpdatePackage::skipsUnusablePackages_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");   // first log line, %1 the package; empty: none at all

    QTest::newRow("signed by another key") << "other key" << "%1: Verify failed: Bad signature\n";
    QTest::newRow("one package byte changed") << "changed" << "%1: Verify failed: Bad signature\n";
    QTest::newRow("MD5 signature") << "md5" << "%1: Failed to open hash algorithm 1 (MD5): Invalid digest algorithm";
    QTest::newRow("SHA-1 signature") << "sha1"
                                     << "%1: Failed to open hash algorithm 2 (SHA1): Invalid digest algorithm";
    QTest::newRow("no signature") << "no signature" << "Failed to open %1 or %1.sig";
    QTest::newRow("signature is a FIFO") << "fifo" << "%1: passed over: the signature is not a regular file";
    QTest::newRow("signature is a link") << "signature link" << "%1: passed over: the signature is a symbolic link";
    QTest::newRow("signature of the wrong type") << "garbage" << "%1: Signature file appears to be invalid";
    QTest::newRow("not executable") << "not executable" << "%1: passed over: the package is not executable";
    QTest::newRow("package is a directory") << "directory" << "%1: passed over: the package is not a regular file";
    QTest::newRow("package is a FIFO") << "package fifo" << "%1: passed over: the package is not a regular file";
    QTest::newRow("package is a link") << "package link" << "%1: passed over: the package is a symbolic link";
    // A package below a nested folder, and a folder that is a link, are passed over without a
    // word, so no log line is expected at all.
    QTest::newRow("package one level deeper") << "deeper" << "";
    QTest::newRow("media entry is a link") << "link" << "";
}

void TestUpdatePackage::skipsUnusablePackages()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);

    // Folder a sorts before b, so find meets the damaged package first and must refuse it to reach
    // b's good one.
    const QString bad = package("a");
    // Signed by the right key but with a hash that find does not accept.
    if (fault == "md5" || fault == "sha1") {
        addPackage("a", GoodPackage, fault.toUpper());
    } else if (fault == "directory") {
        QVERIFY(QDir().mkpath(bad));
    } else if (fault == "deeper") {
        // Only a/inner/gannet_update exists; a itself holds no package.
        addPackage("a/inner");
    } else if (fault == "link") {
        // The card is moved out of /media and a link named a points to it, so a well-signed
        // package is reachable only through the link.
        addPackage("elsewhere");
        QVERIFY(QFile::rename(updatePackageMedia("elsewhere"), RootPath::map("/elsewhere")));
        QVERIFY(QFile::link(RootPath::map("/elsewhere"), updatePackageMedia("a")));
    } else {
        addPackage("a");
    }
    if (fault == "other key")
        QVERIFY(m_otherKey->sign(bad, bad + ".sig"));
    // The one-byte change comes after signing, so the signature written by addPackage no longer
    // matches.
    if (fault == "changed")
        QVERIFY(FileBytes::write(bad, FileBytes::read(bad).replace("1.34.00", "1.34.01"), true));
    if (fault == "no signature")
        QVERIFY(QFile::remove(bad + ".sig"));
    // Opening a FIFO for reading blocks until a writer appears, so this row also shows that find
    // does not hang on one.
    if (fault == "fifo")
        QVERIFY(QFile::remove(bad + ".sig") && ::mkfifo(QFile::encodeName(bad + ".sig").constData(), 0644) == 0);
    if (fault == "package fifo")
        QVERIFY(QFile::remove(bad) && ::mkfifo(QFile::encodeName(bad).constData(), 0755) == 0);
    // A well-signed package whose file, or signature, is a link to one
    // beside it: only what stands on the card itself is taken.
    if (fault == "signature link")
        QVERIFY(QFile::rename(bad + ".sig", bad + ".real") && QFile::link(bad + ".real", bad + ".sig"));
    if (fault == "package link")
        QVERIFY(QFile::rename(bad, bad + ".real") && QFile::link(bad + ".real", bad));
    if (fault == "garbage")
        QVERIFY(FileBytes::write(bad + ".sig", "not a signature"));
    // Read and write for the owner, with no execute bit for anyone.
    if (fault == "not executable")
        QVERIFY(QFile::setPermissions(bad, QFile::ReadOwner | QFile::WriteOwner));
    // b is the good package that find must settle on in every row.
    addPackage("b");

    // Capture starts only after setup, so only lines written by find are compared.
    LogCapture log(UpdatePackageLogging);
    const UpdatePackage found = UpdatePackage::find(m_key->modulus());
    QCOMPARE(found.mediaDir(), updatePackageMedia("b"));
    if (message.isEmpty())
        QCOMPARE(log.lines(), QStringList());
    else
        QCOMPARE(log.lines().value(0), message.arg(bad));
    // With two cards in, every line says which package it refused.
    for (const QString& line : log.lines())
        QVERIFY2(line.contains(bad), qPrintable(line));
    // Refused packages leave no copy behind.
    QCOMPARE(QDir(RootPath::map("/tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
}

void TestUpdatePackage::refusalNamesTheFolderEscaped()
{
    // The mounting program names the folder, perhaps after the card's label.
    addPackage("sd\x1b[2J");
    // Re-signed with the other key so that find refuses this package and logs its path, folder
    // name included.
    QVERIFY(m_otherKey->sign(package("sd\x1b[2J"), package("sd\x1b[2J") + ".sig"));
    LogCapture log(UpdatePackageLogging);
    QVERIFY(UpdatePackage::find(m_key->modulus()).isNull());
    // The escape byte must appear in the log as the four characters \x1b, so a folder name cannot
    // put terminal control codes into the log.
    QCOMPARE(log.lines(), QStringList(package("sd\\x1b[2J") + ": Verify failed: Bad signature\n"));
}

void TestUpdatePackage::noPackageIsNull()
{
    addPackage("a");
    // The only package now fails verification.
    QVERIFY(m_otherKey->sign(package("a"), package("a") + ".sig"));
    const UpdatePackage found = UpdatePackage::find(m_key->modulus());
    QVERIFY(found.isNull());
    // A null package still answers version(), with an empty string.
    QCOMPARE(found.version(), QString());
    QCOMPARE(QDir(RootPath::map("/tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    // Second case: with the media folder itself gone, find still returns null.
    QDir(updatePackageMedia()).removeRecursively();
    QVERIFY(UpdatePackage::find(m_key->modulus()).isNull());
}

void TestUpdatePackage::packageAboveTheBoundIsRefusedUncopied()
{
    // A well-formed signature, from the right key even, over a package one
    // byte above the bound (a sparse file: no disk space taken).
    addPackage("a");
    QFile big(package("a"));
    // With MaxPackageBytes + 1 logged as 134217729, the bound itself is 134217728 bytes.
    QVERIFY(big.resize(UpdatePackage::MaxPackageBytes + 1));
    addPackage("b");

    LogCapture log(UpdatePackageLogging);
    // The time limit bounds the cost of refusing: the oversized file must be turned away without a
    // lengthy read.
    QElapsedTimer clock;
    clock.start();
    const UpdatePackage found = UpdatePackage::find(m_key->modulus());
    QCOMPARE(found.mediaDir(), updatePackageMedia("b"));
    QCOMPARE(log.lines().value(0), QStringLiteral("Update package %1 refused: 134217729 bytes, above the bound of 134217728")
                                       .arg(package("a")));
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    // The only copy made is the good package's.
    QCOMPARE(QDir(RootPath::map("/tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
}

void TestUpdatePackage::largePackageKeepsTheEventLoopRunning()
{
    // 8 MiB to copy and hash, under a signature of other bytes.
    addPackage("a");
    QVERIFY(QFile(package("a")).resize(8 * 1024 * 1024));
    int ticks = 0;
    // The 1 ms timer counts ticks while find runs on this same thread.
    QTimer watchdogKick;
    connect(&watchdogKick, &QTimer::timeout, this, [&ticks] { ++ticks; });
    watchdogKick.start(1);

    // Here the refusal is taken as a Qt warning; ignoreMessage both expects it and keeps it out of
    // the test output.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(package("a") + ": Verify failed: Bad signature\n"));
    QVERIFY(UpdatePackage::find(m_key->modulus()).isNull());
    // No event is processed between starting the timer and this check except inside find, so a
    // non-zero count shows find let the event loop run.
    QVERIFY(ticks > 0);
}

void TestUpdatePackage::copyFailureIsLoggedWithItsReason()
{
    // 64 KiB of padding puts the package well past the 16 KiB file-size limit set below.
    addPackage("a", GoodPackage + QByteArray(64 * 1024, '#') + "\n");
    const qint64 size = QFileInfo(package("a")).size();

    // Files of this process may not grow past 16 KiB: the copy fails as on
    // a full /tmp.
    struct rlimit limit;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    struct rlimit small = limit;
    small.rlim_cur = 16 * 1024;
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which would end the process; with the signal
    // ignored the write fails with EFBIG instead, whose C-locale text is File too large.
    const sighandler_t previous = ::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    LogCapture log(UpdatePackageLogging);
    // The result is checked only after the limit and the handler are restored, because a failing
    // QVERIFY returns at once and would leave both in force for the tests that follow.
    const bool found = !UpdatePackage::find(m_key->modulus()).isNull();
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, previous);

    QVERIFY(!found);
    const QStringList lines = log.matching("Cannot copy the update package " + package("a"));
    QCOMPARE(lines.size(), 1);
    // The single line must carry the package's size and end with the C library's reason.
    QVERIFY2(lines.first().contains(QStringLiteral("(%1 bytes)").arg(size)), qPrintable(lines.first()));
    QVERIFY2(lines.first().endsWith(": File too large"), qPrintable(lines.first()));
}

void TestUpdatePackage::versionAnswers_data()
{
    QTest::addColumn<QByteArray>("answer");   // shell commands for the version run
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("message");

    QTest::newRow("date stamp and version, blanks around")
        << QByteArray("printf '  20240131 1.34.00\\n'") << "20240131 1.34.00" << "";
    QTest::newRow("cut at the first NUL") << QByteArray("printf ' 1.34.00 \\000junk'") << "1.34.00" << "";
    // The octal 351 bytes are é in Latin-1, so the answer must be decoded as Latin-1 rather than
    // UTF-8.
    QTest::newRow("Latin-1 text") << QByteArray("printf '1.34 \\351t\\351'") << QString::fromUtf8("1.34 été") << "";
    // A nonzero exit or a signal yields no version, even though a line was printed first.
    QTest::newRow("exit code 1") << QByteArray("echo 1.34.00; exit 1") << ""
                                 << "%1: Update process exited abnormally";
    QTest::newRow("crash") << QByteArray("echo 1.34.00; kill -SEGV $$") << ""
                           << "%1: Update process exited abnormally";
    // The script prints its working directory only when it gets exactly the one argument version;
    // the test turns <media> into the card folder's canonical path.
    QTest::newRow("single argument, media directory")
        << QByteArray("[ $# = 1 ] && [ \"$1\" = version ] && pwd") << "<media>" << "";
}

void TestUpdatePackage::versionAnswers()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, version);
    QFETCH(QString, message);
    // Each row's commands become the whole script, after the shebang line.
    addPackage("card", "#!/bin/sh\n" + answer + "\n");

    LogCapture log(UpdatePackageLogging);
    const UpdatePackage found = UpdatePackage::find(m_key->modulus());
    QVERIFY(!found.isNull());
    if (version == "<media>")
        version = QFileInfo(updatePackageMedia("card")).canonicalFilePath();
    QCOMPARE(found.version(), version);
    QCOMPARE(log.lines(), message.isEmpty() ? QStringList() : QStringList(message.arg(package("card"))));
}

void TestUpdatePackage::hungVersionRunIsKilled()
{
    // The script writes its own pid into its working directory, the card folder, and then becomes
    // sleep through exec, so that pid is the process the time-out must kill.
    addPackage("card", "#!/bin/sh\necho $$ > pid\nexec sleep 60\n");
    const UpdatePackage found = UpdatePackage::find(m_key->modulus());
    QVERIFY(!found.isNull());

    // Capture starts after find, so only lines from the version run are compared.
    LogCapture log(UpdatePackageLogging);
    QElapsedTimer clock;
    clock.start();
    // The script must have written its pid before the time-out kills it, on a
    // machine of any pace; what is checked is that the run ends long before
    // the script's own minute.
    QCOMPARE(found.version(testWait(1000)), QString());
    QVERIFY(clock.elapsed() < testWait(10000));
    QCOMPARE(log.lines(), QStringList(package("card") + ": Update process did not finish in time"));
    const pid_t pid = FileBytes::read(updatePackageMedia("card/pid")).trimmed().toInt();
    QVERIFY(pid > 0);
    // kill with signal 0 only tests whether the process exists, and it succeeds even for an
    // unreaped one, so failure means the sleeper is entirely gone.
    QVERIFY(::kill(pid, 0) != 0);
}

void TestUpdatePackage::startRunsVerifiedCopyInMediaDirectory()
{
    addPackage("card");
    QString copy;
    {
        // found is destroyed at the end of this block, before the checks, so the started file and
        // the copy are shown to outlive it.
        UpdatePackage found = UpdatePackage::find(m_key->modulus());
        QVERIFY(!found.isNull());
        copy = found.copy().filePath();
        LogCapture log(UpdatePackageLogging);
        QVERIFY(found.start());
        QCOMPARE(log.matching("started update process, pid = ").size(), 1);
    }
    // The package runs asynchronously; GoodPackage renames started.tmp to started only after
    // writing all three lines, so once the file exists it is complete.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(updatePackageMedia("card/started")), testWait(10000));
    const QList<QByteArray> started = FileBytes::read(updatePackageMedia("card/started")).split('\n');
    // Line one comes from pwd: the media folder was the working directory.
    QCOMPARE(QString::fromLocal8Bit(started.value(0)), QFileInfo(updatePackageMedia("card")).canonicalFilePath());
    // $0 is the copy under /tmp, not the package on the card.
    QCOMPARE(QString::fromLocal8Bit(started.value(1)), copy);
    // start passes no arguments, unlike the version run.
    QCOMPARE(started.value(2), QByteArray("0"));
    // The copy stays for the running package.
    QVERIFY(QFileInfo::exists(copy));
}

void TestUpdatePackage::packageSwappedAfterCheckIsNotWhatRuns()
{
    addPackage("card");
    UpdatePackage found = UpdatePackage::find(m_key->modulus());
    QVERIFY(!found.isNull());

    // The updatePackageMedia now hands over other bytes under the same names.
    const QByteArray evil = "#!/bin/sh\necho 6.66; echo evil > started\n";
    // The file is rewritten in place, so its name and signature file stay and only the bytes
    // differ.
    QVERIFY(FileBytes::write(package("card"), evil, true));
    // Still the first package's version string, because version runs the copy made during find.
    QCOMPARE(found.version(), QStringLiteral("20240131 1.34.00"));
    QVERIFY(found.start());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(updatePackageMedia("card/started")), testWait(10000));
    // The replacement script would have written evil into started; its absence shows start ran the
    // copy.
    QVERIFY(!FileBytes::read(updatePackageMedia("card/started")).contains("evil"));
}

void TestUpdatePackage::startFailsWithoutMediaDirectory()
{
    addPackage("card");
    UpdatePackage found = UpdatePackage::find(m_key->modulus());
    QVERIFY(!found.isNull());
    const QString copyDir = found.copy().path();
    // The copy under /tmp remains, but the working directory that start needs is gone.
    QVERIFY(QDir(updatePackageMedia("card")).removeRecursively());

    LogCapture log(UpdatePackageLogging);
    QVERIFY(!found.start());
    QCOMPARE(log.lines(), QStringList(package("card") + ": failed to start the update process"));
    // Assigning an empty UpdatePackage releases the old one, and since start failed its copy
    // directory goes with it.
    found = UpdatePackage();
    QVERIFY(!QFileInfo::exists(copyDir));
}

void TestUpdatePackage::builtInKeyRefusesTestPackages()
{
    addPackage("card");
    LogCapture log(UpdatePackageLogging);
    // These free functions use the built-in key, not m_key, so a package signed with the test key
    // must be refused.
    QCOMPARE(updatePackageVersion(), QString());
    QVERIFY(!startUpdateProcess());
    QCOMPARE(log.matching("no suitable update process found").size(), 1);
    // No started file, so the package never ran.
    QVERIFY(!QFileInfo::exists(updatePackageMedia("card/started")));
}

KEYPAD_TEST_GUILESS_MAIN(TestUpdatePackage)
#include "tst_UpdatePackage.moc"
