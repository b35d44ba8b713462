#pragma once

#include "screens/status/CodePage.h"

class DisarmCmd;

// The page that takes the screen while the current partition counts down an
// exit or entry delay, a quick exit or an automatic arming, and while it is
// in alarm or a temperature warning is active. The code typed on its pad
// disarms the current partition directly. It shows and closes itself as the
// partition's state changes.
class DelayPage : public CodePage
{
    Q_OBJECT

public:
    DelayPage(PageManager* manager, QWidget* parent);

    void setup() override;
    void onEnter() override;
    void onExit() override;

    void setDelayAlarmStepMs(int ms);

    // Between onEnter and onExit.
    bool m_onPage = false;

public slots:
    void checkState();
    void handleCode(const QString& code);
    void disarmResult(int result);

signals:
    void InAlarmCheckInBlank(bool inAlarm);
    void delayPageOnExitCheckInBlank();

protected:
    // A half-typed code that times out here is cleared: no keypad request
    // waits for it, and sent as a code it would count as a wrong disarm.
    void answerWaitingPanel(int length) override;

private:
    bool temperatureWarning() const;
    // In alarm the prompt stands on the alarm red and the pad is ringed in
    // it; else the code page's look.
    void showAlarmLook(bool alarm);

    DisarmCmd* m_disarmCmd;
    QTimer* m_delayAlarmTimer;
};
