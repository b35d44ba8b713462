/*
 * Removes CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH from the calling thread's effective
 * capabilities through raw capget/capset. The destructor puts back the saved first word only when
 * the removal succeeded.
 */
#include "tests/support/WithoutFileOverride.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The capabilities of the calling thread (the first 32 of them are enough).
bool capabilities(bool set, __user_cap_data_struct* data)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

// Both capabilities are numbered below 32, so only data[0] is read and changed.
constexpr quint32 Override = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

} // namespace

WithoutFileOverride::WithoutFileOverride()
{
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (!capabilities(false, data))
        return;
    m_effective = data[0].effective;
    // Only the effective set is changed; the permitted set keeps both bits, so the destructor can
    // raise them again.
    data[0].effective &= ~Override;
    m_valid = capabilities(true, data);
}

WithoutFileOverride::~WithoutFileOverride()
{
    if (!m_valid)
        return;
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (capabilities(false, data)) {
        data[0].effective = m_effective;
        capabilities(true, data);
    }
}
