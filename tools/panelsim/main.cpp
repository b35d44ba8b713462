/*
 * Runs a simulated alarm panel on a UDP link from the command line. It checks every option first
 * and ends with status 2 at the first bad one. It then builds the panel model, either the built-in
 * one or one loaded from an INI file, and lets command-line timings override the model's own. A
 * PanelSimulator is bound, pointed at the keypad and configured, and each traffic line it reports
 * is printed with a time stamp before the event loop runs.
 */
#include "tools/panelsim/FaultInjector.h"
#include "tools/panelsim/PanelConfig.h"
#include "tools/panelsim/PanelLink.h"
#include "tools/panelsim/PanelSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QTextStream>

#include <cstdio>

namespace {

// "address:port" into its two parts; false when either is malformed.
bool parseEndpoint(const QString& text, QHostAddress* address, quint16* port)
{
    // The last colon is used so an IPv6 address keeps its own colons: "::1:5508" splits into "::1"
    // and 5508. A colon at 0 (no address) or none at all (-1) is rejected.
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    bool ok = false;
    // toUInt fails on an empty or signed text. Port 0 passes here; only the peer refuses it.
    const uint value = text.mid(colon + 1).toUInt(&ok);
    if (!ok || value > 65535 || !address->setAddress(text.left(colon)))
        return false;
    *port = static_cast<quint16>(value);
    return true;
}

// The range is checked with the other shares (FaultInjector::Rates::valid).
bool parseShare(const QCommandLineParser& parser, const QString& option, double* value)
{
    // An absent option keeps the default already in *value and counts as success.
    if (!parser.isSet(option))
        return true;
    bool ok = false;
    *value = parser.value(option).toDouble(&ok);
    return ok;
}

bool parseSeconds(const QCommandLineParser& parser, const QString& option, int low, int* ms)
{
    if (!parser.isSet(option))
        return true;
    bool ok = false;
    const double seconds = parser.value(option).toDouble(&ok);
    // Fractions are allowed and truncated to milliseconds: 2.5 gives 2500 ms. The upper bound is
    // one hour for every option.
    if (!ok || seconds < low || seconds > 3600)
        return false;
    *ms = static_cast<int>(seconds * 1000);
    return true;
}

// Every usage or start-up error is printed on stderr with the program's prefix, and main returns
// 2.
int fail(const QString& message)
{
    QTextStream(stderr) << "panelsim: " << message << '\n';
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("panelsim"));
    // The protocol classes' traces would drown the readable lines.
    QLoggingCategory::setFilterRules(QStringLiteral("kivo.debug=false\npanelsim.debug=false"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated alarm panel for the keypad's UDP link. Prints one line per message "
        "(K>P from the keypad, P>K to it); access codes are never shown."));
    const QCommandLineOption help = parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("bind"), QStringLiteral("Address and port the panel listens on (default 127.0.0.1:5508)."),
         QStringLiteral("address:port"), QStringLiteral("127.0.0.1:5508")},
        {QStringLiteral("peer"), QStringLiteral("Address and port of the keypad (default 127.0.0.1:5507)."),
         QStringLiteral("address:port"), QStringLiteral("127.0.0.1:5507")},
        {QStringLiteral("config"), QStringLiteral("INI file describing the panel (default: the built-in panel)."),
         QStringLiteral("file")},
        {QStringLiteral("poll"), QStringLiteral("Seconds between the panel's polls (default from the panel file, 15)."),
         QStringLiteral("seconds")},
        {QStringLiteral("exit-delay"), QStringLiteral("Seconds of exit delay when arming (default from the panel file, 10)."),
         QStringLiteral("seconds")},
        {QStringLiteral("enrol-delay"),
         QStringLiteral("Seconds from an enrolment request to its outcome (default 1)."), QStringLiteral("seconds")},
        {QStringLiteral("announce"),
         QStringLiteral("Seconds between our Open Sessions while no session stands; 0 only waits (default 5)."),
         QStringLiteral("seconds")},
        {QStringLiteral("drop"), QStringLiteral("Share of frames dropped in each direction (0-1)."), QStringLiteral("share")},
        {QStringLiteral("dup"), QStringLiteral("Share of frames sent twice in each direction (0-1)."), QStringLiteral("share")},
        {QStringLiteral("corrupt"), QStringLiteral("Share of frames corrupted in each direction (0-1)."), QStringLiteral("share")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the fault generator (default 1)."), QStringLiteral("number"),
         QStringLiteral("1")},
    });
    // Not process(): it ends the program with status 1 on an unknown option.
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(parser.errorText());
    // showHelp prints the options and ends the process with status 0.
    if (parser.isSet(help))
        parser.showHelp(0);
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument %1 (see --help)").arg(parser.positionalArguments().first()));

    QHostAddress bindAddress, peerAddress;
    quint16 bindPort = 0, peerPort = 0;
    // A bind port of 0 is accepted; the port actually bound is printed later through boundPort.
    if (!parseEndpoint(parser.value(QStringLiteral("bind")), &bindAddress, &bindPort))
        return fail(QStringLiteral("--bind needs address:port"));
    if (!parseEndpoint(parser.value(QStringLiteral("peer")), &peerAddress, &peerPort) || peerPort == 0)
        return fail(QStringLiteral("--peer needs address:port"));

    panelsim::FaultInjector::Rates rates;
    // The checks short-circuit, so the first malformed share skips the rest; valid() then checks
    // the ranges and that the sum is at most 1.
    if (!parseShare(parser, QStringLiteral("drop"), &rates.drop)
        || !parseShare(parser, QStringLiteral("dup"), &rates.duplicate)
        || !parseShare(parser, QStringLiteral("corrupt"), &rates.corrupt) || !rates.valid())
        return fail(QStringLiteral("--drop, --dup and --corrupt are shares from 0 to 1 that add up to at most 1"));
    bool seedOk = false;
    // --seed has a default of "1", so a value is always present. Only a text that is not a whole
    // number, such as "-3" or "x", fails.
    const quint32 seed = parser.value(QStringLiteral("seed")).toUInt(&seedOk);
    if (!seedOk)
        return fail(QStringLiteral("--seed needs a whole number"));

    // The model starts as the built-in panel, and load writes into it. Warnings are printed
    // whether or not loading succeeds.
    panelsim::PanelModel model = panelsim::PanelConfig::builtIn();
    if (parser.isSet(QStringLiteral("config"))) {
        QStringList warnings;
        const bool loaded = panelsim::PanelConfig::load(parser.value(QStringLiteral("config")), &model, &warnings);
        for (const QString& warning : warnings)
            QTextStream(stderr) << "panelsim: " << warning << '\n';
        if (!loaded)
            return fail(QStringLiteral("cannot use the panel file"));
    }

    // The model's seconds are the defaults, and --poll or --exit-delay overwrite them only when
    // given: pollSeconds 15 gives 15000 ms.
    int pollMs = model.pollSeconds * 1000;
    int exitDelayMs = model.exitDelaySeconds * 1000;
    // -1 marks "not given", so the simulator keeps its own announce and enrolment defaults (see
    // the checks before setAnnounceInterval and setEnrolDelay).
    int announceMs = -1;
    int enrolDelayMs = -1;
    if (!parseSeconds(parser, QStringLiteral("poll"), 1, &pollMs))
        return fail(QStringLiteral("--poll needs seconds from 1"));
    if (!parseSeconds(parser, QStringLiteral("exit-delay"), 0, &exitDelayMs))
        return fail(QStringLiteral("--exit-delay needs seconds from 0"));
    if (!parseSeconds(parser, QStringLiteral("announce"), 0, &announceMs))
        return fail(QStringLiteral("--announce needs seconds from 0"));
    if (!parseSeconds(parser, QStringLiteral("enrol-delay"), 0, &enrolDelayMs))
        return fail(QStringLiteral("--enrol-delay needs seconds from 0"));

    panelsim::PanelSimulator simulator(model);
    QTextStream out(stdout);
    // The lambda holds out by reference, which stays valid because out lives until app.exec()
    // returns. Flushing after each line makes output appear at once when it is piped.
    QObject::connect(&simulator, &panelsim::PanelSimulator::traffic, [&out](const QString& line) {
        out << QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")) << ' ' << line << '\n';
        out.flush();
    });
    QString error;
    // Binding comes before any other setting, and a failure stops the program with the reason
    // placed in error.
    if (!simulator.listen(bindAddress, bindPort, &error))
        return fail(QStringLiteral("cannot bind %1:%2: %3").arg(bindAddress.toString()).arg(bindPort).arg(error));
    simulator.setPeer(peerAddress, peerPort);
    // Faults are only installed when at least one share is nonzero, so the seed has no effect
    // otherwise.
    if (rates.any())
        simulator.setFaults(rates, seed);
    simulator.setPollInterval(pollMs);
    simulator.setExitDelay(exitDelayMs);
    if (announceMs >= 0)
        simulator.setAnnounceInterval(announceMs);
    if (enrolDelayMs >= 0)
        simulator.setEnrolDelay(enrolDelayMs);

    // boundPort reports the port really in use, which differs from bindPort when 0 was asked for.
    out << "panelsim: partitions " << model.partitions.size() << ", zones " << model.zones.size() << ", users "
        << model.users.size() << "; listening on " << bindAddress.toString() << ':'
        << simulator.link()->boundPort()
        << ", keypad at " << peerAddress.toString() << ':' << peerPort << '\n';
    if (rates.any())
        out << "panelsim: faults drop " << rates.drop << ", duplicate " << rates.duplicate << ", corrupt "
            << rates.corrupt << ", seed " << seed << '\n';
    out.flush();
    // start comes only after all settings, so the first poll and announce already use them.
    simulator.start();
    return app.exec();
}
