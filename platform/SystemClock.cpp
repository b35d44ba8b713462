/*
 * Keeps two replaceable hooks, one that sets the machine clock and one that reads the local time,
 * each held in a function-local static created on first use. set() and now() call the installed
 * hook when it is non-empty, and otherwise fall back to settimeofday or
 * QDateTime::currentDateTime.
 */
#include "platform/SystemClock.h"

#include "platform/PlatformLog.h"
#include "platform/RootPath.h"

#include <sys/time.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace {

bool setMachineClock(qint64 secondsSinceEpoch)
{
    // The board's 32-bit time_t ends in January 2038; the panel's dates run
    // to 2063. Checked before the host guard so that tests reach it.
    if (secondsSinceEpoch < 0 || secondsSinceEpoch > std::numeric_limits<time_t>::max()) {
        qCWarning(lcPlatform, "Clock time %lld out of range", static_cast<long long>(secondsSinceEpoch));
        return false;
    }
    // A non-empty root marks a host run: false is returned, so callers see the clock as not set.
    if (!RootPath::root().isEmpty()) {
        qCDebug(lcPlatform, "Clock left alone under KEYPAD_ROOT (asked for %lld)",
                static_cast<long long>(secondsSinceEpoch));
        return false;
    }
    timeval tv {};
    tv.tv_sec = static_cast<time_t>(secondsSinceEpoch);
    tv.tv_usec = 0;
    if (settimeofday(&tv, nullptr) != 0) {
        qCWarning(lcPlatform, "Failed to set the clock: %s", std::strerror(errno));
        return false;
    }
    return true;
}

SystemClock::Setter& currentSetter()
{
    // Empty until setSetter installs one; the reference handed out lets setSetter assign into the
    // same object that set() reads.
    static SystemClock::Setter setter;
    return setter;
}

SystemClock::Reader& currentReader()
{
    static SystemClock::Reader reader;
    return reader;
}

} // namespace

bool SystemClock::set(qint64 secondsSinceEpoch)
{
    const Setter& setter = currentSetter();
    // An empty std::function tests false, which is how assigning an empty setter restores
    // setMachineClock.
    return setter ? setter(secondsSinceEpoch) : setMachineClock(secondsSinceEpoch);
}

void SystemClock::setSetter(Setter setter)
{
    currentSetter() = std::move(setter);
}

QDateTime SystemClock::now()
{
    const Reader& reader = currentReader();
    return reader ? reader() : QDateTime::currentDateTime();
}

void SystemClock::setReader(Reader reader)
{
    currentReader() = std::move(reader);
}
