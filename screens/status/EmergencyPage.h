#pragma once

#include "app/framework/Page.h"

#include <memory>

class QTimer;

namespace Ui {
class EmergencyPageClass;
}

// The emergency keys: Fire, Medical (the panel's auxiliary alarm) and
// Panic, shown by the installer's emergency options. A key held for two
// seconds asks the panel, through the current partition, to raise its alarm
// and leaves the page; 30 s without a key press, or BACK, leave without
// sending. The page manager recognises it by its object name; while it
// shows, the main window is in emergency mode.
class EmergencyPage : public Page
{
    Q_OBJECT

public:
    EmergencyPage(PageManager* manager, QWidget* parent);
    ~EmergencyPage() override;

    void retranslate() override;
    void onEnter() override;
    void onExit() override;

    // How long a key must be held, and how long the page waits for a press.
    void setHoldInterval(int ms);
    void setExitInterval(int ms);

private slots:
    void doFire();
    void doAux();
    void doPanic();
    // The panel's answer to an alarm request.
    void alarmResult(int result);
    // Bit 0 Fire, bit 1 Medical, bit 2 Panic: a set bit shows that key.
    void optionsChanged(int options);
    void goBack();

private:
    // Sends one alarm request with send(receiver, slot) and leaves.
    template <typename Send>
    void raise(const char* kind, Send&& send);
    void tellNotSent();

    std::unique_ptr<Ui::EmergencyPageClass> m_ui;
    QTimer* m_fireTimer;
    QTimer* m_auxTimer;
    QTimer* m_panicTimer;
    QTimer* m_exitTimer;
};
