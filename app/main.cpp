#include "app/AppLog.h"
#include "app/MessageHandler.h"
#include "app/Style.h"
#include "kivo/Application.h"
#include "kivo/QtSerialPort.h"
#include "kivo/UDPSocket.h"
#include "platform/RootPath.h"
#include "platform/WindowServer.h"
#include "secpanel/KivoPanel_kestrel.h"
#include "secpanel/SecpanelMetaTypes.h"

#include <QApplication>
#include <QFile>
#include <QHostAddress>
#include <QSettings>

namespace {

const char kSerialDevice[] = "/dev/ttySP0";

// The UDP link's endpoints when the link-choice file does not name them.
const char kLocalAddress[] = "127.0.0.1";
const quint16 kLocalPort = 5507;
const char kRemoteAddress[] = "127.0.0.1";
const quint16 kRemotePort = 5508;

// Builds the panel link chosen by the link-choice file and the protocol
// stack on it; both live until the process ends. The serial choice rewrites
// the file with its defaults so the installer always finds them.
kivo::Application* buildProtocol(QSettings& udpIni)
{
    if (udpIni.value("useUDPSimu").toBool()) {
        qCDebug(lcApp, "Using UDP socket... initializing UDP socket!");
        auto* udp = new kivo::UDPSocket(nullptr, QHostAddress(kLocalAddress), kLocalPort,
                                        QHostAddress(kRemoteAddress), kRemotePort);
        return new kivo::Application(udp, nullptr);
    }

    udpIni.setValue("useUDPSimu", false);
    udpIni.setValue("localAddress", kLocalAddress);
    udpIni.setValue("localPort", QString::number(kLocalPort));
    udpIni.setValue("remoteAddress", kRemoteAddress);
    udpIni.setValue("remotePort", QString::number(kRemotePort));
    udpIni.sync();

    qCDebug(lcApp, "Using serial port: %s", kSerialDevice);
    auto* serial = new kivo::QtSerialPort(RootPath::map(kSerialDevice));
    serial->parity = 0;
    serial->baudRate = 115200;
    serial->dataBits = 8;
    serial->stopBits = 1;
    // A port that fails to open stays closed; the link layer copes with that.
    serial->open(QIODevice::ReadWrite);
    return new kivo::Application(serial, nullptr);
}

} // namespace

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
    kivo::Application* application = buildProtocol(udpIni);
    // The panel object opens the session itself once the event loop runs,
    // and lives as long as the process.
    new secpanel::KivoPanel_kestrel(application, nullptr);

    return app.exec();
}
