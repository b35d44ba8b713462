#include "app/AppLog.h"
#include "app/KeypadProgram.h"
#include "app/MainPage.h"
#include "app/MessageHandler.h"
#include "app/Style.h"
#include "kivo/UDPSocket.h"
#include "devices/ScreenSaver.h"
#include "platform/RootPath.h"
#include "platform/WindowServer.h"
#include "secpanel/SecpanelMetaTypes.h"

#include <QApplication>
#include <QFile>
#include <QSettings>

#include <memory>

int main(int argc, char** argv)
{
    installMessageHandler();

    QApplication app(argc, argv);
    // Pointer calibration, keyboard filters and the screen-saver timer act on
    // input from the first event on.
    WindowServer::instance();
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

    ScreenSaver::install();
    qCDebug(lcApp, "Set up screensaver........ ");
    // Without a display (the offscreen platform) the window is drawn off
    // screen at its own size.
    program->mainPage()->showFullScreen();

    return app.exec();
}
