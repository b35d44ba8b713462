/*
 * Base for the flash and mount runners. run() starts the program, readyRead splits its standard
 * output into lines for the subclass's handleLine(), and the process's end and errors become
 * status, complete and failed signals.
 */
#include "anvil/MFProc.h"

#include "anvil/AnvilLog.h"

MFProc::MFProc(QObject* parent)
    : QObject(parent)
    , m_process(new QProcess(this))
{
    connect(m_process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            &MFProc::finished);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &MFProc::readyRead);
    connect(m_process, &QProcess::errorOccurred, this, &MFProc::error);
}

void MFProc::run(const char* startText, const QString& program, const QStringList& arguments)
{
    qCDebug(lcAnvil, "%s", startText);
    // A partial line left by an earlier run is dropped so it is not joined to the new program's
    // output.
    m_line.clear();
    m_process->start(program, arguments, QIODevice::ReadWrite);
}

void MFProc::readyRead()
{
    const QByteArray bytes = m_process->readAllStandardOutput();
    for (const char c : bytes) {
        m_line.append(c);
        // CR and LF each end a line, so progress lines rewritten with CR are handled as they
        // arrive, and a CR LF pair yields a second line holding only LF.
        if (c == '\r' || c == '\n') {
            handleLine(m_line);
            m_line.clear();
        }
    }
}

void MFProc::finished(int exitCode, QProcess::ExitStatus exitStatus)
{
    qCDebug(lcAnvil, "process finished with code %d", exitCode);
    if (exitStatus == QProcess::NormalExit && exitCode == 0) {
        // The final 100 % is sent before complete(), so listeners see it first.
        emit status(100);
        emit complete();
    } else {
        emit failed(exitStatus == QProcess::CrashExit ? QStringLiteral("Crashed")
                                                      : QStringLiteral("Finished with Error"));
    }
}

void MFProc::error(QProcess::ProcessError error)
{
    QString text;
    switch (error) {
    case QProcess::FailedToStart: text = QStringLiteral("Failed to Start"); break;
    case QProcess::Crashed: text = QStringLiteral("Crashed"); break;
    case QProcess::Timedout: text = QStringLiteral("Timed Out"); break;
    case QProcess::ReadError: text = QStringLiteral("Read Error"); break;
    case QProcess::WriteError: text = QStringLiteral("Write Error"); break;
    default: text = QStringLiteral("Unknown"); break;
    }
    qCDebug(lcAnvil, "Process error '%s'", qPrintable(text));
    emit failed(text);
}
