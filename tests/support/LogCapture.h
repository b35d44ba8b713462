#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Records every log message while it lives, debug included for the given
// category rules (default: all "kivo" messages), and passes nothing on. For
// tests of trace texts, e.g. that no access code reaches a log line.
class LogCapture
{
public:
    explicit LogCapture(const QString& rules = QStringLiteral("kivo.debug=true"));
    ~LogCapture();

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const;
    // Lines containing text.
    QStringList matching(const QString& text) const;

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QtMessageHandler m_previous;
};
