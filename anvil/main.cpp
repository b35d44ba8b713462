#include "anvil/anvil.h"
#include "platform/PixelSizes.h"
#include "platform/WindowServer.h"

#include <QApplication>

// The factory test tool. It installs no message handler: its diagnostics go
// to standard error.
int main(int argc, char** argv)
{
    PixelSizes::beforeApplication();
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(calibration);
    QCoreApplication::setOrganizationName("Varden");
    QCoreApplication::setOrganizationDomain("varden.example");
    QCoreApplication::setApplicationName("Kestrel-MF");
    QCoreApplication::setApplicationVersion("0.5");

    // Touches reach the tool through the stored pointer calibration.
    WindowServer::instance();
    anvil widget;
    widget.showFullScreen();
    return app.exec();
}
