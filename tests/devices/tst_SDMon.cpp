/*
 * Drives SDMon from outside, as a writer to its FIFO, and checks what it announces and logs. Each
 * test builds an SDMonRig. The rig makes a private root with two mount folders, lets the test
 * place or spoil the FIFO, and starts a monitor whose dirAdded and dirRemoved signals are appended
 * to events. It then writes one chunk per opening through send(). Every log message goes through
 * recordMessage into logLines under logMutex. send() counts the monitor's "Waiting for SD event"
 * lines to know which opening it writes to, so the log is cleared whenever a monitor starts.
 */
#include "devices/SDMon.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/Slowness.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QtTest>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The monitor logs from its own thread: a handler of our own keeps the
// lines under a lock.
QMutex logMutex;
QStringList logLines;

// Installed as the process-wide handler in initTestCase, so every qDebug and qWarning from any
// thread ends up here instead of on the console. Only the text is kept. For that reason the rig's
// own diagnostics in send() go to stderr through fprintf.
void recordMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    QMutexLocker lock(&logMutex);
    logLines << message;
}

// Counts lines that contain text anywhere, case-sensitively, so a fragment such as "SD fifo
// refused" matches a longer warning.
int logCount(const QString& text)
{
    QMutexLocker lock(&logMutex);
    return logLines.filter(text).size();
}

// Polls every 5 ms and lets QTest::qWait process events meanwhile, so queued deliveries reach the
// rig. Returns false once more than 2000 ms have passed; a condition already true returns at once.
template <typename Condition>
bool waitFor(Condition condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 2000)
            return false;
        QTest::qWait(5);
    }
    return true;
}

// Called by SDMonRig::start, so every count begins at zero for each new monitor.
void clearLog()
{
    QMutexLocker lock(&logMutex);
    logLines.clear();
}

// A private root with "/media/sd1", "/media/sd2" and the FIFO's folder, and
// a monitor on it whose announcements are kept in order.
class SDMonRig
{
    // Declared before monitor, so the monitor is destroyed first, while its root and FIFO still
    // exist.
    TempRoot m_root;
    // Context of the connections: the lambdas are dropped with the rig and run in the test's
    // thread, so an emission from another thread arrives queued.
    QObject m_context;

public:
    // mkpath of a child folder also creates sd1 and sd2. Only the FIFO's path is set here; its
    // file is made by makeFifo or by the monitor.
    SDMonRig()
    {
        QDir().mkpath(m_root.file("/media/sd1/x"));
        QDir().mkpath(m_root.file("/media/sd2/x"));
        fifo = m_root.file("/tmp/sdstat");
    }

    // mkfifo's mode is reduced by the umask, so the FIFO is first made owner-only and chmod then
    // sets mode exactly, which lets tests make group- or world-writable FIFOs on purpose.
    bool makeFifo(mode_t mode = 0644)
    {
        return ::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0
            && ::chmod(QFile::encodeName(fifo).constData(), mode) == 0;
    }

    // The new monitor is built before reset deletes any earlier one, which is why tests that
    // restart call monitor.reset() first.
    void start(SDMon::LogTexts texts = SDMon::LogTexts::Keypad)
    {
        clearLog();
        monitor.reset(new SDMon(nullptr, texts));
        QObject::connect(monitor.get(), &SDMon::dirAdded, &m_context,
                         [this](const QString& dir) { events << "added " + dir; });
        QObject::connect(monitor.get(), &SDMon::dirRemoved, &m_context,
                         [this](const QString& dir) { events << "removed " + dir; });
    }

    // Waits until the monitor has come to its n-th opening of the FIFO, then
    // writes data in one go as a writer of its own: a writer that came
    // earlier could join an opening the monitor is about to close.
    bool send(int opening, const QByteArray& data)
    {
        const QString waiting = QStringLiteral("Waiting for SD event");
        // Both too few openings after two seconds and too many (the monitor went past the one
        // meant) fail. For example, opening 2 needs exactly two waiting messages since start.
        if (!waitFor([&] { return logCount(waiting) >= opening; }) || logCount(waiting) != opening) {
            std::fprintf(stderr, "opening %d awaited, %d seen\n", opening, logCount(waiting));
            return false;
        }
        // The factory tool's texts announce the wait before the opening.
        int fd = -1;
        // A non-blocking open for writing fails while no reader has the FIFO open, so retrying
        // until it succeeds ties the write to the current opening.
        if (!waitFor([&] {
                fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                return fd >= 0;
            })) {
            std::fprintf(stderr, "no reader at opening %d: %s\n", opening, std::strerror(errno));
            return false;
        }
        // The chunk must go out in one write call. An empty chunk writes 0 bytes and still counts
        // as written, which gives the monitor an opening without a line.
        const bool written = ::write(fd, data.constData(), size_t(data.size())) == data.size();
        if (!written)
            std::fprintf(stderr, "write failed at opening %d: %s\n", opening, std::strerror(errno));
        ::close(fd);
        return written;
    }

    QString path(const QString& boardPath) { return m_root.file(boardPath); }

    QString fifo;
    std::unique_ptr<SDMon> monitor;
    // Announcements in arrival order, as "added <dir>" or "removed <dir>" with the board path.
    QStringList events;
};

} // namespace

class TestSDMon : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void announcesMediaDirectories_data();
    void announcesMediaDirectories();
    void readsOneLinePerOpening();
    void createsMissingFifo();
    void refusesUntrustedFifo_data();
    void refusesUntrustedFifo();
    void stopsWhileWaitingForAWriter();
    void factoryToolTexts();
    void refusedLineIsLoggedWithLengthAndExcerpt_data();
    void refusedLineIsLoggedWithLengthAndExcerpt();
    void randomBytesNeverReachTheLogRaw_data();
    void randomBytesNeverReachTheLogRaw();
};

void TestSDMon::initTestCase()
{
    // A writer whose reader has gone must not end the test program.
    std::signal(SIGPIPE, SIG_IGN);
    // The logged reasons are the C library's, in English whatever the
    // machine's language.
    std::setlocale(LC_MESSAGES, "C");
    // Lets the debug lines of the devices category reach the handler too.
    QLoggingCategory::setFilterRules(QStringLiteral("devices.debug=true"));
    qInstallMessageHandler(recordMessage);
}

void TestSDMon::announcesMediaDirectories_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("event");     // empty: nothing announced
    QTest::addColumn<QString>("warning");

    // Each row sends line at the first opening. event is what it must announce before the second
    // opening's "added /media/sd1", and warning is a log text that must appear exactly once.
    QTest::newRow("mounted") << QByteArray("#/media/sd1\n") << "added /media/sd1" << QString();
    QTest::newRow("removed, trailing blanks") << QByteArray("!/media/sd1   \n") << "removed /media/sd1" << QString();
    QTest::newRow("leading blanks, CR LF") << QByteArray("#  /media/sd2\r\n") << "added /media/sd2" << QString();
    QTest::newRow("without line end") << QByteArray("#/media/sd1") << "added /media/sd1" << QString();
    // Paths are normalised before the check: "/media/sd1/../sd2" becomes "/media/sd2", while
    // "/media/../tmp" lands outside and is refused.
    QTest::newRow("dot-dot inside media") << QByteArray("#/media/sd1/../sd2\n") << "added /media/sd2" << QString();
    // A removed medium's folder may be gone already.
    QTest::newRow("removed folder gone") << QByteArray("!/media/sd9\n") << "removed /media/sd9" << QString();

    // A mounted path must resolve to an existing directory strictly below /media. The link to the
    // root's /tmp, the plain file, /media itself and the absent sd9 are refused, yet removing sd9
    // above is accepted.
    const QString refused = QStringLiteral("not a directory below /media");
    QTest::newRow("outside media") << QByteArray("#/tmp\n") << QString() << refused;
    QTest::newRow("dot-dot out of media") << QByteArray("#/media/../tmp\n") << QString() << refused;
    QTest::newRow("removed, dot-dot out") << QByteArray("!/media/../etc\n") << QString() << refused;
    QTest::newRow("media itself") << QByteArray("#/media\n") << QString() << refused;
    QTest::newRow("link out of media") << QByteArray("#/media/link\n") << QString() << refused;
    QTest::newRow("plain file") << QByteArray("#/media/file\n") << QString() << refused;
    QTest::newRow("missing mount") << QByteArray("#/media/sd9\n") << QString() << refused;
    QTest::newRow("relative") << QByteArray("#media/sd1\n") << QString() << refused;
    QTest::newRow("other first character") << QByteArray("?/media/sd1\n") << QString()
                                           << "Unexpected character at beginning of msg";
    // An empty line has no mark to match and is reported like an unknown one.
    QTest::newRow("empty line") << QByteArray("\n") << QString() << "Unexpected character at beginning of msg";
}

void TestSDMon::announcesMediaDirectories()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, event);
    QFETCH(QString, warning);

    SDMonRig rig;
    QVERIFY(rig.makeFifo());
    // Fixtures for the "link out of media" and "plain file" rows; every row gets them.
    QVERIFY(QFile::link(rig.path("/tmp"), rig.path("/media/link")));
    QFile file(rig.path("/media/file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    rig.start();

    QVERIFY(rig.send(1, line));
    // The monitor goes on with the next opening whatever the line was.
    QVERIFY(rig.send(2, "#/media/sd1\n"));
    // For "outside media", event is empty and only the second announcement is expected. For
    // "mounted", "added /media/sd1" is expected twice.
    QStringList expected;
    if (!event.isEmpty())
        expected << event;
    expected << "added /media/sd1";
    QTRY_COMPARE_WITH_TIMEOUT(rig.events, expected, testWait(2000));
    if (!warning.isEmpty())
        QCOMPARE(logCount(warning), 1);
}

void TestSDMon::readsOneLinePerOpening()
{
    SDMonRig rig;
    QVERIFY(rig.makeFifo());
    rig.start();
    // Of three lines in one opening, only the first is acted on. So sd1 is never reported removed
    // and sd2 is not added here.
    QVERIFY(rig.send(1, "#/media/sd1\n!/media/sd1\n#/media/sd2\n"));
    // A removal is accepted for a directory that was never announced.
    QVERIFY(rig.send(2, "!/media/sd2\n"));
    QTRY_COMPARE_WITH_TIMEOUT(rig.events, QStringList({"added /media/sd1", "removed /media/sd2"}), testWait(2000));
    // An opening without a line is no event.
    QVERIFY(rig.send(3, ""));
    QVERIFY(rig.send(4, "#/media/sd2\n"));
    // The empty third opening added nothing, so the fourth opening yields the third event.
    QTRY_COMPARE_WITH_TIMEOUT(rig.events.size(), 3, testWait(2000));
    QCOMPARE(rig.events.last(), QStringLiteral("added /media/sd2"));
}

void TestSDMon::createsMissingFifo()
{
    SDMonRig rig;
    // Without makeFifo, the monitor must create the FIFO itself and still run.
    rig.start();
    QVERIFY(rig.monitor->isRunning());
    // The log names the board path, not the private root.
    QCOMPARE(logCount("SD fifo created at /tmp/sdstat"), 1);
    struct stat info;
    // lstat examines the FIFO itself. The created FIFO must also pass the monitor's own trust
    // check.
    QCOMPARE(::lstat(QFile::encodeName(rig.fifo).constData(), &info), 0);
    QVERIFY(S_ISFIFO(info.st_mode));
    QVERIFY(SDMon::isTrustedFifo(info));
    QVERIFY(rig.send(1, "#/media/sd2\n"));
    QTRY_COMPARE_WITH_TIMEOUT(rig.events, QStringList({"added /media/sd2"}), testWait(2000));

    // A second monitor finds it in place.
    rig.monitor.reset();
    // start clears the log, so these counts are the second monitor's alone.
    rig.start();
    QCOMPARE(logCount("SD fifo already exists"), 1);
    QVERIFY(rig.monitor->isRunning());
}

void TestSDMon::refusesUntrustedFifo_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("warning");

    const QString untrusted = QStringLiteral("SD fifo refused");
    QTest::newRow("group-writable FIFO") << "fifo 0664" << untrusted;
    QTest::newRow("world-writable FIFO") << "fifo 0646" << untrusted;
    QTest::newRow("FIFO of another user") << "foreign" << untrusted;
    QTest::newRow("plain file") << "file" << untrusted;
    // The target is a FIFO of good mode, so only the link itself can cause the refusal.
    QTest::newRow("link to a good FIFO") << "link" << untrusted;
    QTest::newRow("folder") << "folder" << untrusted;
    // Removing the private /tmp leaves the FIFO's folder absent. Creation then fails with ENOENT,
    // whose text is English through the C locale.
    QTest::newRow("cannot be created") << "no tmp" << "Failed to create SD fifo: No such file or directory";
}

void TestSDMon::refusesUntrustedFifo()
{
    QFETCH(QString, kind);
    QFETCH(QString, warning);

    SDMonRig rig;
    const QByteArray fifo = QFile::encodeName(rig.fifo);
    if (kind == "fifo 0664") {
        QVERIFY(rig.makeFifo(0664));
    } else if (kind == "fifo 0646") {
        QVERIFY(rig.makeFifo(0646));
    } else if (kind == "foreign") {
        // chown to another owner needs root, so the row is skipped instead of failing.
        if (::geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        QVERIFY(rig.makeFifo());
        QCOMPARE(::chown(fifo.constData(), 4321, 4321), 0);
    } else if (kind == "file") {
        QFile file(rig.fifo);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (kind == "link") {
        const QString target = rig.path("/tmp/real");
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0644), 0);
        QVERIFY(QFile::link(target, rig.fifo));
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(rig.fifo));
    } else if (kind == "no tmp") {
        QVERIFY(QDir(rig.path("/tmp")).removeRecursively());
    }

    rig.start();
    // Every kind leaves a monitor that is not running, with its specific warning and the general
    // one each logged once.
    QVERIFY(!rig.monitor->isRunning());
    QCOMPARE(logCount(warning), 1);
    QCOMPARE(logCount("No SD monitoring available"), 1);
    rig.monitor.reset();
}

void TestSDMon::stopsWhileWaitingForAWriter()
{
    SDMonRig rig;
    QVERIFY(rig.makeFifo());
    rig.start();
    QTRY_COMPARE_WITH_TIMEOUT(logCount("Waiting for SD event"), 1, testWait(2000));
    QElapsedTimer clock;
    clock.start();
    // Destroying the monitor while it waits for a writer must take under a second.
    rig.monitor.reset();
    QVERIFY(clock.elapsed() < 1000);

    // Also while a writer holds the FIFO open with half a line.
    rig.start();
    QTRY_COMPARE_WITH_TIMEOUT(logCount("Waiting for SD event"), 1, testWait(2000));
    // The monitor is reading, so this open succeeds. The seven bytes then stay pending as half a
    // line.
    const int writer = ::open(QFile::encodeName(rig.fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(writer >= 0);
    QCOMPARE(::write(writer, "#/media", 7), ssize_t(7));
    clock.restart();
    // stop() must not wait for the rest of the line or for the writer to close.
    rig.monitor->stop();
    QVERIFY(clock.elapsed() < 1000);
    QVERIFY(!rig.monitor->isRunning());
    ::close(writer);
    QVERIFY(rig.events.isEmpty());
}

void TestSDMon::factoryToolTexts()
{
    SDMonRig rig;
    QVERIFY(rig.makeFifo());
    rig.start(SDMon::LogTexts::Factory);
    QVERIFY(rig.send(1, "#/media/sd1\n"));
    // A line with an unknown mark, logged with the other text set's prefix.
    QVERIFY(rig.send(2, "x\n"));
    QTRY_COMPARE_WITH_TIMEOUT(logCount("In ATE Mode--->,Unexpected character at beginning of msg"), 1, testWait(2000));
    QTRY_COMPARE_WITH_TIMEOUT(rig.events, QStringList({"added /media/sd1"}), testWait(2000));
    QCOMPARE(logCount("In ATE Mode--->, SDMon thread started"), 1);
    QCOMPARE(logCount("In ATE Mode--->, SD fifo already exists"), 1);
    // One per opening: the good line and the refused one.
    QCOMPARE(logCount("In ATE Mode--->, Received SD event"), 2);
    QCOMPARE(logCount("In ATE Mode--->,SD mon read: #/media/sd1"), 1);
}

void TestSDMon::refusedLineIsLoggedWithLengthAndExcerpt_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("warning");

    // The length counts every raw byte including the newline: 11 for "#/media/sd1", 1 for the
    // escape, 3 for "[2J" and 1 for the newline make 16. Bytes outside printable ASCII are shown
    // as \x with two lowercase hex digits.
    QTest::newRow("terminal escape in a mount line")
        << QByteArray("#/media/sd1\x1b[2J\n")
        << "SD event refused, not a directory below /media: 16 bytes, \"#/media/sd1\\x1b[2J\\x0a\"";
    // The explicit length keeps the NUL, which would otherwise end the literal after one byte.
    QTest::newRow("NUL and high bytes") << QByteArray("\xff\0abc\n", 6)
                                        << "Unexpected character at beginning of msg: 6 bytes, "
                                           "\"\\xff\\x00abc\\x0a\"";
    QTest::newRow("empty line") << QByteArray("\n")
                                << "Unexpected character at beginning of msg: 1 byte, \"\\x0a\"";
}

void TestSDMon::refusedLineIsLoggedWithLengthAndExcerpt()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, warning);

    SDMonRig rig;
    QVERIFY(rig.makeFifo());
    rig.start();
    QVERIFY(rig.send(1, line));
    QVERIFY(rig.send(2, "#/media/sd1\n"));
    QTRY_COMPARE_WITH_TIMEOUT(rig.events, QStringList({"added /media/sd1"}), testWait(2000));
    QCOMPARE(logCount(warning), 1);
}

void TestSDMon::randomBytesNeverReachTheLogRaw_data()
{
    QTest::addColumn<char>("first");

    QTest::newRow("mount mark") << '#';
    QTest::newRow("removal mark") << '!';
    QTest::newRow("other first byte") << '\x9b';
}

void TestSDMon::randomBytesNeverReachTheLogRaw()
{
    QFETCH(char, first);

    // 60 kB of random bytes whose first line is 301 bytes long.
    std::mt19937 random(64);
    QByteArray bytes(60 * 1024, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(random());
    bytes[0] = first;
    // Newlines in bytes 1 to 299 become NUL and byte 300 is a newline, so the first line is
    // exactly 301 bytes. first decides which refusal it meets.
    for (int i = 1; i < 300; ++i) {
        if (bytes.at(i) == '\n')
            bytes[i] = '\0';
    }
    bytes[300] = '\n';

    SDMonRig rig;
    QVERIFY(rig.makeFifo());
    rig.start();
    QVERIFY(rig.send(1, bytes));
    QVERIFY(rig.send(2, "#/media/sd1\n"));
    QTRY_COMPARE_WITH_TIMEOUT(rig.events, QStringList({"added /media/sd1"}), testWait(2000));

    // Held while scanning so the monitor's thread cannot append meanwhile; it is released on
    // return, also after a failed check.
    QMutexLocker lock(&logMutex);
    const QStringList refusals = logLines.filter(QRegularExpression("refused|Unexpected"));
    QCOMPARE(refusals.size(), 1);
    // The refusal gives the full length, but its excerpt is cut and ends in "..." before the
    // closing quote.
    QVERIFY2(refusals.first().contains(": 301 bytes, \""), qPrintable(refusals.first()));
    QVERIFY2(refusals.first().endsWith("...\""), qPrintable(refusals.first()));
    // No line of the whole run may be long or contain anything but printable ASCII, so no raw
    // input byte reaches the log.
    for (const QString& line : qAsConst(logLines)) {
        QVERIFY2(line.size() < 1200, qPrintable(QString::number(line.size())));
        for (const QChar c : line)
            QVERIFY2(c.unicode() >= 0x20 && c.unicode() < 0x7f, qPrintable(line.toUtf8().toHex()));
    }
}

KEYPAD_TEST_GUILESS_MAIN(TestSDMon)
#include "tst_SDMon.moc"
