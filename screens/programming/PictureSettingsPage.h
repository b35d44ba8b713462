#pragma once

#include "app/framework/Page.h"

#include <QObject>

namespace Ui {
class PhotoOptionsPageClass;
}

// The picture frame's two times, stored as soon as they change: how long
// each photo shows and after how long the frame gives up; and the way to
// the photo selection.
class PictureSettingsPage : public Page
{
    Q_OBJECT

public:
    PictureSettingsPage(PageManager* manager, QWidget* parent);
    ~PictureSettingsPage() override;

    void retranslate() override;

public slots:
    // Minutes; 0 shows "Never": the frame runs until touched.
    void setPhoto(int v);
    // Seconds.
    void setTransition(int v);
    void photoSelect();
    void extendPageTimeOut();

signals:
    void back();

private:
    Ui::PhotoOptionsPageClass* const m_ui;
};
