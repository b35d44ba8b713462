#include "tests/support/LogCapture.h"

#include <QLoggingCategory>

namespace {

QStringList capturedLines;

} // namespace

LogCapture::LogCapture(const QString& rules)
{
    capturedLines.clear();
    QLoggingCategory::setFilterRules(rules);
    m_previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    QLoggingCategory::setFilterRules(QString());
}

QStringList LogCapture::lines() const
{
    return capturedLines;
}

QStringList LogCapture::matching(const QString& text) const
{
    return capturedLines.filter(text);
}

void LogCapture::handler(QtMsgType, const QMessageLogContext&, const QString& message)
{
    capturedLines.append(message);
}
