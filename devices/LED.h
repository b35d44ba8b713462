#pragma once

#include "devices/LEDBlinker.h"

#include <QFile>
#include <QObject>
#include <QTimer>

// One status LED: its sysfs brightness file, kept open, and the step timer
// of its blink machine. Writing "100" lights the LED, "0" darkens it. A file
// that cannot be opened is reported once; the LED then does nothing.
class LED : public QObject
{
    Q_OBJECT

public:
    // path is the board path of the brightness file.
    explicit LED(const QString& path, QObject* parent = nullptr);

    void setPattern(LEDPattern id, const LEDTiming& timing, bool sync);
    void setState(bool on);

    LEDPattern pattern() const { return m_blinker.pattern(); }
    QString path() const { return m_path; }
    const QTimer& timer() const { return m_timer; }

public slots:
    void startSyncTimer();

private slots:
    void changeLEDState();

private:
    void apply(const LEDBlinker::Effect& effect);

    QString m_path;
    QFile m_file;
    QTimer m_timer;
    LEDBlinker m_blinker;
};
