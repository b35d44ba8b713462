#pragma once

#include "app/commands/RequestCmd.h"
#include "secpanel/Troubles.h"

#include <QPointer>

// Puts the panel into its troubles mode, which fills the trouble list; no
// success tone. When it fails after it was sent, the mode is left again.
class ReadTroublesCmd : public RequestCmd
{
    Q_OBJECT

public:
    ReadTroublesCmd(PageManager* manager, secpanel::Troubles* troubles, QObject* parent);

    void successFeedback() override;

protected:
    void onComplete(bool success) override;

private:
    const QPointer<secpanel::Troubles> m_troubles;
};
