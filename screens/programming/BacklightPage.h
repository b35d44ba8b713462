#pragma once

#include "app/framework/Page.h"

#include <QObject>

class QButtonGroup;

namespace Ui {
class BacklightPageClass;
}

// Display options: the backlight brightness, the idle time after which the
// screen saver starts, and what it shows then (clock, blank screen, photos
// or nothing). Every change goes straight into the settings, which apply it.
// Slider moves keep the panel and the return-home timer alive.
class BacklightPage : public Page
{
    Q_OBJECT

public:
    BacklightPage(PageManager* manager, QWidget* parent);
    ~BacklightPage() override;

    void retranslate() override;

    // "H:mm:ss" of seconds after midnight; "Never" for 0.
    static QString durationText(int seconds);

public slots:
    // The brightness range follows the maximum the settings allow.
    void setMax();
    // Idle slider position v: v x 10 seconds, stored at once.
    void setBlank(int v);
    void setScreenOffAfterLabel(int mode);
    void setSSModeAfterPowerUp(int mode);
    // A mode button was pressed.
    void clockBlankPhotoOffMode(int id);
    void extendPageTimeOut();

signals:
    void back();
    void SSModeChanged(int mode);

private:
    QButtonGroup* const m_group;
    Ui::BacklightPageClass* const m_ui;
};
