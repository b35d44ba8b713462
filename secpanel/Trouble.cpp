/*
 * Defines Trouble's constructor, storing the code and passing the parent to QObject.
 */
#include "secpanel/Trouble.h"

namespace secpanel {

Trouble::Trouble(int code, QObject* parent)
    : QObject(parent)
    , code(code)
{
}

} // namespace secpanel

#include "moc_Trouble.cpp"
