#include "anvil/Buttons.h"
#include "tests/anvil/InputRecord.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NotAFile.h"
#include "tests/support/TempRoot.h"
#include "tests/support/TestRegistry.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The input device as a named pipe the test writes records into.
class InputPipe
{
public:
    explicit InputPipe(const TempRoot& root)
        : m_path(QFile::encodeName(root.file("/dev/input/event0")))
    {
        ::mkfifo(m_path.constData(), 0600);
    }
    ~InputPipe()
    {
        if (m_writer >= 0)
            ::close(m_writer);
    }

    // One write: the reader gets it in one read.
    bool write(const QByteArray& bytes)
    {
        if (m_writer < 0)
            m_writer = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
        return m_writer >= 0 && ::write(m_writer, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }

    // Bytes written and not read yet.
    int pending() const
    {
        int n = -1;
        ::ioctl(m_writer, FIONREAD, &n);
        return n;
    }

private:
    QByteArray m_path;
    int m_writer = -1;
};

QByteArray buttonsReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void buttonsWriteFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

class TestButtons : public QObject
{
    Q_OBJECT

private slots:
    void homeKeyRecords_data();
    void homeKeyRecords();
    void recordLayout();
    void missingInputDeviceReportsNoKey();
    void whatIsNoInputDeviceIsNotRead_data();
    void whatIsNoInputDeviceIsNotRead();
    void tamper_data();
    void tamper();
    void tamperExportIsWrittenWhenTheGpioIsMissing();
};

void TestButtons::homeKeyRecords_data()
{
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<QVariantList>("emitted");
    QTest::addColumn<bool>("downAfter");

    const QByteArray press = inputRecord(1, 102, 1, 10000);
    const QByteArray release = inputRecord(1, 102, 0, 10016);
    const QByteArray repeat = inputRecord(1, 102, 2, 10032);
    const QByteArray sync = inputRecord(0, 0, 0);
    const QByteArray otherKey = inputRecord(1, 103, 1);
    const QByteArray otherTypeSameCode = inputRecord(2, 102, 1);

    QTest::newRow("press") << press + sync << QVariantList{true} << true;
    QTest::newRow("press and release in one read") << press + sync + release + sync
                                                   << QVariantList{true, false} << false;
    QTest::newRow("repeat is down again") << repeat << QVariantList{true} << true;
    QTest::newRow("other key and other type ignored") << otherKey + otherTypeSameCode << QVariantList{} << false;
    QTest::newRow("trailing partial record dropped") << press + release.left(12)
                                                     << QVariantList{true} << true;
    QTest::newRow("read shorter than a record ignored") << press.chopped(1) << QVariantList{} << false;
}

// The records above have the kernel's layout on the machine the test runs
// on: the board's (32-bit ARM) or the build machine's (x86-64).
void TestButtons::whatIsNoInputDeviceIsNotRead_data()
{
    QTest::addColumn<QString>("target");   // of a link at the device's name; empty: a plain file
    QTest::addColumn<qint64>("size");      // of the plain file, sparse past its records
    QTest::newRow("plain file") << QString() << qint64(0);
    QTest::newRow("3 GiB file") << QString() << qint64(3) * 1024 * 1024 * 1024;
    QTest::newRow("link to /dev/zero") << "/dev/zero" << qint64(0);
    QTest::newRow("link to /dev/urandom") << "/dev/urandom" << qint64(0);
}

// Such a thing hands over records as fast as they are read and kept a core
// busy (the event loop woke for each read): one line, and it is not read.
void TestButtons::whatIsNoInputDeviceIsNotRead()
{
    QFETCH(QString, target);
    QFETCH(qint64, size);
    TempRoot root;
    const QString path = root.file("/dev/input/event0");
    if (target.isEmpty()) {
        buttonsWriteFile(path, inputRecord(1, 102, 1) + inputRecord(0, 0, 0));
        if (size > 0)
            QVERIFY(QFile::resize(path, size));
    } else {
        QVERIFY(QFile::link(target, path));
    }
    LogCapture log(QStringLiteral("anvil.debug=false"));
    Buttons buttons(1);
    QSignalSpy home(&buttons, &Buttons::home);
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    QCOMPARE(home.count(), 0);
    QCOMPARE(log.lines(), QStringList(path + " is not an input device; the home key is not read"));
}

void TestButtons::recordLayout()
{
    const QByteArray press = inputRecord(1, 102, 1, 10000);
    if (sizeof(long) == 4)
        QCOMPARE(press.toHex(), QByteArray("5f3a0000102700000100660001000000"));
    else
        QCOMPARE(press.toHex(), QByteArray("5f3a0000000000001027000000000000"
                                           "0100660001000000"));
}

void TestButtons::homeKeyRecords()
{
    QFETCH(QByteArray, chunk);
    QFETCH(QVariantList, emitted);
    QFETCH(bool, downAfter);

    TempRoot root;
    InputPipe pipe(root);
    Buttons buttons(1);
    QSignalSpy home(&buttons, &Buttons::home);
    QVERIFY(pipe.write(chunk));
    // The records are decoded in the read that takes them.
    QTRY_COMPARE(pipe.pending(), 0);
    QVariantList values;
    for (const QList<QVariant>& call : home)
        values << call.at(0);
    QCOMPARE(values, emitted);
    QCOMPARE(buttons.homeDown(), downAfter);
}

void TestButtons::missingInputDeviceReportsNoKey()
{
    LogCapture capture("anvil.debug=true");
    TempRoot root;
    Buttons buttons(2);
    QVERIFY(!capture.matching("Failed to open ").isEmpty());
    QVERIFY(capture.lines().contains("Running on board rev 2"));
    QVERIFY(!buttons.homeDown());
}

void TestButtons::tamper_data()
{
    QTest::addColumn<int>("revision");
    QTest::addColumn<QByteArray>("value");   // empty: no value file
    QTest::addColumn<qint64>("size");        // of the value file, when larger than value
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("warning");

    QTest::newRow("rev 3, switch closed") << 3 << QByteArray("0\n") << qint64(0) << true << "";
    QTest::newRow("rev 3, switch open") << 3 << QByteArray("1\n") << qint64(0) << false << "";
    // Made huge (sparse past its digit): only the digit is read.
    QTest::newRow("rev 3, switch closed, 3 GiB file") << 3 << QByteArray("0\n") << NotAFile::HugeBytes << true << "";
    QTest::newRow("rev 4 is not read") << 4 << QByteArray("0\n") << qint64(0) << false << "";
    QTest::newRow("rev 1, no export file") << 1 << QByteArray() << qint64(0) << false
                                           << "Unable to export the tamper GPIO to user space";
}

void TestButtons::tamper()
{
    QFETCH(int, revision);
    QFETCH(QByteArray, value);
    QFETCH(qint64, size);
    QFETCH(bool, active);
    QFETCH(QString, warning);

    LogCapture capture("anvil.debug=true");
    TempRoot root;
    // Named only when there is one: naming a file makes its folder.
    const QString path = value.isEmpty() ? QString() : root.file("/sys/class/gpio/gpio17/value");
    if (!value.isEmpty())
        buttonsWriteFile(path, value);
    if (size > 0)
        QVERIFY(QFile::resize(path, size));
    const QStringList before = root.files();
    Buttons buttons(revision);
    QCOMPARE(buttons.tamperActive(), active);
    // Nothing is written when the GPIO is there, or not to be read.
    QCOMPARE(root.files(), before);
    if (!value.isEmpty() && size == 0)
        QCOMPARE(buttonsReadFile(path), value);
    if (!warning.isEmpty())
        QVERIFY(capture.lines().contains(warning));
}

void TestButtons::tamperExportIsWrittenWhenTheGpioIsMissing()
{
    LogCapture capture("anvil.debug=true");
    TempRoot root;
    const QString exportFile = root.file("/sys/class/gpio/export");
    buttonsWriteFile(exportFile, "");
    Buttons buttons(3);
    // A plain file does not make the kernel create the GPIO folder.
    QVERIFY(!buttons.tamperActive());
    QCOMPARE(buttonsReadFile(exportFile), QByteArray("17"));
    QVERIFY(capture.lines().contains("Failed to export the tamper GPIO to user space"));
    QVERIFY(!QFile::exists(root.path() + "/sys/class/gpio/gpio17/active_low"));
}

KEYPAD_TEST_GUILESS_MAIN(TestButtons)
#include "tst_Buttons.moc"
