#include "devices/Gcrypt.h"

#include "devices/DevicesLog.h"

namespace gcrypt {

bool ready()
{
    static const bool ok = [] {
        if (!gcry_check_version(MinimumVersion)) {
            qCCritical(lcDevices, "qcrypt version mismatch");
            return false;
        }
        // Only public keys are handled: no secure memory is needed.
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        return true;
    }();
    return ok;
}

} // namespace gcrypt
