/*
 * Defines the event walker's virtual destructor out of line.
 */
#include "secpanel/EventIterator.h"

namespace secpanel {

EventIterator::~EventIterator() = default;

} // namespace secpanel
