#pragma once

#include "kivo/Application.h"
#include "tests/support/StandInSet.h"

// kivo::Application with a StandInSet under Group in place of the set
// registered there; the set pointers (app.configurationSet, ...) stay as
// they are, so standIn.passOnTo can name the real set.
template <quint8 Group>
class StandInApplication : public kivo::Application
{
public:
    StandInApplication(kivo::PacketDevice* lower, QObject* parent)
        : Application(lower, parent)
    {
        setCommandSet(Group, &standIn);
    }

    StandInSet standIn;
};
