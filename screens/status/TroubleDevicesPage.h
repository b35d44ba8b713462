#pragma once

#include "app/framework/ButtonPage.h"

#include <QStringList>

// The devices (zones, modules) a trouble concerns, one disabled button each:
// information only. The trouble page sets the title and the list.
class TroubleDevicesPage : public ButtonPage
{
    Q_OBJECT

public:
    TroubleDevicesPage(PageManager* manager, QWidget* parent);

    // One button per text, in list order. Texts are shown as they stand (a
    // zone label's '&' too).
    void setDevices(const QStringList& devices);
    QStringList devices() const;

public slots:
    // The trouble page gives the title.
    void retranslate() override;
};
