#pragma once

#include "app/framework/Page.h"

#include <QObject>

namespace Ui {
class BuzzerPageClass;
}

// The buzzer volume. A drag is stored when the slider is let go, a tap on
// the groove at once; either way the key tone then plays at the new volume.
class BuzzerCtrlPage : public Page
{
    Q_OBJECT

public:
    BuzzerCtrlPage(PageManager* manager, QWidget* parent);
    ~BuzzerCtrlPage() override;

    void retranslate() override;

public slots:
    void sliderDown();
    void sliderUp();
    void valueChanged(int v);

signals:
    void back();

private:
    Ui::BuzzerPageClass* const m_ui;
    bool m_held = false;
};
