// Programming modes: entering and leaving them, and the panel's announcements.

#include "kivo/ConfigurationSet.h"

#include "kivo/KivoDataStream.h"
#include "kivo/KivoLog.h"
#include "kivo/Message.h"

namespace kivo {

bool ConfigurationSet::send0700(int number, int value, const QString& code, QObject* receiver,
                                const char* slot)
{
    Application::Message message = request(Send0700Command, 0, receiver, slot);
    message.carriesCode = true;
    Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
    out.writeVarNumber(static_cast<quint32>(number));
    out << static_cast<quint8>(value);
    // No length byte: the code runs to the end of the message.
    out.writeHexString(code);
    return queue(message);
}

bool ConfigurationSet::exitMode(int partition, QObject* receiver, const char* slot)
{
    Application::Message message = request(ExitModeCommand, 0, receiver, slot);
    Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
    out.writeVarNumber(static_cast<quint32>(partition));
    return queue(message);
}

bool ConfigurationSet::enterMode(int partition, int mode, const QString& code, int flag, QObject* receiver,
                                 const char* slot)
{
    Application::Message message = request(EnterModeCommand, 0, receiver, slot);
    message.carriesCode = true;
    Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
    out.writeVarNumber(static_cast<quint32>(partition));
    // The length is the number of code bytes, so an odd-length code does not
    // push its last byte into the flag's place.
    out << static_cast<quint8>(mode) << static_cast<quint8>((code.size() + 1) / 2);
    out.writeHexString(code);
    out << static_cast<quint8>(flag);
    return queue(message);
}

bool ConfigurationSet::send074F(int first, int second, QObject* receiver, const char* slot)
{
    Application::Message message = request(Send074FCommand, 0, receiver, slot);
    Application::KivoDataStream out(&message.data, QIODevice::WriteOnly);
    out << static_cast<quint8>(first) << static_cast<quint8>(second);
    return queue(message);
}

void ConfigurationSet::handleModeCommand(const QByteArray& data)
{
    // A short announcement is reported all the same: missing fields read as
    // 0, a missing date-time as an invalid one.
    Application::KivoDataStream in(data);
    const int partition = in.readVarNumber();
    quint8 lead = 0;
    in >> lead;
    if (lead == 0)
        qCDebug(lcKivo, "Lead in");
    else
        qCDebug(lcKivo, "Lead out");

    const int user = in.readVarNumber();
    quint8 access = 0;
    quint8 modeNumber = 0;
    in >> access >> modeNumber;
    if (modeNumber == 3)
        qCDebug(lcKivo, "zone status mode");
    else if (modeNumber == 1)
        qCDebug(lcKivo, "Access code mode");

    const QDateTime time = in.readPackedDateTime();
    if (in.status() != QDataStream::Ok)
        qCWarning(lcKivo, "Kivo ConfigurationSet: %04X cut short, missing fields read as 0", ModeCommand);
    qCDebug(lcKivo, "Emit mode-leadin/out");
    emit mode(partition, lead == 0, user, access, modeNumber, time);
}

} // namespace kivo
