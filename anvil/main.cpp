#include "anvil/anvil.h"

#include <QApplication>

// The factory test tool. It installs no message handler: its diagnostics go
// to standard error.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Varden");
    QCoreApplication::setOrganizationDomain("varden.example");
    QCoreApplication::setApplicationName("Kestrel-MF");
    QCoreApplication::setApplicationVersion("0.5");

    anvil widget;
    widget.showFullScreen();
    return app.exec();
}
