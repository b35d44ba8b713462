/* Preloaded into the tests that run under user-mode emulation.
 *
 * Qt starts processes with clone(CLONE_PIDFD) once waitid(P_PIDFD) answers
 * like a kernel that has pidfds. The emulator passes that waitid to the
 * host's kernel, which has them, but refuses the clone; Qt then takes the
 * failed start for a running process with pid -1. Answering waitid(P_PIDFD)
 * as a kernel without pidfds makes Qt fork the classic way, which the
 * emulator runs. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <sys/syscall.h>

#ifndef P_PIDFD
#define P_PIDFD 3
#endif

long syscall(long number, ...)
{
    static long (*real)(long, ...);
    va_list ap;
    long a[6];
    int i;

    va_start(ap, number);
    for (i = 0; i < 6; ++i)
        a[i] = va_arg(ap, long);
    va_end(ap);
    if (number == SYS_waitid && a[0] == P_PIDFD) {
        errno = EINVAL;
        return -1;
    }
    if (!real)
        real = (long (*)(long, ...))dlsym(RTLD_NEXT, "syscall");
    return real(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
