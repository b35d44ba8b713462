/*
 * Implements the fuzz set-up. init builds the application once and installs a handler that drops
 * every message, counting the failed-callback warnings and aborting on fatal ones. Rng and Input
 * take their seed and their bytes from the fuzz input.
 */
#include "fuzz/FuzzEnvironment.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstdio>

namespace FuzzEnvironment {

namespace {

int g_failedCallbacks = 0;

void discard(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    Q_UNUSED(context);
    if (type == QtWarningMsg && message.startsWith(QLatin1String("Kivo Application: could not call back")))
        ++g_failedCallbacks;
    // A fatal message must still stop the run, so it is printed and the process aborts.
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "fatal: %s\n", qPrintable(message));
        std::abort();
    }
}

} // namespace

void init()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Packed times are read in local time; a fixed zone keeps runs repeatable.
    qputenv("TZ", "UTC");
    qputenv("QT_LOGGING_RULES", "kivo.debug=true;secpanel.debug=true;devices.debug=true;anvil.debug=true");
    // argc and argv are static because QCoreApplication keeps references to them for its whole
    // life.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    qInstallMessageHandler(discard);
}

void processEvents()
{
    QCoreApplication::sendPostedEvents();
}

int failedCallbacks()
{
    return g_failedCallbacks;
}

void fail(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

Rng Rng::fromBytes(const uint8_t* data, size_t size)
{
    quint64 hash = 1469598103934665603ull;   // FNV-1a
    for (size_t i = 0; i < size; ++i) {
        hash ^= data[i];
        hash *= 1099511628211ull;
    }
    return Rng(hash);
}

QByteArray Input::bytes(size_t n)
{
    // n is clamped to what remains, so asking past the end returns fewer bytes, or none.
    n = qMin(n, remaining());
    const QByteArray out(reinterpret_cast<const char*>(m_data + m_pos), static_cast<int>(n));
    m_pos += n;
    return out;
}

} // namespace FuzzEnvironment

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzEnvironment::init();
    return 0;
}
