/*
 * Writes ten random bytes as two-digit upper-case hexadecimal lines into a file in the card's
 * directory, reads them back through a fresh open and counts mismatches. Every open goes through
 * openOnCard, which refuses to follow a symbolic link and never blocks. A leftover test file that
 * cannot be removed ends the test early; a probe file then tells a card that refuses writes
 * (WriteFailed) from a verify failure.
 */
#include "anvil/SdCardTest.h"

#include "anvil/AnvilLog.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char kSdTestFile[] = "ateTestFileOnSdCard.txt";
const char kSdProbeFile[] = "tmp.txt";
const int kSdValues = SdCardTest::Values;

// Opens a file on the card without following a symbolic link there, so a
// prepared card cannot redirect the test's writes elsewhere.
bool openOnCard(QFile& file, int flags, QIODevice::OpenMode mode)
{
    // Non-blocking: a FIFO put there meanwhile is never waited on.
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0)
        return false;
    // On success QFile owns the descriptor and closes it; when QFile does not take it, it is
    // closed here.
    if (!file.open(fd, mode | QIODevice::Text, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace

void SdCardTest::run(const QString& dir, int* status, int readBack[Values])
{
    QFile testFile(dir + QLatin1Char('/') + QLatin1String(kSdTestFile));
    const QString testPath = testFile.fileName();

    // A symbolic link counts as an entry here and is removed, never followed.
    const bool present = QFileInfo(testPath).exists() || QFileInfo(testPath).isSymLink();
    if (present && !QFile::remove(testPath)) {
        qCDebug(lcAnvil, "%s exist but cannot be deleted, SD may have some error", qPrintable(testPath));
        *status = int(SdTestStatus::VerifyFailed);
        QFile probe(dir + QLatin1Char('/') + QLatin1String(kSdProbeFile));
        // O_EXCL makes an existing tmp.txt, or a link under that name, fail the create, and that
        // case also reads as WriteFailed.
        if (openOnCard(probe, O_WRONLY | O_CREAT | O_EXCL, QIODevice::WriteOnly)) {
            probe.close();
            probe.remove();
        } else {
            qCDebug(lcAnvil, "Cannot Open File:%s for write during test for SD card-read: write protect error",
                    qPrintable(probe.fileName()));
            *status = int(SdTestStatus::WriteFailed);
        }
        return;
    }

    if (!openOnCard(testFile, O_WRONLY | O_CREAT | O_TRUNC, QIODevice::WriteOnly)) {
        qCDebug(lcAnvil, "Cannot Open File:%s for write", qPrintable(testPath));
        *status = int(SdTestStatus::WriteFailed);
        return;
    }
    // Seeded with the time in seconds, so two runs within the same second write the same values.
    std::srand(unsigned(std::time(nullptr)));
    int written[kSdValues];
    for (int& value : written) {
        // Masking keeps each value within 0..255 so it fits two digits; 10 is written as "0A\n".
        value = std::rand() & 0xFF;
        testFile.write(QByteArray::number(value, 16).toUpper().rightJustified(2, '0') + '\n');
    }
    testFile.close();

    QFile readFile(testPath);
    if (!openOnCard(readFile, O_RDONLY, QIODevice::ReadOnly)) {
        qCDebug(lcAnvil, "Cannot Open File:%s for Read", qPrintable(testPath));
        *status = int(SdTestStatus::VerifyFailed);
        return;
    }
    QElapsedTimer stopwatch;
    stopwatch.start();
    int mismatches = 0;
    for (int i = 0; i < kSdValues; ++i) {
        bool ok = false;
        // A line that is no hexadecimal number, or is missing at the end of the file, reads 0. It
        // counts as a mismatch unless 0 was written there.
        const int value = int(readFile.readLine().trimmed().toUInt(&ok, 16));
        readBack[i] = ok ? value : 0;
        qCDebug(lcAnvil, "index = %d,-------Write=0x%2X,----------Read=0x%2X\n", i, unsigned(written[i]),
                unsigned(readBack[i]));
        if (readBack[i] != written[i])
            ++mismatches;
    }
    qCDebug(lcAnvil, "Total time to read data is %lld msec", stopwatch.elapsed());
    if (mismatches) {
        qCDebug(lcAnvil, "Error: number of mismatch betwwen write and read =%d", mismatches);
        *status = int(SdTestStatus::VerifyFailed);
    } else {
        qCDebug(lcAnvil, "Full match between read and write");
        *status = int(SdTestStatus::Passed);
    }
}
