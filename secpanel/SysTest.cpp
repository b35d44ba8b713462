/*
 * Defines SysTest's constructor, which only passes the parent to QObject.
 */
#include "secpanel/SysTest.h"

namespace secpanel {

SysTest::SysTest(QObject* parent)
    : QObject(parent)
{
}

} // namespace secpanel

#include "moc_SysTest.cpp"
