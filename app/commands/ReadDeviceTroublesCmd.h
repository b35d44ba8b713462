#pragma once

#include "app/commands/RequestCmd.h"
#include "secpanel/Trouble.h"

#include <QPointer>

// Asks the panel for the devices (zones, modules) a trouble concerns; no
// success tone.
class ReadDeviceTroublesCmd : public RequestCmd
{
    Q_OBJECT

public:
    ReadDeviceTroublesCmd(PageManager* manager, secpanel::Trouble* trouble, QObject* parent);

    secpanel::Trouble* trouble() const { return m_trouble; }

    void successFeedback() override;

private:
    const QPointer<secpanel::Trouble> m_trouble;
};
