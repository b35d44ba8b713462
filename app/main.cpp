#include "app/AppLog.h"
#include "app/KeypadProgram.h"
#include "app/MessageHandler.h"
#include "app/Style.h"
#include "kivo/UDPSocket.h"
#include "platform/RootPath.h"
#include "secpanel/SecpanelMetaTypes.h"

#include <QApplication>
#include <QFile>
#include <QSettings>

#include <memory>

int main(int argc, char** argv)
{
    installMessageHandler();

    QApplication app(argc, argv);
    // Before any object of the model exists, so every signal argument can
    // cross a queued connection.
    secpanel::registerMetaTypes();
    QCoreApplication::setOrganizationName("Varden");
    QCoreApplication::setOrganizationDomain("varden.example");
    QCoreApplication::setApplicationName("Kestrel");
    QCoreApplication::setApplicationVersion("1.33.00");
    qCDebug(lcApp, "Starting %s version %s", qPrintable(QCoreApplication::applicationName()),
            qPrintable(QCoreApplication::applicationVersion()));

    Q_INIT_RESOURCE(resources);
    QFile styleFile(":/style.css");
    styleFile.open(QIODevice::ReadOnly);
    app.setStyle(new Style);
    const QByteArray css = styleFile.readAll();
    app.setStyleSheet(QString::fromUtf8(css.constData(), qstrnlen(css.constData(), css.size())));

    if (app.arguments().contains(QStringLiteral("-c"))) {
        qCDebug(lcApp, "Full screen show");
        qCDebug(lcApp, "Done");
        qCDebug(lcApp, "Event loop");
        return 0;
    }

    QSettings udpIni(RootPath::map(UDPIniFile), QSettings::IniFormat);
    // Gone before the application object, threads stopped and waited for.
    const std::unique_ptr<KeypadProgram> program = KeypadProgram::fromLinkChoice(udpIni);

    return app.exec();
}
