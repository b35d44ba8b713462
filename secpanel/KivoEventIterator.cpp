/*
 * Forwards each step through the event list to the logging set's single-event read, and the answer
 * goes straight to the caller's slot. With first set, both directions send FirstEvent instead of
 * their own kind.
 */
#include "secpanel/KivoEventIterator.h"

#include "kivo/LoggingSet.h"

namespace secpanel {

KivoUserFunctions::KivoEventIterator::KivoEventIterator(KivoUserFunctions* userFunctions)
    : m_userFunctions(userFunctions)
{
}

bool KivoUserFunctions::KivoEventIterator::previous(bool first, int page, QObject* receiver, const char* slot)
{
    return read(first ? FirstEvent : PreviousEvent, page, receiver, slot);
}

bool KivoUserFunctions::KivoEventIterator::next(bool first, int page, QObject* receiver, const char* slot)
{
    return read(first ? FirstEvent : NextEvent, page, receiver, slot);
}

bool KivoUserFunctions::KivoEventIterator::read(int kind, int page, QObject* receiver, const char* slot)
{
    return m_userFunctions->application()->loggingSet->readSingleEvent(kind, page, receiver, slot);
}

} // namespace secpanel
