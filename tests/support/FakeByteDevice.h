#pragma once

#include <QByteArray>
#include <QIODevice>

// A byte device in place of the serial port, for tests of the whole stack
// (Application(QIODevice*, ...)): feed() hands bytes to the reader and emits
// readyRead(); written collects every byte written. refuseAfter, when not
// negative, lets the device take that many more bytes and then refuse one
// write (it returns 0), as a serial port with a full buffer does.
class FakeByteDevice : public QIODevice
{
    Q_OBJECT

public:
    explicit FakeByteDevice(QObject* parent = nullptr);

    void feed(const QByteArray& bytes);
    // Takes everything written so far.
    QByteArray takeWritten();

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

    QByteArray written;
    qint64 refuseAfter = -1;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    QByteArray m_incoming;
};
