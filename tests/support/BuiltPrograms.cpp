#include "tests/support/BuiltPrograms.h"

#include <QHostAddress>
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
    env.insert(QStringLiteral("KEYPAD_ROOT"), root);
    env.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/home/.config"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}
