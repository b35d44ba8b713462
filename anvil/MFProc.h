#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>

// Runs one external tool of the flash or the mount and turns its standard
// output into lines for the runner to parse. The tool is found on the
// search path. Normal exit with code 0 reports 100 % and completion; any
// other end reports a failure text.
class MFProc : public QObject
{
    Q_OBJECT

public:
    explicit MFProc(QObject* parent = nullptr);

    QProcess* process() const { return m_process; }

protected:
    // One output line, its terminator (CR or LF) included.
    virtual void handleLine(const QByteArray& line) = 0;
    // Logs the start text and starts the program with its arguments.
    void run(const char* startText, const QString& program, const QStringList& arguments);

public slots:
    virtual void start() = 0;

signals:
    void status(int percent);
    void complete();
    void failed(QString err);

private slots:
    void finished(int exitCode, QProcess::ExitStatus exitStatus);
    void error(QProcess::ProcessError error);
    void readyRead();

private:
    QProcess* m_process = nullptr;
    QByteArray m_line;
};
