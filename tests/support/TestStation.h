#pragma once

#include "tests/support/Slowness.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QSocketNotifier;
class TempRoot;

// The factory test station, for tests of the factory tool: it holds both
// ends of a pseudo-terminal that stands in for the tool's "/dev/ttySP0",
// sends frames on the master end and collects the tool's frames (each ended
// by CR LF). The slave end stays open in raw mode for the station's life, so
// the line survives a tool that closes it or exits.
class TestStation : public QObject
{
    Q_OBJECT

public:
    explicit TestStation(QObject* parent = nullptr);
    ~TestStation() override;

    bool isOpen() const { return m_master >= 0 && m_slave >= 0; }
    // The slave device, e.g. "/dev/pts/3".
    QString linePath() const { return m_linePath; }
    // The slave end, for checking the line settings the tool applied.
    int lineDescriptor() const { return m_slave; }
    // The station's end (non-blocking), for reading the line from another
    // thread while this one is held up.
    int stationDescriptor() const { return m_master; }
    // Makes "/dev/ttySP0" under root a link to the line.
    bool linkAsLine(const TempRoot& root) const;

    // A frame as the station builds it: upper-case hexadecimal fields, both
    // sums over the characters as sent, no line end.
    static QByteArray frame(quint16 type, const QByteArray& data = QByteArray());
    static quint16 typeOf(const QByteArray& frame);
    // The data of a well-shaped frame, by its length field.
    static QByteArray dataOf(const QByteArray& frame);

    // Writes the bytes to the line (for a tool in another process).
    bool send(const QByteArray& bytes);
    // For a tool in this process: writes the bytes, waits until the line
    // holds all of them, then runs the event loop until the tool has read
    // them, so the next bytes arrive in a read of their own. False when that
    // did not happen within timeoutMs.
    bool deliver(const QByteArray& bytes, int timeoutMs = testWait(5000));
    bool deliverFrame(quint16 type, const QByteArray& data = QByteArray());

    // While off, the station reads nothing: what the tool writes fills the
    // line and then waits.
    void setReading(bool on);
    // Closes the station's end of the line (and the slave end it holds),
    // as a station that is switched off or unplugged: the tool's end hangs
    // up for good.
    void hangUp();

    // The next frame from the tool, without its line end, waiting up to
    // timeoutMs with the event loop running; empty when none came.
    QByteArray nextFrame(int timeoutMs = testWait(5000));
    // Bytes received after the last complete frame.
    QByteArray partial() const { return m_buffer; }

signals:
    void frameReceived();

private slots:
    void readLine();

private:
    // Bytes on the slave side not read yet; -1 on error.
    int queuedOnLine() const;

    int m_master = -1;
    int m_slave = -1;
    QString m_linePath;
    QSocketNotifier* m_notifier = nullptr;
    QByteArray m_buffer;
    QList<QByteArray> m_frames;
};
