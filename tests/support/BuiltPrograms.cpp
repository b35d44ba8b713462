#include "tests/support/BuiltPrograms.h"

#include <QHostAddress>
#include <QProcess>
#include <QUdpSocket>

QString programPath(const char* name)
{
    return qEnvironmentVariable("KESTREL_BIN_DIR") + QLatin1Char('/') + QLatin1String(name);
}

quint16 freeUdpPort()
{
    QUdpSocket probe;
    if (!probe.bind(QHostAddress(QHostAddress::LocalHost), 0))
        return 0;
    return probe.localPort();
}

QProcessEnvironment programEnvironment(const QString& root)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The variables scripts/run sets, taken from the script it sources.
    QProcess shell;
    shell.start(QStringLiteral("bash"),
                {QStringLiteral("-c"), QStringLiteral(". \"$0\" && host_env \"$1\" && env"),
                 QStringLiteral(KESTREL_SOURCE_DIR "/scripts/host-env"), root});
    if (shell.waitForFinished(10000) && shell.exitCode() == 0) {
        const QStringList lines = QString::fromLocal8Bit(shell.readAllStandardOutput()).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            const int equals = line.indexOf(QLatin1Char('='));
            const QString name = line.left(equals);
            if (equals > 0 && (name == QLatin1String("HOME") || name == QLatin1String("XDG_CONFIG_HOME")))
                env.insert(name, line.mid(equals + 1));
        }
    }
    // Whatever the script did, never the board's own paths.
    env.insert(QStringLiteral("KEYPAD_ROOT"), root);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}
