#pragma once

#include <QtGlobal>

// How many times slower than a plain host build this one runs: waits on
// the programs under test grow by it.
inline int testSlowness()
{
    if (qEnvironmentVariableIsSet("KESTREL_UNDER_EMULATION"))
        return 5;
#if defined(__SANITIZE_ADDRESS__)
    return 4;
#else
    return 1;
#endif
}
