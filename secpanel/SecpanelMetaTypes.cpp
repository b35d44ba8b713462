/*
 * Registers the panel model's signal argument types with Qt's meta-type system, once at
 * application start-up and again harmlessly whenever registerMetaTypes is called.
 */
#include "secpanel/SecpanelMetaTypes.h"

#include "secpanel/Activity.h"
#include "secpanel/Banner.h"
#include "secpanel/Panel.h"
#include "secpanel/Partition.h"

#include <QCoreApplication>
#include <QMap>
#include <QMetaType>

namespace secpanel {

void registerMetaTypes()
{
    // The lambda runs only on the first call, because a function-local static is initialised once
    // and thread-safely; later calls only read the flag.
    static const bool registered = [] {
        qRegisterMetaType<Partition*>("secpanel::Partition*");
        // Pointer and Banner types go in under both the qualified and the bare name, as signal
        // signatures may spell either.
        qRegisterMetaType<Partition*>("Partition*");
        qRegisterMetaType<Activity*>("secpanel::Activity*");
        qRegisterMetaType<Banner>("secpanel::Banner");
        qRegisterMetaType<Banner>("Banner");
        qRegisterMetaType<Panel::FunctionKeyMap>("secpanel::Panel::FunctionKeyMap");
        qRegisterMetaType<QMap<int, int>>("QMap<int,int>");
        qRegisterMetaType<Partition::PartitionState>("secpanel::Partition::PartitionState");
        qRegisterMetaType<Partition::DelayInfo>("secpanel::Partition::DelayInfo");
        // Display text and broadcast labels travel as non-const references;
        // a queued connection or a spy gets a copy.
        qRegisterMetaType<QByteArray>("QByteArray&");
        qRegisterMetaType<QString>("QString&");
        return true;
    }();
    Q_UNUSED(registered)
}

} // namespace secpanel

namespace {
void registerAtStartup()
{
    secpanel::registerMetaTypes();
}
} // namespace

// Runs the registration as soon as the QCoreApplication is constructed.
Q_COREAPP_STARTUP_FUNCTION(registerAtStartup)
