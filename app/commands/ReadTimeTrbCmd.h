#pragma once

#include "app/commands/ReadTimeCmd.h"
#include "secpanel/Trouble.h"

#include <QPointer>

// Reads the panel's date and time through its loss-of-clock trouble and
// sets the keypad's clock from it, as the user functions' read does (same
// texts). When it fails after it was sent, the trouble's activity is ended.
class ReadTimeTrbCmd : public ReadTimeCmd
{
    Q_OBJECT

public:
    // trouble: one with the loss-of-time facet.
    ReadTimeTrbCmd(PageManager* manager, secpanel::Trouble* trouble, QObject* parent);

    secpanel::Trouble* trouble() const { return m_trouble; }

protected:
    bool fn(const QString& code) override;
    void onComplete(bool success) override;

private:
    const QPointer<secpanel::Trouble> m_trouble;
};
