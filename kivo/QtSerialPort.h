#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

class QSocketNotifier;

namespace kivo {

class IPlatPort;

// QIODevice over a serial tty. Bytes move between the descriptor and two
// 256-byte buffers from socket notifiers in the GUI thread's event loop.
class QtSerialPort : public QIODevice
{
    Q_OBJECT

public:
    static constexpr int BufferSize = 256;

    explicit QtSerialPort(const QString& deviceName, QObject* parent = nullptr);
    // Takes ownership of port; used for other platform ports (tests).
    QtSerialPort(IPlatPort* port, const QString& deviceName, QObject* parent = nullptr);
    ~QtSerialPort() override;

    QString deviceName() const { return m_deviceName; }

    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_readBuffer.isEmpty(); }
    qint64 bytesAvailable() const override;
    qint64 bytesToWrite() const override { return m_writeBuffer.size(); }
    bool canReadLine() const override;
    bool waitForReadyRead(int) override { return false; }
    bool waitForBytesWritten(int) override { return false; }

    // Line settings, written by the owner before open.
    int baudRate = 9600;
    int dataBits = 8;
    int parity = 0;     // 0 none, 1 even, 2 odd
    int stopBits = 1;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

    // Opens the platform port only, without notifiers or the QIODevice layer.
    bool openPlatform(OpenMode mode);
    // Creates the read, write and exception notifiers on the open descriptor.
    void createNotifiers();
    void clearBuffers();

protected slots:
    void onRead();
    void onWrite();
    void onExcept();

private:
    void deleteNotifiers();

    std::unique_ptr<IPlatPort> m_port;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    QSocketNotifier* m_exceptNotifier = nullptr;
    QString m_deviceName;
    QByteArray m_readBuffer;
    QByteArray m_writeBuffer;
};

} // namespace kivo
