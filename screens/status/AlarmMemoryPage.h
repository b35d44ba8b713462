#pragma once

#include "app/framework/Page.h"

#include <QMetaObject>

#include <memory>

namespace Ui {
class AlarmMemoryPageClass;
}

// "ALARM HISTORY": the current partition's alarm memory, one entry at a
// time, stepped with the left and right arrows. An entry is an alarm type
// (fire, CO, burglary and so on) or a zone in alarm (entry - 255); fire and
// CO show whether their bell was silenced. The entries and the cursor over
// them are the partition's alarm memory activity's; leaving the page ends
// the panel's alarm memory mode.
class AlarmMemoryPage : public Page
{
    Q_OBJECT

public:
    static constexpr int FireAlarm = 3;
    static constexpr int CoAlarm = 5;
    static constexpr int ZoneOffset = 255;

    AlarmMemoryPage(PageManager* manager, QWidget* parent);
    ~AlarmMemoryPage() override;

    void retranslate() override;
    void onEnter() override;
    void onExit() override;
    // On a global keypad the panel's activity is cancelled first; a failed
    // cancel keeps the page.
    bool onBack(bool) override;

    // The one- or two-line text of an alarm memory entry.
    QString entryText(int entry) const;
    QString shownText() const;

private slots:
    void next();
    void previous();
    void processFireAlarmDataNotification(int active);
    void processCoAlarmDataNotification(int active);

private:
    void bindAlarmMemory();
    void rewind();

    std::unique_ptr<Ui::AlarmMemoryPageClass> m_ui;
    bool m_forward = true;
    bool m_fireBellSilenced = false;
    bool m_coBellSilenced = false;
    QMetaObject::Connection m_exitBinding;
};
