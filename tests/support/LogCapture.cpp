/*
 * Collects Qt log messages into one process-wide list that tests read back. The constructor clears
 * the list, sets the category rules and installs a handler that appends each message; the
 * destructor puts the earlier handler back. One mutex guards the list, since worker threads may
 * log while a test reads.
 */
#include "tests/support/LogCapture.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>

namespace {

// Worker threads (photo scans, the buzzer) log while a test reads.
QMutex capturedMutex;
QStringList capturedLines;

} // namespace

LogCapture::LogCapture(const QString& rules)
{
    {
        QMutexLocker lock(&capturedMutex);
        capturedLines.clear();
    }
    QLoggingCategory::setFilterRules(rules);
    // The earlier handler is kept only for restoring, so captured messages go nowhere else.
    m_previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    QLoggingCategory::setFilterRules(QString());
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&capturedMutex);
    return capturedLines;
}

QStringList LogCapture::matching(const QString& text) const
{
    QMutexLocker lock(&capturedMutex);
    return capturedLines.filter(text);
}

void LogCapture::handler(QtMsgType, const QMessageLogContext&, const QString& message)
{
    QMutexLocker lock(&capturedMutex);
    capturedLines.append(message);
}
