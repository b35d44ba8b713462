#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>

struct stat;

// Follows the SD event FIFO "/tmp/sdstat", into which the mounting program
// writes one line per mount ("#<dir>") or removal ("!<dir>"), and announces
// each directory by a signal from its own thread. The FIFO is trusted only
// when it is a FIFO owned by root (or by this process) that group and others
// cannot write, and only directories below "/media/" are passed on. The
// monitor can be stopped, and destroyed, while it waits for a writer.
class SDMon : public QThread
{
    Q_OBJECT

public:
    // The factory tool's log texts carry its prefix.
    enum class LogTexts { Keypad, Factory };

    // Creates the FIFO if needed and starts following it.
    explicit SDMon(QObject* parent = nullptr, LogTexts texts = LogTexts::Keypad);
    ~SDMon() override;

    // Ends the thread and waits for it; also done by the destructor.
    void stop();

    static bool createFifo(LogTexts texts = LogTexts::Keypad);

    // The FIFO's checks, on its lstat or fstat result.
    static bool isTrustedFifo(const struct stat& info);

    struct Event
    {
        enum Kind { None, Added, Removed, Malformed } kind = None;
        QString dir;
    };
    // One line of the FIFO, before the directory check.
    static Event parseLine(const QByteArray& line);
    // The board path of dir when it lies below "/media/", else empty. An
    // existing directory is judged by its canonical path; a removed one,
    // which may be gone already, by its cleaned path.
    static QString mediaDir(const QString& dir, bool mustExist);

signals:
    void dirAdded(QString dir);
    void dirRemoved(QString dir);

protected:
    void run() override;

private:
    // Handles the first line of one writer; false when the thread must end.
    bool readSession(int fd);
    void handle(const QByteArray& line);

    LogTexts m_texts;
    int m_wakeFd = -1;
};
