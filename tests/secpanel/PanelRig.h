#pragma once

// A protocol-bound panel on a real kivo::Application whose lower device is a
// FakePacketDevice: what the model sends is in lower.written, what the panel
// sends is injected. Files go below a private root. Header-only, for the
// secpanel tests.

#include "kivo/Application.h"
#include "kivo/ConnectionSet.h"
#include "secpanel/Activity.h"
#include "secpanel/InstallerFunctions.h"
#include "secpanel/KivoPanel.h"
#include "secpanel/Partition.h"
#include "tests/support/FakePacketDevice.h"
#include "tests/support/Hex.h"
#include "tests/support/PanelMessage.h"
#include "tests/support/SignalLog.h"
#include "tests/support/TempRoot.h"

#include <QList>
#include <QStringList>

// A message the model wrote, without its sequence byte.
inline QByteArray withoutSequence(const QByteArray& message)
{
    return message.left(2) + message.mid(3);
}

// Bytes as spaced hex text ("07 01 01 02"), as a failed comparison shows them.
inline QString spaced(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

inline QString hexText(const char* text)
{
    return spaced(hex(text));
}

// The panel with the installer programming mode at hand, so a test can set
// its state directly.
class RigPanel : public secpanel::KivoPanel
{
public:
    RigPanel(kivo::Application* app, QObject* parent)
        : KivoPanel(app, parent)
        , installer(*m_installerFunctions)
    {
    }

    secpanel::Activity& installer;
};

struct PanelRig
{
    PanelRig()
        : app(&lower, nullptr)
        , panel(&app, nullptr)
    {
        // The session has its own tests: the rig's panel does not start one
        // (a connection attempt resets the protocol and fails open requests).
        panel.setConnectRetry(NoConnection);
        // Nor do its requests wait for one.
        app.setSessionRequired(false);
    }

    static constexpr int NoConnection = 24 * 3600 * 1000;

    // The panel's capabilities, as the connection set reports them.
    void caps(quint32 zones, quint32 users, quint32 partitions, quint32 outputs, quint32 fobs = 0, quint32 prox = 0)
    {
        emit app.connectionSet->caps(zones, users, partitions, fobs, prox, outputs);
    }

    // Fails every waiting request (-3) and forgets what was written.
    void flush()
    {
        app.resetProtocol();
        lower.written.clear();
    }

    // The panel tells the keypad its own partition: option 84 in a
    // configuration broadcast.
    void tellPartition(int partition)
    {
        lower.inject(PanelMessage::command(0x0771, "0121 0154 0154 0101") + char(partition));
    }

    // Answers the request on the wire with a Command Response.
    void answer(quint8 code) { lower.inject(PanelMessage::commandResponse(lower.lastSequence(), code)); }

    // What the model wrote, without sequence bytes: the last message, or all
    // of them in order.
    QString lastSent() const { return spaced(withoutSequence(lower.lastWritten())); }
    QStringList sent() const
    {
        QStringList messages;
        for (const QByteArray& message : lower.written)
            messages << spaced(withoutSequence(message));
        return messages;
    }

    // Every request the model queued, in order: each head is refused with a
    // Command Error so the next goes out.
    QStringList drain()
    {
        QStringList requests;
        for (int guard = 0; guard < 100 && app.queueSize() > 0; ++guard) {
            const QByteArray head = lower.lastWritten();
            requests << spaced(withoutSequence(head));
            lower.inject(PanelMessage::commandError(PanelMessage::commandOf(head), 1));
        }
        return requests;
    }

    secpanel::Partition* partition(int number) const { return panel.m_partitions.at(number - 1); }

    TempRoot root;   // first: the label file goes below it
    FakePacketDevice lower;
    kivo::Application app;
    RigPanel panel;
};


// Text as the panel carries it: UTF-16 big-endian.
inline QByteArray utf16(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return bytes;
}

inline QString describe(const QVariant& value)
{
    using secpanel::Partition;
    if (value.userType() == qMetaTypeId<Partition::DelayInfo>()) {
        const auto info = value.value<Partition::DelayInfo>();
        return QString("state %1 delay %2 level %3%4")
            .arg(info.state)
            .arg(info.delay)
            .arg(info.level)
            .arg(info.urgency ? " urgent" : "");
    }
    if (value.userType() == qMetaTypeId<Partition::PartitionState>())
        return QString::number(int(value.value<Partition::PartitionState>()));
    return value.toString();
}

// "name(argument, argument)" per emission, in order.
inline QStringList describe(const QList<SignalLog::Emission>& emissions)
{
    QStringList lines;
    for (const SignalLog::Emission& emission : emissions) {
        QStringList arguments;
        for (const QVariant& argument : emission.arguments)
            arguments << describe(argument);
        const QByteArray name = emission.signal.left(emission.signal.indexOf('('));
        lines << QString("%1(%2)").arg(QString::fromLatin1(name), arguments.join(", "));
    }
    return lines;
}
