#pragma once

#include "anvil/AteFrameBuffer.h"
#include "anvil/AteFrameType.h"

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <optional>

class QSocketNotifier;
class QTimer;
class SDMon;

// The tool's end of the test-station protocol on "/dev/ttySP0". Each
// validated request is checked and turned into one signal to the main
// widget; replies and reports go out through the public slots. It also owns
// the inactivity timer that ends the program and the SD-card power switch.
//
// The station is not authenticated: its protocol has no means for it, and
// the tool only ever runs on the factory's test fixture.
class TestProto : public QObject
{
    Q_OBJECT

public:
    // Replies waiting for a station that does not read, at most; a frame
    // beyond is dropped (logged once until the station reads again). The
    // tool never waits for the station.
    static constexpr int MaxPendingBytes = 16 * 1024;

    // arguments: the command line; "-n" turns frame validation off.
    explicit TestProto(const QStringList& arguments, QObject* parent = nullptr);
    ~TestProto() override;

    void sendFrame(AteFrameType type, const QByteArray& data = QByteArray());
    void handleFrame(const QByteArray& frame);
    // The bytes of one read of the line: a frame they complete is handled.
    // A partial frame is kept until the next read or until the line has
    // been quiet for the quiet time, when lineQuiet() hands it on.
    void receive(const QByteArray& bytes);
    bool holdsPartialFrame() const { return m_frameBuffer.hasPending(); }
    void setFrameQuietTime(int ms);

    void setSdPower(bool on);
    // The board path ("/media/...") of the mounted SD card; empty when none.
    QString sdCardMountPath() const { return m_sdCardMountPath; }

    // How often the line is looked for again once the station's end hung up.
    void setLineCheckInterval(int ms);

    // The inactivity intervals: before the first well-shaped frame, and
    // after each later one.
    void setIdleIntervals(int firstMs, int laterMs);
    // While held (a flash or mount is running) the inactivity timer does
    // not end the program: cutting the external tools off mid-write would
    // leave the flash corrupt. The check comes again each interval.
    void setExitHeld(bool held);

signals:
    void testExit();
    void setBacklight(uint level);
    void setBiasPower(uint level);
    void setLeds(uint mask);
    void setBuzzer(uint level);
    void readSdCard(int timeout, int portNum);
    void setLCDTestPattern(QString fileName);
    void setHomeLed(uint level);
    void setCalibrate(bool enable);
    void tsTestEnable(bool enable);
    void passthroughEnable(bool enable);
    void passthrough(QByteArray data);
    void flashStart(bool sendStatus, QString fwDir);
    void flashQuery();
    void mountStart();
    void buttonRequest();
    void readVoltage();
    void getVersion();

public slots:
    void tsCoords(QPoint p);
    void calibrateResult(int index, QPoint p);
    void calibrateFinished(bool valid);
    void passthroughReply(QByteArray data);
    void flashStatus(int stage, int percent);
    void flashComplete(bool success);
    void sendReady();
    void mountComplete(bool success);
    void sendButtons(uint state);
    void sendVoltage(QByteArray data);
    void sendAck();
    void sendNak();
    void sendNA();
    void sendVersion(QString version);
    void sendReadSdCardResp(QString respData);
    void exitAnvil();
    void lineQuiet();

private slots:
    void read();
    void write();
    void lookForLine();
    void setSdCardMountPath(QString dir);
    void clearSdCardMountPath(QString dir);

private:
    // A handler returns the empty reply to send, or nothing when it sends a
    // data frame itself or the answer comes later from the widget.
    using Reply = std::optional<AteFrameType>;
    using Handler = Reply (TestProto::*)(const QByteArray& data);
    struct HandlerEntry
    {
        AteFrameType type;
        Handler handler;
    };
    static const HandlerEntry Handlers[];

    Reply onTestExit(const QByteArray& data);
    Reply onEcho(const QByteArray& data);
    Reply onGetVersion(const QByteArray& data);
    Reply onSetBacklight(const QByteArray& data);
    Reply onSetLeds(const QByteArray& data);
    Reply onSetBuzzer(const QByteArray& data);
    Reply onReadSdCard(const QByteArray& data);
    Reply onSetLCDTestPattern(const QByteArray& data);
    Reply onSetHomeLed(const QByteArray& data);
    Reply onSetCalibrate(const QByteArray& data);
    Reply onTsTestEnable(const QByteArray& data);
    Reply onPassthroughEnable(const QByteArray& data);
    Reply onPassthrough(const QByteArray& data);
    Reply onFlashStart(const QByteArray& data);
    Reply onFlashQuery(const QByteArray& data);
    Reply onMountStart(const QByteArray& data);
    Reply onButtonRequest(const QByteArray& data);
    Reply onReadVoltage(const QByteArray& data);

    // Opens the line without blocking and watches it; false when it cannot
    // be opened or its other end is gone.
    bool openLine();
    void closeLine();
    // The station's end went away: the line is closed and looked for again
    // each check interval, so that a dead line costs no time meanwhile.
    void lineHungUp();

    QString m_sdCardMountPath;
    bool m_validate = true;
    SDMon* m_sdMon = nullptr;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    // Bytes of replies the line has not taken yet, whole frames but the first.
    QByteArray m_pending;
    int m_dropped = 0;
    QTimer* m_lineTimer = nullptr;
    AteFrameBuffer m_frameBuffer;
    QTimer* m_quietTimer = nullptr;
    QTimer* m_idleTimer = nullptr;
    int m_laterIdleMs;
    bool m_sawFrame = false;
    bool m_toldNotTerminal = false;
    bool m_exitHeld = false;
};
