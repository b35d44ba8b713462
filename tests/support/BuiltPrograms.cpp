#include "tests/support/BuiltPrograms.h"

#include <QHostAddress>
#include <QProcess>
#include <QRandomGenerator>
#include <QUdpSocket>

QString programPath(const char* name)
{
    return qEnvironmentVariable("KESTREL_BIN_DIR") + QLatin1Char('/') + QLatin1String(name);
}

quint16 freeUdpPort()
{
    // A port the system hands out for a bind to port 0 could go to another
    // test's socket before the program started here binds it. Below the
    // system's range for those (32768 up on Linux), only another test's
    // pick here can collide, and a random one seldom does.
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto port = quint16(QRandomGenerator::global()->bounded(20000, 32768));
        QUdpSocket probe;
        if (probe.bind(QHostAddress(QHostAddress::LocalHost), port))
            return port;
    }
    return 0;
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
