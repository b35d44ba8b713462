#pragma once

#include "app/commands/RequestCmd.h"
#include "secpanel/Trouble.h"

#include <QPointer>

// Asks the panel for the troubles a main trouble groups; no success tone.
class ReadSubTroublesCmd : public RequestCmd
{
    Q_OBJECT

public:
    ReadSubTroublesCmd(PageManager* manager, secpanel::Trouble* trouble, QObject* parent);

    secpanel::Trouble* trouble() const { return m_trouble; }

    void successFeedback() override;

private:
    const QPointer<secpanel::Trouble> m_trouble;
};
