#include "secpanel/Panel.h"

#include "secpanel/SecpanelMetaTypes.h"

namespace secpanel {

Panel::Panel(QObject* parent)
    : QObject(parent)
{
    registerMetaTypes();
}

} // namespace secpanel

#include "moc_Panel.cpp"
