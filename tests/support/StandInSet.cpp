/*
 * Records each command and completion that reaches its group. It either forwards them to passOnTo
 * or answers completions itself from script.
 */
#include "tests/support/StandInSet.h"

void StandInSet::handleCommand(quint16 command, const QByteArray& data)
{
    commands.append(qMakePair(command, data));
    if (passOnTo)
        passOnTo->handleCommand(command, data);
}

quint16 StandInSet::handleResponse(const kivo::Application::Message& message,
                                   kivo::Application::CommandResponse result, quint16 command,
                                   const QByteArray& data)
{
    // Recorded before any forwarding, so the lists fill in the same way in both modes.
    completions.append({result, command, data, message.appSeq, message.carriesCode});
    messages.append(message);
    if (passOnTo)
        return passOnTo->handleResponse(message, result, command, data);
    if (whileCompleting)
        whileCompleting();
    // Example: with script {5}, the first completion returns 5 and makes no callback. The next
    // completion returns 0 and calls back if callsBack is set.
    const quint16 keepWaitingFor = script.isEmpty() ? 0 : script.takeFirst();
    if (keepWaitingFor == 0 && callsBack)
        message.invokeCallback(result);
    return keepWaitingFor;
}

bool StandInSet::carriesCode(quint16 command) const
{
    // With a set behind it, that set's answer wins over codeCommands.
    return passOnTo ? passOnTo->carriesCode(command) : codeCommands.contains(command);
}
