#pragma once

#include "secpanel/KivoActivity.h"
#include "secpanel/KivoPartition.h"

namespace secpanel {

// A one-shot user activity of a partition (wake, cancel arming, clear the
// banner, remote reset, ...): enter sends the module-control set's user
// activity command with the activity's type.
class KivoPartition::KivoUserActivity : public KivoActivity
{
public:
    KivoUserActivity(UserActivityType type, KivoPartition* partition);

    bool enter(const QString& code, QObject* receiver, const char* slot) override;
    // The panel took the request. A cancel it took has ended what was open
    // on its partition (KivoPanel::cancelTaken).
    void reset() override;

private:
    UserActivityType m_type;
};

} // namespace secpanel
