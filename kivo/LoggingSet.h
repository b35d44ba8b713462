#pragma once

#include "kivo/Application.h"
#include "kivo/EventBufferRecords.h"

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QObject>
#include <QVector>

namespace kivo {

class FieldReader;

// Command set of group 0x01: the panel's event buffer (buffer information,
// paged reads of event records, single events as display text) and the
// panel's event notification.
//
// A paged read stays the one outstanding request of the application until
// its last page: each page is delivered to the slot, and the handler asks
// the application to keep the request at the head for the next 0x4101.
class LoggingSet : public QObject, public virtual Application::ICommandSet
{
    Q_OBJECT
    Q_INTERFACES(kivo::Application::ICommandSet)

public:
    static constexpr quint8 Group = 0x01;

    static constexpr quint16 BufferInfoCommand = 0x0100;
    static constexpr quint16 BufferInfoReply = 0x4100;
    static constexpr quint16 ReadEventsCommand = 0x0101;
    static constexpr quint16 ReadEventsReply = 0x4101;
    static constexpr quint16 EventNotifCommand = 0x0110;
    static constexpr quint16 SingleEventCommand = 0x01A2;
    static constexpr quint16 SingleEventReply = 0x41A2;

    // Result delivered when a reply arrived but could not be read (cut
    // short, or a count or length beyond the bytes present, or a single
    // event text in another format or of an odd length). The requester
    // treats it as a communication failure.
    static constexpr int MalformedReply = -1;

    // The records of the event buffer (kivo/EventBufferRecords.h).
    using BufferInfo = kivo::BufferInfo;
    using BufferEvent = kivo::BufferEvent;
    using BufferRead = kivo::BufferRead;

    explicit LoggingSet(Application* parent);

    void handleCommand(quint16 command, const QByteArray& data) override;
    quint16 handleResponse(const Application::Message& message, Application::CommandResponse result,
                           quint16 command, const QByteArray& data) override;

    // The slot gets (int, BufferInfo).
    bool readBufferInfo(QObject* receiver, const char* slot);
    // The slot gets (int, kivo::LoggingSet::BufferRead) once per page.
    bool readEvents(int index, int step, QObject* receiver, const char* slot);
    bool readEventsFrom(const QDateTime& time, QObject* receiver, const char* slot);
    // The slot gets (int code, int page, int flag, QString text); a failed or
    // unreadable answer gives the failure code, 0, 0 and an empty text.
    bool readSingleEvent(int kind, int page, QObject* receiver, const char* slot);

signals:
    void eventNotif(int partition, int eventCode);

private:
    enum class SlotKind { AnyMethod, SlotOnly };

    void setCallback(Application::Message& message, QObject* receiver, const char* slot, SlotKind kind) const;
    void handleBufferInfo(const Application::Message& message, Application::CommandResponse result,
                          const QByteArray& data);
    quint16 handleBufferRead(const Application::Message& message, Application::CommandResponse result,
                             const QByteArray& data);
    void handleSingleRead(const Application::Message& message, Application::CommandResponse result,
                          const QByteArray& data);
    void handleEventNotif(const QByteArray& data);
    bool readRecord(FieldReader& in, BufferEvent& event) const;

    Application* m_application;
    int m_defaultDataLength = 0;
};

} // namespace kivo

