#pragma once

#include <QCoreApplication>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <memory>

class BootStream;
class Buttons;
class Calibrate;
class Mount;
class PassthroughPort;
class QTimer;
class RootFS;
class UBIAttach;
class QFile;
class QLabel;
class QProgressBar;
class TestProto;

namespace Ui {
class anvilClass;
}

// The factory tool's one full-screen widget. It owns every part of the
// program: the test-station endpoint, the home key and tamper reader, the
// pass-through port and the buzzer file. Each test action is a slot here,
// connected to the TestProto signal of the same purpose; the results go
// back through TestProto's public slots.
class anvil : public QWidget
{
    Q_OBJECT

public:
    // arguments: "-b <rate>" sets the rate of the line, "-n" turns frame
    // validation off.
    explicit anvil(const QStringList& arguments = QCoreApplication::arguments());
    ~anvil() override;

    // The pause between attaching the UBI device and mounting it.
    void setMountDelay(int ms);

signals:
    void sendReadSdCardResp(QString respData);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void next();
    void status(int percent);
    void failed(QString err);
    void buzzer(bool on);
    void setLeds(bool on);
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
    void readPetrel();
    void startFlash(bool sendStatus, QString dir);
    void startFlash(bool sendStatus);
    void startFlash();
    void flashQuery();
    void doMount();
    void mountFailed(QString err);
    void mountComplete();
    void buttonRequest();
    void readVoltage();
    void getVersion();

private:
    void openPassthroughPort(const QStringList& arguments);
    void sdCardTest(int* status, int readBack[10]);
    // The firmware directory a FlashStart names, as an absolute real path.
    QString firmwareDir(const QString& dir) const;
    void setMounting(bool mounting);

    std::unique_ptr<Ui::anvilClass> ui;
    QVector<QProgressBar*> m_progressBars;
    QFile* m_buzzerFile = nullptr;
    TestProto* m_testProto = nullptr;
    QLabel* m_patternLabel = nullptr;
    Calibrate* m_calibrate = nullptr;
    bool m_tsTest = false;
    bool m_passthrough = false;
    bool m_sendStatus = false;
    bool m_flashing = false;
    bool m_mounting = false;
    bool m_nandMounted = false;
    int m_stage = 0;
    int m_percent = 0;
    BootStream* m_bootStream = nullptr;
    RootFS* m_rootFS = nullptr;
    UBIAttach* m_ubiAttach = nullptr;
    Mount* m_mount = nullptr;
    QTimer* m_mountDelay = nullptr;
    PassthroughPort* m_petrelPort = nullptr;
    Buttons* m_buttons = nullptr;
};
