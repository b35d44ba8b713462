#pragma once

#include "devices/LEDTable.h"

#include <QObject>
#include <QSet>

#include <array>

class LED;

// The one LED service of the process. The panel chooses each LED's pattern
// (relayed by the page manager to setLEDPattern); keypad functions that need
// the LEDs for a while (system and walk test, firmware update) override
// them, may start the overridden ones in step, and then restore what the
// panel last asked for. While an override runs the page manager sends the
// panel's requests to saveLEDPattern instead. GUI thread only.
class LEDWorker : public QObject
{
    Q_OBJECT

public:
    // The worker, created on the first call with parent; later calls return
    // the same worker whatever they pass. After the worker is destroyed the
    // next call creates a new one.
    static LEDWorker* instance(QObject* parent = nullptr);
    ~LEDWorker() override;

    // Set by any override, cleared by restoreLEDPattern.
    bool isOverridden() const { return m_overridden; }
    // The LED of a number, null when it has none.
    LED* led(int number) const;

signals:
    void syncPattern();

public slots:
    void setLEDPattern(int p, int led);
    void overrideLEDPattern(int p, int led, bool sync);
    void restoreLEDPattern();
    void startSyncPattern();
    LEDPattern getLEDPattern(int led);
    void saveLEDPattern(int p, int led);

private:
    explicit LEDWorker(QObject* parent);

    static LEDWorker* s_instance;

    bool m_overridden = false;
    std::array<LED*, LEDTable::LEDCount> m_leds {};
    std::array<LEDPattern, LEDTable::LEDCount> m_saved {};
    // LEDs whose saved pattern was set since the last restore: only these
    // are put back, so an LED no override touched keeps what it shows.
    QSet<int> m_pending;
};
