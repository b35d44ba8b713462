#include "app/KeypadProgram.h"

#include "app/framework/AppLog.h"
#include "app/framework/PLocales.h"
#include "app/framework/Settings.h"
#include "app/MainPage.h"
#include "kivo/Application.h"
#include "kivo/PacketDevice.h"
#include "kivo/QtSerialPort.h"
#include "kivo/UDPSocket.h"
#include "platform/RootPath.h"
#include "platform/StoreFile.h"
#include "screens/status/TroubleNames.h"
#include "secpanel/KivoPanel_kestrel.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QSettings>

namespace {

const char kSerialDevice[] = "/dev/ttySP0";

// The UDP link's endpoints when the link-choice file does not name them.
const char kLocalAddress[] = "127.0.0.1";
const quint16 kLocalPort = 5507;
const char kRemoteAddress[] = "127.0.0.1";
const quint16 kRemotePort = 5508;

} // namespace

void KeypadProgram::nameApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Varden"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("varden.example"));
    QCoreApplication::setApplicationName(QStringLiteral("Kestrel"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.33.00"));
}

std::unique_ptr<KeypadProgram> KeypadProgram::fromLinkChoice(QSettings& udpIni)
{
    if (udpIni.value("useUDPSimu").toBool()) {
        qCDebug(lcApp, "Using UDP socket... initializing UDP socket!");
        return std::make_unique<KeypadProgram>(std::make_unique<kivo::UDPSocket>(
            nullptr, QHostAddress(kLocalAddress), kLocalPort, QHostAddress(kRemoteAddress), kRemotePort));
    }

    // The settings library writes the file under a lock beside it: where
    // that name cannot be freed the file is left as it is.
    if (udpIni.fileName().isEmpty() || StoreFile::clearLock(udpIni.fileName(), StoreFile::LinkChoice)) {
        udpIni.setValue("useUDPSimu", false);
        udpIni.setValue("localAddress", kLocalAddress);
        udpIni.setValue("localPort", QString::number(kLocalPort));
        udpIni.setValue("remoteAddress", kRemoteAddress);
        udpIni.setValue("remotePort", QString::number(kRemotePort));
        udpIni.sync();
    }

    qCDebug(lcApp, "Using serial port: %s", kSerialDevice);
    auto serial = std::make_unique<kivo::QtSerialPort>(RootPath::map(kSerialDevice));
    serial->parity = 0;
    serial->baudRate = 115200;
    serial->dataBits = 8;
    serial->stopBits = 1;
    // A port that fails to open stays closed; the link layer copes with that.
    serial->open(QIODevice::ReadWrite);
    return std::make_unique<KeypadProgram>(std::unique_ptr<QIODevice>(std::move(serial)));
}

KeypadProgram::KeypadProgram(std::unique_ptr<QIODevice> link)
{
    build(std::move(link));
}

KeypadProgram::KeypadProgram(std::unique_ptr<kivo::UDPSocket> link)
{
    build(std::move(link));
}

KeypadProgram::KeypadProgram(std::unique_ptr<kivo::PacketDevice> link)
{
    build(std::move(link));
}

KeypadProgram::~KeypadProgram() = default;

template <typename Link>
void KeypadProgram::build(std::unique_ptr<Link> link)
{
    Link* device = link.get();
    m_link = std::move(link);
    // The protocol stack: data link, transport and command sets on the link.
    m_application = std::make_unique<kivo::Application>(device, nullptr);
    // The panel model opens the session itself once the event loop runs.
    m_panel = std::make_unique<secpanel::KivoPanel_kestrel>(m_application.get(), nullptr);
    // The settings instance of the process, the language switcher that
    // follows its language, and the main window with every page.
    m_settings = std::make_unique<Settings>(m_panel.get());
    m_locales = std::make_unique<PLocales>();
    // The trouble name table, once for the whole run.
    TroubleNames::instance();
    m_mainPage = std::make_unique<MainPage>(m_panel.get());
}
