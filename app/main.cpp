#include "app/framework/AppLog.h"
#include "app/framework/Style.h"
#include "app/KeypadProgram.h"
#include "app/MainPage.h"
#include "app/MessageHandler.h"
#include "devices/ui/ScreenSaver.h"
#include "kivo/UDPSocket.h"
#include "platform/PixelSizes.h"
#include "platform/WindowServer.h"
#include "secpanel/SecpanelMetaTypes.h"

#include <QApplication>
#include <QSettings>

#include <memory>

int main(int argc, char** argv)
{
    installMessageHandler();

    PixelSizes::beforeApplication();
    QApplication app(argc, argv);
    // Pointer calibration, keyboard filters and the screen-saver timer act on
    // input from the first event on.
    WindowServer::instance();
    // Before any object of the model exists, so every signal argument can
    // cross a queued connection.
    secpanel::registerMetaTypes();
    KeypadProgram::nameApplication();
    qCDebug(lcApp, "Starting %s version %s", qPrintable(QCoreApplication::applicationName()),
            qPrintable(QCoreApplication::applicationVersion()));

    Q_INIT_RESOURCE(resources);
    Style::install(&app);

    if (app.arguments().contains(QStringLiteral("-c"))) {
        qCDebug(lcApp, "Full screen show");
        qCDebug(lcApp, "Done");
        qCDebug(lcApp, "Event loop");
        return 0;
    }

    // Nothing is read or written where the file is not a regular file.
    QSettings udpIni(kivo::UDPSocket::linkChoiceFile(), QSettings::IniFormat);
    // Gone before the application object, threads stopped and waited for.
    const std::unique_ptr<KeypadProgram> program = KeypadProgram::fromLinkChoice(udpIni);

    ScreenSaver::install();
    qCDebug(lcApp, "Set up screensaver........ ");
    // Without a display (the offscreen platform, whose screen is 800 x 600)
    // the window is drawn off screen at its own size, the board's 800 x 480.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        program->mainPage()->show();
    else
        program->mainPage()->showFullScreen();

    return app.exec();
}
